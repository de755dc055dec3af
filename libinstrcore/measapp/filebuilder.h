#ifndef FILEBUILDER_H
#define FILEBUILDER_H

#include "instrcore_export.h"

#include <QChar>
#include <QString>

// Turns a text block made by FileSerializer back into a file.
class INSTRCORE_EXPORT FileBuilder
{
public:
    explicit FileBuilder(QChar separator);
    ~FileBuilder();

    // Decodes `data` and writes the bytes to `fileName` (truncating it). Nothing is written
    // unless the whole block decodes. The block of an empty file (prefix and "0", without a
    // separator) writes an empty file.
    bool createFileFromData(const QString &data, const QString &fileName);

private:
    QChar separator;
};

#endif
