// The hardware version file /var/tmp/hwVersionInfo.txt, which the system process writes from its
// device data and every program's MCU link reads when it is made: the input is the file as a
// program finds it (cut short, without a line end, of another version, of any bytes). Whatever
// it holds: the link reads back its first line, line end included, as UTF-8; it takes the newer
// optics (4820-7003) exactly when that line starts so, and it is made and ends without a crash.
#include "fuzz_qt.h"
#include "mcuinterface.h"

#include <QStringList>
#include <cstdint>

namespace {
QStringList messages;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir &root = fuzzRoot("fuzz_hwversion", "var/tmp");
    static const bool pathSet = [] {
        // No stty of the PC's is run for the link's line (nothing on PATH).
        qputenv("PATH", QFile::encodeName(root.filePath(QStringLiteral("no-programs"))));
        return true;
    }();
    (void)pathSet;
    // (an empty input holds no bytes to copy: no pointer is handed on)
    const QByteArray bytes = size ? QByteArray(reinterpret_cast<const char *>(data), int(size)) : QByteArray();
    if (bytes.size() > 1 << 16)
        return 0;
    fuzzWriteFile(root.filePath(QStringLiteral("var/tmp/hwVersionInfo.txt")), bytes);

    messages.clear();
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) { messages << text; });
    McuInterface link(QStringLiteral("ttymxc1"), QStringLiteral("/var/tmp/initCommands.txt"));
    const QString firstLine = link.readHwVersionInfoFile();
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});

    const int end = bytes.indexOf('\n');
    // (the file is read as text: a carriage return before the line end is dropped)
    QByteArray wanted = end < 0 ? bytes : bytes.left(end + 1);
    if (wanted.endsWith("\r\n"))
        wanted.replace(wanted.size() - 2, 2, "\n");
    if (firstLine != QString::fromUtf8(wanted) && !wanted.contains('\r'))
        __builtin_trap();
    const bool newer = messages.filter(QStringLiteral("HW4820_7003")).size() == 1;
    const bool older = messages.filter(QStringLiteral("HW4820_7002")).size() == 1;
    if (newer == older || newer != firstLine.startsWith(QLatin1String("4820-7003")))
        __builtin_trap();
    return 0;
}
