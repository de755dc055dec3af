#include "filecreator.h"

#include <QDebug>
#include <QSaveFile>

FileCreator::FileCreator(QChar separator)
    : m_separator(separator)
{
}

FileCreator::~FileCreator() = default;

bool FileCreator::decode(const QString &text, QByteArray &bytes)
{
    bytes.clear();
    if (text.size() <= 6) {
        qDebug() << "FileCreator: File size is too low!";
        return false;
    }
    int separator = text.indexOf(m_separator);
    const QString header = separator < 0 ? text : text.left(separator);
    qDebug() << "Data Format: " << header;

    struct Marker
    {
        const char *text;
        int digits;
        int width;
        int base;
    };
    static const Marker markers[] = {{"#D:", 3, 4, 10}, {"#d:", 3, 3, 10}, {"#H:", 2, 3, 16}, {"#h:", 2, 2, 16}};
    const Marker *marker = nullptr;
    for (const Marker &m : markers) {
        if (header.startsWith(QLatin1String(m.text))) {
            marker = &m;
            break;
        }
    }
    if (!marker) {
        qDebug() << "Invalid data format!";
        return false;
    }
    bool ok = false;
    const int count = header.mid(3).toInt(&ok, 10);
    if (!ok) {
        qDebug() << "FileCreator is unable to calculate data length!";
        return false;
    }
    qDebug() << "FileCreator has to process " << count << " bytes.";
    if (count <= 0)
        return true;
    if (separator < 0) {
        qDebug() << "FileCreator: the data block has no separator!";
        return false;
    }

    const int start = separator + 1;
    // More fields announced than the text holds: refused before anything is allocated.
    if (qint64(count - 1) * marker->width + marker->digits > qint64(text.size()) - start) {
        qDebug() << "FileCreator: the data block holds fewer values than announced!";
        return false;
    }
    bytes.reserve(count);
    for (int k = 0; k < count; ++k) {
        const int position = start + k * marker->width;
        const QString field = text.mid(position, marker->digits);
        const short number = field.toShort(&ok, marker->base);
        // A decimal field above 255 does not fit a byte: refused, not wrapped.
        if (!ok || number < 0 || number > 255) {
            qDebug() << "FileCreator conversion error for value : " << field << "at position: " << position;
            bytes.clear();
            return false;
        }
        bytes.append(static_cast<char>(number));
    }
    return true;
}

QByteArray FileCreator::convertStringtoByteArray(QString &text)
{
    QByteArray bytes;
    decode(text, bytes);
    return bytes;
}

bool FileCreator::createFilefromData(QString &text, QString fileName)
{
    QByteArray bytes;
    const bool decoded = decode(text, bytes);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        qDebug() << "FileCreator: Unable to open file " << fileName;
        return false;
    }
    if (!decoded) {
        file.cancelWriting();
        return false;
    }
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

QPixmap FileCreator::createPixmapFromData(QString &text)
{
    QPixmap pixmap;
    QByteArray bytes;
    if (decode(text, bytes) && !bytes.isEmpty())
        pixmap.loadFromData(bytes);
    return pixmap;
}
