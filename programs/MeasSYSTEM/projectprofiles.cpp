// Test profiles and the test-configuration views of the three interfaces.
#include "projectmanagement.h"

#include "jsonformatter.h"
#include "setupstring.h"

#include <QDebug>

namespace {
const QString description = QStringLiteral("description");
} // namespace

void ProjectManagement::syncTestProfileName(QString interface)
{
    qDebug() << "(DEV)" << "void ProjectManagement::syncTestProfileName(QString)" << ":" << interface;
    const SettingsMap cableSet = activeCableSet(projectOf(interface));
    (isProject(interface) ? m_testProfileNameProject : m_testProfileNameProjectEdit)
        ->forceSetValue(cableSet.value(QStringLiteral("testProfile")).toString());
}

void ProjectManagement::syncTestConfigList(QString interface)
{
    const char *sig = "void ProjectManagement::syncTestConfigList(QString)";
    qDebug() << "(DEV)" << sig << ":" << interface;
    QString profile;
    SetupMapMapItem *view = m_testConfigListProfileEdit;
    if (interface == QLatin1String("project")) {
        profile = m_testProfileNameProject->getValue();
        view = m_testConfigListProject;
    } else if (interface == QLatin1String("editProject")) {
        profile = m_testProfileNameProjectEdit->getValue();
        view = m_testConfigListProjectEdit;
    } else if (interface == QLatin1String("editProfile")) {
        profile = m_testProfileEditName->getValue();
    }
    const SettingsMap configs = m_testProfileList->getValue(profile);
    view->forceClearMap(configs.isEmpty());
    SettingsMapMap whole;
    for (auto it = configs.constBegin(); it != configs.constEnd(); ++it) {
        if (it.key() == description)
            continue;
        qDebug() << "(DEV)" << sig << ":" << "parsing Test Config:\n" << it.value().toString();
        whole.insert(it.key(), JsonFormatter::getSettingsMap(it.value().toString()));
    }
    view->setValue(whole);
}

void ProjectManagement::testProfileListChanged(QString primaryKey, QString secondaryKey, QVariant newValue, bool removed)
{
    qDebug() << "(DEV)" << "void ProjectManagement::testProfileListChanged(QString, QString, QVariant, bool)" << ":"
             << primaryKey << secondaryKey << removed;
    if (secondaryKey == description)
        return;
    if (primaryKey.isEmpty() && secondaryKey.isEmpty()) {
        syncTestConfigList(QStringLiteral("project"));
        syncTestConfigList(QStringLiteral("editProject"));
        syncTestConfigList(QStringLiteral("editProfile"));
        return;
    }
    QList<QPair<QString, SetupMapMapItem *>> views;
    if (primaryKey == m_testProfileNameProject->getValue())
        views << qMakePair(QStringLiteral("project"), m_testConfigListProject);
    if (primaryKey == m_testProfileNameProjectEdit->getValue())
        views << qMakePair(QStringLiteral("editProject"), m_testConfigListProjectEdit);
    if (primaryKey == m_testProfileEditName->getValue())
        views << qMakePair(QStringLiteral("editProfile"), m_testConfigListProfileEdit);
    for (const auto &view : qAsConst(views)) {
        if (!secondaryKey.isEmpty() && removed)
            view.second->removeItem(secondaryKey);
        else if (!secondaryKey.isEmpty())
            view.second->setValue(secondaryKey, JsonFormatter::getSettingsMap(newValue.toString()));
        else if (removed)
            view.second->forceClearMap(true);
        else
            syncTestConfigList(view.first);
    }
}

void ProjectManagement::testProfileNameProjectChanged()
{
    syncTestConfigList(QStringLiteral("project"));
}

void ProjectManagement::testProfileNameProjectEditChanged()
{
    syncTestConfigList(QStringLiteral("editProject"));
}

void ProjectManagement::testProfileEditNameChanged()
{
    syncTestConfigList(QStringLiteral("editProfile"));
}

void ProjectManagement::writeTestConfigViewBack(const QString &profile, SetupMapMapItem *view, const QString &primaryKey,
                                                const QString &secondaryKey)
{
    auto write = [&](const QString &config) {
        m_testProfileList->setValue(profile, config, JsonFormatter::getJson(view->getValue(config)));
    };
    if (primaryKey.isEmpty() && secondaryKey.isEmpty()) {
        for (const QString &config : view->getAllKeys())
            write(config);
    } else if (secondaryKey.isEmpty() && !view->isKeyAvailable(primaryKey)) {
        m_testProfileList->removeItem(profile, primaryKey);
    } else {
        write(primaryKey);
    }
}

void ProjectManagement::interfaceWriteTestConfigListProject(QString primaryKey, QString secondaryKey, QVariant, bool)
{
    writeTestConfigViewBack(m_testProfileNameProject->getValue(), m_testConfigListProject, primaryKey, secondaryKey);
}

void ProjectManagement::interfaceWriteTestConfigListProjectEdit(QString primaryKey, QString secondaryKey, QVariant, bool)
{
    writeTestConfigViewBack(m_testProfileNameProjectEdit->getValue(), m_testConfigListProjectEdit, primaryKey,
                            secondaryKey);
}

void ProjectManagement::interfaceWriteTestConfigListProfileEdit(QString primaryKey, QString secondaryKey, QVariant, bool)
{
    writeTestConfigViewBack(m_testProfileEditName->getValue(), m_testConfigListProfileEdit, primaryKey, secondaryKey);
}
