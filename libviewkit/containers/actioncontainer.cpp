#include "actioncontainer.h"

#include "dbusconnector.h"
#include "remotecommandinterface.h"

#include <QDBusPendingCall>
#include <QDate>
#include <QDebug>
#include <QTime>

#include <malloc.h>

namespace {
const QString processPath = QStringLiteral("/MEAS_APPL_OBJ");
}

ActionContainer::ActionContainer(QString service)
{
    const QDBusConnection connection = DBusConnector::getInstance()->getDBusConnection();
    m_systemCommands = new RemoteCommandInterface(QStringLiteral("com.norv.wyx.app.") + QStringLiteral("SYSTEM").toLower(),
                                                  processPath, connection, nullptr);
    m_appCommands = new RemoteCommandInterface(service, processPath, connection, nullptr);
}

ActionContainer::~ActionContainer()
{
    delete m_systemCommands;
    delete m_appCommands;
}

QString ActionContainer::getSystemTime()
{
    return m_systemCommands->executeCommand(QStringLiteral(":SYST:TIME?"), QStringList());
}

QString ActionContainer::getFormattedSystemTime(QString timeFormat)
{
    const QString none = QStringLiteral("--:--");
    const QStringList parts = getSystemTime().split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (parts.size() != 3)
        return none;
    if (timeFormat == QLatin1String("24h"))
        return parts.at(0) + QLatin1Char(':') + parts.at(1);
    if (timeFormat != QLatin1String("12h"))
        return none;
    const int hour = parts.at(0).toInt(); // not a number: 0
    QString hourText = parts.at(0);
    QString meridiem = QStringLiteral("AM");
    if (hour >= 13) {
        hourText = QString::number(hour - 12);
        meridiem = QStringLiteral("PM");
    } else if (hour == 12) {
        meridiem = QStringLiteral("PM");
    } else if (hour == 0) {
        hourText = QStringLiteral("12");
    }
    return hourText + QLatin1Char(':') + parts.at(1) + QLatin1Char(' ') + meridiem;
}

QString ActionContainer::getSystemDate()
{
    return m_systemCommands->executeCommand(QStringLiteral(":SYST:DATE?"), QStringList());
}

// Both setters answer whether the system process took the value: false for a value that is not
// a valid date or time (nothing is sent) and false when the command failed or was refused.
bool ActionContainer::setSystemDate(int year, int month, int day)
{
    if (!QDate::isValid(year, month, day))
        return false;
    bool ok = false;
    m_systemCommands->executeCommand(QStringLiteral(":SYST:DATE"),
                                     {QString::number(year), QString::number(month), QString::number(day)}, &ok);
    return ok;
}

bool ActionContainer::setSystemTime(int hour, int minute, int second)
{
    if (!QTime::isValid(hour, minute, second, 0))
        return false;
    bool ok = false;
    m_systemCommands->executeCommand(QStringLiteral(":SYST:TIME"),
                                     {QString::number(hour), QString::number(minute), QString::number(second)}, &ok);
    return ok;
}

bool ActionContainer::evaluateFilename(QString filename)
{
    return m_systemCommands->executeCommand(QStringLiteral(":EVAL:FILE:NAME?"), {filename}) == QLatin1String("true");
}

void ActionContainer::createProject(QString projectName)
{
    m_systemCommands->executeCommand(QStringLiteral(":PROJ:CREA"), {projectName});
}

void ActionContainer::copyProject(QString source, QString target)
{
    m_systemCommands->executeCommand(QStringLiteral(":PROJ:COPY"), {source, target});
}

QString ActionContainer::ReadStorage(QStringList ID)
{
    return m_appCommands->executeCommand(QStringLiteral(":STOR:RD?"), ID);
}

void ActionContainer::WriteStorage(QStringList ID)
{
    m_appCommands->executeCommand(QStringLiteral(":STOR:WR"), ID);
}

void ActionContainer::WriteStorageImmediate()
{
    m_appCommands->executeCommand(QStringLiteral(":STOR:IMM"), QStringList());
}

QVariantMap ActionContainer::RenameStorageImmediate(QStringList ID)
{
    bool answered = false;
    QString error;
    QDBusPendingCall call = m_appCommands->sendCommand(QStringLiteral(":STOR:IMM:REN"), ID);
    call.waitForFinished();
    const QString answer = RemoteCommandInterface::commandAnswer(call, QStringLiteral(":STOR:IMM:REN"), &answered, &error);
    // Refused by the bus: the call reached no process (its name had no owner, the process had
    // left), so nothing was stored. Lost: the call reached the process, which went away before it
    // answered: whether it stored is known once it runs again.
    const QString busError = call.isError() ? call.error().name() : QString();
    const bool undelivered = busError == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")
                             || busError == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
    if (undelivered)
        qInfo().noquote() << "ActionContainer::RenameStorageImmediate(): refused by the bus:" << busError;
    // A refusal of the process is an answer too: its error code ("-254": no room) is in error.
    return {{QStringLiteral("answered"), answered}, {QStringLiteral("answer"), answer},
            {QStringLiteral("lost"), !answered && error.isEmpty() && !undelivered},
            {QStringLiteral("refused"), undelivered}, {QStringLiteral("error"), error}};
}

void ActionContainer::DeleteStorage(QStringList ID)
{
    m_appCommands->executeCommand(QStringLiteral(":STOR:DEL"), ID);
}

void ActionContainer::DeleteStorageMulti(QStringList ID)
{
    m_appCommands->executeCommand(QStringLiteral(":STOR:DEL:MLTP"), ID);
}

void ActionContainer::exportStorageToUSB(QString format)
{
    m_systemCommands->executeCommand(QStringLiteral(":STOR:DATA:EXP"), {format});
}

void ActionContainer::calibrateTouchScreen()
{
    m_systemCommands->executeCommand(QStringLiteral(":TS:CAL"), QStringList());
}

void ActionContainer::factoryReset()
{
    m_appCommands->executeCommand(QStringLiteral("*RST"), QStringList());
}

void ActionContainer::powerOff()
{
    qDebug() << "ActionContainer::powerOff()";
    m_systemCommands->executeCommand(QStringLiteral(":POW:OFF"), QStringList());
}

void ActionContainer::standby()
{
    m_systemCommands->executeCommand(QStringLiteral(":STBY"), QStringList());
}

void ActionContainer::reboot()
{
    m_systemCommands->executeCommand(QStringLiteral(":RBT"), QStringList());
}

void ActionContainer::screenShot()
{
    qDebug() << "ActionContainer::screenShot";
    m_systemCommands->executeCommand(QStringLiteral(":SCR:SHOT"), QStringList());
}

void ActionContainer::importPictures()
{
    m_systemCommands->executeCommand(QStringLiteral(":IMP:PIC:ACM"), QStringList());
}

void ActionContainer::scanWifi()
{
    m_systemCommands->executeCommand(QStringLiteral(":WIFI:SCAN"), QStringList());
}

void ActionContainer::connectWifi(QString Ssid)
{
    m_systemCommands->executeCommand(QStringLiteral(":WIFI:CNCT:UP"), {Ssid});
}

void ActionContainer::adhocWifi(QString Ssid)
{
    m_systemCommands->executeCommand(QStringLiteral(":WIFI:IBSS:UP"), {Ssid});
}

void ActionContainer::addWifi(QString Ssid)
{
    m_systemCommands->executeCommand(QStringLiteral(":WIFI:ADD"), {Ssid});
}

void ActionContainer::delWifi(QString Ssid)
{
    m_systemCommands->executeCommand(QStringLiteral(":WIFI:DEL"), {Ssid});
}

void ActionContainer::setWifiPwd(QString pwd)
{
    m_systemCommands->executeCommand(QStringLiteral(":WIFI:PWD:SET"), {pwd});
}

void ActionContainer::abortWifiPwd()
{
    m_systemCommands->executeCommand(QStringLiteral(":WIFI:PWD:SET:ABRT"), QStringList());
}

void ActionContainer::freeMemory()
{
    malloc_trim(0);
}
