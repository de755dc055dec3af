// The command table of the system process and the handlers that belong to no other file.
#include "meassystem.h"
#include "meassystem_p.h"

#include "commandrunner.h"
#include "fileserializer.h"
#include "hwdriverinterfacesystem.h"
#include "instrroot.h"
#include "measappcommands.h"
#include "meassystemnetwork.h"
#include "plwkwrapper.h"
#include "remotecommandparser.h"
#include "setupcomponentmanager.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

// First equal header wins: the three common rows at the end that repeat the storage headers
// are never selected.
const remoteCommandEntry_t RemoteCommandSet[] = {
    {":APP:FACT:DEF", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasSystem::appFactoryDefault},
    {":CAL:DATA:ACT", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasSystem::calDataActivate},
    {":DEV:SW:UPD", {STRING_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasSystem::devSoftwareUpdate},
    {":EXEC:SW:TOOL", {STRING_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasSystem::execSoftwareTool},
    {":IMP:PIC:ACM", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasSystem::importPictureAcm},
    {":KEY:CODE?", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasSystem::keyCodeQuery},
    {":LED:TEST", {INT_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasSystem::ledTest},
    {":LOG:DATA:EXP", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasSystem::logDataExport},
    {":MAC:ADDR", {STRING_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasSystem::macAddress},
    {":PON:CHG:APP", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasSystem::ponChangeApp},
    {":PON:GET:CFG?", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasSystem::ponGetConfigQuery},
    {":POW:OFF", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasSystem::powerOffCommand},
    {":PROJ:ALL:DEL", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasSystem::projectDeleteAll},
    {":PROJ:CREA", {TPNAME_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasSystem::projectCreate},
    {":PROJ:DEL", {PNAME_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasSystem::projectDelete},
    {":PROJ:COPY", {PNAME_DATA, TPNAME_DATA, NO_PARAM, NO_PARAM}, MeasSystem::projectCopy},
    {":RBT", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasSystem::rebootCommand},
    {":SAVE:ALL:CFG", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasSystem::saveAllConfig},
    {":SCR:SHOT", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasSystem::screenShot},
    {":SCR:SHOT:EXP", {STRING_DATA, FNAME_DATA, NO_PARAM, NO_PARAM}, MeasSystem::scrShotExport},
    {":SCR:SHOT:RD?", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasSystem::scrShotRead},
    {":STBY", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasSystem::standbyCommand},
    {":STOR:DATA:EXP", {STRING_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasSystem::storeDataExport},
    {":STOR:DATA:IMP", {STRING_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasSystem::storeDataImport},
    {":STOR:MEM:USG?", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasSystem::storeMemoryUsage},
    {":TEST:ACM:COMM", {STRING_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasSystem::testAcmCommand},
    {":TEST:PWM:SET", {BOOL_DATA, INT_DATA, INT_DATA, NO_PARAM}, MeasSystem::testPwmSet},
    {":TEST:PWM:ENABLE", {BOOL_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasSystem::testPwmEnable},
    {":TEST:NEW:SOUND", {INT_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasSystem::testNewSound},
    {":TEST:SET:SOUND:SEQ", {STRING_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasSystem::testSetSoundSeq},
    {":TS:CAL", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasSystem::touchScreenCalibration},
    {":WIFI:SCAN", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, SystemNetworkControl::wifiScan},
    {":WIFI:CNCT:UP", {STRING_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, SystemNetworkControl::wifiCnctUp},
    {":WIFI:IBSS:UP", {STRING_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, SystemNetworkControl::wifiIbssUp},
    {":WIFI:ADD", {STRING_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, SystemNetworkControl::wifiAdd},
    {":WIFI:DEL", {STRING_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, SystemNetworkControl::wifiDel},
    {":WIFI:PWD:SET", {STRING_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, SystemNetworkControl::wifiPwdSet},
    {":WIFI:PWD:SET:ABRT", {STRING_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, SystemNetworkControl::wifiPwdSetAbrt},
    {":WIFI:TEST", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasSystem::wifiTest},
    {":PLWK:INFO?", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, PlwkWrapper::plwkQueryInfo},
    {":PLWK:TASK:LIST?", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, PlwkWrapper::plwkQueryTaskList},
    {":PLWK:STOR:LIST?", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, PlwkWrapper::plwkQueryStorageList},
    {":PLWK:STOR:LIST:ALL?", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, PlwkWrapper::plwkQueryStorageList},
    {":PLWK:STOR:RD?", {STRING_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, PlwkWrapper::plwkReadStorage},
    {":PLWK:STOR:READ?", {STRING_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, PlwkWrapper::plwkReadStorage},
    {":PLWK:TASK:WR", {STRING_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, PlwkWrapper::plwkWriteTaskAssignment},
    {":PLWK:TASK:WRIT", {STRING_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, PlwkWrapper::plwkWriteTaskAssignment},
    {":PLWK:TASK:IMP:FILE", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, PlwkWrapper::plwkImportFileTaskAssignment},
    {":PLWK:TASK:ACT", {UINT64_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, PlwkWrapper::plwkSetTaskActive},
    {":PLWK:TASK:ACT?", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, PlwkWrapper::plwkQueryTaskActive},
    {":PLWK:STOR:ACK", {STRING_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, PlwkWrapper::plwkAcknowledgeStorage},
    MEASAPP_COMMAND_ROWS
    COMMON_COMMAND_ROWS
};

using MeasSystemPrivate::answer;
using MeasSystemPrivate::errorText;
using MeasSystemPrivate::parser;

namespace {

const char *const screenshotFile = "/var/tmp/screenshot.png";

} // namespace

void MeasSystem::appFactoryDefault()
{
    SetupComponentManager::getInstance()->setToDefault();
    answer(QString());
}

void MeasSystem::keyCodeQuery()
{
    answer(QString::number(instance->m_lastKeyCode));
}

void MeasSystem::ponChangeApp()
{
    const QString pon = InstrumentRoot::path(getConfigFileName(QStringLiteral("PON")));
    const QString ponCust = InstrumentRoot::path(getConfigFileName(QStringLiteral("PONCUST")));
    const bool hasPon = QFile::exists(pon);
    const bool hasPonCust = QFile::exists(ponCust);
    bool ok = false;
    if (hasPon && !hasPonCust)
        ok = QFile::rename(pon, ponCust);
    else if (hasPonCust && !hasPon)
        ok = QFile::rename(ponCust, pon);
    answer(ok ? QString() : errorText(createCommandError));
}

void MeasSystem::ponGetConfigQuery()
{
    QStringList ids;
    if (QFile::exists(InstrumentRoot::path(getConfigFileName(QStringLiteral("PON")))))
        ids << QStringLiteral("PON");
    if (QFile::exists(InstrumentRoot::path(getConfigFileName(QStringLiteral("PONCUST")))))
        ids << QStringLiteral("PONCUST");
    answer(ids.join(QStringLiteral(" + ")));
}

void MeasSystem::ledTest()
{
    bool ok = false;
    const int n = parser()->GetParameter(0).toInt(&ok);
    if (!ok) {
        answer(errorText(createParameterError));
        return;
    }
    instance->setLowBatteryLed(QStringLiteral("0"));
    instance->setActiveLedState(0);
    instance->setChargingLed(QStringLiteral("0"));
    if (n & 1)
        instance->setLowBatteryLed(QStringLiteral("255"));
    if (n & 2)
        instance->setActiveLedState(1);
    if (n & 4)
        instance->setChargingLed(QStringLiteral("255"));
    answer(QString());
}

void MeasSystem::macAddress()
{
    const QString address = parser()->GetParameter(0).toString().toUpper();
    answer(instance->setMacAddress(address, false) ? QString() : errorText(createParameterError));
}

void MeasSystem::powerOffCommand()
{
    answer(QString());
    instance->preparePowerOff();
}

void MeasSystem::rebootCommand()
{
    instance->rebootMode = 1;
    instance->powerOff(true);
    // After the power-off: a command it served while it waited for the programs answered too.
    answer(QString());
}

void MeasSystem::standbyCommand()
{
    qDebug() << ":STBY: standby requested";
    answer(QString());
    instance->sendStandbySignal();
}

void MeasSystem::saveAllConfig()
{
    instance->storeAllAppSetups();
    answer(QString());
}

void MeasSystem::testPwmSet()
{
    RemoteCommandParser *p = parser();
    instance->setPwmCycle(p->GetParameter(0).toBool(), p->GetParameter(1).toInt(), p->GetParameter(2).toInt());
    answer(QString());
}

void MeasSystem::testPwmEnable()
{
    instance->setPWMEnable(parser()->GetParameter(0).toBool());
    answer(QString());
}

void MeasSystem::testNewSound()
{
    instance->playNewSound(parser()->GetParameter(0).toInt());
    answer(QString());
}

void MeasSystem::testSetSoundSeq()
{
    const QStringList parts = parser()->GetParameter(0).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (parts.size() != 5) {
        answer(errorText(createParameterError));
        return;
    }
    int v[5];
    for (int i = 0; i < 5; ++i)
        v[i] = parts.at(i).trimmed().toInt();
    instance->setNewSoundSeq(v[0], v[1], v[2], v[3], v[4]);
    answer(QString());
}

// ---------------------------------------------------------------------------------------------
// Maintenance

void MeasSystem::screenShot()
{
    QDir().mkpath(InstrumentRoot::path(QStringLiteral("/var/tmp")));
    CommandRunner::run(QStringLiteral("fbgrab"), {QStringLiteral("-b"), QStringLiteral("32"), QStringLiteral("-w"),
                                                  QStringLiteral("320"), QStringLiteral("-h"), QStringLiteral("240"),
                                                  InstrumentRoot::path(QString::fromLatin1(screenshotFile))});
    answer(QString());
}

void MeasSystem::scrShotExport()
{
    const QString stick = parser()->GetParameter(0).toString();
    const QString name = parser()->GetParameter(1).toString();
    const QString source = InstrumentRoot::path(QString::fromLatin1(screenshotFile));
    if (!QFile::exists(source) || (stick != QLatin1String("USB1") && stick != QLatin1String("USB2"))) {
        syncData();
        answer(errorText(createCommandError));
        return;
    }
    const QString slot = stick == QLatin1String("USB1") ? QStringLiteral("1") : QStringLiteral("2");
    if (!QFile::exists(InstrumentRoot::path(QStringLiteral("/var/tmp/sticks/usbflash") + slot))) {
        answer(errorText(createMemoryUseError));
        return;
    }
    QString folder = instance->getExportBaseName();
    folder.replace(QStringLiteral("!1@"), QStringLiteral("Screenshots"));
    // The folder carries the instrument's name and serial number: one path component only.
    folder = QStringLiteral("/") + folder.mid(1).replace(QLatin1Char('/'), QLatin1Char('_'));
    const QString root = QStringLiteral("/mnt/usbflash") + slot;
    const QString dir = InstrumentRoot::path(root + folder);
    QDir().mkpath(dir);
    const QString target = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    if (QFile::exists(target)) {
        syncData();
        answer(errorText(createSettingsConflictError));
        return;
    }
    qDebug() << "(DEV)" << "static void MeasSystem::scrShotExport()" << ":" << "Copy file "
             << QString::fromLatin1(screenshotFile) << " to USB stick " << root + folder + QLatin1Char('/') + name + ".png";
    const bool copied = QFile::copy(source, target);
    syncData();
    answer(copied ? QString() : errorText(createCommandError));
}

void MeasSystem::scrShotRead()
{
    const QString path = InstrumentRoot::path(QString::fromLatin1(screenshotFile));
    QString reply;
    if (!QFile::exists(path)) {
        answer(errorText(createCommandError));
        return;
    }
    FileSerializer serializer(path, QLatin1Char(','));
    if (!serializer.getImageData(reply, FileSerializer::HexPacked))
        reply = errorText(createCommandError);
    answer(reply);
}

void MeasSystem::touchScreenCalibration()
{
    QProcess calibration;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TSLIB_TSDEVICE"), InstrumentRoot::path(QStringLiteral("/dev/input/event1")));
    calibration.setProcessEnvironment(env);
    calibration.start(QStringLiteral("ts_calibrate"), QStringList());
    if (calibration.waitForStarted())
        calibration.waitForFinished(-1);
    const QString saved = InstrumentRoot::path(QStringLiteral("/norv/calibfs/pointercal"));
    QFile::remove(saved);
    QFile::copy(InstrumentRoot::path(QStringLiteral("/etc/pointercal")), saved);
    syncData();
    answer(QString());
}

void MeasSystem::calDataActivate()
{
    syncData();
    instance->actCalibrationData();
    answer(QString());
}

