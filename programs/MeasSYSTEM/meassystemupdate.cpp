// Software update from the update server through the USB stick, the maintenance tools of the
// program directory and the completion of a freshly installed update.
#include "meassystem.h"
#include "serverurlsetup.h"
#include "meassystem_p.h"

#include "instrroot.h"
#include "remotecommandparser.h"
#include "setupboolmeasstat.h"
#include "setupcomponentmanager.h"
#include "setupenum.h"
#include "setupmapitem.h"
#include "setupstring.h"
#include "softwareupdatethread.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDebug>
#include <QFile>
#include <QFileInfo>

using MeasSystemPrivate::errorText;
using MeasSystemPrivate::parser;
using MeasSystemPrivate::setup;

namespace {

QString stringSetup(const char *path)
{
    auto *s = setup<SetupString>(path);
    return s ? s->getValue() : QString();
}

} // namespace

void MeasSystem::devSoftwareUpdate()
{
    const QString command = parser()->GetParameter(0).toString();
    const QString stick = usbStickRoot();
    auto *status = setup<SetupEnum>("/DEV_SW_UPD_STAT");
    auto *error = setup<SetupEnum>("/DEV_SW_UPD_ERR");
    if (stick.isEmpty()) {
        status->forceSetValue(int(SoftwareUpdate::Error));
        error->forceSetValue(int(SoftwareUpdate::NoStick));
        qDebug() << "MeasSystem::devSoftwareUpdate():  Mist, kein USB stick drin";
        parser()->reply = errorText(createMemoryUseError);
        return;
    }
    auto *busy = setup<SetupBoolMeasStat>("/DEV_SW_UPD_BUSY");
    if (busy->getValue()) {
        qDebug() << "Export is still in process";
        parser()->reply = errorText(createCommandError);
        return;
    }
    busy->forceSetValue(true);
    DevSoftwareUpdateThread::Settings settings;
    auto *server = setup<ServerUrlSetup>("/DEV_UPD_SERVER_NAME");
    settings.serverUrl = server ? server->url() : QString();
    settings.infoFile = stringSetup("/DEV_UPD_INFO_FILE");
    settings.packageName = stringSetup("/DEV_SW_VERSION_NAME");
    settings.runningVersion = instance->m_swVersion->getValue();
    auto *thread = new DevSoftwareUpdateThread(QFileInfo(InstrumentRoot::path(stick)).absoluteFilePath(), command, settings, nullptr);
    instance->m_swUpdateThread = thread;
    connect(thread, &DevSoftwareUpdateThread::progress, instance, [status, error](int s, int e) {
        if (s >= 0)
            status->forceSetValue(s);
        if (e >= 0)
            error->forceSetValue(e);
    }, Qt::QueuedConnection);
    connect(thread, &DevSoftwareUpdateThread::devSoftwareUpdateReady, instance, &MeasSystem::terminateDevSoftwareUpdate,
            Qt::QueuedConnection);
    thread->start(QThread::InheritPriority);
    parser()->reply = QString();
}

void MeasSystem::terminateDevSoftwareUpdate()
{
    qDebug() << "System software update USB stick done.";
    DevSoftwareUpdateThread *thread = m_swUpdateThread;
    if (!thread)
        return;
    disconnect(thread, &DevSoftwareUpdateThread::devSoftwareUpdateReady, this, &MeasSystem::terminateDevSoftwareUpdate);
    while (!thread->wait(10)) {
    }
    delete thread;
    m_swUpdateThread = nullptr;
    setup<SetupBoolMeasStat>("/DEV_SW_UPD_BUSY")->forceSetValue(false);
    if (setup<SetupEnum>("/DEV_SW_UPD_STAT")->getValue() == SoftwareUpdate::Ready) {
        setRebootMode(6);
        powerOff(true);
    }
}

void MeasSystem::execSoftwareTool()
{
    const QString tool = parser()->GetParameter(0).toString();
    if (tool.isEmpty()) {
        qDebug() << "MeasSystem::execSoftwareTool():  Haaallo, kein Tool Name angegeben";
        parser()->reply = errorText(createMemoryUseError);
        return;
    }
    auto *busy = setup<SetupBoolMeasStat>("/EXEC_SW_TOOL_BUSY");
    if (busy->getValue()) {
        qDebug() << "Software Tool is still in process";
        parser()->reply = errorText(createCommandError);
        return;
    }
    busy->forceSetValue(true);
    auto *thread = new ExecSoftwareToolThread(tool, nullptr);
    instance->m_swToolThread = thread;
    connect(thread, &ExecSoftwareToolThread::execSoftwareToolReady, instance, &MeasSystem::terminateExecSoftwareTool,
            Qt::QueuedConnection);
    thread->start(QThread::InheritPriority);
    parser()->reply = QString();
}

void MeasSystem::terminateExecSoftwareTool()
{
    qDebug() << "Execution of software tool finished";
    ExecSoftwareToolThread *thread = m_swToolThread;
    if (!thread)
        return;
    disconnect(thread, &ExecSoftwareToolThread::execSoftwareToolReady, this, &MeasSystem::terminateExecSoftwareTool);
    while (!thread->wait(10)) {
    }
    delete thread;
    m_swToolThread = nullptr;
    setup<SetupBoolMeasStat>("/EXEC_SW_TOOL_BUSY")->forceSetValue(false);
}

void MeasSystem::checkUpdateStatus()
{
    qDebug() << "Check update status";
    if (!m_appFwUpdateMap->getAllKeys().isEmpty())
        return;
    QFile::remove(InstrumentRoot::path(QStringLiteral("/var/tmp/bareboxenv-dir/newupdate")));
    syncData();
    writeBareboxEnv();
    broadcast(QStringLiteral("instStartComplete"));
    m_swUpdate->forceSetValue(false);
}
