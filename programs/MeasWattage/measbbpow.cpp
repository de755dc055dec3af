#include "measbbpow.h"

#include "devdatamgrbbpow.h"
#include "hwdriverinterfacebbpow.h"
#include "instrroot.h"
#include "meterhandover.h"
#include "ponresultrows.h"
#include "ponstoragecommands.h"
#include "remotecommandparser.h"
#include "resultcomponentmanager.h"
#include "resultdouble.h"
#include "resultenum.h"
#include "resultint.h"
#include "resultintarray.h"
#include "resultpower.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupchildmap.h"
#include "setupcomponentmanager.h"
#include "setupdevdata.h"
#include "setupdouble.h"
#include "setupenum.h"
#include "setupint.h"
#include "setupmapitem.h"
#include "setupstring.h"
#include "setupstringinterface.h"
#include "storageelemsmap.h"

#include <QDBusConnection>
#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

#include <cmath>

MeasBbPow *MeasBbPow::instance = nullptr;

namespace {
const char *const bbpowNode = "/dev/bbpow_drv";
const EnumStrTable unitTable[] = {{0, "dBm"}, {1, "Watt"}};
const EnumStrTable modeTable[] = {{0, "Absolute"}, {1, "Relative"}, {2, "PassFail"}};
const EnumStrTable evalTable[] = {{0, "PASS"}, {1, "FAIL"}};

SetupDevData *mirror(const QString &path)
{
    return qobject_cast<SetupDevData *>(SetupComponentManager::getInstance()->getSetupItemPtr(path));
}

QString joined(const QVariantList &list)
{
    QStringList items;
    for (const QVariant &v : list)
        items << (v.type() == QVariant::DateTime ? v.toDateTime().toString(Qt::ISODate) : v.toString());
    return items.join(QLatin1Char(','));
}
} // namespace

QMap<int, int> MeasBbPow::toneTable()
{
    static const int rows[][2] = {
        {270, 0},     {330, 0},     {350, 1310},  {407, 1270},  {448, 1290},  {488, 1330},  {529, 1350},
        {550, 1550},  {610, 1370},  {651, 1390},  {692, 1410},  {732, 1430},  {773, 1450},  {814, 1470},
        {854, 1510},  {895, 1530},  {936, 1570},  {977, 1590},  {1000, 0},    {1058, 1610}, {1099, 1310},
        {1160, 850},  {1221, 850},  {1266, 1300}, {1343, 1550}, {1440, 1625}, {1465, 1300}, {1587, 1625},
        {1709, 1490}, {1831, 1383}, {2000, 0}};
    QMap<int, int> table;
    for (const auto &row : rows)
        table.insert(row[0], row[1]);
    return table;
}

int MeasBbPow::matchTone(const QMap<int, int> &table, int frequency)
{
    if (table.isEmpty())
        return -1;
    auto it = table.upperBound(frequency);
    if (it == table.end())
        it = std::prev(table.end());
    if (std::abs(frequency - it.key()) <= toneTolerance)
        return it.key();
    if (it != table.begin()) {
        --it;
        if (std::abs(frequency - it.key()) <= toneTolerance)
            return it.key();
    }
    return -1;
}

MeasBbPow::MeasBbPow(QString appId)
    : HeadMeterApp(appId, QStringLiteral("MeasBbPow"))
{
    theSoftwareVersion = QStringLiteral("1.00");
    storSuffix = QStringLiteral(".pow");
    useAppDataFolder(QStringLiteral("/external/BBPOW"));
    QString devDataFile = deviceDataFile(m_appId);
    devDataMgr = new DevDataMgrBbPow(devDataFile);
    devDataMgr->setConfigVersionNumber(1);
    registerDevDataManager(devDataMgr);
    adcValues.resize(2);
    toneWavelengthMap = toneTable();
    hwReleased = false;
}

MeasBbPow::~MeasBbPow()
{
    delete m_handOver;
    m_handOver = nullptr;
    delete driver;
    driver = nullptr;
    if (instance == this)
        instance = nullptr;
    deleteDeviceData(devDataMgr);
    devDataMgr = nullptr;
}

QString MeasBbPow::getGeneralInfo()
{
    return QStringLiteral("MeasBbPow / Version: 1.00");
}

void MeasBbPow::verifyDeviceDriver()
{
    checkDeviceDriver(QFileInfo(QString::fromLatin1(bbpowNode)));
}

void MeasBbPow::initApp()
{
    instance = this;
    driver = new HWDriverInterfaceBbPow(QStringLiteral("HWDriverInterface.") + m_appId);
    verifyDeviceDriver();
    registerDriver(driver);
    createComponents(QStringLiteral(".pow"), 5, true);
    driver->setDeviceData();
    acfValue = driver->getCalibrationValue(sensWlen->getValue());

    restoreAppSetups(QStringLiteral("/external/BBPOW"));
    synchronizeChildMaps();
    // A newly detected wavelength (a tone that names another source while detection goes on) is
    // the wavelength the measurement uses, with its own reference, threshold and correction.
    connect(this, &MeasBbPow::autoWavelengthResultChanged, this, &MeasBbPow::updateActualWavelength);
    updateActualWavelength();

    followCurrentProject(QStringLiteral("default"));

    printApplInfo();
    createDBusIfcConnections();
    registerAppObject(QStringLiteral("/BBPOW_OBJECT"),
                      QDBusConnection::ExportAdaptors | QDBusConnection::ExportNonScriptableSlots);

    HWDriverInterfaceBbPow *drv = driver;
    m_handOver = new MeterHandOver(
        m_appId, [drv]() { return drv->getActiveApp(); }, [drv](const QString &holder) { drv->setActiveApp(holder); });
    m_handOver->setLogPrefix(QStringLiteral("MeasBbPow::actDeactMeasurement()"));
    // A holder that never lets go is not overridden: this meter stays released and says so.
    m_handOver->setTakeOverAfterLimit(false);
    m_handOver->connectSystem(this);
    if (m_handOver->claimAtStart())
        pushHardwareSettings();
    connect(m_handOver, &MeterHandOver::acquired, this, &MeasBbPow::takeHolder);
    connect(m_handOver, &MeterHandOver::released, this, &MeasBbPow::releaseHolder);

    driver->setAppInitDone();
    m_status = QStringLiteral("Running");
}

void MeasBbPow::measInit()
{
    driver->hwMeasInit();
    qDebug().noquote() << QStringLiteral("BBPOW measurement interval: %1 ms").arg(m_measInterval);
    setMeasTimerInterval(m_measInterval);
    const bool variant = driver->getHwVariantFlag() != 0;
    showInpSymb->forceSetValue(!variant);
    evalEnab->forceSetValue(variant);
    if (!variant)
        measMode->setInhibitList({2});
    if (driver->getActiveApp() == m_appId) {
        qDebug().noquote() << QStringLiteral("\"%1\" starts measurement timer.").arg(m_appId);
        startMeasTimer();
    } else {
        // Another meter holds the head: nothing is measured until the hand-over gives it back.
        hwReleased = true;
        measAct->forceSetValue(false);
    }
}

// ---------------------------------------------------------------------------------------------
// Components

double MeasBbPow::devDataDouble(const QString &path, double zeroDefault)
{
    SetupDevData *setup = mirror(path);
    const double value = setup ? setup->getValue().toDouble() : 0.0;
    if (value != 0.0 && std::isfinite(value))
        return value;
    if (setup)
        setup->setValue(zeroDefault);
    return zeroDefault;
}

void MeasBbPow::createSetupComponents()
{
    // The mirrors keep their keys as pointers: the keys live as long as the process.
    static QList<QByteArray> keys;
    auto mirrorKey = [](const QString &path, const QString &key) {
        keys << key.toLatin1();
        new SetupDevData(path, keys.last().constData());
    };
    for (int i = 1; i <= 15; ++i)
        mirrorKey(QStringLiteral("/DEV_DATA_CAL_WLEN%1").arg(i), QStringLiteral("cWl%1").arg(i));
    for (int i = 1; i <= 15; ++i)
        mirrorKey(QStringLiteral("/DEV_DATA_ACF_WLEN%1").arg(i), QStringLiteral("acfWl%1").arg(i));
    new SetupDevData(QStringLiteral("/DEV_DATA_ADC_MAX"), "adcMax");
    new SetupDevData(QStringLiteral("/DEV_DATA_ADC_MIN"), "adcMin");
    new SetupDevData(QStringLiteral("/DEV_DATA_WLEN_MAX"), "wlMax");
    new SetupDevData(QStringLiteral("/DEV_DATA_WLEN_MIN"), "wlMin");
    for (int r = 1; r <= 4; ++r)
        mirrorKey(QStringLiteral("/DEV_DATA_GR%1").arg(r), QStringLiteral("gr%1").arg(r));
    for (int r = 1; r <= 4; ++r)
        mirrorKey(QStringLiteral("/DEV_DATA_OR%1").arg(r), QStringLiteral("or%1").arg(r) + QLatin1Char('1'));
    new SetupDevData(QStringLiteral("/DEV_DATA_POW_VAL_MAX"), "powValMax");
    new SetupDevData(QStringLiteral("/DEV_DATA_POW_VAL_MIN"), "powValMin");
    new SetupDevData(QStringLiteral("/DEV_DATA_AUTO_LMBD_POW_MIN"), "pMinALambda");
    new SetupDevData(QStringLiteral("/DEV_DATA_MEAS_UPD_TIME"), "measUpdTime");

    calWavelengths.clear();
    for (int i = 1; i <= 15; ++i) {
        const int wl = mirror(QStringLiteral("/DEV_DATA_CAL_WLEN%1").arg(i))->getValue().toInt();
        if (wl >= 1)
            calWavelengths << wl;
    }
    wlMax = mirror(QStringLiteral("/DEV_DATA_WLEN_MAX"))->getValue().toInt();
    wlMin = mirror(QStringLiteral("/DEV_DATA_WLEN_MIN"))->getValue().toInt();
    for (int r = 1; r <= 4; ++r)
        rangeGain[r] = mirror(QStringLiteral("/DEV_DATA_GR%1").arg(r))->getValue().toDouble();
    adcFloor = qMax(1, mirror(QStringLiteral("/DEV_DATA_ADC_MIN"))->getValue().toInt());
    powValMax = devDataDouble(QStringLiteral("/DEV_DATA_POW_VAL_MAX"), 13.0);
    powValMin = devDataDouble(QStringLiteral("/DEV_DATA_POW_VAL_MIN"), -50.0);
    pMinALambda = devDataDouble(QStringLiteral("/DEV_DATA_AUTO_LMBD_POW_MIN"), -40.0);
    const int interval = mirror(QStringLiteral("/DEV_DATA_MEAS_UPD_TIME"))->getValue().toInt();
    m_measInterval = interval;
    if (!intervalAccepted(interval)) {
        qDebug().noquote() << QStringLiteral("Measurement cycle time out of range: %1").arg(interval);
        m_measInterval = defaultIntervalMs;
    }

    const int w0 = calWavelengths.isEmpty() ? wlMin : calWavelengths.first();
    autoLmbd = new SetupBool(QStringLiteral("/AUTO_LMBD"), true, true, true);
    connect(autoLmbd, SIGNAL(setupChanged(bool)), this, SLOT(setAutoLambdaMode(bool)));
    autoLmbdDtct = new SetupBoolMeasStat(QStringLiteral("/AUTO_LMBD_DTCT"), false);
    connect(autoLmbdDtct, SIGNAL(setupChanged(bool)), this, SLOT(updateActualWavelength()));
    new SetupBool(QStringLiteral("/RANG_AUTO"), true, true, false);
    new SetupRangeValue(QStringLiteral("/RANG_VAL"), 2, 1, 3);
    showInpSymb = new SetupBoolMeasStat(QStringLiteral("/SHOW_INP_SYMB"), true);
    evalEnab = new SetupBoolMeasStat(QStringLiteral("/EVAL_ENAB"), false);
    sensWlenUser = new SetupInt(QStringLiteral("/SENS_WLEN_USER"), w0, wlMin, wlMax, 0, true, true);
    connect(sensWlenUser, SIGNAL(setupChanged(int)), this, SLOT(updateActualWavelength()));
    sensWlen = new SetupInt(QStringLiteral("/SENS_WLEN"), w0, wlMin, wlMax, 0, false, false);
    connect(sensWlen, SIGNAL(setupChanged(int)), this, SLOT(actualWavelengthChanged(int)));

    QMap<QString, QVariant> wavelengthMap;
    for (int w : calWavelengths)
        wavelengthMap[QString::number(w)] = w;
    const QStringList keyRule{QStringLiteral("intMap"), QString::number(wlMin), QString::number(wlMax)};
    wlenTbl = new SetupWlenMap(QStringLiteral("/SENS_WLEN_TBL"), wavelengthMap, QVariant(0), sensWlen, autoLmbdDtct,
                               true, true);
    wlenTbl->setKeyExpr(keyRule);
    wlenTbl->setSortOrder(SetupMapItem::SORT_BY_VALUE);
    connect(wlenTbl, SIGNAL(setupChanged()), this, SLOT(checkForRemovedItems()));
    auto *calTable = new SetupMapItem(QStringLiteral("/SENS_WLEN_TBL_CAL"), wavelengthMap, QVariant(0), false, false);
    calTable->setKeyExpr(keyRule);
    calTable->setSortOrder(SetupMapItem::SORT_BY_VALUE);
    wlenTblRef = new SetupChildMap(QStringLiteral("/SENS_WLEN_TBL_REF"), wlenTbl, QVariant(0.0), true, true);
    addChildMapName(QStringLiteral("/SENS_WLEN_TBL_REF"));
    connect(wlenTblRef, SIGNAL(setupChanged()), this, SLOT(updatePowRef()));
    wlenTblLmt = new SetupChildMap(QStringLiteral("/SENS_WLEN_TBL_LMT"), wlenTbl, QVariant(0.0), true, true);
    addChildMapName(QStringLiteral("/SENS_WLEN_TBL_LMT"));
    connect(wlenTblLmt, SIGNAL(setupChanged()), this, SLOT(updatePowLmt()));
    wlenTblShow = new SetupChildMap(QStringLiteral("/SENS_WLEN_TBL_SHOW"), wlenTbl, QVariant(true), true, true);
    addChildMapName(QStringLiteral("/SENS_WLEN_TBL_SHOW"));

    new SetupInt(QStringLiteral("/MUX_PATH_SEL"), 0, 0, 7, 0, true, false);
    powUnit = new SetupEnum(QStringLiteral("/SENS_POW_UNIT"), 0, unitTable, 2, true, true);
    connect(powUnit, SIGNAL(signalNotify(SetupComponent*)), this, SLOT(recalculateResults()));
    measMode = new SetupEnum(QStringLiteral("/SENS_MEAS_MODE"), 0, modeTable, 3, true, true);
    connect(measMode, SIGNAL(signalNotify(SetupComponent*)), this, SLOT(recalculateResults()));
    powRef = new SetupDouble(QStringLiteral("/SENS_POW_REF"), 0.0, powValMin, powValMax, 0.0, true, true);
    powRef->setFormatter(SetupComponent::FORMAT_TWO_DECIMALS);
    thrsPass = new SetupDouble(QStringLiteral("/SENS_THRS_PASS"), 0.0, powValMin, powValMax, 0.0, true, true);
    thrsPass->setFormatter(SetupComponent::FORMAT_TWO_DECIMALS);
    new SetupString(QStringLiteral("/WIN_ID"), QStringLiteral("0"), true, true);
    measAct = new SetupBoolMeasStat(QStringLiteral("/MEAS_ACT"), true);
}

void MeasBbPow::createStorageHideComponents()
{
    for (const char *name : {"/STOR_HIDE_DB", "/STOR_HIDE_DBM", "/STOR_HIDE_REF", "/STOR_HIDE_THRS_EVAL",
                             "/STOR_HIDE_THRS_PASS", "/STOR_HIDE_AUTO_LMBD_DTCT", "/STOR_HIDE_TONE", "/STOR_HIDE_TIME",
                             "/STOR_HIDE_WATT", "/STOR_HIDE_WLEN", "/STOR_HIDE_LNK"})
        new SetupBool(QString::fromLatin1(name), false, true, true);
}

void MeasBbPow::createResultComponents()
{
    powDbm = new ResultDouble(QStringLiteral("/POW_DBM"), powValMin, powValMax);
    pow = new ResultPower(QStringLiteral("/POW"), powValMin, powValMax, ResultPower::RES_BY_SETTINGS, powRef, powUnit,
                          measMode);
    pow->formatter = 1;
    powDb = new ResultPower(QStringLiteral("/POW_DB"), powValMin, powValMax, ResultPower::RES_RELATIVE_DB, powRef,
                            nullptr, nullptr);
    powDb->formatter = 1;
    connect(powRef, SIGNAL(setupChanged(double)), this, SLOT(updateRefTable(double)));
    powWatt = new ResultPower(QStringLiteral("/POW_WATT"), powValMin, powValMax, ResultPower::RES_WATT, nullptr, nullptr,
                              nullptr);
    thrsEval = new ResultEnum(QStringLiteral("/POW_THRS_EVAL"), evalTable, 2);
    connect(thrsPass, SIGNAL(setupChanged(double)), this, SLOT(updateLmtTable(double)));
    rangAdcVal = new ResultIntArray(QStringLiteral("/RANG_ADC_VAL"), 2);
    wlenAuto = new ResultInt(QStringLiteral("/WLEN_AUTO"), sensWlen->getMinValue(), sensWlen->getMaxValue());
    tone = new ResultInt(QStringLiteral("/TONE"), 0, 10000);
}

// ---------------------------------------------------------------------------------------------
// The cycle

void MeasBbPow::updateResults()
{
    if (!hwReleased) {
        driver->hwUpdateResults();
        if (updatePowerDbm()) {
            evaluateTone();
        } else {
            wlenAuto->setResultStatus(ResultComponent::INVALID);
            tone->setResultStatus(ResultComponent::INVALID);
            autoLmbdDtct->forceSetValue(false);
        }
        recalculateResults();
        evaluateThreshold();
        updateAdcValues();
        if (!hwReleased && !measAct->getValue())
            measAct->forceSetValue(true);
    }
    m_storAvailable->forceSetValue(true);
    MeasApp::updateResultsFinished();
}

bool MeasBbPow::updatePowerDbm()
{
    const QList<QVariant> raw = driver->getRawResult(QStringLiteral("adcVal"));
    const int range = raw.value(0).toInt();
    const int adc = qMax(1, raw.value(1).toInt());
    if (range < 1 || range > 4) {
        // A failed read reports range 0; no range gain belongs to it.
        qDebug().noquote() << QStringLiteral("(ERR) MeasBbPow::updatePowerDbm(): range %1 outside 1..4, reading dropped")
                                  .arg(range);
        powDbm->setResultStatus(ResultComponent::INVALID);
        return false;
    }
    powDbm->setValue(rangeGain[range] + 10.0 * std::log10(double(adc)) - acfValue);
    // An ADC at the head's floor saw no light it can measure: below the range, whatever the
    // wavelength's correction makes of the floor (850 nm lifts it above the lower limit).
    if (adc <= adcFloor)
        powDbm->setResultStatus(ResultComponent::UNDER_RANGE);
    return true;
}

void MeasBbPow::evaluateTone()
{
    const int w0 = wlenAuto->getValue();
    auto allInvalid = [this] {
        wlenAuto->setResultStatus(ResultComponent::INVALID);
        tone->setResultStatus(ResultComponent::INVALID);
        autoLmbdDtct->forceSetValue(false);
    };
    if (powDbm->getValue() < pMinALambda) {
        allInvalid();
        return;
    }
    const qint32 f = driver->getToneFrequency();
    if (f < 0) {
        allInvalid();
        return;
    }
    if (f == 0) {
        wlenAuto->setResultStatus(ResultComponent::INVALID);
        tone->setValue(0);
        autoLmbdDtct->forceSetValue(false);
        return;
    }
    const int entry = matchTone(toneWavelengthMap, f);
    if (entry < 0) {
        allInvalid();
        return;
    }
    const int w = toneWavelengthMap.value(entry);
    if (w == 0) {
        wlenAuto->setResultStatus(ResultComponent::INVALID);
        tone->setValue(entry);
        autoLmbdDtct->forceSetValue(false);
        return;
    }
    if (autoLmbd->getValue() && w >= wlMin && w <= wlMax) {
        wlenAuto->setValue(w);
        tone->setResultStatus(ResultComponent::INVALID);
        autoLmbdDtct->forceSetValue(true);
        if (w != w0)
            emit autoWavelengthResultChanged();
        return;
    }
    allInvalid();
}

void MeasBbPow::recalculateResults()
{
    if (powDbm->getStatus() == ResultComponent::INVALID) {
        pow->setResultStatus(ResultComponent::INVALID);
        powWatt->setResultStatus(ResultComponent::INVALID);
        powDb->setResultStatus(ResultComponent::INVALID);
        return;
    }
    const double dbm = powDbm->getValue();
    pow->setValue(dbm);
    powWatt->setValue(dbm);
    powDb->setValue(dbm);
    if (powDbm->getStatus() == ResultComponent::UNDER_RANGE)
        for (ResultPower *result : {pow, powWatt, powDb})
            result->setResultStatus(ResultComponent::UNDER_RANGE);
}

void MeasBbPow::evaluateThreshold()
{
    if (!evalEnab->getValue()) {
        thrsEval->setValue(1);
        thrsEval->setResultStatus(ResultComponent::INVALID);
        return;
    }
    if (powDbm->getStatus() == ResultComponent::INVALID) {
        thrsEval->setResultStatus(ResultComponent::INVALID);
        return;
    }
    thrsEval->setValue(powDbm->getValue() < thrsPass->getValue() ? 1 : 0);
}

void MeasBbPow::updateAdcValues()
{
    driver->readRangeAdcValues(adcValues);
    rangAdcVal->setValues(adcValues);
    rangAdcVal->terminateWrite();
}

void MeasBbPow::calculateAcfValue(int wavelength)
{
    acfValue = driver->getCalibrationValue(wavelength);
}

// ---------------------------------------------------------------------------------------------
// Wavelength and tables

void MeasBbPow::updateActualWavelength()
{
    int w;
    if (autoLmbdDtct->getValue()) {
        w = wlenAuto->getValue();
    } else {
        w = sensWlenUser->getValue();
        const QString key = QString::number(w);
        if (wlenTblShow->isKeyAvailable(key) && !wlenTblShow->getValue(key).toBool())
            wlenTblShow->setValue(key, true);
    }
    wlenTbl->setValue(QString::number(w), w);
    sensWlen->forceSetValue(w);
}

void MeasBbPow::actualWavelengthChanged(int wlen)
{
    disconnect(powRef, SIGNAL(setupChanged(double)), this, SLOT(updateRefTable(double)));
    disconnect(thrsPass, SIGNAL(setupChanged(double)), this, SLOT(updateLmtTable(double)));
    const QString key = QString::number(wlen);
    if (wlenTbl->isKeyAvailable(key)) {
        powRef->setValue(wlenTblRef->getValue(key).toDouble());
        thrsPass->setValue(wlenTblLmt->getValue(key).toDouble());
    } else {
        powRef->setValue(0.0);
        thrsPass->setValue(0.0);
        wlenTbl->setValue(key, wlen);
    }
    acfValue = driver ? driver->getCalibrationValue(wlen) : 0.0;
    connect(powRef, SIGNAL(setupChanged(double)), this, SLOT(updateRefTable(double)));
    connect(thrsPass, SIGNAL(setupChanged(double)), this, SLOT(updateLmtTable(double)));
}

void MeasBbPow::updateRefTable(double value)
{
    const QString key = sensWlen->getString();
    if (wlenTblRef->isKeyAvailable(key))
        wlenTblRef->setValue(key, value);
}

void MeasBbPow::updateLmtTable(double value)
{
    const QString key = sensWlen->getString();
    if (wlenTblLmt->isKeyAvailable(key))
        wlenTblLmt->setValue(key, value);
}

void MeasBbPow::updatePowRef()
{
    const QString key = sensWlen->getString();
    if (wlenTblRef->isKeyAvailable(key))
        powRef->setValue(wlenTblRef->getValue(key).toDouble());
}

void MeasBbPow::updatePowLmt()
{
    const QString key = sensWlen->getString();
    if (wlenTblLmt->isKeyAvailable(key))
        thrsPass->setValue(wlenTblLmt->getValue(key).toDouble());
}

void MeasBbPow::checkForRemovedItems()
{
    if (!wlenTbl->isKeyAvailable(sensWlenUser->getString()) && wlenTbl->size() > 0)
        sensWlenUser->setValue(wlenTbl->getAllKeys().first().toInt());
}

void MeasBbPow::setAutoLambdaMode(bool enable)
{
    if (!enable) {
        autoLmbdDtct->forceSetValue(false);
        wlenAuto->setResultStatus(ResultComponent::INVALID);
    }
}

// ---------------------------------------------------------------------------------------------
// Commands

void MeasBbPow::ExecAppFactDef()
{
    SetupComponentManager::getInstance()->setToDefault();
    instance->getParser()->reply = QString();
}

bool MeasBbPow::isHardwareAccessAllowed()
{
    return driver->getActiveApp() == m_appId;
}

void MeasBbPow::ExecCalDataAct()
{
    instance->calibrationDataCommand();
}

void MeasBbPow::ExecSensAbsToRef()
{
    QString reply;
    ResultDouble *dbm = instance->powDbm;
    if (dbm->getStatus() == ResultComponent::INVALID) {
        createSettingsConflictError(reply);
    } else {
        double value = dbm->getValue();
        if (value > dbm->getMaxValue())
            value = dbm->getMaxValue();
        else if (value < dbm->getMinValue())
            value = dbm->getMinValue();
        instance->powRef->setValue(value);
    }
    instance->getParser()->reply = reply;
}

// ":STOR:WR": the names must stay inside the storage area and the project folder must take a
// file, so that a store that cannot be written is refused to the requester at once.
void MeasBbPow::checkedStoreWrite()
{
    RemoteCommandParser *parser = instance->getParser();
    const QString project = parser->GetParameter(0).toString();
    const QString name = parser->GetParameter(1).toString();
    const QFileInfo dir(getStoragePath() + project);
    if (PonStorageCommands::pathInsideStorage({project, name}) && dir.isDir() && !dir.isWritable()) {
        qWarning().noquote() << QStringLiteral("(ERR) MeasBbPow::storeWrite(): \"%1\" takes no file").arg(project);
        QString reply;
        createCommandError(reply);
        parser->reply = reply;
        return;
    }
    PonStorageCommands::checkedStoreWrite();
    awaitStoring();
}

void MeasBbPow::checkedStoreImmediate()
{
    MeasApp::storeImmediate();
    awaitStoring();
}

// The store commands answer once the prepared storing has ended, so that a result file that
// cannot be written reaches the requester as the command error. The wait is bounded by two
// measurement intervals and two seconds. While the meter is released no cycle runs: the file
// follows when it measures again, and the command answers at once.
void MeasBbPow::awaitStoring()
{
    MeasBbPow *app = instance;
    RemoteCommandParser *parser = app->getParser();
    QString reply = parser->reply;
    if (!reply.isEmpty() || !app->storingInProgress || !app->measTimer() || !app->measTimer()->isActive())
        return;
    bool ended = false;
    bool written = false;
    QEventLoop loop;
    const QMetaObject::Connection done = connect(app, &MeasBbPow::storingFinished, &loop, [&](bool ok) {
        ended = true;
        written = ok;
        loop.quit();
    });
    QTimer::singleShot(2 * app->m_measInterval + 2000, &loop, &QEventLoop::quit);
    loop.exec();
    disconnect(done);
    if (ended && !written) {
        qWarning().noquote() << "(ERR) MeasBbPow: the result file could not be written";
        createCommandError(reply);
    }
    // Other commands may have run meanwhile: the reply is set last.
    parser->reply = reply;
}

// ---------------------------------------------------------------------------------------------
// Calibration, hand-over and standby

void MeasBbPow::actCalibrationData()
{
    qDebug().noquote() << "Actualize the calibration data for BBPOW application.";
    stopMeasTimer();
    for (int r = 1; r <= 4; ++r)
        rangeGain[r] = mirror(QStringLiteral("/DEV_DATA_GR%1").arg(r))->getValue().toDouble();
    adcFloor = qMax(1, mirror(QStringLiteral("/DEV_DATA_ADC_MIN"))->getValue().toInt());
    driver->setDeviceData();
    acfValue = driver->getCalibrationValue(sensWlen->getValue());
    // The same rule as at start: an interval outside 250..1000 ms runs at 350 ms.
    const int interval = mirror(QStringLiteral("/DEV_DATA_MEAS_UPD_TIME"))->getValue().toInt();
    m_measInterval = interval;
    if (!intervalAccepted(interval)) {
        qDebug().noquote() << QStringLiteral("Measurement cycle time out of range: %1").arg(interval);
        m_measInterval = defaultIntervalMs;
    }
    setMeasTimerInterval(m_measInterval);
    if (driver->getActiveApp() == m_appId) {
        qDebug().noquote() << QStringLiteral("\"%1\" restarts measurement timer.").arg(m_appId);
        startMeasTimer();
    }
}

void MeasBbPow::visibleAppHasChanged(QString visibleApp)
{
    m_handOver->requestIfVisible(visibleApp);
}

void MeasBbPow::actDeactMeasurement()
{
    m_handOver->ownerChanged();
}

// Range and path settings restored or changed while the head was not this meter's were refused
// by the driver; they reach the head now.
void MeasBbPow::pushHardwareSettings()
{
    pushToHardware({QStringLiteral("/RANG_AUTO"), QStringLiteral("/RANG_VAL"), QStringLiteral("/MUX_PATH_SEL")});
}

void MeasBbPow::takeHolder()
{
    pushHardwareSettings();
    startMeasTimer();
    hwReleased = false;
}

void MeasBbPow::releaseHolder()
{
    stopMeasuring();
    hwReleased = true;
}

QString MeasBbPow::headHolder()
{
    return driver->getActiveApp();
}

void MeasBbPow::headToStandby()
{
    driver->hwPrepareToStandby();
}

void MeasBbPow::headFromStandby()
{
    driver->hwResumeFromStandby();
}

// ---------------------------------------------------------------------------------------------
// Result storage

void MeasBbPow::doDataStoring()
{
    takeStoringTurn();
    stored.dbm = powDbm->getStringComp();
    stored.db = powDb->getStringComp();
    stored.watt = powWatt->getStringComp();
    stored.eval = thrsEval->getValueComp();
    stored.reference = powRef->getValue();
    stored.threshold = thrsPass->getValue();
    stored.unit = powUnit->getString();
    stored.mode = measMode->getString();
    stored.wavelength = sensWlen->getValue();
    stored.detected = autoLmbdDtct->getValue();
    stored.autoLambda = autoLmbd->getValue();
    stored.tone = tone->getResultDataAsString();

    QString path;
    bool written = false;
    if (m_immediateStore) {
        path = InstrumentRoot::path(m_storeDir) + QLatin1Char('/') + m_storeFileName + QStringLiteral(".000001") + storSuffix;
        written = writeResultFile(path);
    } else if (PonStorageCommands::pathInsideStorage({m_storeDir, m_storeFileName})) {
        QString number = QString::number(getNextInternalId(m_storeDir, m_storeFileName) + 1);
        prependLeadingZeros(number);
        path = getStoragePath() + m_storeDir + QLatin1Char('/') + m_storeFileName + QLatin1Char('.') + number + storSuffix;
        written = writeResultFile(path);
    } else {
        qWarning().noquote() << QStringLiteral("(ERR) MeasBbPow::doDataStoring(): \"%1\" leaves the storage area")
                                    .arg(m_storeDir + QLatin1Char('/') + m_storeFileName);
    }
    if (!m_immediateStore) {
        m_storNames->updateStorageElemsMap();
        if (written)
            measResultsStored(m_appId, {QFileInfo(path).fileName()}, m_storeDir);
    }
    storingInProgress = false;
    m_storWriteBusy->forceSetValue(false);
    emit storingFinished(written);
}

bool MeasBbPow::writeResultFile(const QString &path)
{
    qDebug().noquote() << QStringLiteral("Do storage for \"%1\"").arg(path);
    // Written under a temporary name and renamed into place: a file that could not be written
    // completely never appears as a stored result.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        qWarning().noquote() << QStringLiteral("Unable to open file: \"%1\"").arg(path);
        return false;
    }
    QTextStream out(&file);
    out.setCodec("UTF-8");
    // The header's verdict is the result's own evaluation, not the process's idle test result.
    m_testResultComp = testResultOf(stored.eval, {0});
    writeResultFileHeader(out, QStringLiteral("1.00"), path, false);
    out << "/SENS_WLEN\n" << stored.wavelength << '\n';
    out << "/SENS_POW_UNIT\n" << stored.unit << '\n';
    out << "/SENS_MEAS_MODE\n" << stored.mode << '\n';
    out << "/SENS_POW_REF\n" << QString::number(stored.reference) << '\n';
    out << "/SENS_THRS_PASS\n" << QString::number(stored.threshold) << '\n';
    out << "/AUTO_LMBD\n" << (stored.autoLambda ? 1 : 0) << '\n';
    out << "/AUTO_LMBD_DTCT\n" << (stored.detected ? 1 : 0) << '\n';
    out << "/POW_DBM\n" << joined(stored.dbm) << '\n';
    out << "/POW_DB\n" << joined(stored.db) << '\n';
    out << "/POW_WATT\n" << joined(stored.watt) << '\n';
    out << "/POW_THRS_EVAL\n" << joined(stored.eval) << '\n';
    out << "/TONE\n" << stored.tone << '\n';
    out.flush();
    if (out.status() != QTextStream::Ok || !file.commit()) {
        qWarning().noquote() << QStringLiteral("(ERR) Unable to write file: \"%1\"").arg(path);
        return false;
    }
    return true;
}
