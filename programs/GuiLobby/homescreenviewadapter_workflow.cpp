// The workflow list of the home screen: one row per label of the active label list, the
// pass and fail percentages, and loading the active test configuration.
#include "homescreenviewadapter.h"

#include "mapdatamodelitem.h"

ListModel HomeScreenViewAdapter::workflowListModel() const
{
    ListModel list;
    for (MapDataModelItem *item : m_workflowItems)
        list.append(item);
    return list;
}

void HomeScreenViewAdapter::updateWorkflowListModel()
{
}

void HomeScreenViewAdapter::updateWorkflowListItem(const QString &label)
{
    Q_UNUSED(label)
}

void HomeScreenViewAdapter::updateWorkflowListPercentages()
{
}

void HomeScreenViewAdapter::onSetupSystemLblListProjChanged()
{
}

void HomeScreenViewAdapter::onSetupSystemLblListProjEvalChangedPart(QString primaryKey, QString secondaryKey,
                                                                    QVariant value, bool deleted)
{
    Q_UNUSED(primaryKey)
    Q_UNUSED(secondaryKey)
    Q_UNUSED(value)
    Q_UNUSED(deleted)
}

void HomeScreenViewAdapter::onSetupSystemTestCfgListProjChanged()
{
}

bool HomeScreenViewAdapter::loadActiveTestConfiguration(QString appId)
{
    Q_UNUSED(appId)
    return false;
}
