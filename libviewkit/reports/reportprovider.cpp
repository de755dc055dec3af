#include "reportprovider.h"

#include <QStringList>

ReportProvider::ReportProvider(QObject *parent)
    : QObject(parent)
{
}

QString ReportProvider::getHeader()
{
    return QString();
}

QString ReportProvider::getStorageEntry(QString, QString, QMap<QString, QString>, QString, bool)
{
    return QString();
}

QString ReportProvider::getBottom()
{
    return QString();
}

QString ReportProvider::getAttachmentsHeader()
{
    return QString();
}

QString ReportProvider::getAttachmentEntry(QString, QString, QMap<QString, QString>)
{
    return QString();
}

QString ReportProvider::getAttachmentsBottom()
{
    return QString();
}

QMap<QString, QPixmap> ReportProvider::getPictures()
{
    return m_pictures;
}

void ReportProvider::clearPictures()
{
    m_pictures.clear();
}

QString ReportProvider::field(const QMap<QString, QString> &records, const QString &key, int n,
                              const QString &missing)
{
    const auto it = records.constFind(key);
    if (it == records.constEnd())
        return missing;
    const QStringList fields = it.value().split(QLatin1Char(','));
    return n < fields.size() ? fields.at(n) : missing;
}
