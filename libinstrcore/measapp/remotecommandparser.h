#ifndef REMOTECOMMANDPARSER_H
#define REMOTECOMMANDPARSER_H

#include "filenamerules.h"
#include "instrcore_export.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// Parameter type codes of a command table row; the words in quotes are those of the command
// description file.
enum remoteParamType_t {
    NO_PARAM = 0,      // only an empty text
    STRING_DATA = 1,   // "string": any text, also empty
    BOOL_DATA = 2,     // "bool": 0/OFF/FALSE or 1/ON/TRUE, any letter case
    ENUM_DATA = 3,     // "enum": any non-empty text
    CHAR_DATA = 4,     // "char": first character of a non-empty text
    INT_DATA = 5,      // "int": 32-bit, "0x" prefix for hexadecimal
    DOUBLE_DATA = 6,   // "double": C-locale notation
    UINT64_DATA = 7,   // "uint64": "0x" prefix for hexadecimal
    PNAME_DATA = 8,    // "pname": project name(s), at most 60 characters
    TPNAME_DATA = 9,   // "tpname": as pname, trimmed first
    FNAME_DATA = 10,   // "fname": file name(s), at most 235 characters
    ENAME_DATA = 11,   // "ename": label turned into an encoded file name
    TENAME_DATA = 12,  // "tename": as ename, trimmed first
    ELIST_DATA = 13,   // "elist": quoted list of names, each encoded
    JSON_DATA = 14     // "json": a JSON document
};

// One row of a program's command table.
struct remoteCommandEntry_t
{
    const char *header;       // as the client sends it; "" ends the table
    int paramType[4];         // remoteParamType_t of parameter slots 0..3
    void (*handler)();        // reads the parser's parameters and sets its reply
};

// The command table of a program: its own rows, then the MeasApp rows, then the common rows,
// ended by a row with an empty header. A program defines it and hands it to
// RemoteCommandParser::setCommandTable at start, before its MeasApp is made. A program without
// a table answers every command with "undefined header".
extern const remoteCommandEntry_t RemoteCommandSet[];

// Parser of the remote commands of a measurement process: looks a header up in the
// program's command table, checks and converts the four parameter texts and calls the row's handler.
// The file-name rules are class-wide so that any part of the process can check a name.
class INSTRCORE_EXPORT RemoteCommandParser
{
public:
    // Name limits in characters: names checked without a limit of their own, project names,
    // and file names and labels.
    static const int maxNumberOfCharacters = FileNameRules::maxNumberOfCharacters;
    static const int projectNameMaxCharacters = 60;
    static const int fileNameMaxCharacters = 235;

    // Fills the class-wide lists of forbidden characters and reserved names and, when an
    // application id is given, writes the command description file
    // /var/log/ExtendedRcCommands.<id>.
    explicit RemoteCommandParser(const QString &appId = QString());
    ~RemoteCommandParser();

    // The program's command table (see RemoteCommandSet); none until a program sets it.
    static void setCommandTable(const remoteCommandEntry_t *table);
    static const remoteCommandEntry_t *commandTable();

    // Looks the header up, converts the parameters (params holds at least four texts) and
    // calls the handler. False when the header is unknown or a parameter is refused; the
    // reason is in parserError.
    bool parseCommand(QString &pmh, QVector<QString> &params);
    // Converted value of parameter slot n (0..3); invalid for any other n.
    QVariant GetParameter(int n) const;
    // "Parser Error: " and the SCPI number of parserError; empty after success.
    QString getParserErrorMessage() const;
    // True when the text (as UTF-8) is a JSON document.
    bool isJsonFormat(QString text);

    // File-name rules (FileNameRules). The length limit is passed with every check.
    static bool evaluateFileName(QString name, int maxChars = maxNumberOfCharacters);
    static bool containsInvalidCharacters(const QString &text);
    static bool createEncodedFileName(QString &name, int maxChars = maxNumberOfCharacters);
    static bool createDecodedLabelName(QString &name);
    bool isFileNameDataAllowed(QString names, int maxChars);
    // The check of a project-name parameter: it names something, in printable ASCII, and is a
    // file name of at most projectNameMaxCharacters. A project name from elsewhere (a task's
    // site) is held to it too.
    static bool isProjectName(const QString &name);
    // The check of a label parameter (a stored test's name): it names something, holds no control
    // character and, percent-encoded, is a file name of at most fileNameMaxCharacters.
    static bool isLabelName(const QString &label);
    static bool createFileNameFromPlwkLabel(QString &label, int maxChars = fileNameMaxCharacters);
    bool createFileNameList(QString &list, int maxChars = fileNameMaxCharacters);

    static QList<QChar> &notAllowedFileNameChars;
    static QStringList &reservedWindowsFileNames;

    // 0 success, 1 unknown header, 2 parameter not allowed, 3 parameter missing,
    // 4 parameter refused, 5 unknown type code.
    int parserError = 0;
    QString commandHeader;
    QVariant parameters[4];
    QString reply;

private:
    static QStringList splitNameList(QString text);
    static bool namesSomething(const QString &text);
};

#endif
