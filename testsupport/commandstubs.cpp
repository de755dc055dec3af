#include "commandstubs.h"

#include <QDir>
#include <QFile>

CommandStubs::CommandStubs()
    : dir(QDir::tempPath() + QStringLiteral("/instr-stubs-XXXXXX"))
    , previousPath(qgetenv("PATH"))
{
    qputenv("PATH", QFile::encodeName(dir.path()) + ':' + previousPath);
}

CommandStubs::~CommandStubs()
{
    qputenv("PATH", previousPath);
}

static bool writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(content) == content.size();
}

void CommandStubs::add(const QString &name, const QByteArray &standardOutput, int exitCode,
                       const QByteArray &standardError)
{
    const QString base = dir.path() + QLatin1Char('/') + name;
    writeFile(base + QStringLiteral(".stdout"), standardOutput);
    writeFile(base + QStringLiteral(".stderr"), standardError);
    writeFile(base + QStringLiteral(".rc"), QByteArray::number(exitCode));
    // One record per call: every argument NUL-terminated, then a record separator line.
    const QByteArray script =
        "#!/bin/sh\n"
        "b='" + QFile::encodeName(base) + "'\n"
        "for a in \"$@\"; do printf '%s\\0' \"$a\"; done >> \"$b.calls\"\n"
        "printf '\\036\\n' >> \"$b.calls\"\n"
        "cat \"$b.stdout\"\n"
        "cat \"$b.stderr\" >&2\n"
        "exit \"$(cat \"$b.rc\")\"\n";
    writeFile(base, script);
    QFile::setPermissions(base, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                    | QFileDevice::ReadGroup | QFileDevice::ExeGroup);
}

QList<QStringList> CommandStubs::calls(const QString &name) const
{
    QList<QStringList> out;
    QFile f(dir.path() + QLatin1Char('/') + name + QStringLiteral(".calls"));
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const QByteArray content = f.readAll();
    int start = 0;
    for (int end = content.indexOf("\036\n"); end >= 0; end = content.indexOf("\036\n", start)) {
        QStringList args;
        int argStart = start;
        for (int nul = content.indexOf('\0', argStart); nul >= 0 && nul < end;
             nul = content.indexOf('\0', argStart)) {
            args << QString::fromLocal8Bit(content.mid(argStart, nul - argStart));
            argStart = nul + 1;
        }
        out << args;
        start = end + 2;
    }
    return out;
}

void CommandStubs::clearCalls(const QString &name)
{
    QFile::remove(dir.path() + QLatin1Char('/') + name + QStringLiteral(".calls"));
}
