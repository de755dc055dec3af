#include "projectmapmap.h"

#include "instrroot.h"
#include "meassystem_p.h"
#include "remotecommandparser.h"
#include "setupstringvalidator.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace {
const QString defaultName = QStringLiteral("default");
} // namespace

ProjectMapMap::ProjectMapMap()
    : SetupMapMapItem(QStringLiteral("/PROJ_LIST"), true, true)
    , m_allowedTypes{QStringLiteral("TEST_TOOL"), QStringLiteral("WORKFLOW")}
{
    SettingsMapMap defaults;
    defaults.insert(defaultName, defaultProjectDetails());
    defaultMap = defaults;
    value = defaults;
    m_typeValidator = new SetupStringValidator(SetupStringValidator::VALIDATE_IN_LIST);
    m_typeValidator->stringList = &m_allowedTypes;
    setValidator(QStringLiteral("type"),
                 QList<QVariant>{QStringLiteral("String"), QVariant::fromValue(static_cast<void *>(m_typeValidator))});
}

ProjectMapMap::~ProjectMapMap()
{
    validators.clear();
    delete m_typeValidator;
}

SettingsMap ProjectMapMap::defaultProjectDetails()
{
    return SettingsMap{{QStringLiteral("type"), QStringLiteral("TEST_TOOL")},
                       {QStringLiteral("idIndex"), 1},
                       {QStringLiteral("idPrefix"), QStringLiteral("FiberID")},
                       {QStringLiteral("autoInc"), false},
                       {QStringLiteral("cableSet"), QString()},
                       {QStringLiteral("description"), QString()}};
}

QString ProjectMapMap::storageRoot()
{
    return QDir(InstrumentRoot::path(QString::fromLatin1(MeasSystemPrivate::storageRoot))).absolutePath();
}

QString ProjectMapMap::projectFolder(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/'))
        || name.contains(QChar(0)))
        return QString();
    const QString root = storageRoot();
    const QString folder = QDir::cleanPath(root + QLatin1Char('/') + name);
    if (QFileInfo(folder).absolutePath() != root)
        return QString();
    // A link in place of a project folder must not lead the removal elsewhere.
    const QFileInfo info(folder);
    if (info.exists() && info.isSymLink())
        return QString();
    return folder;
}

// ---------------------------------------------------------------------------------------------
// Project operations

void ProjectMapMap::createProject(QString name)
{
    setValue(name, defaultProjectDetails());
}

void ProjectMapMap::copyProject(QString source, QString target)
{
    qDebug() << "ProjectMapMap::copyProject : source " << source << " target " << target;
    setValue(target, getValue(source));
}

void ProjectMapMap::checkDefaultProjectExists()
{
    qDebug() << "(DEV)" << "void ProjectMapMap::checkDefaultProjectExists()" << ":" << "checkDefaultProjectExists()";
    if (!isKeyAvailable(defaultName))
        setValue(defaultName, defaultProjectDetails());
}

bool ProjectMapMap::acceptsNewKey(const QString &name) const
{
    if (value.contains(name))
        return true;
    if (RemoteCommandParser::evaluateFileName(name) && !projectFolder(name).isEmpty())
        return true;
    qDebug() << "(WRN) ProjectMapMap: refused project name" << name << "(not a valid folder name)";
    return false;
}

// ---------------------------------------------------------------------------------------------
// Writing operations: the base write, then the folder synchronisation

void ProjectMapMap::setToDefault()
{
    SetupMapMapItem::setToDefault();
    syncStorageFolders();
}

bool ProjectMapMap::setValue(SettingsMapMap newMap)
{
    for (auto it = newMap.constBegin(); it != newMap.constEnd(); ++it)
        if (!acceptsNewKey(it.key()))
            return false;
    if (!SetupMapMapItem::setValue(newMap))
        return false;
    syncStorageFolders();
    return true;
}

bool ProjectMapMap::setValue(QString primaryKey, SettingsMap inner)
{
    if (!acceptsNewKey(primaryKey) || !SetupMapMapItem::setValue(primaryKey, inner))
        return false;
    syncStorageFolders();
    return true;
}

bool ProjectMapMap::setValue(QString primaryKey, SettingsStringMap texts)
{
    SettingsMap inner;
    for (auto it = texts.constBegin(); it != texts.constEnd(); ++it)
        inner.insert(it.key(), QVariant(it.value()));
    return setValue(primaryKey, inner);
}

bool ProjectMapMap::setValue(QString primaryKey, QString secondKey, QVariant newValue)
{
    if (!acceptsNewKey(primaryKey) || !SetupMapMapItem::setValue(primaryKey, secondKey, newValue))
        return false;
    syncStorageFolders();
    return true;
}

bool ProjectMapMap::setValue(QString primaryKey, QString secondKey, QString newValue)
{
    return setValue(primaryKey, secondKey, QVariant(newValue));
}

bool ProjectMapMap::forceSetValue(QString primaryKey, SettingsMap inner)
{
    if (!acceptsNewKey(primaryKey) || !SetupMapMapItem::forceSetValue(primaryKey, inner))
        return false;
    syncStorageFolders();
    return true;
}

void ProjectMapMap::forceClearMap(bool)
{
    SetupMapMapItem::forceClearMap(true);
    syncStorageFolders();
}

void ProjectMapMap::forceSetMap(SettingsMapMap &newMap)
{
    SetupMapMapItem::forceSetMap(newMap);
    syncStorageFolders();
}

// ---------------------------------------------------------------------------------------------
// Removal

int ProjectMapMap::removeItem(QString name)
{
    qDebug() << "ProjectMapMap::removeItem()";
    if (!changeable)
        return 0;
    const int removed = forceRemoveItem(name);
    if (removed)
        qDebug() << "ProjectMapMap::removeItem() removeItem done";
    return removed;
}

int ProjectMapMap::forceRemoveItem(QString name)
{
    const int removed = SetupMapMapItem::forceRemoveItem(name);
    if (!removed)
        return 0;
    deleteProjectFolder(name);
    if (name == defaultName) {
        setValue(name, defaultProjectDetails());
        emit defaultProjectRemoved(defaultName);
    }
    syncStorageFolders();
    return removed;
}

// ---------------------------------------------------------------------------------------------
// Folders

void ProjectMapMap::syncStorageFolders()
{
    qDebug() << "(DEV)" << "void ProjectMapMap::syncStorageFolders()" << ":";
    const QString root = storageRoot();
    const QStringList folders =
        QDir(root).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Unsorted);
    const QStringList keys = getAllKeys();
    SettingsMapMap map = value;
    bool added = false;
    for (const QString &folder : folders) {
        if (keys.contains(folder))
            continue;
        // One folder that cannot be a project must not keep the others from becoming projects.
        if (!acceptsNewKey(folder)) {
            qDebug() << "(WRN) ProjectMapMap: folder is no project, left out:"
                     << QString::fromLatin1(folder.toUtf8().toPercentEncoding(" "));
            continue;
        }
        qDebug() << "Create non existant project for folder: " << folder;
        map.insert(folder, defaultProjectDetails());
        added = true;
    }
    if (added)
        setValue(map);
    for (const QString &key : keys) {
        if (folders.contains(key))
            continue;
        qDebug() << "Create non existant folder for project: " << key;
        createProjectFolder(key);
    }
    updateProjectNameList();
}

void ProjectMapMap::createProjectFolder(const QString &name)
{
    const QString folder = projectFolder(name);
    if (folder.isEmpty()) {
        qDebug() << "(WRN) ProjectMapMap::createProjectFolder(): no folder for" << name;
        return;
    }
    if (!QFileInfo(folder).isDir())
        QDir(storageRoot()).mkpath(name);
}

void ProjectMapMap::deleteProjectFolder(const QString &name)
{
    const QString folder = projectFolder(name);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        qDebug() << "(WRN) ProjectMapMap::deleteProjectFolder(): no folder for" << name;
        return;
    }
    QDir dir(folder);
    for (const QString &file : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        dir.remove(file);
    QDir(storageRoot()).rmdir(name);
}

void ProjectMapMap::updateProjectNameList()
{
    m_projectNames = getAllKeys();
}
