// The system process's saved MAC address file and the boot loader's environment file: the input
// is both, split at the first zero byte (the saved file first). Nothing may crash; the saved
// address is the first line's own or none, and short; written into the environment, an address
// is read back from it as written, and every other line of the environment stays as it was.
#include "fuzz_qt.h"
#include "macaddressfiles.h"

#include <QBuffer>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool ready = (fuzzQtSetUp("fuzz_macaddress"), true);
    (void)ready;
    const QByteArray bytes = size ? QByteArray(reinterpret_cast<const char *>(data), int(size)) : QByteArray();
    const int zero = bytes.indexOf('\0');
    QByteArray saved = zero < 0 ? bytes : bytes.left(zero);
    const QByteArray environment = zero < 0 ? QByteArray() : bytes.mid(zero + 1);

    QBuffer file(&saved);
    if (!file.open(QIODevice::ReadOnly))
        __builtin_trap();
    const QString address = MacAddressFiles::savedAddress(&file);
    const int end = saved.indexOf('\n');
    const QByteArray line = (end < 0 ? saved : saved.left(end)).trimmed();
    if (address.size() > 64
        || (!address.isEmpty() && address.compare(QString::fromLatin1(line.constData(), line.size()), Qt::CaseInsensitive) != 0))
        __builtin_trap();

    const QString given = MacAddressFiles::isMacAddress(address) ? address : QStringLiteral("00:1A:2B:3C:4D:5E");
    const QByteArray written = MacAddressFiles::withAddress(environment, given);
    if (written.isNull()) {
        if (environment.contains("eth0.ethaddr=") && environment.size() + 17 <= MacAddressFiles::maxEnvironmentBytes)
            __builtin_trap();
        return 0;
    }
    if (MacAddressFiles::environmentAddress(written) != given)
        __builtin_trap();
    // (only the line of the key changes)
    const int key = environment.indexOf("eth0.ethaddr=");
    const int lineEnd = environment.indexOf('\n', key);
    if (!written.startsWith(environment.left(key)) || (lineEnd >= 0 && !written.endsWith(environment.mid(lineEnd))))
        __builtin_trap();
    return 0;
}
