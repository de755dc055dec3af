// Input-event records as the system process reads them from the instrument's input devices:
// the first byte picks the device (the keys, the power key read by its poll, the power key read
// once as standby reads it, the touch screen), the rest is what one read of that device returns
// (16-byte records, little-endian; a last part record is left over). The devices are named
// pipes below a private instrument root, so a read returns exactly the input. Nothing may
// crash; the last key code kept is the code of the input's last key record, and the power key's
// single read gives the value of its last power-key record.
#include "fuzz_qt.h"
#include "systemmonitorthread.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Devices
{
    QTemporaryDir root;
    SystemMonitorThread *monitor = nullptr;
    int lastKeyCode = -1;
    int writer[3] = {-1, -1, -1};
};

Devices *setUp()
{
    fuzzQtSetUp("fuzz_inputevents");
    static Devices devices;
    Devices *d = &devices;
    const QString input = d->root.filePath(QStringLiteral("dev/input"));
    if (!d->root.isValid() || !QDir().mkpath(input) || !QDir().mkpath(d->root.filePath(QStringLiteral("var/log"))))
        __builtin_trap();
    qputenv("INSTR_ROOT", d->root.path().toLocal8Bit());
    for (int n = 0; n < 3; ++n)
        if (::mkfifo(QFile::encodeName(input + QStringLiteral("/event%1").arg(n)).constData(), 0600) != 0)
            __builtin_trap();
    d->monitor = new SystemMonitorThread(&d->lastKeyCode, nullptr);
    d->monitor->startObservation();
    d->monitor->pausePolls(true);
    for (int n = 0; n < 3; ++n) {
        d->writer[n] = ::open(QFile::encodeName(input + QStringLiteral("/event%1").arg(n)).constData(),
                              O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (d->writer[n] < 0)
            __builtin_trap();
    }
    return d;
}

// The last record of `type` 1 (a key) in the whole records, with `code` when it is not negative:
// its code and value; false when there is none.
bool lastKey(const QByteArray &bytes, int code, int &foundCode, int &foundValue)
{
    bool found = false;
    for (int at = 0; at + 16 <= bytes.size(); at += 16) {
        const char *p = bytes.constData() + at;
        if (qFromLittleEndian<quint16>(p + 8) != 1)
            continue;
        const int c = qFromLittleEndian<quint16>(p + 10);
        if (code >= 0 && c != code)
            continue;
        foundCode = c;
        foundValue = qFromLittleEndian<qint32>(p + 12);
        found = true;
    }
    return found;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Devices *d = setUp();
    // One read takes at most 1472 bytes: all of the input is read at once.
    if (size < 1 || size > 1 + 1472)
        return 0;
    const int device = data[0] % 4;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), int(size - 1));
    const int node = device == 3 ? 1 : (device == 0 ? 0 : 2);
    if (!bytes.isEmpty() && ::write(d->writer[node], bytes.constData(), size_t(bytes.size())) != bytes.size())
        __builtin_trap();
    int code = -1, value = -1;
    switch (device) {
    case 0: {
        const int before = d->lastKeyCode;
        QMetaObject::invokeMethod(d->monitor, "observeKeyCombination", Qt::DirectConnection);
        QMetaObject::invokeMethod(d->monitor, "keyCombinationHandler", Qt::DirectConnection);
        if (d->lastKeyCode != (lastKey(bytes, -1, code, value) ? code : before))
            __builtin_trap();
        break;
    }
    case 1:
        QMetaObject::invokeMethod(d->monitor, "observePowerOffKey", Qt::DirectConnection);
        break;
    case 2: {
        const int read = d->monitor->readPowerKeyEvent();
        const int expected = bytes.size() >= 16 && lastKey(bytes, 116, code, value) ? value : -1;
        if (read != expected)
            __builtin_trap();
        break;
    }
    default:
        QMetaObject::invokeMethod(d->monitor, "observeUserActivity", Qt::DirectConnection);
        break;
    }
    return 0;
}
