#ifndef FILESERIALIZER_H
#define FILESERIALIZER_H

#include "instrcore_export.h"

#include <QChar>
#include <QString>

class QFile;

// Turns a file into a text block of byte values, so that it can travel inside a remote
// command or its reply: a prefix naming the format, the file size, the separator, then one
// value per byte (see Format). FileBuilder turns such a block back into a file.
class INSTRCORE_EXPORT FileSerializer
{
public:
    enum Format {
        DecimalSeparated = 0, // "#D:" 3 decimal digits per byte, separator between values
        HexSeparated = 1,     // "#H:" 2 hex digits per byte, separator between values
        DecimalPacked = 2,    // "#d:" 3 decimal digits per byte
        HexPacked = 3         // "#h:" 2 hex digits per byte
    };

    FileSerializer(const QString &fileName, QChar separator);
    virtual ~FileSerializer();
    FileSerializer(const FileSerializer &) = delete;
    FileSerializer &operator=(const FileSerializer &) = delete;

    // Reads the whole file into `out`. False when the file cannot be opened (out unchanged)
    // or a read fails (out keeps what was appended so far).
    bool getImageData(QString &out, Format format);

private:
    QChar separator;
    QFile *file;
};

#endif
