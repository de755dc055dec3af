#include "fileserializer.h"

#include <QDataStream>
#include <QDebug>
#include <QFile>

FileSerializer::FileSerializer(const QString &fileName, QChar sep)
    : separator(sep)
    , file(new QFile(fileName))
{
}

FileSerializer::~FileSerializer()
{
    delete file;
}

bool FileSerializer::getImageData(QString &out, Format format)
{
    QString prefix;
    int digits = 3;
    int radix = 10;
    bool separated = false;
    switch (format) {
    case DecimalSeparated: prefix = "#D:"; separated = true; break;
    case HexSeparated: prefix = "#H:"; digits = 2; radix = 16; separated = true; break;
    case DecimalPacked: prefix = "#d:"; break;
    case HexPacked: prefix = "#h:"; digits = 2; radix = 16; break;
    default:
        qDebug() << "FileSerializer::getImageData() called with invalid formatter:" << int(format);
        prefix = "#d";
        break;
    }

    if (!file->open(QIODevice::ReadOnly)) {
        qDebug() << "FileSerializer: Unable to open file" << file->fileName();
        return false;
    }

    const qint64 size = file->size();
    out = prefix + QString::number(size) + separator;
    if (size == 0) {
        out.chop(1);
        file->close();
        return true;
    }
    out.reserve(out.size() + int(size) * (digits + (separated ? 1 : 0)));

    QDataStream stream(file);
    char buffer[4096];
    qint64 total = 0;
    for (;;) {
        const int n = stream.readRawData(buffer, sizeof buffer);
        // Qt 5 marks every short read (the end of the file) as ReadPastEnd: only a failed
        // read or a corrupt stream is an error.
        if (n < 0 || (stream.status() != QDataStream::Ok && stream.status() != QDataStream::ReadPastEnd)) {
            qDebug() << "FileSerializer: Error on reading data.";
            file->close();
            return false;
        }
        for (int i = 0; i < n; ++i) {
            out += QString::number(quint8(buffer[i]), radix).rightJustified(digits, QLatin1Char('0'));
            if (separated)
                out += separator;
        }
        total += n;
        if (n < int(sizeof buffer))
            break;
    }
    if (total != size)
        qDebug().noquote() << QString("FileSerializer: Mismatch between filesize(%1) and number of read bytes (%2)")
                                  .arg(size).arg(total);
    if (separated)
        out.chop(1);
    file->close();
    return true;
}
