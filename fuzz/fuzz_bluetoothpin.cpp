// The home screen's Bluetooth pairing PIN file on the calibration file system: any bytes. Nothing
// may crash; the PIN read is four digits, the first line's own (white space trimmed), or none.
#include "bluetoothpinfile.h"
#include "fuzz_qt.h"

#include <QBuffer>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool ready = (fuzzQtSetUp("fuzz_bluetoothpin"), true);
    (void)ready;
    QByteArray bytes = size ? QByteArray(reinterpret_cast<const char *>(data), int(size)) : QByteArray();
    QBuffer file(&bytes);
    if (!file.open(QIODevice::ReadOnly))
        __builtin_trap();
    const QString pin = BluetoothPinFile::pin(&file);
    if (pin.isEmpty())
        return 0;
    const int end = bytes.indexOf('\n');
    const QByteArray firstLine = end < 0 ? bytes : bytes.left(end);
    if (pin.size() != 4 || firstLine.trimmed() != pin.toLatin1())
        __builtin_trap();
    for (const QChar c : pin) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            __builtin_trap();
    }
    return 0;
}
