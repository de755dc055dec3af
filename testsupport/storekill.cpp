#include "storekill.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace StoreKill {

bool isStopped(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // The state follows the program name in parentheses (which may itself hold any character).
    return stat.open(QIODevice::ReadOnly)
           && QString::fromLatin1(stat.readAll()).section(QLatin1Char(')'), -1).trimmed().startsWith(QLatin1Char('T'));
}

bool waitUntilStopped(const QProcess &process, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (process.state() != QProcess::Running)
            return false;
        if (isStopped(process.processId()))
            return true;
        QTest::qWait(20);
    }
    return false;
}

QProcessEnvironment stoppingAt(const QString &step)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("INSTR_STORE_STOP_AT"));
    if (!step.isEmpty())
        env.insert(QStringLiteral("INSTR_STORE_STOP_AT"), step);
    return env;
}

QStringList labelFiles(const QString &folder, const QString &label)
{
    return QDir(folder).entryList({label + QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QStringList resultNames(const QStringList &names, const QString &label, const QString &suffix)
{
    return names.filter(QRegularExpression(
        QStringLiteral("^%1\\.[0-9]{6}%2$").arg(QRegularExpression::escape(label), QRegularExpression::escape(suffix))));
}

QString strayName(const QStringList &names, const QString &label, const QString &suffix)
{
    const QStringList results = resultNames(names, label, suffix);
    for (const QString &name : names)
        if (!results.contains(name))
            return name;
    return QString();
}

} // namespace StoreKill
