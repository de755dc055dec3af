#include "bluetoothpinfile.h"

#include <QIODevice>
#include <QRegularExpression>

namespace BluetoothPinFile {

QString pin(QIODevice *file)
{
    constexpr qint64 maxLine = 64;
    const QByteArray line = file->readLine(maxLine + 1);
    // (a longer first line is cut by the read: what is left of it is not the line)
    if (!line.endsWith('\n') && !file->atEnd())
        return QString();
    // (all of the line: a zero byte in it ends no text here)
    const QByteArray trimmed = line.trimmed();
    const QString text = QString::fromLatin1(trimmed.constData(), trimmed.size());
    static const QRegularExpression fourDigits(QStringLiteral("\\A[0-9]{4}\\z"));
    return fourDigits.match(text).hasMatch() ? text : QString();
}

} // namespace BluetoothPinFile
