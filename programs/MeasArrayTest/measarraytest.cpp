#include "measarraytest.h"

#include "devdatamgrpda12test.h"
#include "hwdriverinterfacepda12test.h"
#include "measappcommands.h"
#include "mpomcuinterface.h"
#include "poncommands.h"
#include "remotecommandparser.h"
#include "resultcomponentmanager.h"
#include "resultdouble.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupcomponentmanager.h"
#include "setupdevdata.h"
#include "setupenuminterface.h"
#include "setupint.h"
#include "setupstring.h"
#include "setupstringinterface.h"
#include "storageelemsmap.h"

#include <QDBusConnection>
#include <QDBusReply>
#include <QDebug>
#include <QTimer>

#include <functional>

const char *const MeasArrayTest::applicationId = "PDA12TEST";
MeasArrayTest *MeasArrayTest::s_instance = nullptr;

// The test's own rows, the storage rows whose names are checked against the storage root, then
// the framework's rows.
const remoteCommandEntry_t RemoteCommandSet[] = {
    {":APP:FACT:DEF", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasArrayTest::ExecAppFactDef},
    {":MEAS:OFFS:RANG", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasArrayTest::ExecMeasOffsRang},
    {":OFFS:RANG:VAL?", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasArrayTest::ExecQOffsRangVal},
    {":FETC:PDA:RSLT", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasArrayTest::ExecFetcPdaRslt},
    {":MCU:OFFS?", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasArrayTest::ExecQMcuOffs},
    PON_STORAGE_COMMAND_ROWS
    MEASAPP_COMMAND_ROWS
    COMMON_COMMAND_ROWS
};

namespace {
// A request flag: the process's busy flag of a procedure, which a client may also set over the
// bus to ask for the procedure, as with its remote command; only the process clears it.
class SetupRequestFlag : public SetupBoolMeasStat
{
public:
    SetupRequestFlag(const QString &name, std::function<bool()> request)
        : SetupBoolMeasStat(name, false), m_request(std::move(request))
    {
    }
    bool setValue(bool value) override { return value && m_request(); }

private:
    std::function<bool()> m_request;
};

const char *const DisplayOff = "/DISP_OFF";
const char *const AutoOff = "/AUTO_OFF";
// The entries of the system process for "never".
const int DisplayNeverOff = 5;
const int NoAutoOff = 4;

QString systemService()
{
    return QStringLiteral("com.norv.wyx.app.") + QStringLiteral("SYSTEM").toLower();
}

QVariant readSystemEnum(const char *path)
{
    SetupEnumInterface proxy(systemService(), QString::fromLatin1(path), QDBusConnection::sessionBus());
    const QDBusReply<int> reply = proxy.getValue();
    return reply.isValid() ? QVariant(reply.value()) : QVariant();
}

void writeSystemEnum(const char *path, int value)
{
    SetupEnumInterface proxy(systemService(), QString::fromLatin1(path), QDBusConnection::sessionBus());
    proxy.setValue(value);
}
} // namespace

MeasArrayTest::MeasArrayTest(const QString &appId)
    : MeasApp(appId)
{
    theSoftwareVersion = QStringLiteral("01.00");
    storSuffix = QStringLiteral(".pda12");
    useAppDataFolder(QStringLiteral("/external/PDA12TEST"));
    m_devData = new DevDataMgrPda12Test(QStringLiteral("/norv/calibfs/ConfigFile_") + appId + QStringLiteral(".dat"));
    m_devData->setConfigVersionNumber(1);
    registerDevDataManager(m_devData);
}

MeasArrayTest::~MeasArrayTest()
{
    restorePowerSaving();
    if (s_instance == this)
        s_instance = nullptr;
    delete m_driver;
    m_driver = nullptr;
    // the registered device data outlives the base, whose device-data settings read it
}

QString MeasArrayTest::getGeneralInfo()
{
    return QStringLiteral("MeasArrayTest / Version: ") + QStringLiteral("01.00");
}

void MeasArrayTest::verifyDeviceDriver()
{
    checkDeviceDriver(QFileInfo(QStringLiteral("/dev/mtv410_drv")));
}

void MeasArrayTest::initApp()
{
    m_driver = new HWDriverInterfacePda12Test(QStringLiteral("HWDriverInterface.") + m_appId);
    verifyDeviceDriver();
    registerDriver(m_driver);
    m_driver->setActiveApplication(m_appId);
    m_driver->initHardware();
    connect(m_driver, &HWDriverInterfacePda12Test::atomicResultAvailable, this, &MeasArrayTest::evaluateMcuResponses);
    connect(m_driver, &HWDriverInterfacePda12Test::triggerCommandFinished, this, &MeasArrayTest::triggerFinished);
    if (MpoMcuInterface *mcu = m_driver->mcu()) {
        connect(mcu, &MpoMcuInterface::lineDropped, this, &MeasArrayTest::mcuLineDropped);
        // direct: the calibration goes to the MCU before the command that found it again
        connect(mcu, &MpoMcuInterface::lineRestored, this, &MeasArrayTest::mcuLineRestored);
    }
    m_clock.start();

    createComponents(QStringLiteral(".pda12"), 0, false);
    m_driver->setDeviceData();
    restoreAppSetups(QStringLiteral("/external/PDA12TEST"));

    followCurrentProject(QStringLiteral("default"));
    createDBusIfcConnections();
    registerAppObject(QStringLiteral("/PDA12TEST_OBJECT"), QDBusConnection::ExportAllSlots);

    m_procedureTimer = new QTimer(this);
    m_procedureTimer->setSingleShot(true);
    m_procedureTimer->setInterval(ProcedureTimeoutMs);
    connect(m_procedureTimer, &QTimer::timeout, this, [this] { abortProcedure(QStringLiteral("no answer in time")); });

    s_instance = this;
    m_driver->sendCalibrationData();
    m_driver->setAppInitDone();
    m_status = QStringLiteral("Running");
}

void MeasArrayTest::measInit()
{
    switchOffPowerSaving();
}

void MeasArrayTest::switchOffPowerSaving()
{
    // the user's entries are kept once, before the first change, and come back at the end
    if (!m_savedDisplayOff.isValid())
        m_savedDisplayOff = readSystemEnum(DisplayOff);
    if (!m_savedAutoOff.isValid())
        m_savedAutoOff = readSystemEnum(AutoOff);
    writeSystemEnum(DisplayOff, DisplayNeverOff);
    writeSystemEnum(AutoOff, NoAutoOff);
}

void MeasArrayTest::restorePowerSaving()
{
    if (m_savedDisplayOff.isValid())
        writeSystemEnum(DisplayOff, m_savedDisplayOff.toInt());
    if (m_savedAutoOff.isValid())
        writeSystemEnum(AutoOff, m_savedAutoOff.toInt());
    m_savedDisplayOff = QVariant();
    m_savedAutoOff = QVariant();
}

void MeasArrayTest::createSetupComponents()
{
    Pda12CalibrationBlock block;
    block.adcMax = (new SetupDevData(QStringLiteral("/DEV_DATA_ADC_MAX"), "adcMax"))->getValue().toUInt();
    block.adcMin = (new SetupDevData(QStringLiteral("/DEV_DATA_ADC_MIN"), "adcMin"))->getValue().toUInt();
    const QMap<QString, const char *> &keys = m_devData->rangeKeyMap();
    for (const QString &path : m_devData->rangePathsInOrder()) {
        const char *key = keys.value(path);
        SetupDevData *offset = new SetupDevData(path, key);
        int fiber = 0, range = 0;
        if (DevDataMgrPda12Test::getRangeIndices(QString::fromLatin1(key), QStringLiteral("OR"), fiber, range))
            block.offset[fiber - 1][range - 1] = offset->getValue().toInt();
    }
    m_driver->setCalibrationBlock(block);
    setMeasTimerInterval(150);

    new SetupBoolMeasStat(QStringLiteral("/MEAS_ACT"), true);
    m_offsRangBusy = new SetupRequestFlag(QStringLiteral("/MEAS_OFFS_RANG_BUSY"), [this] { return requestOffsetRanges(); });
    m_pdaTestBusy = new SetupRequestFlag(QStringLiteral("/PDA_TEST_BUSY"), [this] { return requestPdaTest(); });
    new SetupBool(QStringLiteral("/RANG_AUTO"), true, true, false);
    m_pdaTestRslt = new SetupString(QStringLiteral("/PDA_TEST_RSLT"), QString(), false, false);
    // a fixed range the array refuses while it ranges itself is not taken
    for (int fiber = 1; fiber <= Fibers; ++fiber)
        (new SetupRangeValue(QStringLiteral("/RANG_VAL_FIB%1").arg(fiber), 2, 1, 4))->setRefusable(true);
    QStringList current, crosstalk;
    for (int fiber = 1; fiber <= Fibers; ++fiber) {
        current << QString::number(m_pdaThresholds[fiber]);
        crosstalk << QString::number(m_pdaThresholds[0]);
    }
    new SetupString(QStringLiteral("/PDA_THRS_CURR"), current.join(QLatin1Char(',')), false, false);
    new SetupString(QStringLiteral("/PDA_THRS_CRTK"), crosstalk.join(QLatin1Char(',')), false, false);
    new SetupString(QStringLiteral("/WIN_ID"), QStringLiteral("0"), true, true);
}

void MeasArrayTest::createResultComponents()
{
    m_mcuTemp = new ResultDouble(QStringLiteral("/MCU_TEMP"), -40.0, 100.0);
}

void MeasArrayTest::makeResultsInvalid()
{
    m_storAvailable->forceSetValue(false);
    ResultComponentManager::getInstance()->makeResultsInvalid();
}

void MeasArrayTest::resetMeasApplication()
{
    MeasApp::resetMeasApplication();
}

// ---------------------------------------------------------------------------------------------
// Standby

void MeasArrayTest::prepareToStandby()
{
    qDebug() << "prepareToStandby()";
    stopMeasTimer();
    m_status = QStringLiteral("ReadyForStandby");
}

void MeasArrayTest::resumeFromStandby()
{
    qDebug() << "resumeFromStandby()";
    if (m_driver->resumeMcuLink())
        m_driver->sendCalibrationData();
    startMeasTimer();
    m_status = QStringLiteral("Running");
}

// ---------------------------------------------------------------------------------------------
// Procedures
//
// One procedure at a time, and each request of it is known by the header of its MCU command:
// an answer (or a refusal, or the end of a trigger) belongs to the request of that header that
// the running procedure waits for next. A procedure given up takes its requests that have not
// gone out yet back from the MCU link; the answer of the one on its way is dropped when it comes
// (for at most LeftoverMs), so it can end no later procedure.

namespace {
using Request = MeasArrayTest::Request;
// The requests of the two procedures as the driver sends them (command, parameters, object and
// the header the MCU link answers them under).
const Request OffsetTrigger{MpoMcuInterface::MPO_P_K, {}, 0, QStringLiteral("P00K000")};
const Request OffsetValues{MpoMcuInterface::MPO_P_k, {}, 0, QStringLiteral("P00k000")};
const Request PdaTrigger{MpoMcuInterface::MPO_P_C, {}, 0, QStringLiteral("P00C000")};
const int EndMark = 3;
const QVector<Request> PdaResults{{MpoMcuInterface::MPO_P_c, {}, 0, QStringLiteral("P00c000")},
                                  {MpoMcuInterface::MPO_P_L, {}, 0, QStringLiteral("P00L000")},
                                  {MpoMcuInterface::MPO_P_r, {}, 0, QStringLiteral("P00r000")},
                                  {MpoMcuInterface::MPO_SYS_E, {EndMark}, 1, QStringLiteral("S01E001")}};
} // namespace

void MeasArrayTest::updateResults()
{
    if (m_procedure != NoProcedure)
        return;
    // one procedure at a time: both answer through the same completion signal of the MCU
    if (m_offsRangBusy->getValue())
        startProcedure(OffsetRange);
    else if (m_pdaTestBusy->getValue())
        startProcedure(PdaTest);
    emit updateResultsFinished();
}

void MeasArrayTest::expect(const QVector<Request> &requests, bool sent)
{
    m_expected += requests;
    // nothing went out and nothing will answer: the line to the MCU is not there
    if (!sent && !(m_driver->mcu() && m_driver->mcu()->isMcuPortOpen()))
        abortProcedure(QStringLiteral("the MCU link is not open"));
}

void MeasArrayTest::startProcedure(Procedure procedure)
{
    m_procedure = procedure;
    m_testRunning = true;
    m_expected.clear();
    setActiveLed(m_appId.toUpper(), 1);
    m_procedureTimer->start();
    if (procedure == OffsetRange) {
        expect({OffsetTrigger}, m_driver->startOffsetRangeMeasurement());
        return;
    }
    m_pdaTestStatus = 64;
    m_positionList.clear();
    m_testValueList.clear();
    m_pdaTestRslt->forceSetValue(QString());
    expect({PdaTrigger}, m_driver->startPdaTest());
}

void MeasArrayTest::triggerFinished(QString header)
{
    if (takeLeftover(header))
        return;
    if (m_expected.isEmpty() || m_expected.first().header != header) {
        qDebug() << "End of a trigger no procedure waits for: " << header;
        return;
    }
    m_expected.removeFirst();
    // A measurement the MCU refused measured nothing: what it would be read now is an earlier one.
    if (m_driver->mcu() && !m_driver->mcu()->m_ackReceived) {
        abortProcedure(QStringLiteral("the MCU refused the measurement"));
        return;
    }
    if (m_procedure == OffsetRange)
        getOffsetRangeValues();
    else if (m_procedure == PdaTest)
        getPda12TestResults();
}

void MeasArrayTest::getOffsetRangeValues()
{
    if (m_procedure != OffsetRange)
        return;
    expect({OffsetValues}, m_driver->requestOffsetRanges());
}

void MeasArrayTest::getPda12TestResults()
{
    if (m_procedure != PdaTest)
        return;
    expect(PdaResults, m_driver->requestPdaTestResults());
}

bool MeasArrayTest::takeLeftover(const QString &header)
{
    const qint64 now = m_clock.elapsed();
    for (int i = 0; i < m_leftovers.size(); ++i) {
        if (now - m_leftovers.at(i).second > LeftoverMs) {
            m_leftovers.removeAt(i--);
            continue;
        }
        if (m_leftovers.at(i).first == header) {
            m_leftovers.removeAt(i);
            qDebug() << "Answer to a request of a given-up procedure dropped: " << header;
            return true;
        }
    }
    return false;
}

void MeasArrayTest::storeOffsetRanges(const QList<QVariant> &values)
{
    bool refused = false;
    for (int j = 1; j <= Fibers; ++j) {
        for (int k = 1; k <= 4; ++k) {
            const QString path = QStringLiteral("/DEV_DATA_FIB%1_OR%2").arg(j).arg(k);
            const QVariant value = values.value(4 * (j - 1) + k - 1);
            auto *setup = qobject_cast<SetupDevData *>(SetupComponentManager::getInstance()->getSetupItemPtr(path));
            if (!setup || !setup->setValue(value)) {
                qDebug() << "Setting failed: " << path << " / " << value;
                refused = true;
            }
        }
    }
    if (refused)
        qDebug() << "Conversion error for: " << "P00k000";
    MeasApp::syncData();
}

QString MeasArrayTest::createOffsetRangeAnswer()
{
    QStringList fields;
    for (int j = 1; j <= Fibers; ++j)
        for (int k = 1; k <= 4; ++k) {
            auto *setup = qobject_cast<SetupDevData *>(
                SetupComponentManager::getInstance()->getSetupItemPtr(QStringLiteral("/DEV_DATA_FIB%1_OR%2").arg(j).arg(k)));
            fields << (setup ? setup->getString() : QString());
        }
    const QString answer = fields.join(QLatin1Char(','));
    qDebug() << "Offset range values: " << answer;
    return answer;
}

void MeasArrayTest::evaluatePdaTestResults()
{
    QStringList t;
    if (m_pdaTestStatus == 1) {
        t << QStringLiteral("1");
    } else if (m_pdaTestStatus != 0) {
        t << QStringLiteral("64");
    } else if (m_positionList.size() != 13 || m_testValueList.size() != 48) {
        // answers that went missing: no valid result
        qWarning() << "Photodiode test: incomplete answers, positions" << m_positionList.size() << "test values"
                   << m_testValueList.size();
        t << QStringLiteral("64");
    } else {
        const int count = m_positionList.first();
        const QList<int> p = m_positionList.mid(1);
        if (count != 12) {
            t << QStringLiteral("2");
            for (int i = 1; i <= 12; ++i)
                t << QString::number(i);
            for (int v : p)
                t << QString::number(v);
        } else if (!p.contains(1)) {
            t << QStringLiteral("64");
        } else {
            const int start = p.indexOf(1);
            QList<int> r;
            for (int i = 0; i < 12; ++i)
                r << p.at((start + i) % 12);
            bool ordered = true;
            for (int i = 0; i + 1 < 12; ++i)
                ordered = ordered && r.at(i + 1) - r.at(i) == 1;
            if (!ordered) {
                t << QStringLiteral("4");
                for (int v : r)
                    t << QString::number(v);
            } else {
                int code = 0;
                QStringList values, failed;
                const int crosstalkThreshold = m_pdaThresholds[0];
                for (int n = 1; n <= 12; ++n) {
                    const int status = m_testValueList.at(4 * (n - 1));
                    const int before = m_testValueList.at(4 * (n - 1) + 1);
                    const int current = m_testValueList.at(4 * (n - 1) + 2);
                    const int after = m_testValueList.at(4 * (n - 1) + 3);
                    const bool statusFault = status != m_pdaThresholds[13];
                    const bool crosstalkFault = n == 1    ? after < crosstalkThreshold
                                                : n == 12 ? before < crosstalkThreshold
                                                          : (before < crosstalkThreshold || after < crosstalkThreshold);
                    const bool currentFault = current < m_pdaThresholds[n];
                    if (statusFault)
                        code |= 32;
                    if (currentFault)
                        code |= 16;
                    if (crosstalkFault)
                        code |= 8;
                    values << QString::number(current) << QString::number(before) << QString::number(after);
                    failed << QString::number(statusFault || crosstalkFault || currentFault ? n : 0);
                }
                t << QString::number(code);
                for (int v : r)
                    t << QString::number(v);
                t << values << failed;
            }
        }
    }
    m_pdaTestRslt->forceSetValue(t.join(QLatin1Char(',')));
    endProcedure();
}

void MeasArrayTest::endProcedure()
{
    const Procedure ended = m_procedure;
    m_procedure = NoProcedure;
    m_testRunning = false;
    m_expected.clear();
    m_procedureTimer->stop();
    setActiveLed(m_appId.toUpper(), 0);
    if (ended == OffsetRange)
        m_offsRangBusy->forceSetValue(false);
    else if (ended == PdaTest)
        m_pdaTestBusy->forceSetValue(false);
}

void MeasArrayTest::releaseRequests()
{
    // what has not gone out is taken back; the answer of what is on its way is dropped. Over a
    // line that is closed nothing is on its way: an MCU found again starts afresh.
    const bool lineOpen = m_driver->mcu() && m_driver->mcu()->isMcuPortOpen();
    for (const Request &r : qAsConst(m_expected))
        if (!m_driver->dropQueuedCommand(r.command, r.params, r.object) && lineOpen)
            m_leftovers.append({r.header, m_clock.elapsed()});
    m_expected.clear();
}

void MeasArrayTest::mcuLineDropped()
{
    // the MCU went away: nothing asked of it will answer, and nothing it still had to answer will
    m_leftovers.clear();
    abortProcedure(QStringLiteral("the MCU went away"));
}

void MeasArrayTest::mcuLineRestored()
{
    // an MCU found again on its line has started afresh: it gets the calibration as at the start
    qWarning().noquote() << "(WRN) MPO MCU reached again: calibration sent again.";
    m_leftovers.clear();
    m_driver->sendCalibrationData();
}

void MeasArrayTest::abortProcedure(const QString &why)
{
    if (m_procedure == NoProcedure)
        return;
    qWarning() << "(ERR) Photodiode-array procedure given up:" << why;
    releaseRequests();
    // a test given up has no valid result: a station reads "64", never an empty text as a pass
    if (m_procedure == PdaTest)
        m_pdaTestRslt->forceSetValue(QStringLiteral("64"));
    endProcedure();
}

void MeasArrayTest::evaluateMcuResponses(QList<QVariant> response)
{
    if (response.isEmpty()) {
        qDebug() << "MeasArrayTest::evaluateMcuResponses() error: MCU response is empty!";
        return;
    }
    const QString key = response.first().toString();
    const int size = response.size();
    // the request this answers (its header also when the MCU refused it)
    const QString header = m_driver->lastAnswerHeader();
    if (takeLeftover(header))
        return;
    const bool endMark = header == QLatin1String("S01E001") && (key == QLatin1String("NACK") || response.value(1).toInt() == EndMark);
    const bool awaited = !m_expected.isEmpty() && m_expected.first().header == header
                         && (header != QLatin1String("S01E001") || endMark);
    if (awaited)
        m_expected.removeFirst();
    auto expect = [&](int expected) {
        if (size == expected)
            return true;
        qDebug() << "Size mismatch for: " << key << " expected: " << expected << " / available: " << size;
        if (awaited)
            abortProcedure(QStringLiteral("answer of the wrong size"));
        return false;
    };
    if (key == QLatin1String("NACK")) {
        qDebug() << "-> MCU Error code: " << response.value(1);
        // a refused or lost answer ends the procedure: it would otherwise wait for ever
        if (awaited)
            abortProcedure(QStringLiteral("the MCU refused a command or did not answer"));
    } else if (key == QLatin1String("S01T000")) {
        if (expect(2)) {
            m_mcuTemp->setValue(response.at(1).toInt() / 10.0);
            qDebug() << "MCU temperature: " << m_mcuTemp->getString();
        }
    } else if (key == QLatin1String("S01E001")) {
        if (expect(2)) {
            const int marker = response.at(1).toInt();
            if (marker == 1) {
                qDebug() << "-> MeasArrayTest::startMeasApp()";
                startMeasTimer();
            } else if (marker == EndMark && awaited) {
                evaluatePdaTestResults();
            } else if (marker == EndMark) {
                qDebug() << "End mark no photodiode test waits for ignored.";
            } else {
                qDebug() << "Don't know how to handle unknown reflected id: " << marker;
            }
        }
    } else if (key == QLatin1String("P00r000")) {
        if (expect(49) && awaited) {
            m_testValueList.clear();
            for (int i = 1; i < size; ++i)
                m_testValueList << response.at(i).toInt();
        }
    } else if (key == QLatin1String("P00L000")) {
        if (expect(14) && awaited) {
            m_positionList.clear();
            for (int i = 1; i < size; ++i)
                m_positionList << response.at(i).toInt();
        }
    } else if (key == QLatin1String("P00k000")) {
        // the offsets of the procedure or of :MCU:OFFS?: into the device data either way; they
        // also end an offset-range measurement that runs (not a photodiode test)
        if (expect(49)) {
            storeOffsetRanges(response.mid(1));
            if (m_procedure == OffsetRange) {
                // (offsets that :MCU:OFFS? asked for end the measurement too: its own answers
                // still on their way are dropped)
                releaseRequests();
                endProcedure();
            } else if (m_procedure == NoProcedure) {
                m_offsRangBusy->forceSetValue(false);
                setActiveLed(m_appId.toUpper(), 0);
            }
        }
    } else if (key == QLatin1String("P00c000")) {
        if (expect(2) && awaited) {
            const int status = response.at(1).toInt();
            if (status == 0 || status == 1)
                m_pdaTestStatus = status;
        }
    } else {
        qDebug() << "No evaluation available for: " << key << " with " << size - 1 << " result values.";
    }
}

// ---------------------------------------------------------------------------------------------
// Remote commands

void MeasArrayTest::ExecAppFactDef()
{
    SetupComponentManager::getInstance()->setToDefault();
    appInstance->getParser()->reply = QString();
}

bool MeasArrayTest::requestOffsetRanges()
{
    // refused while one is asked for or runs
    return !m_offsRangBusy->getValue() && m_offsRangBusy->forceSetValue(true);
}

bool MeasArrayTest::requestPdaTest()
{
    // asked again while one is asked for or runs: that one gives the result
    return m_pdaTestBusy->forceSetValue(true);
}

void MeasArrayTest::ExecMeasOffsRang()
{
    QString reply;
    if (!s_instance || !s_instance->requestOffsetRanges())
        createCommandError(reply);
    appInstance->getParser()->reply = reply;
}

void MeasArrayTest::ExecQOffsRangVal()
{
    QString reply;
    if (!s_instance || s_instance->m_offsRangBusy->getValue())
        createCommandError(reply);
    else
        reply = s_instance->createOffsetRangeAnswer();
    appInstance->getParser()->reply = reply;
}

void MeasArrayTest::ExecFetcPdaRslt()
{
    if (s_instance)
        s_instance->requestPdaTest();
    appInstance->getParser()->reply = QString();
}

void MeasArrayTest::ExecQMcuOffs()
{
    if (s_instance)
        s_instance->m_driver->requestOffsetRanges();
    appInstance->getParser()->reply = QString();
}
