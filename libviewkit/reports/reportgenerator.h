#ifndef REPORTGENERATOR_H
#define REPORTGENERATOR_H

#include "viewkit_export.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

class ReportProvider;

// Writes the HTML report of stored results of one application: a folder
// /norv/datafs/external/<application id>/reports/<name>/ with index.html, its style sheet, the
// logo and the pictures of the application's provider. Stored results are read from the
// application's measurement process, the device line from the system process. Everything runs
// in the caller's thread with blocking bus calls.
class VIEWKIT_EXPORT ReportGenerator : public QObject
{
    Q_OBJECT

public:
    explicit ReportGenerator(QStringList appIds);
    ~ReportGenerator() override;

    void setProjectName(QString name);
    void setApplicationName(QString name);
    void setDateFormat(QString format);
    void setH24Format(bool h24);
    void setStorageNames(QStringList names);
    // The report date; the arguments are day, month, year.
    void setDate(int day, int month, int year);

    // Writes the report folder of the first application id. An existing folder is left as it is.
    void generateHTMLFile(QStringList appIds, QString name);
    // The page of the report; writes the provider's pictures into the folder (ending in "/").
    QString generateHTML(QStringList appIds, QString name, QString folder);

    // A storage name split into fiber ID and internal ID at its last ".".
    static QPair<QString, QString> splitStorageName(const QString &storageName);
    // The date text of the report date in a date format ("MM/DD/YYYY", ...).
    static QString dateText(int day, int month, int year, const QString &dateFormat);
    // The records of a ":STOR:RD?" reply, by key.
    static QMap<QString, QString> recordMap(const QString &reply);

private:
    QString m_projectName;
    QString m_applicationName;
    QStringList m_storageNames;
    QMap<QString, ReportProvider *> m_providers;
    int m_day = 0;
    int m_month = 0;
    int m_year = 0;
    QString m_dateFormat;
    bool m_h24Format = false;
};

#endif
