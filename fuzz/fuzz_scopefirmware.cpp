// The probe's firmware files as the microscope program finds them in its firmware folder (a
// stick or an update puts them there): the input's first line is a file's name, its second the
// version the probe runs, the rest the file. Nothing may crash; a version read from a name is
// digits and dots only; the order of versions is one (reflexive, antisymmetric); the newest file
// found is a regular "*.hex" file in the folder, never a path out of it, and newer than the
// probe's version.
#include "fuzz_qt.h"
#include "measrazedu.h"

#include <QDir>
#include <QRegularExpression>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir &root = fuzzRoot("fuzz_scopefirmware", "norv/firmware/ZOV");
    const QString folder = root.filePath(QStringLiteral("norv/firmware/ZOV"));
    const QByteArray bytes = size ? QByteArray(reinterpret_cast<const char *>(data), int(size)) : QByteArray();
    const QList<QByteArray> lines = bytes.split('\n');
    const QString name = QString::fromUtf8(lines.value(0)).left(200);
    const QString running = QString::fromUtf8(lines.value(1)).left(200);

    static const QRegularExpression versionForm(QStringLiteral("\\A[0-9.]*\\z"));
    const QString version = MeasRAzedu::extractDaxoVersion(name);
    if (!versionForm.match(version).hasMatch() || version.size() > name.size())
        __builtin_trap();
    if (MeasRAzedu::compareVersions(version, version) != 0
        || MeasRAzedu::compareVersions(version, running) != -MeasRAzedu::compareVersions(running, version))
        __builtin_trap();

    // The folder holds the one file of the input's name (a name a file can have there).
    QDir dir(folder);
    for (const QString &old : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        dir.remove(old);
    if (!name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0)) && name != QLatin1String(".")
        && name != QLatin1String(".."))
    {
        // (a name too long for the file system makes no file)
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes.mid(lines.value(0).size() + lines.value(1).size() + 2));
    }
    for (bool daxo : {true, false}) {
        const QString newest = MeasRAzedu::getLatestFirmwareFile(running, daxo);
        if (newest.isEmpty())
            continue;
        const QString prefix = QStringLiteral("/norv/firmware/ZOV/");
        if (!newest.startsWith(prefix) || newest.mid(prefix.size()) != name || newest.contains(QLatin1String("/../"))
            || !name.endsWith(QLatin1String(".hex"), Qt::CaseInsensitive) || !QFileInfo(dir.filePath(name)).isFile())
            __builtin_trap();
        const QString baseline = running.isEmpty() ? QStringLiteral("1.0") : running;
        if (MeasRAzedu::compareVersions(MeasRAzedu::extractDaxoVersion(name), baseline) <= 0)
            __builtin_trap();
    }
    return 0;
}
