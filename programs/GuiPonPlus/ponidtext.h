#ifndef PONIDTEXT_H
#define PONIDTEXT_H

#include <QList>
#include <QString>
#include <QVariantList>

// Display texts of the PON-ID ("7A" seven characters, "7H" seven hex pairs) and of the ONU serial
// number ("8H" eight hex pairs, "4A-4H" four characters and four hex pairs), live (from the
// result's integers) and stored (from the decimal texts of a stored record). Stored texts are all
// upper case and the stored "8H" spaces every pair; an unknown format name gives the empty text.
// A byte that is no printable character shows as "\xNN".
namespace PonIdText {
QList<int> liveBytes(const QVariantList &values);
QList<int> storedBytes(const QVariantList &values);
QString ponId(const QList<int> &bytes, const QString &format, bool stored);
QString onuSerialNumber(const QList<int> &bytes, const QString &format, bool stored);
}

#endif
