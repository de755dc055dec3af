#include "remotecommandparser.h"

#include "instrroot.h"

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QUrl>

QList<QChar> &RemoteCommandParser::notAllowedFileNameChars = FileNameRules::notAllowedFileNameChars;
QStringList &RemoteCommandParser::reservedWindowsFileNames = FileNameRules::reservedWindowsFileNames;

namespace {

const QString listSeparator = QStringLiteral("\",\"");

// The program's command table; a program that sets none (a test of some other part of the
// library) has an empty table.
const remoteCommandEntry_t *programCommandTable = nullptr;

const char *typeWord(int code)
{
    static const char *const words[] = {nullptr, "string", "bool", "enum", "char", "int",
                                        "double", "uint64", "pname", "tpname", "fname",
                                        "ename", "tename", "elist", "json"};
    if (code <= 0 || code > JSON_DATA)
        return nullptr;
    return words[code];
}

} // namespace

RemoteCommandParser::RemoteCommandParser(const QString &appId)
{
    const QString forbidden = QStringLiteral("<>?:\"'|\\/*;^`");
    for (const QChar c : forbidden)
        notAllowedFileNameChars.append(c);

    reservedWindowsFileNames << QStringLiteral("CON") << QStringLiteral("PRN")
                             << QStringLiteral("AUX") << QStringLiteral("NUL")
                             << QStringLiteral("CLOCK $");
    for (int n = 1; n <= 9; ++n) {
        reservedWindowsFileNames << QStringLiteral("COM%1").arg(n);
        reservedWindowsFileNames << QStringLiteral("LPT%1").arg(n);
    }

    if (appId.isEmpty())
        return;

    // The command description file: one line per table row with the words of its parameters.
    QByteArray text;
    for (const remoteCommandEntry_t *e = programCommandTable; e && e->header && *e->header; ++e) {
        QStringList words;
        for (int n = 0; n < 4; ++n) {
            if (const char *w = typeWord(e->paramType[n]))
                words << QString::fromLatin1(w);
        }
        text += QString::fromLatin1(e->header).toUtf8() + '{' + words.join(',').toUtf8() + "};\n";
    }
    // The table is the same from one start to the next: a file that already holds it is left as
    // it is (rewriting it truncates it first, and the file system may discard its blocks on the
    // spot while the program waits).
    const QString path = InstrumentRoot::path(QStringLiteral("/var/log/ExtendedRcCommands.") + appId.toLower());
    QFile file(path);
    const bool current = file.size() == text.size() && file.open(QIODevice::ReadOnly) && file.readAll() == text;
    file.close();
    if (!current && file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        file.write(text);
        file.close();
    }
    qDebug() << "All available Extended Remote Commands are stored to file: " << path;
}

RemoteCommandParser::~RemoteCommandParser() = default;

void RemoteCommandParser::setCommandTable(const remoteCommandEntry_t *table)
{
    programCommandTable = table;
}

const remoteCommandEntry_t *RemoteCommandParser::commandTable()
{
    return programCommandTable;
}

bool RemoteCommandParser::parseCommand(QString &pmh, QVector<QString> &params)
{
    commandHeader.clear();
    parserError = 0;

    const remoteCommandEntry_t *entry = nullptr;
    for (const remoteCommandEntry_t *e = programCommandTable; e && e->header && *e->header; ++e) {
        if (pmh == QLatin1String(e->header)) {
            entry = e;
            break;
        }
    }
    if (!entry) {
        parserError = 1;
        return false;
    }
    commandHeader = pmh;

    for (int n = 0; n < 4; ++n) {
        const QString text = n < params.size() ? params.at(n) : QString();
        const int type = entry->paramType[n];
        if (type != NO_PARAM && type != STRING_DATA && text.isEmpty()) {
            parserError = 3;
            return false;
        }
        bool ok = true;
        switch (type) {
        case NO_PARAM:
            if (!text.isEmpty()) {
                parserError = 2;
                return false;
            }
            break;
        case STRING_DATA:
        case ENUM_DATA:
            parameters[n] = text;
            break;
        case BOOL_DATA: {
            const QString upper = text.toUpper();
            if (upper == "0" || upper == "OFF" || upper == "FALSE")
                parameters[n] = false;
            else if (upper == "1" || upper == "ON" || upper == "TRUE")
                parameters[n] = true;
            else
                ok = false;
            break;
        }
        case CHAR_DATA:
            parameters[n] = text.at(0);
            break;
        case INT_DATA: {
            const int v = text.startsWith("0x") ? text.mid(2).toInt(&ok, 16) : text.toInt(&ok, 10);
            if (ok)
                parameters[n] = v;
            break;
        }
        case DOUBLE_DATA: {
            const double v = text.toDouble(&ok);
            if (ok)
                parameters[n] = v;
            break;
        }
        case UINT64_DATA: {
            const qulonglong v = text.startsWith("0x") ? text.mid(2).toULongLong(&ok, 16)
                                                       : text.toULongLong(&ok, 10);
            if (ok)
                parameters[n] = v;
            break;
        }
        case PNAME_DATA:
        case TPNAME_DATA: {
            const QString name = type == TPNAME_DATA ? text.trimmed() : text;
            ok = isProjectName(name);
            if (ok)
                parameters[n] = name;
            break;
        }
        case FNAME_DATA:
            ok = namesSomething(text) && isFileNameDataAllowed(text, fileNameMaxCharacters);
            if (ok)
                parameters[n] = text;
            break;
        case ENAME_DATA:
        case TENAME_DATA: {
            QString name = type == TENAME_DATA ? text.trimmed() : text;
            ok = namesSomething(name) && createFileNameFromPlwkLabel(name, fileNameMaxCharacters);
            if (ok)
                parameters[n] = name;
            break;
        }
        case ELIST_DATA: {
            QString list = text;
            ok = namesSomething(list) && createFileNameList(list, fileNameMaxCharacters);
            if (ok)
                parameters[n] = list;
            break;
        }
        case JSON_DATA:
            ok = isJsonFormat(text);
            if (ok)
                parameters[n] = text;
            break;
        default:
            parserError = 5;
            return false;
        }
        if (!ok) {
            parserError = 4;
            return false;
        }
    }

    if (entry->handler) {
        entry->handler();
    } else {
        // A row without a handler did nothing: answer that, never the reply of an earlier command.
        qDebug() << "No valid function pointer for PMH: " << commandHeader;
        reply = QStringLiteral("Parser Error: -100");
    }
    return true;
}

QVariant RemoteCommandParser::GetParameter(int n) const
{
    if (n < 0 || n > 3)
        return QVariant();
    return parameters[n];
}

QString RemoteCommandParser::getParserErrorMessage() const
{
    switch (parserError) {
    case 0: return QString();
    case 1: return QStringLiteral("Parser Error: -113");
    case 2: return QStringLiteral("Parser Error: -108");
    case 3: return QStringLiteral("Parser Error: -109");
    case 4: return QStringLiteral("Parser Error: -220");
    default: return QStringLiteral("Parser Error: ");
    }
}

bool RemoteCommandParser::isJsonFormat(QString text)
{
    QJsonParseError error;
    QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        qDebug() << " JSON string parse error: " << error.errorString();
        return false;
    }
    return true;
}

bool RemoteCommandParser::evaluateFileName(QString name, int maxChars)
{
    return FileNameRules::evaluateFileName(name, maxChars);
}

bool RemoteCommandParser::containsInvalidCharacters(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    for (int i = 0; i < bytes.size(); ++i) {
        const quint8 b = quint8(bytes.at(i));
        if (b < 0x20 || b > 0x7e) {
            qDebug() << "Detected: " << QString::number(b, 16) << " at position " << i;
            return true;
        }
    }
    return false;
}

namespace {

// Labels reach the file system only in their percent-encoded form, so any printable text is a
// label (letters outside ASCII too); control characters, line breaks among them, are not.
bool labelHasControlCharacters(const QString &text)
{
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const QChar::Category category = c.category();
        bool bad = c.unicode() < 0x20 || category == QChar::Other_Control || category == QChar::Separator_Line
                   || category == QChar::Separator_Paragraph;
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            bad = true;
        if (bad) {
            qDebug() << "Detected: " << QString::number(c.unicode(), 16) << " at position " << i;
            return true;
        }
    }
    return false;
}

} // namespace

bool RemoteCommandParser::createEncodedFileName(QString &name, int maxChars)
{
    name = QString::fromLatin1(QUrl::toPercentEncoding(name, QByteArray(), QByteArray("~")));
    return evaluateFileName(name, maxChars);
}

bool RemoteCommandParser::createDecodedLabelName(QString &name)
{
    // Encoded names are ASCII; a name stored as typed may hold any letter, which stays.
    name = QUrl::fromPercentEncoding(name.toUtf8());
    return true;
}

// A name parameter that holds no name once its quotation marks are gone ("" or a lone quotation
// mark) would become a hidden file such as ".000001<suffix>" or a directory named by the raw
// text: it is refused.
bool RemoteCommandParser::namesSomething(const QString &text)
{
    if (!splitNameList(text).isEmpty())
        return true;
    qDebug() << "Parameter holds no name: " << text;
    return false;
}

QStringList RemoteCommandParser::splitNameList(QString text)
{
    if (text.startsWith('"') && text.endsWith('"'))
        text = text.size() >= 2 ? text.mid(1, text.size() - 2) : QString();
    return text.split(listSeparator, Qt::SkipEmptyParts);
}

bool RemoteCommandParser::isProjectName(const QString &name)
{
    if (!namesSomething(name))
        return false;
    const QStringList parts = splitNameList(name);
    for (const QString &part : parts) {
        if (containsInvalidCharacters(part) || !evaluateFileName(part, projectNameMaxCharacters))
            return false;
    }
    return true;
}

bool RemoteCommandParser::isLabelName(const QString &label)
{
    // as a label parameter is checked (ENAME_DATA)
    QString name = label;
    return namesSomething(name) && createFileNameFromPlwkLabel(name, fileNameMaxCharacters);
}

bool RemoteCommandParser::isFileNameDataAllowed(QString names, int maxChars)
{
    const QStringList parts = splitNameList(names);
    for (const QString &part : parts) {
        if (containsInvalidCharacters(part))
            return false;
    }
    for (const QString &part : parts) {
        if (!evaluateFileName(part, maxChars)) {
            qDebug() << "Parameter name check failed: " << part;
            return false;
        }
    }
    return true;
}

bool RemoteCommandParser::createFileNameFromPlwkLabel(QString &label, int maxChars)
{
    if (label.startsWith('"') && label.endsWith('"'))
        label = label.size() >= 2 ? label.mid(1, label.size() - 2) : QString();
    const QStringList parts = label.split(listSeparator, Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (labelHasControlCharacters(part)) {
            qDebug() << "ENAME_DATA parameter contains invalid characters: " << part;
            return false;
        }
    }
    bool result = true;
    for (const QString &part : parts) {
        QString encoded = part;
        if (!createEncodedFileName(encoded, maxChars)) {
            qDebug() << "ENAME_DATA check failed: " << encoded;
            result = false;
            break;
        }
        label = encoded;
    }
    return result;
}

bool RemoteCommandParser::createFileNameList(QString &list, int maxChars)
{
    const QStringList parts = splitNameList(list);
    for (const QString &part : parts) {
        if (labelHasControlCharacters(part) || part.size() > fileNameMaxCharacters)
            return false;
    }
    QString result = QStringLiteral("\"");
    for (const QString &part : parts) {
        QString encoded = part;
        if (!createEncodedFileName(encoded, maxChars)) {
            qDebug() << "Encoding of: " << encoded << " failed!";
            return false;
        }
        result += encoded + listSeparator;
    }
    result.chop(3);
    result += '"';
    list = result;
    return true;
}
