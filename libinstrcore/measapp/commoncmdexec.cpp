#include "commoncmdexec.h"

#include "commandrunner.h"
#include "devdatamgr.h"
#include "instrroot.h"
#include "measapp.h"
#include "remotecommandparser.h"
#include "resultcomponentmanager.h"
#include "setupcomponentmanager.h"
#include "systemclock.h"

#include <QDate>
#include <QDebug>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <QTime>

namespace {

// Output of a child process up to its first zero byte, standard output and error merged.
QString mergedOutput(const CommandResult &r)
{
    QByteArray out = r.standardOutput + r.standardError;
    const int zero = out.indexOf('\0');
    if (zero >= 0)
        out.truncate(zero);
    return QString::fromLocal8Bit(out);
}

} // namespace

CommonCmdExec::CommonCmdExec(DevDataMgr *devDataMgr)
    : m_devDataMgr(devDataMgr)
{
}

QString CommonCmdExec::executeCommonCommand(QString header, QVariant par1, QVariant par2, QVariant par3, QVariant)
{
    if (header == QLatin1String(":SYST:DATE"))
        return ExecSystDate(par1, par2, par3);
    if (header == QLatin1String(":SYST:DATE?"))
        return ExecQSystDate();
    if (header == QLatin1String(":SYST:TIME"))
        return ExecSystTime(par1, par2, par3);
    if (header == QLatin1String(":SYST:TIME?"))
        return ExecQSystTime();
    if (header == QLatin1String("*IDN?"))
        return ExecQIdn();
    if (header == QLatin1String(":DEV:DATA:CFG:MAP?"))
        return ExecQDevDataCfgMap();
    if (header == QLatin1String(":DEV:DATA:CMD:LIST?"))
        return ExecQDevDataCmdList();
    if (header == QLatin1String(":USER:CMD:LIST?"))
        return ExecQUserCmdList();
    if (header == QLatin1String(":EVAL:FILE:NAME?"))
        return ExecQEvalFileName(par1);
    if (header == QLatin1String(":EXT:CMD:DSCR?"))
        return ExecQExtCmdDscr(par1);
    if (header == QLatin1String(":CAL:DATA:RST"))
        return ExecCalDataRst(par1);
    if (header == QLatin1String(":APP:LOCK"))
        return ExecAppLock(par1);
    if (header == QLatin1String(":APP:LOCK:REL"))
        return ExecAppLockRel(par1);
    if (header == QLatin1String(":APP:LOCK:OWN?"))
        return ExecQAppLockOwn();
    if (header == QLatin1String(":SAVE:CFG"))
        return ExecSaveCfg();
    if (header == QLatin1String(":STOR:DEL") || header == QLatin1String(":STOR:DEL:MLTP")
        || header == QLatin1String(":STOR:RD?"))
        return ExecStorDummy();
    qDebug() << "CommonCmdExec: Command " << header << " not found!";
    return QString();
}

QString CommonCmdExec::ExecSystDate(QVariant year, QVariant month, QVariant day)
{
    QString reply;
    const int y = year.toInt(), m = month.toInt(), d = day.toInt();
    if (!QDate::isValid(y, m, d) || y < firstYear || y > lastYear) {
        createParameterErrorMessage(reply);
        return reply;
    }
    QString argument = QStringLiteral("%1-%2-%3 %4").arg(y).arg(m).arg(d)
                           .arg(SystemClock::now().time().toString(QStringLiteral("HH:mm:ss")));
    if (!setSystemDate(argument))
        createCommandErrorMessage(reply);
    return reply;
}

QString CommonCmdExec::ExecSystTime(QVariant hour, QVariant minute, QVariant second)
{
    QString reply;
    const int h = hour.toInt(), m = minute.toInt(), s = second.toInt();
    if (!QTime::isValid(h, m, s, 0)) {
        createParameterErrorMessage(reply);
        return reply;
    }
    QString argument = QStringLiteral("%1:%2:%3").arg(h).arg(m).arg(s);
    if (!setSystemDate(argument))
        createCommandErrorMessage(reply);
    return reply;
}

bool CommonCmdExec::setSystemDate(QString &dateArgument)
{
    const CommandResult date = CommandRunner::run(QStringLiteral("date"), {QStringLiteral("--set"), dateArgument}, 30000);
    if (!date.started || date.timedOut)
        return false;
    const QString output = mergedOutput(date);
    qDebug() << output;
    if (output.startsWith(QLatin1String("date:")))
        return false;
    const CommandResult hwclock = CommandRunner::run(QStringLiteral("hwclock"), {QStringLiteral("--systohc")}, 30000);
    return hwclock.started && !hwclock.timedOut;
}

QString CommonCmdExec::ExecQSystDate()
{
    return SystemClock::now().date().toString(QStringLiteral("yyyy,MM,dd"));
}

QString CommonCmdExec::ExecQSystTime()
{
    return SystemClock::now().time().toString(QStringLiteral("HH,mm,ss"));
}

QString CommonCmdExec::ExecQIdn()
{
    return QStringLiteral("Norvatec,") + (m_devDataMgr ? m_devDataMgr->getIdnString(',') : QString());
}

QString CommonCmdExec::ExecQDevDataCfgMap()
{
    return m_devDataMgr ? m_devDataMgr->getCfgFileMap() : QString();
}

QString CommonCmdExec::ExecQDevDataCmdList()
{
    return SetupComponentManager::getInstance()->getDeviceDataInfo();
}

QString CommonCmdExec::ExecQUserCmdList()
{
    return SetupComponentManager::getInstance()->getSetupComponentInfo() + QLatin1Char(',')
           + ResultComponentManager::getInstance()->getResultComponentInfo();
}

QString CommonCmdExec::ExecQEvalFileName(QVariant name)
{
    return RemoteCommandParser::evaluateFileName(name.toString()) ? QStringLiteral("true") : QStringLiteral("false");
}

QString CommonCmdExec::ExecQExtCmdDscr(QVariant appId)
{
    QString reply;
    const QString id = appId.toString().toLower();
    // The id becomes part of a file name below /var/log: letters, digits and "_" only.
    static const QRegularExpression validId(QStringLiteral("^[a-z0-9_]+$"));
    if (!validId.match(id).hasMatch()) {
        qDebug() << "CommonCmdExec: invalid application id " << appId.toString();
        createParameterErrorMessage(reply);
        return reply;
    }
    const QString path = InstrumentRoot::path(QStringLiteral("/var/log/ExtendedRcCommands.") + id);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug() << "Unable to open file " << path;
        return reply;
    }
    QTextStream in(&file);
    while (!in.atEnd())
        reply += in.readLine();
    file.close();
    return reply;
}

QString CommonCmdExec::ExecCalDataRst(QVariant code)
{
    QString reply;
    QString text = code.toString();
    bool removed = false;
    if (!MeasApp::deleteCalibrationFile(text, &removed))
        createParameterErrorMessage(reply);
    else if (!removed)
        createCommandErrorMessage(reply);
    return reply;
}

QString CommonCmdExec::ExecAppLock(QVariant owner)
{
    QString reply;
    if (MeasApp::remoteLockOwner == QLatin1String("NONE"))
        MeasApp::remoteLockOwner = owner.toString();
    else
        createCommandErrorMessage(reply);
    return reply;
}

QString CommonCmdExec::ExecAppLockRel(QVariant owner)
{
    QString reply;
    const QString name = owner.toString();
    // An empty configured override word disables the override.
    const QString overrideWord = MeasApp::lockOverrideWord();
    if (name == MeasApp::remoteLockOwner || (!overrideWord.isEmpty() && name == overrideWord))
        MeasApp::remoteLockOwner = QStringLiteral("NONE");
    else
        createCommandErrorMessage(reply);
    return reply;
}

QString CommonCmdExec::ExecQAppLockOwn()
{
    return MeasApp::remoteLockOwner;
}

QString CommonCmdExec::ExecSaveCfg()
{
    return MeasApp::saveConfiguration();
}

QString CommonCmdExec::ExecStorDummy()
{
    return QString();
}

void CommonCmdExec::createCommandErrorMessage(QString &reply)
{
    reply += QStringLiteral("Parser Error: -100");
}

void CommonCmdExec::createParameterErrorMessage(QString &reply)
{
    reply += QStringLiteral("Parser Error: -220");
}
