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
QTemporaryDir *folder = nullptr;

void setUp()
{
    fuzzQtSetUp("fuzz_dfoutput");
    static QTemporaryDir dir;
    folder = &dir;
    const QString bin = dir.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    QFile df(bin + QStringLiteral("/df"));
    if (!dir.isValid() || !df.open(QIODevice::WriteOnly))
        __builtin_trap();
    df.write("#!/bin/sh\nexec cat \"" + QFile::encodeName(dir.filePath(QStringLiteral("df.out"))) + "\"\n");
    df.close();
    df.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    qputenv("PATH", QFile::encodeName(bin) + ':' + qgetenv("PATH"));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!folder)
        setUp();
    if (size < 1)
        return 0;
    static const QString fallback = QStringLiteral("272924,64,272860,0");
    const QByteArray output(reinterpret_cast<const char *>(data + 1), int(size - 1));
    if (data[0] % 3 != 0) {
        QFile out(folder->filePath(QStringLiteral("df.out")));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            __builtin_trap();
        out.write(output);
    }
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
