#ifndef FILENAMERULES_H
#define FILENAMERULES_H

#include "instrcore_export.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

// The rules a name must follow to become a file or folder name of the instrument. The lists of
// forbidden characters and reserved names are class-wide; the remote-command parser fills them
// when it is made (RemoteCommandParser keeps its names for them and forwards here).
class INSTRCORE_EXPORT FileNameRules
{
public:
    // Limit of a name checked without a limit of its own, in characters.
    static const int maxNumberOfCharacters = 150;

    // True when the name is not empty, not longer than maxChars, not "~", "." or "..", has no
    // space at its beginning or end, no forbidden or control character and is no reserved name.
    static bool evaluateFileName(QString name, int maxChars = maxNumberOfCharacters);
    // What evaluateFileName finds wrong with the name, one text a rule; empty for a good name.
    static QStringList fileNameErrors(const QString &name, int maxChars = maxNumberOfCharacters);

    static QList<QChar> notAllowedFileNameChars;
    static QStringList reservedWindowsFileNames;
};

#endif
