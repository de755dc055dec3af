#include "obsoleteprofilelist.h"

#include <QFile>

#include <algorithm>

namespace ObsoleteProfileList {

QStringList entries(const QByteArray &text)
{
    QStringList list;
    for (const QString &piece : QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString entry = piece.trimmed();
        if (!entry.isEmpty())
            list << entry;
    }
    return list;
}

Read readFile(const QString &filePath, QStringList *list, qint64 *size)
{
    list->clear();
    QFile file(filePath);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return Read::Missing;
    if (size)
        *size = file.size();
    if (file.size() > MaxBytes)
        return Read::TooLarge;
    // size() says nothing of a device or of a file that grows while it is read: the read stops
    // one byte past the bound in any case.
    QByteArray text;
    while (text.size() <= MaxBytes) {
        const QByteArray part = file.read(MaxBytes + 1 - text.size());
        if (part.isEmpty())
            break;
        text += part;
    }
    if (text.size() > MaxBytes)
        return Read::TooLarge;
    *list = entries(text);
    return Read::Listed;
}

bool isPlainProfileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(QLatin1Char('/'))
           && !name.contains(QLatin1Char('\\')) && !name.startsWith(QLatin1Char('.'))
           && name.endsWith(QLatin1String(".pro"), Qt::CaseInsensitive)
           && std::none_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

} // namespace ObsoleteProfileList
