#include "losstestsetupcontainer.h"

#include "setuparrayiteminterface.h"
#include "setupintinterface.h"
#include "setupstringinterface.h"
#include "storageelement.h"
#include "storedrecord.h"

namespace {
QStringList numbered(const char *name)
{
    QStringList list;
    for (int n = 1; n <= 4; ++n)
        list << QString::fromLatin1(name) + QString::number(n) + QStringLiteral("Changed()");
    return list;
}
}

LossTestSetupContainer::LossTestSetupContainer(ActionContainer *actions)
    : WavelengthSetupContainer(QStringLiteral("LOSS"), actions)
{
    m_access.integer(QStringLiteral("/SOUR_OUTP_NUMB"));
    m_access.array(QStringLiteral("/SOUR_OUTP_WLEN"));
    m_access.array(QStringLiteral("/SOUR_ENAB_AVLB_WLEN"));
    m_access.integer(QStringLiteral("/SOUR_ENAB_OUTP"));
    m_access.text(QStringLiteral("/SOUR_NAME_OUTP1"));
    m_access.text(QStringLiteral("/SOUR_NAME_OUTP2"));
    const QStringList names = numbered("outputNameWlen");
    m_access.relay(QStringLiteral("/SOUR_OUTP_NUMB"), "setupChanged(int)", this, {"outputNumberChanged()"});
    m_access.relay(QStringLiteral("/SOUR_OUTP_WLEN"), "setupChanged()", this, numbered("outputWlen") + names);
    m_access.relay(QStringLiteral("/SOUR_ENAB_AVLB_WLEN"), "setupChanged()", this, numbered("enableAvailableWlen"));
    m_access.relay(QStringLiteral("/SOUR_ENAB_OUTP"), "setupChanged(int)", this, {"enabledOutputChanged()"});
    m_access.relay(QStringLiteral("/SOUR_NAME_OUTP1"), "setupChanged(QString)", this, QStringList{"output1NameChanged()"} + names);
    m_access.relay(QStringLiteral("/SOUR_NAME_OUTP2"), "setupChanged(QString)", this, QStringList{"output2NameChanged()"} + names);

    updateLaserSelectionModel();
    updateWavelengthTableModel();
    updateStorageModel(QStringLiteral("update"), 0, 0, QStringList());
}

int LossTestSetupContainer::outputNumber()
{
    return m_access.intValue(QStringLiteral("/SOUR_OUTP_NUMB"));
}

int LossTestSetupContainer::enabledOutput()
{
    return m_access.intValue(QStringLiteral("/SOUR_ENAB_OUTP"));
}

int LossTestSetupContainer::outputWlen1()
{
    return m_access.arrayInt(QStringLiteral("/SOUR_OUTP_WLEN"), 1);
}

int LossTestSetupContainer::outputWlen2()
{
    return m_access.arrayInt(QStringLiteral("/SOUR_OUTP_WLEN"), 2);
}

int LossTestSetupContainer::outputWlen3()
{
    return m_access.arrayInt(QStringLiteral("/SOUR_OUTP_WLEN"), 3);
}

int LossTestSetupContainer::outputWlen4()
{
    return m_access.arrayInt(QStringLiteral("/SOUR_OUTP_WLEN"), 4);
}

bool LossTestSetupContainer::enableAvailableWlen1()
{
    return m_access.arrayBool(QStringLiteral("/SOUR_ENAB_AVLB_WLEN"), 1);
}

bool LossTestSetupContainer::enableAvailableWlen2()
{
    return m_access.arrayBool(QStringLiteral("/SOUR_ENAB_AVLB_WLEN"), 2);
}

bool LossTestSetupContainer::enableAvailableWlen3()
{
    return m_access.arrayBool(QStringLiteral("/SOUR_ENAB_AVLB_WLEN"), 3);
}

bool LossTestSetupContainer::enableAvailableWlen4()
{
    return m_access.arrayBool(QStringLiteral("/SOUR_ENAB_AVLB_WLEN"), 4);
}

QString LossTestSetupContainer::output1Name()
{
    return m_access.text(QStringLiteral("/SOUR_NAME_OUTP1"))->getValue().value();
}

QString LossTestSetupContainer::output2Name()
{
    return m_access.text(QStringLiteral("/SOUR_NAME_OUTP2"))->getValue().value();
}

QString LossTestSetupContainer::outputNameWlen1()
{
    return m_access.outputNames().value(0);
}

QString LossTestSetupContainer::outputNameWlen2()
{
    return m_access.outputNames().value(1);
}

QString LossTestSetupContainer::outputNameWlen3()
{
    return m_access.outputNames().value(2);
}

QString LossTestSetupContainer::outputNameWlen4()
{
    return m_access.outputNames().value(3);
}

QStringList LossTestSetupContainer::laserSuffixes()
{
    // a laser beyond the four outputs' names reads "(Port --)"
    QStringList suffixes;
    const QStringList names = m_access.outputNames();
    for (int i = 0; i < m_access.arraySize(QStringLiteral("/SOUR_WLEN")); ++i)
        suffixes << QStringLiteral(" ") + tr("(Port %1)").arg(names.value(i, QStringLiteral("--")));
    return suffixes;
}

void LossTestSetupContainer::updateStorageModel(QString action, int index, int count, QStringList elemList)
{
    const QString dates = dateFormat();
    const bool h24 = h24Format();
    applyStorageChange(action, index, count, elemList,
                       [&](const QString &fiberId, const QString &internalId, const QString &reply) -> QObject * {
                           auto *row = new StorageElement;
                           row->setFiberID(fiberId);
                           row->setInternalID(internalId);
                           WavelengthSetupAccess::fillStoredRow(row, StoredRecord(reply), dates, h24);
                           return row;
                       });
}
