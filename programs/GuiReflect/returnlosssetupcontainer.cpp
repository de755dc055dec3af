#include "returnlosssetupcontainer.h"

#include "powerlevelformatter.h"
#include "setupboolinterface.h"
#include "setupintinterface.h"
#include "storageelement.h"
#include "storedrecord.h"

#include <QDebug>

namespace {
QStringList numbered(const char *name, const char *suffix = "Changed()")
{
    QStringList list;
    for (int n = 1; n <= 4; ++n)
        list << QString::fromLatin1(name) + QString::number(n) + QLatin1String(suffix);
    return list;
}
}

ReturnLossSetupContainer::ReturnLossSetupContainer(ActionContainer *actions)
    : WavelengthSetupContainer(QStringLiteral("RETURNLOSS"), actions)
{
    m_access.flag(QStringLiteral("/STOR_HIDE_USER_CAL"));
    m_access.flag(QStringLiteral("/USER_CAL_MODE_ENAB"));
    m_access.integer(QStringLiteral("/USER_CAL_ENAB_WLEN"));
    m_access.flag(QStringLiteral("/USER_CAL_ENAB"));
    m_access.array(QStringLiteral("/CAL_VAL_WLEN"));
    m_access.flag(QStringLiteral("/USER_CAL_AVBL"));

    m_access.relay(QStringLiteral("/STOR_HIDE_USER_CAL"), "setupChanged(bool)", this, {"storageHideCalibrationChanged()"});
    m_access.relay(QStringLiteral("/USER_CAL_MODE_ENAB"), "setupChanged(bool)", this, {"userCalibModeChanged()"});
    m_access.relay(QStringLiteral("/USER_CAL_ENAB_WLEN"), "setupChanged(int)", this, {"userCalibWlenChanged()"});
    m_access.relay(QStringLiteral("/USER_CAL_ENAB"), "setupChanged(bool)", this, {"userCalibEnableChanged()"});
    m_access.relay(QStringLiteral("/USER_CAL_AVBL"), "setupChanged(bool)", this, {"userCalibAvailableChanged()"});
    m_access.relay(QStringLiteral("/CAL_VAL_WLEN"), "setupChanged()", this, numbered("calibValWlen"));

    updateLaserSelectionModel();
    updateWavelengthTableModel();
    updateStorageModel(QStringLiteral("update"), 0, 0, QStringList());
}

bool ReturnLossSetupContainer::storageHideCalibration()
{
    return m_access.boolValue(QStringLiteral("/STOR_HIDE_USER_CAL"));
}

void ReturnLossSetupContainer::setStorageHideCalibration(bool value)
{
    m_access.setBoolValue(QStringLiteral("/STOR_HIDE_USER_CAL"), value);
}

bool ReturnLossSetupContainer::userCalibMode()
{
    return m_access.boolValue(QStringLiteral("/USER_CAL_MODE_ENAB"));
}

int ReturnLossSetupContainer::userCalibWlen()
{
    return m_access.intValue(QStringLiteral("/USER_CAL_ENAB_WLEN"));
}

bool ReturnLossSetupContainer::userCalibEnable()
{
    return m_access.boolValue(QStringLiteral("/USER_CAL_ENAB"));
}

void ReturnLossSetupContainer::setUserCalibEnable(bool value)
{
    m_access.setBoolValue(QStringLiteral("/USER_CAL_ENAB"), value);
}

bool ReturnLossSetupContainer::userCalibAvailable()
{
    return m_access.boolValue(QStringLiteral("/USER_CAL_AVBL"));
}

QString ReturnLossSetupContainer::calibValWlen1()
{
    return PowerLevelFormatter::format(m_access.arrayDouble(QStringLiteral("/CAL_VAL_WLEN"), 1), true);
}

QString ReturnLossSetupContainer::calibValWlen2()
{
    return PowerLevelFormatter::format(m_access.arrayDouble(QStringLiteral("/CAL_VAL_WLEN"), 2), true);
}

QString ReturnLossSetupContainer::calibValWlen3()
{
    return PowerLevelFormatter::format(m_access.arrayDouble(QStringLiteral("/CAL_VAL_WLEN"), 3), true);
}

QString ReturnLossSetupContainer::calibValWlen4()
{
    return PowerLevelFormatter::format(m_access.arrayDouble(QStringLiteral("/CAL_VAL_WLEN"), 4), true);
}

void ReturnLossSetupContainer::setUserCalibMode(bool value)
{
    qDebug().noquote() << "ReturnLossSetupContainer::setUserCalibMode() : enable : " << (value ? "true" : "false");
    m_access.setBoolValue(QStringLiteral("/USER_CAL_MODE_ENAB"), value);
}

void ReturnLossSetupContainer::setUserCalibWlen(int value)
{
    qDebug().noquote() << "ReturnLossSetupContainer::setUserCalibWlen() : wlenNumb : " << value;
    m_access.integer(QStringLiteral("/USER_CAL_ENAB_WLEN"))->setValue(value);
}

void ReturnLossSetupContainer::updateStorageModel(QString action, int index, int count, QStringList elemList)
{
    const QString dates = dateFormat();
    const bool h24 = h24Format();
    applyStorageChange(action, index, count, elemList,
                       [&](const QString &fiberId, const QString &internalId, const QString &reply) -> QObject * {
                           const StoredRecord record(reply);
                           auto *row = new StorageElement;
                           row->setFiberID(fiberId);
                           row->setInternalID(internalId);
                           WavelengthSetupAccess::fillStoredRow(row, record, dates, h24);
                           bool ok = false;
                           const int user = record.field(QStringLiteral("/USER_CAL_ENAB"), 1).toInt(&ok);
                           row->setCalibration(ok && user != 0 ? tr("User") : tr("Factory"));
                           return row;
                       });
}
