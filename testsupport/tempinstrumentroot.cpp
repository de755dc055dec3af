#include "tempinstrumentroot.h"

#include "instrroot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TempInstrumentRoot::TempInstrumentRoot()
    : dir(QDir::tempPath() + QStringLiteral("/instr-root-XXXXXX"))
    , previous(qgetenv(InstrumentRoot::EnvironmentVariable))
    , hadPrevious(qEnvironmentVariableIsSet(InstrumentRoot::EnvironmentVariable))
{
    qputenv(InstrumentRoot::EnvironmentVariable, QFile::encodeName(dir.path()));
}

TempInstrumentRoot::~TempInstrumentRoot()
{
    if (hadPrevious)
        qputenv(InstrumentRoot::EnvironmentVariable, previous);
    else
        qunsetenv(InstrumentRoot::EnvironmentVariable);
}

QString TempInstrumentRoot::path(const QString &instrumentPath) const
{
    return InstrumentRoot::path(instrumentPath);
}

bool TempInstrumentRoot::mkpath(const QString &instrumentDir) const
{
    return QDir().mkpath(path(instrumentDir));
}

bool TempInstrumentRoot::writeFile(const QString &instrumentPath, const QByteArray &content) const
{
    const QString real = path(instrumentPath);
    QDir().mkpath(QFileInfo(real).absolutePath());
    QFile f(real);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(content) == content.size();
}

bool TempInstrumentRoot::writeDeviceDataFile(const QString &instrumentPath, int size, char fill) const
{
    if (size < 0)
        return true;
    QByteArray content("NORV_WYX");
    if (size > content.size())
        content.append(QByteArray(size - content.size(), fill));
    return writeFile(instrumentPath, content);
}

QByteArray TempInstrumentRoot::readFile(const QString &instrumentPath) const
{
    QFile f(path(instrumentPath));
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}
