#include "filebuilder.h"

#include <QByteArray>
#include <QDebug>
#include <QFile>

FileBuilder::FileBuilder(QChar sep)
    : separator(sep)
{
}

FileBuilder::~FileBuilder() = default;

bool FileBuilder::createFileFromData(const QString &data, const QString &fileName)
{
    const int sepPos = data.indexOf(separator);
    // The block of an empty file has no separator: the prefix and the size 0 only.
    const QString header = sepPos < 0 ? data : data.left(sepPos);

    int digits = 0;
    int step = 0;
    int radix = 10;
    if (header.startsWith("#D:")) {
        digits = 3; step = 4;
    } else if (header.startsWith("#d:")) {
        digits = 3; step = 3;
    } else if (header.startsWith("#H:")) {
        digits = 2; step = 3; radix = 16;
    } else if (header.startsWith("#h:")) {
        digits = 2; step = 2; radix = 16;
    } else {
        qDebug() << "Unable to process format string";
        return false;
    }
    bool ok = false;
    const int count = header.mid(3).toInt(&ok);
    if (!ok || (count > 0 && (sepPos < 0 || data.size() <= 6))) {
        qDebug() << "Unable to process format string";
        return false;
    }

    QByteArray bytes;
    if (count > 0) {
        bytes.reserve(qMin(count, data.size()));
        int pos = sepPos + 1;
        for (int i = 0; i < count; ++i, pos += step) {
            if (pos + digits > data.size()) {
                qDebug() << "Conversion from string data to byte array failed!";
                return false;
            }
            const short value = data.midRef(pos, digits).toShort(&ok, radix);
            if (!ok) {
                qDebug() << "Conversion from string data to byte array failed!";
                return false;
            }
            bytes.append(char(value & 0xff));
        }
    }

    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qDebug() << "Unable to open file" << fileName;
        return false;
    }
    bool result = true;
    if (file.write(bytes) != bytes.size()) {
        qDebug() << "Failed to write data to file" << fileName;
        result = false;
    }
    file.close();
    return result;
}
