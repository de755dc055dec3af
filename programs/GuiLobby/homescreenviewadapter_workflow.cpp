// The workflow list of the home screen: one row per label of the active label list, the
// pass and fail percentages, and loading the active test configuration.
#include "homescreenviewadapter.h"

#include "dbusconnector.h"
#include "lobbymodels.h"

ListModel HomeScreenViewAdapter::workflowListModel() const
{
    return m_workflowItems.values();
}

namespace {
LobbyModels::AppNameLookup appNames(HomeScreenViewAdapter *adapter)
{
    return [adapter](const QString &appId) { return adapter->getAppName(appId); };
}
} // namespace

void HomeScreenViewAdapter::updateWorkflowListModel()
{
    if (LobbyModels::buildWorkflowModel(m_lblListProj, m_lblListProjEval, appNames(this), this, m_workflowItems))
        emit workflowListModelChanged();
}

void HomeScreenViewAdapter::updateWorkflowListItem(const QString &label)
{
    LobbyModels::refreshWorkflowRow(m_lblListProj, m_lblListProjEval, appNames(this), label, m_workflowItems);
}

// An empty list shows an empty bar (0 and 0), not the figures of the list before.
void HomeScreenViewAdapter::updateWorkflowListPercentages()
{
    LobbyModels::workflowPercentages(m_workflowItems, &m_workflowPercentageFailed, &m_workflowPercentagePassed);
    emit workflowListPercentageLabelsFailedChanged();
    emit workflowListPercentageLabelsPassedChanged();
}

void HomeScreenViewAdapter::onSetupSystemLblListProjChanged()
{
    updateWorkflowListModel();
    updateWorkflowListPercentages();
}

void HomeScreenViewAdapter::onSetupSystemLblListProjEvalChangedPart(QString primaryKey, QString secondaryKey,
                                                                    QVariant value, bool deleted)
{
    Q_UNUSED(secondaryKey)
    Q_UNUSED(value)
    if (!primaryKey.isEmpty() && !deleted)
        updateWorkflowListItem(primaryKey);
    else
        updateWorkflowListModel();
    updateWorkflowListPercentages();
}

void HomeScreenViewAdapter::onSetupSystemTestCfgListProjChanged()
{
    updateWorkflowListModel();
}

bool HomeScreenViewAdapter::loadActiveTestConfiguration(QString appId)
{
    return LobbyModels::fetchTestConfiguration(appId, DBusConnector::getInstance()->getDBusConnection());
}

QString HomeScreenViewAdapter::testConfigurationRefusal(QString appId)
{
    return LobbyModels::testConfigurationRefusal(appId, DBusConnector::getInstance()->getDBusConnection());
}
