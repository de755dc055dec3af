#ifndef REPORTPROVIDERRAZEDU_H
#define REPORTPROVIDERRAZEDU_H

#include "reportprovider.h"

// Report of the end-face microscope: one results row per stored inspection and one table of its
// pictures (high and low magnification, and the analysed pictures of a test).
class VIEWKIT_EXPORT ReportProviderRAZEDU : public ReportProvider
{
    Q_OBJECT

public:
    explicit ReportProviderRAZEDU(QObject *parent);

    QString getHeader() override;
    QString getStorageEntry(QString fiberId, QString internalId, QMap<QString, QString> records,
                            QString dateFormat, bool h24) override;
    QString getBottom() override;
    QString getAttachmentsHeader() override;
    QString getAttachmentEntry(QString fiberId, QString internalId, QMap<QString, QString> records) override;
    QString getAttachmentsBottom() override;

    QString getImageHeader(QString title, QMap<QString, QString> records, QString columnSpan);
    QString getImageRowString(QString width, QString height, QString fileName);

protected:
    bool m_isAdapter;
};

// The adapter microscope: the tip column is headed "Inspection adapter".
class VIEWKIT_EXPORT ReportProviderZOV : public ReportProviderRAZEDU
{
    Q_OBJECT

public:
    explicit ReportProviderZOV(QObject *parent);
};

#endif
