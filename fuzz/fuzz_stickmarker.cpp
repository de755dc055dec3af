// The marker of a stick slot that the hot-plug handling writes, as the system process reads it
// before it mounts the stick: any bytes. Nothing may crash; what is taken is a stick's block
// device and nothing else (never a path with "..", an option or a second word for mount).
#include "fuzz_qt.h"
#include "stickmarker.h"

#include <QBuffer>
#include <QRegularExpression>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool ready = (fuzzQtSetUp("fuzz_stickmarker"), true);
    (void)ready;
    QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QBuffer marker(&bytes);
    if (!marker.open(QIODevice::ReadOnly | QIODevice::Text))
        __builtin_trap();
    const QString device = StickMarker::device(&marker);
    if (device.isEmpty())
        return 0;
    static const QRegularExpression form(QStringLiteral("^/dev/(sd[a-z]+[0-9]*|mmcblk[0-9]+(p[0-9]+)?)$"));
    if (!form.match(device).hasMatch() || device.contains(QLatin1String("..")) || device.size() > 20)
        __builtin_trap();
    return 0;
}
