// Output of `df -k` as its readers take it: the first byte picks the reader (the system
// process's memory usage for `:STOR:MEM:USG?`, the free-space check every program makes before
// it stores, the disk usage the programs report), the rest is df's standard output. For the
// programs' readers, which run df themselves, a stand-in "df" first on PATH prints the input.
// Nothing may crash; the memory usage is the fallback or four columns of the data partition's
// line, and the free-space check passes a partition it finds only with room for what is stored.
#include "dfoutput.h"
#include "fuzz_qt.h"
#include "measapp.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>

namespace {
// The programs' readers run "df" themselves: the stand-in prints the input, kept in "df.out".
QTemporaryDir &setUp()
{
    QTemporaryDir &folder = fuzzFolder("fuzz_dfoutput");
    if (!fuzzStandIn(folder.path(), "df",
                     "#!/bin/sh\nexec cat \"" + QFile::encodeName(folder.filePath(QStringLiteral("df.out"))) + "\"\n"))
        __builtin_trap();
    return folder;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir &folder = setUp();
    if (size < 1)
        return 0;
    static const QString fallback = QStringLiteral("272924,64,272860,0");
    const QByteArray output(reinterpret_cast<const char *>(data + 1), int(size - 1));
    if (data[0] % 3 != 0)
        fuzzWriteFile(folder.filePath(QStringLiteral("df.out")), output);
    switch (data[0] % 3) {
    case 0: {
        const QString answer = memoryUsageFromDf(output, fallback);
        if (answer == fallback)
            return 0;
        // Taken from the partition's line: at least four columns.
        if (answer.split(QLatin1Char(',')).size() < 4 || !output.contains("ubi2:data"))
            __builtin_trap();
        break;
    }
    case 1: {
        const int neededKb = int(data[0]) * 16;
        const bool room = MeasApp::checkDiskFree(QStringLiteral("/norv/datafs/external/storage"), neededKb);
        const QString text = QString::fromLocal8Bit(output);
        const int at = text.indexOf(QLatin1String("ubi2:data"));
        if (room && at >= 0) {
            const QStringList fields = text.mid(at).split(QRegularExpression(QStringLiteral("[ \n]")), Qt::SkipEmptyParts);
            if (fields.size() != 6 || fields.at(3).toLongLong() < qlonglong(neededKb) + 200)
                __builtin_trap();
        }
        break;
    }
    default:
        (void)MeasApp::getDiskUsageInfo().valid;
        break;
    }
    return 0;
}
