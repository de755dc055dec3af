#ifndef PROJECTMAPMAP_H
#define PROJECTMAPMAP_H

#include "setupmapmapitem.h"

#include <QStringList>

class SetupStringValidator;

// The project list /PROJ_LIST: project name -> detail map ("type", "idIndex", "idPrefix",
// "autoInc", "cableSet", "description"). Keeps the folders under the storage root in step with
// the list (a folder without a project becomes a project, a project without a folder gets one),
// guarantees the project "default" and keeps the list of names that /PROJ_NAME and
// /PROJ_EDIT_NAME accept.
//
// A project name is a folder name: a new key must pass the file-name rule, and every folder
// operation checks that the resolved folder lies directly under the storage root.
class ProjectMapMap : public SetupMapMapItem
{
    Q_OBJECT

public:
    ProjectMapMap();
    ~ProjectMapMap() override;

    static SettingsMap defaultProjectDetails();
    // The storage root as a path of this machine (through the instrument root).
    static QString storageRoot();
    // The folder of a project, or an empty text when the name would leave the storage root.
    static QString projectFolder(const QString &name);

    void createProject(QString name);
    void copyProject(QString source, QString target);
    void checkDefaultProjectExists();
    void syncStorageFolders();

    // The names /PROJ_NAME and /PROJ_EDIT_NAME are checked against.
    QStringList *projectNameList() { return &m_projectNames; }

    int forceRemoveItem(QString name) override;
    bool forceSetValue(QString primaryKey, SettingsMap innerMap) override;
    void forceClearMap(bool notify) override;
    void forceSetMap(SettingsMapMap &newMap) override;
    using SetupMapMapItem::forceRemoveItem;
    using SetupMapMapItem::forceSetValue;
    using SetupMapMapItem::removeItem;

signals:
    void defaultProjectRemoved(QString name);

public slots:
    void setToDefault() override;
    bool setValue(SettingsMapMap value) override;
    bool setValue(QString primaryKey, SettingsMap value) override;
    bool setValue(QString primaryKey, SettingsStringMap value) override;
    bool setValue(QString primaryKey, QString secondKey, QVariant newValue) override;
    bool setValue(QString primaryKey, QString secondKey, QString newValue) override;
    int removeItem(QString name) override;

private:
    bool acceptsNewKey(const QString &name) const;
    void createProjectFolder(const QString &name);
    void deleteProjectFolder(const QString &name);
    void updateProjectNameList();

    QStringList m_allowedTypes;
    SetupStringValidator *m_typeValidator = nullptr;
    QStringList m_projectNames;
};

#endif
