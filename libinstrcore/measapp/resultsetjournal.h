#ifndef RESULTSETJOURNAL_H
#define RESULTSETJOURNAL_H

#include "instrcore_export.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The text a process keeps on disk while it changes a stored result of several files (the files
// of a store, the files an immediate store leaves or removes, the files a rename moves from the
// immediate area into a project), so that a result cut short by the end of the process (a kill,
// a crash) is made whole or removed at the next start. One percent-encoded entry a line: a line
// break or a delimiter in a name cannot split an entry, and no entry holds a blank or a colon.
//
//   a set:   <folder>\n<file>\n<file>...        (folder: a project, or the immediate area)
//   a move:  move:\n<project>\nresult <source> <target>\n...dependent <source> <target>\n...
//
// A journal that does not follow this form, names anything but plain file names (a project
// folder, the immediate area) or is larger than a journal of the longest store can be, is
// refused as a whole.
class INSTRCORE_EXPORT ResultSetJournal
{
public:
    enum Kind { Invalid, Set, Move };

    struct Transfer
    {
        QString source;
        QString target;
        // A result file (its target ends with the application's suffix), or a dependent file
        // moved with it.
        bool result = true;
    };

    // The folder of the results stored before their project is known.
    static QString immediateArea();
    // Largest journal read: far more than the names of a store of many files take.
    static constexpr int maxBytes = 256 * 1024;

    static QByteArray setText(const QString &folder, const QStringList &files);
    static QByteArray moveText(const QString &project, const QList<Transfer> &transfers);
    // The journal in `text`; kind Invalid (and the reason in `error`) when it is refused.
    static ResultSetJournal parse(const QByteArray &text);
    // Reads the journal at `path` (at most maxBytes + 1 bytes); `raw` gets what was read.
    static ResultSetJournal read(const QString &path, QByteArray *raw = nullptr, bool *found = nullptr);
    // A journal's bytes for a log line: printable ASCII as it is, every other byte (line ends
    // too) as \xNN, at most `limit` bytes of it with the number of the bytes left out.
    static QString logText(const QByteArray &raw, int limit = 512);
    // One name of a journal: one path component, no control characters.
    static bool isPlainName(const QString &name);

    Kind kind = Invalid;
    // A set: the project or the immediate area; a move: the target project.
    QString folder;
    // A set: its files.
    QStringList files;
    // A move: the files it moves, results first.
    QList<Transfer> transfers;
    QString error;

    bool inImmediateArea() const { return folder == immediateArea(); }
};

#endif
