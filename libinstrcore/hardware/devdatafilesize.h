#ifndef DEVDATAFILESIZE_H
#define DEVDATAFILESIZE_H

#include <QDebug>
#include <QFile>
#include <QString>

// Brings a device-data file to the length its parameter table needs: a shorter file is
// extended with zero bytes, a longer one is cut. `tag` starts the log line ("LASER").
inline void fitDeviceDataFile(QFile *file, const QString &fileName, qint64 expected, const char *tag)
{
    if (!file->open(QIODevice::ReadWrite)) {
        qDebug() << tag << ": Unable to open" << fileName;
        return;
    }
    const qint64 old = file->size();
    if (old != expected) {
        qDebug() << (QString::fromLatin1(tag) + QStringLiteral(": Resize file ")) << fileName << " from " << old
                 << " bytes to " << expected << " bytes";
        file->resize(expected);
    }
    file->close();
}

#endif
