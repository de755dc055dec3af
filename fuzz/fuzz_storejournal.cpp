// The store journal a program reads at start (a store, a removal or a rename cut short): any
// bytes. Nothing may crash; a journal taken names only plain names (a project folder or the
// immediate area, files without a folder), written again it reads the same, and the log text of
// any journal is one bounded line of printable ASCII.
#include "fuzz_qt.h"
#include "resultsetjournal.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool ready = (fuzzQtSetUp("fuzz_storejournal"), true);
    (void)ready;
    const QByteArray raw(reinterpret_cast<const char *>(data), int(size));
    const QString log = ResultSetJournal::logText(raw);
    if (log.size() > 512 * 4 + 64)
        __builtin_trap();
    for (const QChar c : log)
        if (c.unicode() < 0x20 || c.unicode() >= 0x7f)
            __builtin_trap();

    const ResultSetJournal journal = ResultSetJournal::parse(raw);
    if (journal.kind == ResultSetJournal::Invalid) {
        if (journal.error.isEmpty())
            __builtin_trap();
        return 0;
    }
    if (!journal.inImmediateArea() && !ResultSetJournal::isPlainName(journal.folder))
        __builtin_trap();
    QByteArray again;
    if (journal.kind == ResultSetJournal::Set) {
        if (journal.files.isEmpty())
            __builtin_trap();
        for (const QString &name : journal.files)
            if (!ResultSetJournal::isPlainName(name))
                __builtin_trap();
        again = ResultSetJournal::setText(journal.folder, journal.files);
    } else {
        if (journal.inImmediateArea() || journal.transfers.isEmpty())
            __builtin_trap();
        for (const ResultSetJournal::Transfer &t : journal.transfers)
            if (!ResultSetJournal::isPlainName(t.source) || !ResultSetJournal::isPlainName(t.target))
                __builtin_trap();
        again = ResultSetJournal::moveText(journal.folder, journal.transfers);
    }
    const ResultSetJournal reread = ResultSetJournal::parse(again);
    if (reread.kind != journal.kind || reread.folder != journal.folder || reread.files != journal.files
        || reread.transfers.size() != journal.transfers.size())
        __builtin_trap();
    for (int i = 0; i < reread.transfers.size(); ++i)
        if (reread.transfers.at(i).source != journal.transfers.at(i).source
            || reread.transfers.at(i).target != journal.transfers.at(i).target
            || reread.transfers.at(i).result != journal.transfers.at(i).result)
            __builtin_trap();
    return 0;
}
