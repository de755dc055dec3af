// Label lists, cable sets and test profiles of the home screen.
#include "homescreenviewadapter.h"

void HomeScreenViewAdapter::updateLabelListModel()
{
}

void HomeScreenViewAdapter::updateTestProfileListModel()
{
}

void HomeScreenViewAdapter::onSetupSystemLblListsProjChanged()
{
}

void HomeScreenViewAdapter::onSetupSystemLblListNameProjChanged()
{
    emit activeLabelListNameChanged();
}

// Chooses the label list through the cable set of the same name.
void HomeScreenViewAdapter::setActiveLabelListName(const QString &name)
{
    Q_UNUSED(name)
}

bool HomeScreenViewAdapter::removeCableSet(QString projectName, QString cableSetName)
{
    Q_UNUSED(projectName)
    Q_UNUSED(cableSetName)
    return false;
}

bool HomeScreenViewAdapter::deleteTestProfile(QString testProfileName)
{
    Q_UNUSED(testProfileName)
    return false;
}
