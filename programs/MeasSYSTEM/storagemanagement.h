#ifndef STORAGEMANAGEMENT_H
#define STORAGEMANAGEMENT_H

#include <QObject>
#include <QStringList>
#include <QVariantMap>

class SetupMapMapItem;
class SetupString;

// The index of the stored results per project (/STOR_TEST_RSLT_INFO): per label the
// applications, their test ids and for every test id the newest result file. Built from a
// project's folder when the project becomes active without an entry, kept current from the
// measResultsStored and measResultsDeleted announcements. /STOR_TEST_RSLT_INFO_SYNC has the same
// layout and holds the partner instrument's index, written by others.
class StorageManagement : public QObject
{
    Q_OBJECT

public:
    StorageManagement();
    ~StorageManagement() override;

    static QStringList getStorageFileList(const QString &project);
    static QVariantMap parseResultFileName(const QString &fileName);
    static QVariantMap readResultFileHeader(const QString &project, const QString &fileName);

    void addResultFile(const QString &project, const QString &fileName);
    void buildProjectIndex(const QString &project);
    // Drops the project's entry and books its folder anew (after files arrived by other ways
    // than a measurement process: an import, a picture import).
    void rebuildProjectIndex(const QString &project);
    // At start: the index kept in the setup file may lack results whose store was cut short
    // (the process killed between file and booking). Every indexed project and `active` are
    // built again from their folders; a project whose folder is gone leaves the index.
    void reconcileWithFiles(const QString &active);

    SetupMapMapItem *index() const { return m_index; }
    SetupMapMapItem *partnerIndex() const { return m_partnerIndex; }

public slots:
    void projectNameChanged(QString project);
    // `project`: the project the files were stored in; empty: the active one.
    void newResultsSaved(QString appId, QStringList storedFiles, QString project = QString());
    void resultsDeleted(QString project, QString appId, QStringList storedFiles);
    // A project left the project list: its entry goes, so a project of the same name later
    // starts from its folder.
    void projectRemoved(QString project);

private:
    bool isIndexed(const QString &project, const QString &active) const;

    SetupString *m_projectName = nullptr;
    SetupMapMapItem *m_index = nullptr;
    SetupMapMapItem *m_partnerIndex = nullptr;
};

#endif
