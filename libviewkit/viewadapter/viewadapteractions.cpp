// The actions a V2 view triggers: each turns into one remote command to the system process or
// to the GUI's own measurement process.

#include "viewadapter.h"

#include "remotecommandinterface.h"
#include "viewlog_p.h"

#include <QDate>

namespace {
// Answer of a failed export when the process gave no code of its own (nothing reached it).
const QString commandErrorCode = QStringLiteral("-100");
}

QString ViewAdapter::sendSystemCommand(const QString &header, const QStringList &params, bool *ok,
                                       QString *errorText)
{
    return m_cmdSystem->executeCommand(header, params, ok, errorText);
}

QString ViewAdapter::sendApplicationCommand(const QString &header, const QStringList &params, bool *ok,
                                            QString *errorText)
{
    return m_cmdApplication->executeCommand(header, params, ok, errorText);
}

void ViewAdapter::standby() { sendSystemCommand(QStringLiteral(":STBY"), QStringList()); }
void ViewAdapter::reboot() { sendSystemCommand(QStringLiteral(":RBT"), QStringList()); }
void ViewAdapter::resetSettings() { sendSystemCommand(QStringLiteral("*RST"), QStringList()); }
void ViewAdapter::shutdown() { sendSystemCommand(QStringLiteral(":POW:OFF"), QStringList()); }
void ViewAdapter::takeScreenshot() { sendSystemCommand(QStringLiteral(":SCR:SHOT"), QStringList()); }

void ViewAdapter::calibrateTouchscreen()
{
    sendSystemCommand(QStringLiteral(":TS:CAL"), QStringList());
    reboot();
}

QString ViewAdapter::exportScreenshot(QString usbDevice, QString fileName)
{
    bool ok = true;
    QString errorText;
    sendSystemCommand(QStringLiteral(":SCR:SHOT:EXP"), {usbDevice, fileName}, &ok, &errorText);
    // A call that never reached the system process is a failure too, not an empty (good) answer.
    if (!ok && errorText.isEmpty())
        errorText = commandErrorCode;
    return errorText;
}

bool ViewAdapter::setSystemDate(int year, int month, int day)
{
    if (!QDate::isValid(year, month, day))
        return false;
    sendSystemCommand(QStringLiteral(":SYST:DATE"),
                      {QString::number(year), QString::number(month), QString::number(day)});
    return true;
}

bool ViewAdapter::setSystemTime(int hour, int minute, int second)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return false;
    sendSystemCommand(QStringLiteral(":SYST:TIME"),
                      {QString::number(hour), QString::number(minute), QString::number(second)});
    return true;
}

void ViewAdapter::wifiConnect(QString ssid)
{
    VIEW_DEV() << '"' << ssid << '"';
    sendSystemCommand(QStringLiteral(":WIFI:CNCT:UP"), {ssid});
}

// The key goes to the system process only: never logged here.
void ViewAdapter::setWifiPwd(QString pwd)
{
    sendSystemCommand(QStringLiteral(":WIFI:PWD:SET"), {pwd});
}

void ViewAdapter::abortWifiPwd()
{
    sendSystemCommand(QStringLiteral(":WIFI:PWD:SET:ABRT"), QStringList());
}

bool ViewAdapter::store()
{
    bool ok = true;
    sendApplicationCommand(QStringLiteral(":STOR:IMM"), QStringList(), &ok);
    return ok;
}

bool ViewAdapter::storeRename(QString label)
{
    bool ok = true;
    sendApplicationCommand(QStringLiteral(":STOR:IMM:REN"), {activeProjectName(), label}, &ok);
    return ok;
}

QString ViewAdapter::readStorageItem(QString project, QString labelName, QString internalId)
{
    return sendApplicationCommand(QStringLiteral(":STOR:RD?"), {project, labelName, internalId});
}

bool ViewAdapter::removeStorageItem(QString project, QString labelName, QString internalId)
{
    bool ok = true;
    sendApplicationCommand(QStringLiteral(":STOR:DEL"), {project, labelName, internalId}, &ok);
    return ok;
}

bool ViewAdapter::removeAllStorageItems(QString project)
{
    bool ok = true;
    sendApplicationCommand(QStringLiteral(":STOR:DEL:ALL"), {project}, &ok);
    return ok;
}

bool ViewAdapter::removeMultipleStorageItems(QString project, QString labelNames, QString internalIds)
{
    bool ok = true;
    sendApplicationCommand(QStringLiteral(":STOR:DEL:MLTP"), {project, labelNames, internalIds}, &ok);
    return ok;
}
