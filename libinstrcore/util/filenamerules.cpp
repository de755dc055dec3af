#include "filenamerules.h"

#include <QDebug>

QList<QChar> FileNameRules::notAllowedFileNameChars;
QStringList FileNameRules::reservedWindowsFileNames;

QStringList FileNameRules::fileNameErrors(const QString &name, int maxChars)
{
    QStringList errors;

    if (name.isEmpty())
        errors << QStringLiteral("Name is empty!");

    if (name.length() > maxChars)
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

    for (const QChar c : qAsConst(name)) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            errors << QStringLiteral("Control characters detected!");
            break;
        }
    }

    if (reservedWindowsFileNames.contains(name.toUpper()))
        errors << name + QStringLiteral(" is reserved name!");

    return errors;
}

bool FileNameRules::evaluateFileName(QString name, int maxChars)
{
    const QStringList errors = fileNameErrors(name, maxChars);
    if (errors.isEmpty())
        return true;

    qDebug() << "Evaluation failed for file name: " << name << " / detected errors: " << errors;
    return false;
}
