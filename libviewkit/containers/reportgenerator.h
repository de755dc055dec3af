#ifndef REPORTGENERATOR_H
#define REPORTGENERATOR_H

#include "viewkit_export.h"

#include <QObject>
#include <QString>
#include <QStringList>

// Writes the HTML report of stored results of one application: a folder
// /norv/datafs/external/<application id>/reports/<name>/ with index.html, its style sheet and
// its logo. This is the frame of the report only (title, project, date, the list of stored
// results); the per-application result tables are not written yet.
class VIEWKIT_EXPORT ReportGenerator : public QObject
{
    Q_OBJECT

public:
    explicit ReportGenerator(QStringList appIds);
    ~ReportGenerator() override;

    void setApplicationName(QString name);
    void setProjectName(QString name);
    void setStorageNames(QStringList names);
    // The report date; the arguments are day, month, year.
    void setDate(int day, int month, int year);
    // The system date-format name ("MM/DD/YYYY", "DD.MM.YYYY", ...).
    void setDateFormat(QString format);
    void setH24Format(bool h24);

    // Writes the report folder of the first application id. An existing folder is left as it is.
    void generateHTMLFile(QStringList appIds, QString name);

private:
    QStringList m_appIds;
    QString m_projectName;
    QString m_applicationName;
    QStringList m_storageNames;
    int m_day = 0;
    int m_month = 0;
    int m_year = 0;
    QString m_dateFormat;
    bool m_h24Format = true;
};

#endif
