#ifndef REPORTPROVIDER_H
#define REPORTPROVIDER_H

#include "viewkit_export.h"

#include <QMap>
#include <QObject>
#include <QPixmap>
#include <QString>

// The application part of an HTML report: the results table, one row per stored result, and
// the attachments with their pictures. This base class gives empty fragments, so a report of
// an application without a provider of its own has the frame and the device line only.
class VIEWKIT_EXPORT ReportProvider : public QObject
{
    Q_OBJECT

public:
    explicit ReportProvider(QObject *parent);

    virtual QString getHeader();
    // Fiber ID, internal ID, records of the stored result, date-format name, 24-hour clock.
    virtual QString getStorageEntry(QString fiberId, QString internalId, QMap<QString, QString> records,
                                    QString dateFormat, bool h24);
    virtual QString getBottom();
    virtual QString getAttachmentsHeader();
    virtual QString getAttachmentEntry(QString fiberId, QString internalId, QMap<QString, QString> records);
    virtual QString getAttachmentsBottom();
    // Pictures to be written into the report folder, keyed by their file name there.
    virtual QMap<QString, QPixmap> getPictures();
    virtual void clearPictures();

    QString m_projectName;

protected:
    // Field n of the record under key (field 0 is the key), or the default when the record is
    // missing or has fewer fields.
    static QString field(const QMap<QString, QString> &records, const QString &key, int n,
                         const QString &missing = QStringLiteral("--"));

    QMap<QString, QPixmap> m_pictures;
};

#endif
