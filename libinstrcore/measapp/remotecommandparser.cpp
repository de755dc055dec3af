#include "remotecommandparser.h"

#include <QDebug>

int RemoteCommandParser::maxNumberOfCharacters = 150;
QList<QChar> RemoteCommandParser::notAllowedFileNameChars;
QStringList RemoteCommandParser::reservedWindowsFileNames;

RemoteCommandParser::RemoteCommandParser()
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
}

RemoteCommandParser::~RemoteCommandParser() = default;

bool RemoteCommandParser::evaluateFileName(QString name)
{
    QStringList errors;

    if (name.length() > maxNumberOfCharacters)
        errors << QStringLiteral("Filename too long!");

    if (name == QLatin1String("~") || name == QLatin1String(".") || name == QLatin1String(".."))
        errors << QStringLiteral("Name not allowed!");

    if (name.startsWith(QLatin1Char(' ')) || name.endsWith(QLatin1Char(' ')))
        errors << QStringLiteral("Invalid character at beginning/end!");

    QString found;
    for (const QChar c : qAsConst(notAllowedFileNameChars)) {
        if (name.contains(c) && !found.contains(c))
            found.append(c);
    }
    if (!found.isEmpty())
        errors << QStringLiteral("Invalid characters detected ") + found;

    if (reservedWindowsFileNames.contains(name.toUpper()))
        errors << name + QStringLiteral(" is reserved name!");

    if (errors.isEmpty())
        return true;

    qDebug() << "Evaluation failed for file name: " << name << " / detected errors: " << errors;
    return false;
}
