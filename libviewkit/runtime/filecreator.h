#ifndef FILECREATOR_H
#define FILECREATOR_H

#include "viewkit_export.h"

#include <QByteArray>
#include <QChar>
#include <QPixmap>
#include <QString>

// Turns a data block (a header "#D:", "#d:", "#H:" or "#h:" with the byte count, the separator,
// then one fixed-width decimal or hexadecimal field per byte) back into bytes, a file or a
// picture.
class VIEWKIT_EXPORT FileCreator
{
public:
    explicit FileCreator(QChar separator);
    ~FileCreator();

    // The decoded bytes; empty on any error.
    QByteArray convertStringtoByteArray(QString &text);
    // Decodes into a temporary file beside `fileName` and renames it into place only when the
    // whole block decoded: a bad block leaves an existing file untouched and answers false.
    bool createFilefromData(QString &text, QString fileName);
    QPixmap createPixmapFromData(QString &text);

private:
    bool decode(const QString &text, QByteArray &bytes);

    QChar m_separator;
};

#endif
