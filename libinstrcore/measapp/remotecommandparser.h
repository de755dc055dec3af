#ifndef REMOTECOMMANDPARSER_H
#define REMOTECOMMANDPARSER_H

#include "instrcore_export.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

// Parser of the remote commands of a measurement process. The file-name rules are class-wide so
// that any part of the process can check a name.
class INSTRCORE_EXPORT RemoteCommandParser
{
public:
    // Fills the class-wide lists of forbidden characters and reserved names.
    RemoteCommandParser();
    virtual ~RemoteCommandParser();

    // True when the text is acceptable as a file name; logs the failed rules otherwise.
    static bool evaluateFileName(QString name);

    // Longest allowed name in characters; 150 at program start.
    static int maxNumberOfCharacters;
    static QList<QChar> notAllowedFileNameChars;
    static QStringList reservedWindowsFileNames;
};

#endif
