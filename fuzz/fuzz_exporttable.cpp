// A result file as the export's summary table reads it (every result file of the storage
// becomes a row): any bytes. Nothing may crash; a row's columns start with the file's first
// key, and a line of the table is one line (a line break inside a column is quoted).
#include "dataexportthread.h"
#include "fuzz_qt.h"

#include <QBuffer>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool ready = (fuzzQtSetUp("fuzz_exporttable"), true);
    (void)ready;
    QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QBuffer file(&bytes);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        __builtin_trap();
    const QStringList columns = DataExportThread::resultColumns(&file);
    if (size > 0 && columns.isEmpty())
        __builtin_trap();
    const QString line = DataExportThread::tableLine(columns);
    // Outside quoted columns a line holds no line end.
    bool quoted = false;
    for (const QChar c : line) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('\n') || c == QLatin1Char('\r')))
            __builtin_trap();
    }
    if (quoted)
        __builtin_trap();
    return 0;
}
