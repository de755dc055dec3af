#include "pmgntsim.h"

#include "devdatamgr.h"
#include "instrroot.h"
#include "measappcommands.h"
#include "resultenum.h"
#include "resultint.h"
#include "setupbool.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>

const remoteCommandEntry_t RemoteCommandSet[] = {
    MEASAPP_COMMAND_ROWS
    COMMON_COMMAND_ROWS
};

namespace {
// The charge modes as the GUIs' battery indicator reads them: "NoCharge" while not charging.
const EnumStrTable batteryChargeModes[] = {{0, "NoCharge"}, {1, "Trickle"}, {2, "Fast"}, {3, "Full"}};
const EnumStrTable batteryTypes[] = {{0, "None"}, {1, "LiIon"}};
}

PmgntSim::PmgntSim()
    : MeasApp(QStringLiteral("pmgnt"))
{
    theSoftwareVersion = QStringLiteral("1.00");
}

PmgntSim::~PmgntSim()
{
    if (deviceDataMgr == m_devData.get())
        deviceDataMgr = nullptr;
}

void PmgntSim::initApp()
{
    m_driver = new PmgntSimDriver;
    m_driver->setParent(this);
    registerDriver(m_driver);
    m_devData = std::make_unique<DevDataMgr>(deviceDataFile(m_appId));
    registerDevDataManager(m_devData.get());
    createComponents(QStringLiteral(".pmg"), 0, false);
    createDBusIfcConnections();
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.registerObject(QStringLiteral("/PMGNT_OBJECT"), new PmgntObject(this), QDBusConnection::ExportAllSlots);
    bus.registerObject(QStringLiteral("/PMGNT_SIM"), new PmgntControl(this), QDBusConnection::ExportAllSlots);
    m_status = QStringLiteral("Running");
}

void PmgntSim::measInit()
{
}

void PmgntSim::createSetupComponents()
{
    lowVoltage = new SetupBool(QStringLiteral("/MAIN_VLTG_LOW"), false, true, false);
}

void PmgntSim::createResultComponents()
{
    supply = new ResultInt(QStringLiteral("/POW_SPLY_CON"), 0, 1);
    supply->setValue(0);
    // The battery as the GUIs' status bar reads it: the charge in percent, the charge mode and
    // the battery type.
    batteryPercent = new ResultInt(QStringLiteral("/BATT_CAP_PERC"), 0, 100);
    batteryPercent->setValue(80);
    batteryChargeMode = new ResultEnum(QStringLiteral("/BATT_CHRG_MODE"), batteryChargeModes, 4);
    batteryChargeMode->setValue(0);
    batteryType = new ResultEnum(QStringLiteral("/BATT_TYPE"), batteryTypes, 2);
    batteryType->setValue(1);
}

QString PmgntSim::takeFailure(const QString &method)
{
    return m_failures.removeOne(method) ? method : QString();
}

bool PmgntObject::failing(const QString &method, const QDBusMessage &message)
{
    if (m_sim->takeFailure(method).isEmpty())
        return false;
    message.setDelayedReply(true);
    QDBusConnection::sessionBus().send(message.createErrorReply(QDBusError::Failed, QStringLiteral("scripted failure")));
    return true;
}

// The power-management chip keeps the mode for the next "reboot": in the simulated instrument it
// lies in the root's /var/run/pmgnt/rebootmode, where the reboot stand-in reads it (1 and 6
// restart, 2 switches off).
void PmgntObject::setRebootMode(int mode, const QDBusMessage &message)
{
    m_sim->record(QStringLiteral("setRebootMode %1").arg(mode));
    if (!InstrumentRoot::root().empty()) {
        const QString dir = InstrumentRoot::path(QStringLiteral("/var/run/pmgnt"));
        QDir().mkpath(dir);
        QFile file(dir + QStringLiteral("/rebootmode"));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(QByteArray::number(mode) + '\n');
    }
    failing(QStringLiteral("setRebootMode"), message);
}

void PmgntObject::resetPmicChargeTimer(const QDBusMessage &message)
{
    m_sim->record(QStringLiteral("resetPmicChargeTimer"));
    failing(QStringLiteral("resetPmicChargeTimer"), message);
}

QVariantList PmgntObject::getPowerSupplyData(const QDBusMessage &message)
{
    m_sim->record(QStringLiteral("getPowerSupplyData"));
    if (failing(QStringLiteral("getPowerSupplyData"), message))
        return {};
    QVariantList values{m_sim->event, m_sim->supplyConnected, m_sim->lowVoltage->getValue()};
    while (values.size() > m_sim->replySize)
        values.removeLast();
    while (values.size() < m_sim->replySize)
        values << 0;
    QVariantList wrapped;
    for (const QVariant &v : values)
        wrapped << QVariant::fromValue(QDBusVariant(v));
    return wrapped;
}

bool PmgntObject::refreshPmgntLeds(const QDBusMessage &message)
{
    m_sim->record(QStringLiteral("refreshPmgntLeds"));
    failing(QStringLiteral("refreshPmgntLeds"), message);
    return true;
}

void PmgntControl::setSupply(bool connected)
{
    m_sim->supplyConnected = connected;
    m_sim->supply->setValue(connected ? 1 : 0);
}

void PmgntControl::setLowVoltage(bool low)
{
    m_sim->lowVoltage->setValue(low);
}

void PmgntControl::setBattery(int percent)
{
    m_sim->batteryPercent->setValue(percent);
}

void PmgntControl::setChargeMode(int mode)
{
    m_sim->batteryChargeMode->setValue(qBound(0, mode, 3));
}

void PmgntControl::setSupplyReplySize(int size)
{
    m_sim->replySize = qBound(0, size, 16);
}

void PmgntControl::failNext(const QString &method)
{
    m_sim->m_failures << method;
}

QStringList PmgntControl::calls()
{
    return m_sim->m_calls;
}

void PmgntControl::clearCalls()
{
    m_sim->m_calls.clear();
}
