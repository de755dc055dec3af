#include "losstestsetupcontainer.h"

#include "setuparrayiteminterface.h"
#include "setupboolinterface.h"
#include "setupdoubleinterface.h"
#include "setupenuminterface.h"
#include "setupintinterface.h"
#include "setupmapiteminterface.h"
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
    : SetupContainer(QStringLiteral("com.norv.wyx.app.") + QStringLiteral("LOSS").toLower(), actions)
    , m_access(QStringLiteral("LOSS"))
{
    m_access.integer(QStringLiteral("/SOUR_OUTP_NUMB"));
    m_access.array(QStringLiteral("/SOUR_WLEN"));
    m_access.array(QStringLiteral("/SOUR_OUTP_WLEN"));
    m_access.array(QStringLiteral("/SOUR_ENAB_WLEN"));
    m_access.array(QStringLiteral("/SOUR_ENAB_AVLB_WLEN"));
    m_access.flag(QStringLiteral("/SOUR_ENAB_LSR"));
    m_access.integer(QStringLiteral("/SOUR_ENAB_WLEN_NUMB"));
    m_access.integer(QStringLiteral("/SOUR_ENAB_OUTP"));
    m_access.text(QStringLiteral("/SOUR_NAME_OUTP1"));
    m_access.text(QStringLiteral("/SOUR_NAME_OUTP2"));
    const QStringList names = numbered("outputNameWlen");
    m_access.relay(QStringLiteral("/SOUR_OUTP_NUMB"), "setupChanged(int)", this, {"outputNumberChanged()"});
    m_access.relay(QStringLiteral("/SOUR_WLEN"), "setupChanged()", this,
                   QStringList{"wlenNumberChanged()"} + numbered("wlen") + QStringList{"updateLaserSelectionModel()"});
    m_access.relay(QStringLiteral("/SOUR_OUTP_WLEN"), "setupChanged()", this, numbered("outputWlen") + names);
    m_access.relay(QStringLiteral("/SOUR_ENAB_WLEN"), "setupChanged()", this,
                   numbered("enableWlen") + QStringList{"updateLaserSelectionModel()"});
    m_access.relay(QStringLiteral("/SOUR_ENAB_AVLB_WLEN"), "setupChanged()", this, numbered("enableAvailableWlen"));
    m_access.relay(QStringLiteral("/SOUR_ENAB_LSR"), "setupChanged(bool)", this, {"enableLaserChanged()"});
    m_access.relay(QStringLiteral("/SOUR_ENAB_WLEN_NUMB"), "setupChanged(int)", this, {"enabledWlenNumberChanged()"});
    m_access.relay(QStringLiteral("/SOUR_ENAB_OUTP"), "setupChanged(int)", this, {"enabledOutputChanged()"});
    m_access.relay(QStringLiteral("/SOUR_NAME_OUTP1"), "setupChanged(QString)", this, QStringList{"output1NameChanged()"} + names);
    m_access.relay(QStringLiteral("/SOUR_NAME_OUTP2"), "setupChanged(QString)", this, QStringList{"output2NameChanged()"} + names);

    m_access.choice(QStringLiteral("/SENS_MEAS_MODE"));
    for (int n = 1; n <= 4; ++n)
        m_access.number(QStringLiteral("/SENS_POW_REF_WLEN%1").arg(n));
    m_access.flag(QStringLiteral("/SENS_ABS_TO_REF_BUSY"));
    m_access.map(QStringLiteral("/SENS_WLEN_TBL"));
    m_access.map(QStringLiteral("/SENS_WLEN_TBL_REF"));
    m_access.map(QStringLiteral("/SENS_WLEN_TBL_LMT"));
    for (int n = 1; n <= 4; ++n)
        m_access.number(QStringLiteral("/SENS_THRS_PASS_WLEN%1").arg(n));
    const QStringList hides{"/STOR_HIDE_DB", "/STOR_HIDE_REF", "/STOR_HIDE_THRS_EVAL", "/STOR_HIDE_THRS_PASS",
                            "/STOR_HIDE_TIME", "/STOR_HIDE_WLEN", "/STOR_HIDE_LNK"};
    for (const QString &path : hides)
        m_access.flag(path);

    m_access.relay(QStringLiteral("/SENS_MEAS_MODE"), "setupChanged(int,QString)", this, {"measModeChanged()"});
    for (int n = 1; n <= 4; ++n)
        m_access.relay(QStringLiteral("/SENS_POW_REF_WLEN%1").arg(n), "setupChanged(double)", this,
                       {QStringLiteral("referenceWlen%1Changed()").arg(n)});
    m_access.relay(QStringLiteral("/SENS_ABS_TO_REF_BUSY"), "setupChanged(bool)", this, {"referencingBusyChanged()"});
    for (int n = 1; n <= 4; ++n)
        m_access.relay(QStringLiteral("/SENS_THRS_PASS_WLEN%1").arg(n), "setupChanged(double)", this,
                       {QStringLiteral("thrsPassWlen%1Changed()").arg(n)});
    const QStringList hideSignals{"storageHideDbChanged()", "storageHideRefChanged()", "storageHideThrsEvalChanged()",
                                  "storageHideThrsPassChanged()", "storageHideTimeChanged()", "storageHideWlenChanged()",
                                  "storageHideLinkDataChanged()"};
    for (int i = 0; i < hides.size(); ++i)
        m_access.relay(hides.at(i), "setupChanged(bool)", this, {hideSignals.at(i)});
    for (const char *path : {"/SENS_WLEN_TBL", "/SENS_WLEN_TBL_REF", "/SENS_WLEN_TBL_LMT"})
        m_access.relay(QString::fromLatin1(path), "setupChanged()", this, {"updateWavelengthTableModel()"});

    updateLaserSelectionModel();
    updateWavelengthTableModel();
    updateStorageModel(QStringLiteral("update"), 0, 0, QStringList());
}

LossTestSetupContainer::~LossTestSetupContainer()
{
    deleteRows(m_laserSelectionModel);
    deleteRows(m_wavelengthTableModel);
}

int LossTestSetupContainer::outputNumber()
{
    return m_access.intValue(QStringLiteral("/SOUR_OUTP_NUMB"));
}

int LossTestSetupContainer::wlenNumber()
{
    return m_access.arraySize(QStringLiteral("/SOUR_WLEN"));
}

int LossTestSetupContainer::enabledWlenNumber()
{
    return m_access.intValue(QStringLiteral("/SOUR_ENAB_WLEN_NUMB"));
}

int LossTestSetupContainer::enabledOutput()
{
    return m_access.intValue(QStringLiteral("/SOUR_ENAB_OUTP"));
}

int LossTestSetupContainer::wlen1()
{
    return m_access.arrayInt(QStringLiteral("/SOUR_WLEN"), 1);
}

int LossTestSetupContainer::wlen2()
{
    return m_access.arrayInt(QStringLiteral("/SOUR_WLEN"), 2);
}

int LossTestSetupContainer::wlen3()
{
    return m_access.arrayInt(QStringLiteral("/SOUR_WLEN"), 3);
}

int LossTestSetupContainer::wlen4()
{
    return m_access.arrayInt(QStringLiteral("/SOUR_WLEN"), 4);
}

QStringList LossTestSetupContainer::wlen()
{
    return m_access.arrayTexts(QStringLiteral("/SOUR_WLEN"));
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

bool LossTestSetupContainer::enableWlen1()
{
    return m_access.arrayBool(QStringLiteral("/SOUR_ENAB_WLEN"), 1);
}

void LossTestSetupContainer::setEnableWlen1(bool value)
{
    m_access.setArrayBool(QStringLiteral("/SOUR_ENAB_WLEN"), 1, value);
}

bool LossTestSetupContainer::enableWlen2()
{
    return m_access.arrayBool(QStringLiteral("/SOUR_ENAB_WLEN"), 2);
}

void LossTestSetupContainer::setEnableWlen2(bool value)
{
    m_access.setArrayBool(QStringLiteral("/SOUR_ENAB_WLEN"), 2, value);
}

bool LossTestSetupContainer::enableWlen3()
{
    return m_access.arrayBool(QStringLiteral("/SOUR_ENAB_WLEN"), 3);
}

void LossTestSetupContainer::setEnableWlen3(bool value)
{
    m_access.setArrayBool(QStringLiteral("/SOUR_ENAB_WLEN"), 3, value);
}

bool LossTestSetupContainer::enableWlen4()
{
    return m_access.arrayBool(QStringLiteral("/SOUR_ENAB_WLEN"), 4);
}

void LossTestSetupContainer::setEnableWlen4(bool value)
{
    m_access.setArrayBool(QStringLiteral("/SOUR_ENAB_WLEN"), 4, value);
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

bool LossTestSetupContainer::enableLaser()
{
    return m_access.boolValue(QStringLiteral("/SOUR_ENAB_LSR"));
}

void LossTestSetupContainer::setEnableLaser(bool value)
{
    m_access.setBoolValue(QStringLiteral("/SOUR_ENAB_LSR"), value);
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

QList<QObject *> LossTestSetupContainer::laserSelectionModel()
{
    return m_laserSelectionModel;
}

QList<QObject *> LossTestSetupContainer::wavelengthTableModel()
{
    return m_wavelengthTableModel;
}

QString LossTestSetupContainer::measMode()
{
    return m_access.choice(QStringLiteral("/SENS_MEAS_MODE"))->getString().value();
}

void LossTestSetupContainer::setMeasMode(const QString &value)
{
    m_access.choice(QStringLiteral("/SENS_MEAS_MODE"))->setValue(value);
}

QString LossTestSetupContainer::referenceWlen1()
{
    return m_access.level(QStringLiteral("/SENS_POW_REF_WLEN1"));
}

void LossTestSetupContainer::setReferenceWlen1(const QString &value)
{
    m_access.setLevel(QStringLiteral("/SENS_POW_REF_WLEN1"), value);
}

QString LossTestSetupContainer::referenceWlen2()
{
    return m_access.level(QStringLiteral("/SENS_POW_REF_WLEN2"));
}

void LossTestSetupContainer::setReferenceWlen2(const QString &value)
{
    m_access.setLevel(QStringLiteral("/SENS_POW_REF_WLEN2"), value);
}

QString LossTestSetupContainer::referenceWlen3()
{
    return m_access.level(QStringLiteral("/SENS_POW_REF_WLEN3"));
}

void LossTestSetupContainer::setReferenceWlen3(const QString &value)
{
    m_access.setLevel(QStringLiteral("/SENS_POW_REF_WLEN3"), value);
}

QString LossTestSetupContainer::referenceWlen4()
{
    return m_access.level(QStringLiteral("/SENS_POW_REF_WLEN4"));
}

void LossTestSetupContainer::setReferenceWlen4(const QString &value)
{
    m_access.setLevel(QStringLiteral("/SENS_POW_REF_WLEN4"), value);
}

double LossTestSetupContainer::referenceMax()
{
    return m_access.number(QStringLiteral("/SENS_POW_REF_WLEN1"))->getMaxValue().value();
}

double LossTestSetupContainer::referenceMin()
{
    return m_access.number(QStringLiteral("/SENS_POW_REF_WLEN1"))->getMinValue().value();
}

bool LossTestSetupContainer::referencingBusy()
{
    return m_access.boolValue(QStringLiteral("/SENS_ABS_TO_REF_BUSY"));
}

QString LossTestSetupContainer::thrsPassWlen1()
{
    return m_access.level(QStringLiteral("/SENS_THRS_PASS_WLEN1"));
}

void LossTestSetupContainer::setThrsPassWlen1(const QString &value)
{
    m_access.setLevel(QStringLiteral("/SENS_THRS_PASS_WLEN1"), value);
}

QString LossTestSetupContainer::thrsPassWlen2()
{
    return m_access.level(QStringLiteral("/SENS_THRS_PASS_WLEN2"));
}

void LossTestSetupContainer::setThrsPassWlen2(const QString &value)
{
    m_access.setLevel(QStringLiteral("/SENS_THRS_PASS_WLEN2"), value);
}

QString LossTestSetupContainer::thrsPassWlen3()
{
    return m_access.level(QStringLiteral("/SENS_THRS_PASS_WLEN3"));
}

void LossTestSetupContainer::setThrsPassWlen3(const QString &value)
{
    m_access.setLevel(QStringLiteral("/SENS_THRS_PASS_WLEN3"), value);
}

QString LossTestSetupContainer::thrsPassWlen4()
{
    return m_access.level(QStringLiteral("/SENS_THRS_PASS_WLEN4"));
}

void LossTestSetupContainer::setThrsPassWlen4(const QString &value)
{
    m_access.setLevel(QStringLiteral("/SENS_THRS_PASS_WLEN4"), value);
}

double LossTestSetupContainer::limitMax()
{
    return m_access.number(QStringLiteral("/SENS_THRS_PASS_WLEN1"))->getMaxValue().value();
}

double LossTestSetupContainer::limitMin()
{
    return m_access.number(QStringLiteral("/SENS_THRS_PASS_WLEN1"))->getMinValue().value();
}

bool LossTestSetupContainer::storageHideDb()
{
    return m_access.boolValue(QStringLiteral("/STOR_HIDE_DB"));
}

void LossTestSetupContainer::setStorageHideDb(bool value)
{
    m_access.setBoolValue(QStringLiteral("/STOR_HIDE_DB"), value);
}

bool LossTestSetupContainer::storageHideRef()
{
    return m_access.boolValue(QStringLiteral("/STOR_HIDE_REF"));
}

void LossTestSetupContainer::setStorageHideRef(bool value)
{
    m_access.setBoolValue(QStringLiteral("/STOR_HIDE_REF"), value);
}

bool LossTestSetupContainer::storageHideThrsEval()
{
    return m_access.boolValue(QStringLiteral("/STOR_HIDE_THRS_EVAL"));
}

void LossTestSetupContainer::setStorageHideThrsEval(bool value)
{
    m_access.setBoolValue(QStringLiteral("/STOR_HIDE_THRS_EVAL"), value);
}

bool LossTestSetupContainer::storageHideThrsPass()
{
    return m_access.boolValue(QStringLiteral("/STOR_HIDE_THRS_PASS"));
}

void LossTestSetupContainer::setStorageHideThrsPass(bool value)
{
    m_access.setBoolValue(QStringLiteral("/STOR_HIDE_THRS_PASS"), value);
}

bool LossTestSetupContainer::storageHideTime()
{
    return m_access.boolValue(QStringLiteral("/STOR_HIDE_TIME"));
}

void LossTestSetupContainer::setStorageHideTime(bool value)
{
    m_access.setBoolValue(QStringLiteral("/STOR_HIDE_TIME"), value);
}

bool LossTestSetupContainer::storageHideWlen()
{
    return m_access.boolValue(QStringLiteral("/STOR_HIDE_WLEN"));
}

void LossTestSetupContainer::setStorageHideWlen(bool value)
{
    m_access.setBoolValue(QStringLiteral("/STOR_HIDE_WLEN"), value);
}

bool LossTestSetupContainer::storageHideLinkData()
{
    return m_access.boolValue(QStringLiteral("/STOR_HIDE_LNK"));
}

void LossTestSetupContainer::setStorageHideLinkData(bool value)
{
    m_access.setBoolValue(QStringLiteral("/STOR_HIDE_LNK"), value);
}

void LossTestSetupContainer::setReference(int wlen, double reference)
{
    m_access.map(QStringLiteral("/SENS_WLEN_TBL_REF"))->setValue(QString::number(wlen), QVariant(reference));
}

void LossTestSetupContainer::setLimit(int wlen, double limit)
{
    m_access.map(QStringLiteral("/SENS_WLEN_TBL_LMT"))->setValue(QString::number(wlen), QVariant(limit));
}

void LossTestSetupContainer::updateLaserSelectionModel()
{
    deleteRows(m_laserSelectionModel);
    // a laser beyond the four outputs' names reads "(Port --)"
    QStringList suffixes;
    const QStringList names = m_access.outputNames();
    for (int i = 0; i < m_access.arraySize(QStringLiteral("/SOUR_WLEN")); ++i)
        suffixes << QStringLiteral(" ") + tr("(Port %1)").arg(names.value(i, QStringLiteral("--")));
    m_laserSelectionModel = m_access.laserRows(suffixes);
    emit laserSelectionModelChanged();
}

void LossTestSetupContainer::updateWavelengthTableModel()
{
    deleteRows(m_wavelengthTableModel);
    m_wavelengthTableModel = m_access.wavelengthRows();
    emit wavelengthTableModelChanged();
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
