// The factory's list of obsolete profiles ("ListOfObsoleteProfiles.txt"): plain text, one
// profile file name per line. Read apart from the process so that it can be checked alone.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ObsoleteProfileList {

// The list is a short text; a larger file is not used.
constexpr qint64 MaxBytes = 1024 * 1024;

enum class Read { Listed, Missing, TooLarge };

// The entries of the list's text: split at line feeds, each trimmed of white space at its ends
// (carriage returns, indentation), empty ones dropped. The text ends at its first NUL byte.
QStringList entries(const QByteArray &text);

// Reads the list file at filePath (a real path) into *list; *size, when given, is the file's size
// as its folder gives it. Never more than MaxBytes + 1 bytes are read, whatever the file is (a
// device, a file still growing).
Read readFile(const QString &filePath, QStringList *list, qint64 *size = nullptr);

// A name of one profile file: ends in ".pro", no separators, not hidden, no control characters.
bool isPlainProfileName(const QString &name);

} // namespace ObsoleteProfileList
