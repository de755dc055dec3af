// Label lists of a project, the active label list and the current label.
#include "projectmanagement.h"

#include "jsonformatter.h"
#include "setupstring.h"

#include <QDebug>

namespace {
const QString stars34(34, QLatin1Char('*'));
const QString labelStars35(35, QLatin1Char('*'));
} // namespace

void ProjectManagement::syncLabelLists(QString interface)
{
    qDebug() << "(DEV)" << "void ProjectManagement::syncLabelLists(QString)" << ":" << interface;
    const QString project = projectOf(interface);
    SetupMapMapItem *view = isProject(interface) ? m_labelListsProject : m_labelListsProjectEdit;
    if (!m_labelLists->isKeyAvailable(project)) {
        view->forceClearMap(true);
        return;
    }
    const SettingsMap lists = m_labelLists->getValue(project);
    view->forceClearMap(lists.isEmpty());
    for (auto it = lists.constBegin(); it != lists.constEnd(); ++it)
        view->setValue(it.key(), JsonFormatter::getSettingsMap(it.value().toString()));
}

void ProjectManagement::labelListsChanged(QString primaryKey, QString secondaryKey, QVariant newValue, bool removed)
{
    qDebug() << "(DEV)" << "void ProjectManagement::labelListsChanged(QString, QString, QVariant, bool)" << ":"
             << primaryKey << secondaryKey << removed;
    if (primaryKey.isEmpty() && secondaryKey.isEmpty()) {
        syncLabelLists(QStringLiteral("project"));
        syncLabelLists(QStringLiteral("editProject"));
        return;
    }
    QList<QPair<QString, SetupMapMapItem *>> views;
    if (primaryKey == m_projectName->getValue())
        views << qMakePair(QStringLiteral("project"), m_labelListsProject);
    if (primaryKey == m_projectEditName->getValue())
        views << qMakePair(QStringLiteral("editProject"), m_labelListsProjectEdit);
    for (const auto &view : qAsConst(views)) {
        if (!secondaryKey.isEmpty() && removed)
            view.second->removeItem(secondaryKey);
        else if (!secondaryKey.isEmpty())
            view.second->setValue(secondaryKey, JsonFormatter::getSettingsMap(newValue.toString()));
        else if (removed)
            view.second->forceClearMap(true);
        else
            syncLabelLists(view.first);
    }
}

void ProjectManagement::syncLabelList(QString interface)
{
    qDebug() << "(DEV)" << "void ProjectManagement::syncLabelList(QString)" << ":" << interface;
    const bool project = isProject(interface);
    const QString name = (project ? m_labelListNameProject : m_labelListNameProjectEdit)->getValue();
    const SettingsMap labels = (project ? m_labelListsProject : m_labelListsProjectEdit)->getValue(name);
    SettingsMapMap whole;
    for (auto it = labels.constBegin(); it != labels.constEnd(); ++it)
        whole.insert(it.key(), SettingsMap{{QStringLiteral("index"), it.value().toInt()}});
    (project ? m_labelListProject : m_labelListProjectEdit)->setValue(whole);
}

namespace {
// The active label list of a view follows one partial change of its label-list view.
void patchLabelList(ProjectManagement *pm, const QString &interface, SetupMapMapItem *list, const QString &name,
                    const QString &primaryKey, const QString &secondaryKey, const QVariant &newValue, bool removed)
{
    if (primaryKey.isEmpty() && secondaryKey.isEmpty()) {
        pm->syncLabelList(interface);
        return;
    }
    if (primaryKey != name)
        return;
    if (!secondaryKey.isEmpty() && removed)
        list->removeItem(secondaryKey);
    else if (!secondaryKey.isEmpty())
        list->setValue(secondaryKey, QStringLiteral("index"), newValue);
    else if (removed)
        list->forceClearMap(true);
    else
        pm->syncLabelList(interface);
}
} // namespace

void ProjectManagement::labelListsProjectChanged(QString primaryKey, QString secondaryKey, QVariant newValue, bool removed)
{
    patchLabelList(this, QStringLiteral("project"), m_labelListProject, m_labelListNameProject->getValue(), primaryKey,
                   secondaryKey, newValue, removed);
}

void ProjectManagement::labelListsProjectEditChanged(QString primaryKey, QString secondaryKey, QVariant newValue,
                                                     bool removed)
{
    patchLabelList(this, QStringLiteral("editProject"), m_labelListProjectEdit, m_labelListNameProjectEdit->getValue(),
                   primaryKey, secondaryKey, newValue, removed);
}

void ProjectManagement::labelListNameProjectChanged()
{
    syncLabelList(QStringLiteral("project"));
}

void ProjectManagement::labelListNameProjectEditChanged()
{
    syncLabelList(QStringLiteral("editProject"));
}

void ProjectManagement::syncLabelListName(QString interface)
{
    qDebug() << "(DEV)" << "void ProjectManagement::syncLabelListName(QString)" << ":" << interface;
    const SettingsMap cableSet = activeCableSet(projectOf(interface));
    (isProject(interface) ? m_labelListNameProject : m_labelListNameProjectEdit)
        ->forceSetValue(cableSet.value(QStringLiteral("labelList")).toString());
}

void ProjectManagement::syncLabel(QString interface)
{
    const char *sig = "void ProjectManagement::syncLabel(QString)";
    const QString project = projectOf(interface);
    const QString cableSetName = activeCableSetName(project);
    SettingsMap cableSet = activeCableSet(project);
    QString label = cableSet.value(QStringLiteral("label")).toString();
    const QString listName = cableSet.value(QStringLiteral("labelList")).toString();
    if (label.isEmpty() && !cableSetName.isEmpty() && cableSetExists(project, cableSetName)) {
        qDebug() << "(DEV)" << sig << ":" << "Fix empty label in existing cableSet with labelList, cableSetName: "
                 << cableSetName;
        const SettingsMap list = JsonFormatter::getSettingsMap(m_labelLists->getValue(project, listName).toString());
        // The last label in text order.
        label = list.isEmpty() ? QString() : list.lastKey();
        cableSet.insert(QStringLiteral("label"), label);
        m_cableSetLists->setValue(project, cableSetName, JsonFormatter::getJson(cableSet));
    }
    m_labelProject->forceSetValue(label);
}

void ProjectManagement::interfaceWriteLabelProject()
{
    qDebug().noquote() << stars34;
    qDebug() << "ProjectManagement::interfaceWriteLabelProject() m_labelProject->getValue() " << m_labelProject->getValue();
    qDebug().noquote() << stars34;
    const QString project = m_projectName->getValue();
    const QString cableSetName = activeCableSetName(project);
    if (cableSetName.isEmpty()) {
        qDebug() << "(DEV)" << "void ProjectManagement::interfaceWriteLabelProject()" << ":"
                 << "The cableSetName is empty therefor we don't write back in order to avoid the creation of an invalid cableSet";
        return;
    }
    // A removed cable set stays removed: writing the label back would bring it back empty.
    if (!cableSetExists(project, cableSetName)) {
        qDebug() << "(DEV)" << "void ProjectManagement::interfaceWriteLabelProject()" << ":"
                 << "The cableSet is gone, no write back:" << cableSetName;
        return;
    }
    SettingsMap cableSet = activeCableSet(project);
    cableSet.insert(QStringLiteral("label"), m_labelProject->getValue());
    m_cableSetLists->setValue(project, cableSetName, JsonFormatter::getJson(cableSet));
}

bool ProjectManagement::cableSetExists(const QString &project, const QString &cableSetName) const
{
    return m_cableSetLists->getAllKeys(project).contains(cableSetName);
}

void ProjectManagement::writeLabelListBack(const QString &project, const QString &listName, SetupMapMapItem *list)
{
    SettingsMap labels;
    const SettingsMapMap all = list->getValue();
    for (auto it = all.constBegin(); it != all.constEnd(); ++it)
        labels.insert(it.key(), it.value().value(QStringLiteral("index")));
    if (list == m_labelListProject)
        qDebug() << "labelListMap: " << labels;
    m_labelLists->setValue(project, listName, JsonFormatter::getJson(labels));
}

void ProjectManagement::interfaceWriteLabelListProject()
{
    qDebug().noquote() << labelStars35;
    qDebug().noquote() << "ProjectManagement::interfaceWriteLabelListProject()";
    qDebug().noquote() << labelStars35;
    writeLabelListBack(m_projectName->getValue(), m_labelListNameProject->getValue(), m_labelListProject);
}

void ProjectManagement::interfaceWriteLabelListProjectEdit()
{
    writeLabelListBack(m_projectEditName->getValue(), m_labelListNameProjectEdit->getValue(), m_labelListProjectEdit);
}

// A label-list view goes back as label-to-index objects, the form every reader of /LBL_LISTS
// parses (a bare array of label names would read back as an empty list).
void ProjectManagement::writeLabelListsViewBack(const QString &project, SetupMapMapItem *view, const QString &primaryKey,
                                                const QString &secondaryKey)
{
    auto write = [&](const QString &list) {
        m_labelLists->setValue(project, list, JsonFormatter::getJson(view->getValue(list)));
    };
    if (primaryKey.isEmpty() && secondaryKey.isEmpty()) {
        for (const QString &list : view->getAllKeys())
            write(list);
    } else if (secondaryKey.isEmpty() && !view->isKeyAvailable(primaryKey)) {
        m_labelLists->removeItem(project, primaryKey);
    } else {
        write(primaryKey);
    }
}

void ProjectManagement::interfaceWriteLabelListsProject(QString primaryKey, QString secondaryKey, QVariant, bool)
{
    qDebug().noquote() << labelStars35;
    qDebug().noquote() << "ProjectManagement::interfaceWriteLabelListsProject()";
    qDebug().noquote() << labelStars35;
    writeLabelListsViewBack(m_projectName->getValue(), m_labelListsProject, primaryKey, secondaryKey);
}

void ProjectManagement::interfaceWriteLabelListsProjectEdit(QString primaryKey, QString secondaryKey, QVariant, bool)
{
    writeLabelListsViewBack(m_projectEditName->getValue(), m_labelListsProjectEdit, primaryKey, secondaryKey);
}
