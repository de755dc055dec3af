#include "returnlosssetupcontainer.h"

#include "powerlevelformatter.h"
#include "setuparrayiteminterface.h"
#include "setupboolinterface.h"
#include "setupdoubleinterface.h"
#include "setupenuminterface.h"
#include "setupintinterface.h"
#include "setupmapiteminterface.h"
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
    : SetupContainer(QStringLiteral("com.norv.wyx.app.") + QStringLiteral("RETURNLOSS").toLower(), actions)
    , m_access(QStringLiteral("RETURNLOSS"))
{
    m_access.array(QStringLiteral("/SOUR_WLEN"));
    m_access.array(QStringLiteral("/SOUR_ENAB_WLEN"));
    m_access.flag(QStringLiteral("/SOUR_ENAB_LSR"));
    m_access.integer(QStringLiteral("/SOUR_ENAB_WLEN_NUMB"));
    m_access.choice(QStringLiteral("/SENS_MEAS_MODE"));
    for (int n = 1; n <= 4; ++n)
        m_access.number(QStringLiteral("/SENS_POW_REF_WLEN%1").arg(n));
    m_access.flag(QStringLiteral("/SENS_ABS_TO_REF_BUSY"));
    m_access.map(QStringLiteral("/SENS_WLEN_TBL"));
    m_access.map(QStringLiteral("/SENS_WLEN_TBL_REF"));
    m_access.map(QStringLiteral("/SENS_WLEN_TBL_LMT"));
    for (int n = 1; n <= 4; ++n)
        m_access.number(QStringLiteral("/SENS_THRS_PASS_WLEN%1").arg(n));
    for (const char *path : {"/STOR_HIDE_DB", "/STOR_HIDE_REF", "/STOR_HIDE_THRS_EVAL", "/STOR_HIDE_THRS_PASS",
                             "/STOR_HIDE_TIME", "/STOR_HIDE_WLEN", "/STOR_HIDE_USER_CAL", "/STOR_HIDE_LNK"})
        m_access.flag(QString::fromLatin1(path));
    m_access.flag(QStringLiteral("/USER_CAL_MODE_ENAB"));
    m_access.integer(QStringLiteral("/USER_CAL_ENAB_WLEN"));
    m_access.flag(QStringLiteral("/USER_CAL_ENAB"));
    m_access.array(QStringLiteral("/CAL_VAL_WLEN"));
    m_access.flag(QStringLiteral("/USER_CAL_AVBL"));

    m_access.relay(QStringLiteral("/SOUR_WLEN"), "setupChanged()", this,
                   QStringList{"wlenNumberChanged()"} + numbered("wlen") + QStringList{"updateLaserSelectionModel()"});
    m_access.relay(QStringLiteral("/SOUR_ENAB_WLEN"), "setupChanged()", this,
                   numbered("enableWlen") + QStringList{"updateLaserSelectionModel()"});
    m_access.relay(QStringLiteral("/SOUR_ENAB_LSR"), "setupChanged(bool)", this, {"enableLaserChanged()"});
    m_access.relay(QStringLiteral("/SOUR_ENAB_WLEN_NUMB"), "setupChanged(int)", this, {"enabledWlenNumberChanged()"});
    m_access.relay(QStringLiteral("/SENS_MEAS_MODE"), "setupChanged(int,QString)", this, {"measModeChanged()"});
    for (int n = 1; n <= 4; ++n) {
        m_access.relay(QStringLiteral("/SENS_POW_REF_WLEN%1").arg(n), "setupChanged(double)", this,
                       {QStringLiteral("referenceWlen%1Changed()").arg(n)});
        m_access.relay(QStringLiteral("/SENS_THRS_PASS_WLEN%1").arg(n), "setupChanged(double)", this,
                       {QStringLiteral("thrsPassWlen%1Changed()").arg(n)});
    }
    m_access.relay(QStringLiteral("/SENS_ABS_TO_REF_BUSY"), "setupChanged(bool)", this, {"referencingBusyChanged()"});
    const QStringList hides{"/STOR_HIDE_DB", "/STOR_HIDE_REF", "/STOR_HIDE_THRS_EVAL", "/STOR_HIDE_THRS_PASS",
                            "/STOR_HIDE_TIME", "/STOR_HIDE_WLEN", "/STOR_HIDE_USER_CAL", "/STOR_HIDE_LNK"};
    const QStringList hideSignals{"storageHideDbChanged()", "storageHideRefChanged()", "storageHideThrsEvalChanged()",
                                  "storageHideThrsPassChanged()", "storageHideTimeChanged()", "storageHideWlenChanged()",
                                  "storageHideCalibrationChanged()", "storageHideLinkDataChanged()"};
    for (int i = 0; i < hides.size(); ++i)
        m_access.relay(hides.at(i), "setupChanged(bool)", this, {hideSignals.at(i)});
    m_access.relay(QStringLiteral("/USER_CAL_MODE_ENAB"), "setupChanged(bool)", this, {"userCalibModeChanged()"});
    m_access.relay(QStringLiteral("/USER_CAL_ENAB_WLEN"), "setupChanged(int)", this, {"userCalibWlenChanged()"});
    m_access.relay(QStringLiteral("/USER_CAL_ENAB"), "setupChanged(bool)", this, {"userCalibEnableChanged()"});
    m_access.relay(QStringLiteral("/USER_CAL_AVBL"), "setupChanged(bool)", this, {"userCalibAvailableChanged()"});
    m_access.relay(QStringLiteral("/CAL_VAL_WLEN"), "setupChanged()", this, numbered("calibValWlen"));
    for (const char *path : {"/SENS_WLEN_TBL", "/SENS_WLEN_TBL_REF", "/SENS_WLEN_TBL_LMT"})
        m_access.relay(QString::fromLatin1(path), "setupChanged()", this, {"updateWavelengthTableModel()"});

    updateLaserSelectionModel();
    updateWavelengthTableModel();
    updateStorageModel(QStringLiteral("update"), 0, 0, QStringList());
}

ReturnLossSetupContainer::~ReturnLossSetupContainer()
{
    deleteRows(m_laserSelectionModel);
    deleteRows(m_wavelengthTableModel);
}

int ReturnLossSetupContainer::wlenNumber()
{
    return m_access.arraySize(QStringLiteral("/SOUR_WLEN"));
}

int ReturnLossSetupContainer::enabledWlenNumber()
{
    return m_access.intValue(QStringLiteral("/SOUR_ENAB_WLEN_NUMB"));
}

int ReturnLossSetupContainer::wlen1()
{
    return m_access.arrayInt(QStringLiteral("/SOUR_WLEN"), 1);
}

int ReturnLossSetupContainer::wlen2()
{
    return m_access.arrayInt(QStringLiteral("/SOUR_WLEN"), 2);
}

int ReturnLossSetupContainer::wlen3()
{
    return m_access.arrayInt(QStringLiteral("/SOUR_WLEN"), 3);
}

int ReturnLossSetupContainer::wlen4()
{
    return m_access.arrayInt(QStringLiteral("/SOUR_WLEN"), 4);
}

QStringList ReturnLossSetupContainer::wlen()
{
    return m_access.arrayTexts(QStringLiteral("/SOUR_WLEN"));
}

bool ReturnLossSetupContainer::enableWlen1()
{
    return m_access.arrayBool(QStringLiteral("/SOUR_ENAB_WLEN"), 1);
}

void ReturnLossSetupContainer::setEnableWlen1(bool value)
{
    m_access.setArrayBool(QStringLiteral("/SOUR_ENAB_WLEN"), 1, value);
}

bool ReturnLossSetupContainer::enableWlen2()
{
    return m_access.arrayBool(QStringLiteral("/SOUR_ENAB_WLEN"), 2);
}

void ReturnLossSetupContainer::setEnableWlen2(bool value)
{
    m_access.setArrayBool(QStringLiteral("/SOUR_ENAB_WLEN"), 2, value);
}

bool ReturnLossSetupContainer::enableWlen3()
{
    return m_access.arrayBool(QStringLiteral("/SOUR_ENAB_WLEN"), 3);
}

void ReturnLossSetupContainer::setEnableWlen3(bool value)
{
    m_access.setArrayBool(QStringLiteral("/SOUR_ENAB_WLEN"), 3, value);
}

bool ReturnLossSetupContainer::enableWlen4()
{
    return m_access.arrayBool(QStringLiteral("/SOUR_ENAB_WLEN"), 4);
}

void ReturnLossSetupContainer::setEnableWlen4(bool value)
{
    m_access.setArrayBool(QStringLiteral("/SOUR_ENAB_WLEN"), 4, value);
}

bool ReturnLossSetupContainer::enableLaser()
{
    return m_access.boolValue(QStringLiteral("/SOUR_ENAB_LSR"));
}

void ReturnLossSetupContainer::setEnableLaser(bool value)
{
    m_access.setBoolValue(QStringLiteral("/SOUR_ENAB_LSR"), value);
}

QList<QObject *> ReturnLossSetupContainer::laserSelectionModel()
{
    return m_laserSelectionModel;
}

QList<QObject *> ReturnLossSetupContainer::wavelengthTableModel()
{
    return m_wavelengthTableModel;
}

QString ReturnLossSetupContainer::measMode()
{
    return m_access.choice(QStringLiteral("/SENS_MEAS_MODE"))->getString().value();
}

void ReturnLossSetupContainer::setMeasMode(const QString &value)
{
    m_access.choice(QStringLiteral("/SENS_MEAS_MODE"))->setValue(value);
}

QString ReturnLossSetupContainer::referenceWlen1()
{
    return m_access.level(QStringLiteral("/SENS_POW_REF_WLEN1"));
}

void ReturnLossSetupContainer::setReferenceWlen1(const QString &value)
{
    m_access.setLevel(QStringLiteral("/SENS_POW_REF_WLEN1"), value);
}

QString ReturnLossSetupContainer::referenceWlen2()
{
    return m_access.level(QStringLiteral("/SENS_POW_REF_WLEN2"));
}

void ReturnLossSetupContainer::setReferenceWlen2(const QString &value)
{
    m_access.setLevel(QStringLiteral("/SENS_POW_REF_WLEN2"), value);
}

QString ReturnLossSetupContainer::referenceWlen3()
{
    return m_access.level(QStringLiteral("/SENS_POW_REF_WLEN3"));
}

void ReturnLossSetupContainer::setReferenceWlen3(const QString &value)
{
    m_access.setLevel(QStringLiteral("/SENS_POW_REF_WLEN3"), value);
}

QString ReturnLossSetupContainer::referenceWlen4()
{
    return m_access.level(QStringLiteral("/SENS_POW_REF_WLEN4"));
}

void ReturnLossSetupContainer::setReferenceWlen4(const QString &value)
{
    m_access.setLevel(QStringLiteral("/SENS_POW_REF_WLEN4"), value);
}

double ReturnLossSetupContainer::referenceMax()
{
    return m_access.number(QStringLiteral("/SENS_POW_REF_WLEN1"))->getMaxValue().value();
}

double ReturnLossSetupContainer::referenceMin()
{
    return m_access.number(QStringLiteral("/SENS_POW_REF_WLEN1"))->getMinValue().value();
}

bool ReturnLossSetupContainer::referencingBusy()
{
    return m_access.boolValue(QStringLiteral("/SENS_ABS_TO_REF_BUSY"));
}

QString ReturnLossSetupContainer::thrsPassWlen1()
{
    return m_access.level(QStringLiteral("/SENS_THRS_PASS_WLEN1"));
}

void ReturnLossSetupContainer::setThrsPassWlen1(const QString &value)
{
    m_access.setLevel(QStringLiteral("/SENS_THRS_PASS_WLEN1"), value);
}

QString ReturnLossSetupContainer::thrsPassWlen2()
{
    return m_access.level(QStringLiteral("/SENS_THRS_PASS_WLEN2"));
}

void ReturnLossSetupContainer::setThrsPassWlen2(const QString &value)
{
    m_access.setLevel(QStringLiteral("/SENS_THRS_PASS_WLEN2"), value);
}

QString ReturnLossSetupContainer::thrsPassWlen3()
{
    return m_access.level(QStringLiteral("/SENS_THRS_PASS_WLEN3"));
}

void ReturnLossSetupContainer::setThrsPassWlen3(const QString &value)
{
    m_access.setLevel(QStringLiteral("/SENS_THRS_PASS_WLEN3"), value);
}

QString ReturnLossSetupContainer::thrsPassWlen4()
{
    return m_access.level(QStringLiteral("/SENS_THRS_PASS_WLEN4"));
}

void ReturnLossSetupContainer::setThrsPassWlen4(const QString &value)
{
    m_access.setLevel(QStringLiteral("/SENS_THRS_PASS_WLEN4"), value);
}

double ReturnLossSetupContainer::limitMax()
{
    return m_access.number(QStringLiteral("/SENS_THRS_PASS_WLEN1"))->getMaxValue().value();
}

double ReturnLossSetupContainer::limitMin()
{
    return m_access.number(QStringLiteral("/SENS_THRS_PASS_WLEN1"))->getMinValue().value();
}

bool ReturnLossSetupContainer::storageHideDb()
{
    return m_access.boolValue(QStringLiteral("/STOR_HIDE_DB"));
}

void ReturnLossSetupContainer::setStorageHideDb(bool value)
{
    m_access.setBoolValue(QStringLiteral("/STOR_HIDE_DB"), value);
}

bool ReturnLossSetupContainer::storageHideRef()
{
    return m_access.boolValue(QStringLiteral("/STOR_HIDE_REF"));
}

void ReturnLossSetupContainer::setStorageHideRef(bool value)
{
    m_access.setBoolValue(QStringLiteral("/STOR_HIDE_REF"), value);
}

bool ReturnLossSetupContainer::storageHideThrsEval()
{
    return m_access.boolValue(QStringLiteral("/STOR_HIDE_THRS_EVAL"));
}

void ReturnLossSetupContainer::setStorageHideThrsEval(bool value)
{
    m_access.setBoolValue(QStringLiteral("/STOR_HIDE_THRS_EVAL"), value);
}

bool ReturnLossSetupContainer::storageHideThrsPass()
{
    return m_access.boolValue(QStringLiteral("/STOR_HIDE_THRS_PASS"));
}

void ReturnLossSetupContainer::setStorageHideThrsPass(bool value)
{
    m_access.setBoolValue(QStringLiteral("/STOR_HIDE_THRS_PASS"), value);
}

bool ReturnLossSetupContainer::storageHideTime()
{
    return m_access.boolValue(QStringLiteral("/STOR_HIDE_TIME"));
}

void ReturnLossSetupContainer::setStorageHideTime(bool value)
{
    m_access.setBoolValue(QStringLiteral("/STOR_HIDE_TIME"), value);
}

bool ReturnLossSetupContainer::storageHideWlen()
{
    return m_access.boolValue(QStringLiteral("/STOR_HIDE_WLEN"));
}

void ReturnLossSetupContainer::setStorageHideWlen(bool value)
{
    m_access.setBoolValue(QStringLiteral("/STOR_HIDE_WLEN"), value);
}

bool ReturnLossSetupContainer::storageHideCalibration()
{
    return m_access.boolValue(QStringLiteral("/STOR_HIDE_USER_CAL"));
}

void ReturnLossSetupContainer::setStorageHideCalibration(bool value)
{
    m_access.setBoolValue(QStringLiteral("/STOR_HIDE_USER_CAL"), value);
}

bool ReturnLossSetupContainer::storageHideLinkData()
{
    return m_access.boolValue(QStringLiteral("/STOR_HIDE_LNK"));
}

void ReturnLossSetupContainer::setStorageHideLinkData(bool value)
{
    m_access.setBoolValue(QStringLiteral("/STOR_HIDE_LNK"), value);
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

void ReturnLossSetupContainer::setReference(int wlen, double reference)
{
    m_access.map(QStringLiteral("/SENS_WLEN_TBL_REF"))->setValue(QString::number(wlen), QVariant(reference));
}

void ReturnLossSetupContainer::setLimit(int wlen, double limit)
{
    m_access.map(QStringLiteral("/SENS_WLEN_TBL_LMT"))->setValue(QString::number(wlen), QVariant(limit));
}

void ReturnLossSetupContainer::updateLaserSelectionModel()
{
    deleteRows(m_laserSelectionModel);
    m_laserSelectionModel = m_access.laserRows(QStringList());
    emit laserSelectionModelChanged();
}

void ReturnLossSetupContainer::updateWavelengthTableModel()
{
    deleteRows(m_wavelengthTableModel);
    m_wavelengthTableModel = m_access.wavelengthRows();
    emit wavelengthTableModelChanged();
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
