// Threshold-set files as they arrive from a USB stick: the bytes are read as a set file and every
// "wavelength" element's id and thresholds are converted as the PON processes do. Nothing may
// crash or hang.
#include "thresholdsetreader.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cmath>
#include <cstdint>

namespace {
void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir *dir = nullptr;
    if (!dir) {
        qInstallMessageHandler(quiet);
        dir = new QTemporaryDir;
    }
    const QString path = dir->filePath(QStringLiteral("ThrsSet_fuzz.xml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();
    double sink = 0;
    readThresholdSetFile(path, [&sink](const QXmlStreamAttributes &attrs) {
        bool ok = false;
        const int id = attrs.value(QLatin1String("id")).toInt(&ok);
        if (!ok || id < 1 || id > 3)
            return;
        for (const char *name : {"over", "pass", "warn"}) {
            const double v = attrs.value(QLatin1String(name)).toDouble(&ok);
            if (ok && std::isfinite(v))
                sink += v;
        }
    });
    return sink == 12345.678 ? 1 : 0;
}
