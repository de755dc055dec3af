#ifndef RESULTREPLY_H
#define RESULTREPLY_H

#include "instrcore_export.h"

#include <QList>
#include <QString>
#include <QStringList>

// The key-value reply form of a stored result (":STOR:RD?"): records separated by ";", each a
// key and its fields separated by ",". A field that begins with a quotation mark and whose
// closing quotation mark is followed by a separator (or the end) is a quoted field: "," and ";"
// inside it are text, a doubled quotation mark is one. Any other field is the text up to the
// next separator, quotation marks included, as in replies of files written without quoting.
namespace ResultReply {

// The text as one quoted field.
INSTRCORE_EXPORT QString quoted(const QString &text);

// The records of a reply, each the key followed by its fields. An empty reply has none.
INSTRCORE_EXPORT QList<QStringList> records(const QString &reply);

// The records of a reply as they stand (key, "," and the fields unchanged), split only at the
// separators between records.
INSTRCORE_EXPORT QStringList recordTexts(const QString &reply);

// Turns the key and value lines of a result file, pair by pair from the first, into the values
// of their reply records. RESOURCES becomes a quoted list; the label (the pair after a quoted
// RESOURCES, and LABEL) and the note (/STOR_NOTE, stored between quotation marks) become one
// quoted field each; any other value stays as it is, less one trailing comma.
class INSTRCORE_EXPORT PairConverter
{
public:
    // userText: set to whether the value is one quoted field of a user's text (label, note).
    QString value(const QString &key, QString value, bool *userText = nullptr);

private:
    bool m_quoting = false;
};

// The path of the stored result dir/label.number+suffix, the label in its file-name
// (percent-encoded) form. Results stored before labels were always encoded may carry the
// label as it was typed: when only such a file exists, its path.
INSTRCORE_EXPORT QString resultFile(const QString &dir, const QString &label, const QString &number, const QString &suffix);

// The label of a result file name's label part, percent-decoded.
INSTRCORE_EXPORT QString decodedLabel(const QString &label);

// Whether a stored file whose name holds the label part `label` is found again by the label as
// the stored lists show it (decoded): a read names the label, which is encoded again, and finds
// the file in that form (or as it was typed, resultFile()). A name in another form (hexadecimal
// digits in small letters, "%2E%2E", a broken or a control character's escape) would be listed
// and could not be read.
INSTRCORE_EXPORT bool readsBackAsListed(const QString &label);

} // namespace ResultReply

#endif
