// The remote commands of the MPO Tier 1 source side.
#include "meascertmultisrc.h"

#include "hwdriverinterfacerevo1mfs.h"
#include "jsonformatter.h"
#include "measappcommands.h"
#include "remotecommandparser.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupcomponentmanager.h"
#include "setupenum.h"
#include "setupstring.h"

#include <QDebug>
#include <QStateMachine>

#include <cmath>

// The process's own rows first, then the framework's; the first row of a header serves it, so
// ":STOR:IMM" and ":STOR:IMM:REN" are this process's requests to the partner.
const remoteCommandEntry_t RemoteCommandSet[] = {
    {":APP:FACT:DEF", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCertMultiSrc::appFactDef},
    {":CAL:DATA:ACT", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCertMultiSrc::calDataAct},
    {":TEST:MCU:CMD", {STRING_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCertMultiSrc::testMcuCmd},
    {":CAL:MODE:ENAB", {BOOL_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCertMultiSrc::calModeEnab},
    {":CAL:MEAS:TIA:CHAN", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCertMultiSrc::calMeasTiaChan},
    {":CAL:SOUR:SEL:CHAN", {INT_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCertMultiSrc::calSourSelChan},
    {":CAL:SOUR:ENAB:LSR1", {BOOL_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCertMultiSrc::calSourEnabLsr1},
    {":CAL:SOUR:ENAB:LSR2", {BOOL_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCertMultiSrc::calSourEnabLsr2},
    {":CAL:SOUR:SET:MUX", {INT_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCertMultiSrc::calSourSetMux},
    {":CAL:SOUR:UART:RX:ENAB", {BOOL_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCertMultiSrc::calSourUartRxEnab},
    {":CAL:SOUR:LSR:FREQ1", {DOUBLE_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCertMultiSrc::calSourLsrFreq1},
    {":CAL:SOUR:LSR:FREQ2", {DOUBLE_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCertMultiSrc::calSourLsrFreq2},
    {":CAL:SOUR:SET:PORT", {INT_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCertMultiSrc::calSourSetPort},
    {":RD:I2C:DVC?", {STRING_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCertMultiSrc::rdI2cDvc},
    {":WR:I2C:DVC", {STRING_DATA, STRING_DATA, NO_PARAM, NO_PARAM}, MeasCertMultiSrc::wrI2cDvc},
    {":STOR:IMM", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCertMultiSrc::storImm},
    {":STOR:IMM:REN", {PNAME_DATA, TENAME_DATA, NO_PARAM, NO_PARAM}, MeasCertMultiSrc::storImmRen},
    {":SENS:ABS:TO:REF", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCertMultiSrc::sensAbsToRef},
    {":TIA:INP:VAL?", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCertMultiSrc::tiaInpVal},
    {":AUTO:TEST:STEP", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCertMultiSrc::autoTestStep},
    MEASAPP_COMMAND_ROWS
    COMMON_COMMAND_ROWS
};

namespace {
QVariant parameter(int n)
{
    return MeasApp::appInstance->getParser()->GetParameter(n);
}

// The process, or null with the command error in `reply` when there is none or `needs` fails.
MeasCertMultiSrc *checked(QString &reply, bool needs)
{
    MeasCertMultiSrc *self = MeasCertMultiSrc::theInstance;
    if (!self || !needs) {
        MeasApp::createCommandError(reply);
        return nullptr;
    }
    return self;
}

bool ownerOnly()
{
    return MeasCertMultiSrc::theInstance && MeasCertMultiSrc::theInstance->isHardwareOwner();
}

bool setupTrue(const char *path)
{
    auto *item = SetupComponentManager::getInstance()->getSetupItemPtr(QString::fromLatin1(path));
    if (auto *flag = dynamic_cast<SetupBoolMeasStat *>(item))
        return flag->getValue();
    if (auto *flag = qobject_cast<SetupBool *>(item))
        return flag->getValue();
    return false;
}

int setupInt(const char *path)
{
    auto *item = qobject_cast<SetupEnum *>(SetupComponentManager::getInstance()->getSetupItemPtr(QString::fromLatin1(path)));
    return item ? item->getValue() : -1;
}
} // namespace

void MeasCertMultiSrc::setReply(const QString &reply)
{
    appInstance->getParser()->reply = reply;
}

void MeasCertMultiSrc::appFactDef()
{
    SetupComponentManager::getInstance()->setToDefault();
    setReply(QString());
}

void MeasCertMultiSrc::calDataAct()
{
    QString reply;
    if (!ownerOnly()) {
        qWarning().noquote() << "(WRN) [" << __LINE__ << "]  > static void MeasCertMultiSrc::calDataAct(): "
                             << "Hardware access is not allowed";
        createCommandError(reply);
    } else {
        syncData();
        theInstance->actCalibrationData();
    }
    setReply(reply);
}

void MeasCertMultiSrc::testMcuCmd()
{
    QString reply;
    // Raw MCU commands only in test mode, and only while this process drives the optics.
    if (MeasCertMultiSrc *self = checked(reply, setupTrue("/TEST_MODE") && ownerOnly())) {
        const QString command = parameter(0).toString();
        if (command.contains(QLatin1Char('\r')) || command.contains(QLatin1Char('\n'))) {
            createCommandError(reply);
        } else {
            self->m_hWDriverIf->processMcuTestCommand(command);
            self->m_testMcuResponseTaken = false;
        }
    }
    setReply(reply);
}

void MeasCertMultiSrc::calModeEnab()
{
    QString reply;
    if (MeasCertMultiSrc *self = checked(reply, ownerOnly())) {
        if (!self->setCalibrationMode(parameter(0).toBool()))
            createCommandError(reply);
    }
    setReply(reply);
}

bool MeasCertMultiSrc::setCalibrationMode(bool enable)
{
    if (!isHardwareOwner())
        return false;
    m_hWDriverIf->writePcf8574(0);
    if (enable) {
        m_requestAwaitingLink.clear();
        m_stateMachine->stop();
        m_qsmTimer->stop();
        m_testMode->setValue(false);
        m_calMeasRslt->forceSetValue(QString());
    } else {
        m_hWDriverIf->selectSourceFiber(0);
        m_calMeasRslt->forceSetValue(QString());
        m_stateMachine->setInitialState(m_initialState);
        m_stateMachine->start();
    }
    m_calibrationMode = enable;
    return true;
}

void MeasCertMultiSrc::calMeasTiaChan()
{
    QString reply;
    if (MeasCertMultiSrc *self = checked(reply, theInstance && theInstance->m_calibrationMode))
        self->m_hWDriverIf->requestTiaInputValues();
    setReply(reply);
}

bool MeasCertMultiSrc::selectCalibrationChannel(int fiber)
{
    if (!m_calibrationMode || fiber < 1 || fiber > 12)
        return false;
    m_hWDriverIf->setOperationPoint(m_currCalWlen[0], -1);
    m_hWDriverIf->setOperationPoint(m_currCalWlen[1], -2);
    m_hWDriverIf->setOutputPower(unsigned(m_dacCalWlenFibArray[0][fiber - 1]), -1);
    m_hWDriverIf->setOutputPower(unsigned(m_dacCalWlenFibArray[1][fiber - 1]), -2);
    m_hWDriverIf->selectSourceFiber(fiber);
    return true;
}

void MeasCertMultiSrc::calSourSelChan()
{
    QString reply;
    bool ok = false;
    const int fiber = parameter(0).toInt(&ok);
    if (!theInstance || !ok || !theInstance->selectCalibrationChannel(fiber))
        createCommandError(reply);
    setReply(reply);
}

namespace {
// The laser rows light the source: only while this process drives the optics.
void enableLaser(int wavelength)
{
    QString reply;
    if (MeasCertMultiSrc *self = checked(reply, ownerOnly()))
        self->setLaserEnable(wavelength, parameter(0).toBool());
    MeasApp::appInstance->getParser()->reply = reply;
}
} // namespace

void MeasCertMultiSrc::calSourEnabLsr1()
{
    enableLaser(1);
}

void MeasCertMultiSrc::calSourEnabLsr2()
{
    enableLaser(2);
}

void MeasCertMultiSrc::calSourSetMux()
{
    QString reply;
    bool ok = false;
    const int selection = parameter(0).toInt(&ok);
    if (MeasCertMultiSrc *self = checked(reply, theInstance && theInstance->m_calibrationMode && ok)) {
        if (!self->setSourceMux(selection))
            createCommandError(reply);
    }
    setReply(reply);
}

void MeasCertMultiSrc::calSourUartRxEnab()
{
    QString reply;
    if (MeasCertMultiSrc *self = checked(reply, theInstance && theInstance->m_calibrationMode)) {
        int port = self->m_hWDriverIf->readPcf8574();
        port = parameter(0).toBool() ? (port | 0x40) : (port & ~0x40);
        self->m_hWDriverIf->writePcf8574(port & 0xff);
    }
    setReply(reply);
}

namespace {
void setFrequency(uchar source)
{
    QString reply;
    bool ok = false;
    const double hz = parameter(0).toDouble(&ok);
    // The MCU takes tenths of a hertz in at most 24 bits.
    const bool valid = ok && std::isfinite(hz) && hz >= 0.0 && hz * 10.0 < 16777216.0;
    if (MeasCertMultiSrc *self = checked(reply, MeasCertMultiSrc::theInstance && valid)) {
        if (!self->calibrationMode())
            MeasApp::createCommandError(reply);
        else
            self->driver()->setModulationFrequency(source, hz);
    }
    MeasApp::appInstance->getParser()->reply = reply;
}
} // namespace

void MeasCertMultiSrc::calSourLsrFreq1()
{
    setFrequency(1);
}

void MeasCertMultiSrc::calSourLsrFreq2()
{
    setFrequency(2);
}

void MeasCertMultiSrc::calSourSetPort()
{
    QString reply;
    bool ok = false;
    const int value = parameter(0).toInt(&ok);
    if (MeasCertMultiSrc *self = checked(reply, theInstance && theInstance->m_calibrationMode && ok))
        self->m_hWDriverIf->writePcf8574(value & 0xff);
    setReply(reply);
}

void MeasCertMultiSrc::rdI2cDvc()
{
    QString reply;
    if (MeasCertMultiSrc *self = checked(reply, ownerOnly())) {
        int value = 0;
        if (self->m_hWDriverIf->readI2cDevice(parameter(0).toString(), value))
            reply = QString::number(value);
        else
            createCommandError(reply);
    }
    setReply(reply);
}

void MeasCertMultiSrc::wrI2cDvc()
{
    QString reply;
    if (MeasCertMultiSrc *self = checked(reply, ownerOnly())) {
        const auto result = self->m_hWDriverIf->writeI2cDevice(parameter(0).toString(), parameter(1).toString());
        if (result == HWDriverInterfaceMfsPol::UnknownDevice)
            createCommandError(reply);
        else if (result == HWDriverInterfaceMfsPol::BadValue)
            createIllegalParamValueError(reply);
    }
    setReply(reply);
}

bool MeasCertMultiSrc::requestAllowed(const QString &command) const
{
    // One store at a time: the partner answers each before the next is asked for.
    if (command == QLatin1String("STORE_IMMEDIATE"))
        return !setupTrue("/STOR_WR_BUSY") && setupTrue("/STOR_AVLB") && setupTrue("/INST_SYNC")
               && awaitedPartnerStore().isEmpty();
    if (command == QLatin1String("STORE_IMM_RENAME"))
        return !setupTrue("/STOR_WR_BUSY") && setupTrue("/INST_SYNC") && awaitedPartnerStore().isEmpty();
    const bool ready = setupTrue("/INST_SYNC") && !setupTrue("/SENS_ABS_TO_REF_BUSY") && setupInt("/TEST_CFG_ERR") == 0
                       && setupInt("/AUTO_TEST_STAT") == 0;
    if (command == QLatin1String("REFERENCE_MEAS"))
        return ready;
    return command == QLatin1String("LOSS_LENGTH_MEAS") && ready && !setupTrue("/SENS_REF_INVL");
}

// The partner stores: the command is answered once it has said whether it took the store (its
// "STORE_IMMEDIATE_ACK") or stored the result under the name ("STORE_IMM_RENAME_ACK").
void MeasCertMultiSrc::storImm()
{
    QString reply;
    const bool needs = theInstance && theInstance->requestAllowed(QStringLiteral("STORE_IMMEDIATE"));
    if (MeasCertMultiSrc *self = checked(reply, needs)) {
        QMap<QString, QVariant> request;
        request.insert(QStringLiteral("Command"), QStringLiteral("STORE_IMMEDIATE"));
        self->m_pendingRequest = JsonFormatter::getJson(request);
        self->awaitPartnerStore(QStringLiteral("STORE_IMMEDIATE"), PartnerStoreTimeoutMs, reply);
    }
    setReply(reply);
}

void MeasCertMultiSrc::storImmRen()
{
    QString reply;
    const bool needs = theInstance && theInstance->requestAllowed(QStringLiteral("STORE_IMM_RENAME"));
    if (MeasCertMultiSrc *self = checked(reply, needs)) {
        QMap<QString, QVariant> request;
        request.insert(QStringLiteral("Command"), QStringLiteral("STORE_IMM_RENAME"));
        request.insert(QStringLiteral("Project"), parameter(0).toString());
        request.insert(QStringLiteral("File Name"), parameter(1).toString());
        self->m_pendingRequest = JsonFormatter::getJson(request);
        self->awaitPartnerStore(QStringLiteral("STORE_IMM_RENAME"), PartnerStoreTimeoutMs, reply);
    }
    setReply(reply);
}

void MeasCertMultiSrc::partnerStoreEnded(const QString &request, bool taken)
{
    // A store request not sent yet goes no more: its command is answered that it was not made.
    const auto isThis = [&request](const QString &json) {
        return !json.isEmpty() && JsonFormatter::getSettingsMap(json).value(QStringLiteral("Command")).toString() == request;
    };
    if (taken)
        return;
    if (isThis(m_pendingRequest))
        m_pendingRequest.clear();
    if (isThis(m_requestAwaitingLink))
        m_requestAwaitingLink.clear();
}

void MeasCertMultiSrc::sensAbsToRef()
{
    QString reply;
    const bool needs = theInstance && theInstance->requestAllowed(QStringLiteral("REFERENCE_MEAS"));
    if (MeasCertMultiSrc *self = checked(reply, needs))
        self->prepareLossMeasurement(QStringLiteral("REFERENCE_MEAS"));
    setReply(reply);
}

QString MeasCertMultiSrc::getTiaInputValuesText() const
{
    return QStringLiteral("%1 , %2 , %3").arg(m_tiaInputValues[0]).arg(m_tiaInputValues[1]).arg(m_tiaInputValues[2]);
}

void MeasCertMultiSrc::tiaInpVal()
{
    QString reply;
    if (MeasCertMultiSrc *self = checked(reply, true))
        reply = self->getTiaInputValuesText();
    setReply(reply);
}

void MeasCertMultiSrc::autoTestStep()
{
    QString reply;
    const bool needs = theInstance && theInstance->requestAllowed(QStringLiteral("LOSS_LENGTH_MEAS"))
                       && theInstance->getStateMachineStatus() == QLatin1String("MeasIdle");
    if (MeasCertMultiSrc *self = checked(reply, needs))
        self->prepareLossMeasurement(QStringLiteral("LOSS_LENGTH_MEAS"));
    setReply(reply);
}

void MeasCertMultiSrc::calGetTiaInputValues(QList<QVariant> &response)
{
    QStringList values;
    for (int i = 1; i < response.size(); ++i)
        values << response.at(i).toString();
    m_calMeasRslt->forceSetValue(values.join(QLatin1Char(',')));
}
