// Projects of the home screen: the project list and selection models and the project commands.
#include "homescreenviewadapter.h"

// Rebuilds the project list and the project selection list from /PROJ_LIST.
void HomeScreenViewAdapter::updateProjectListModel()
{
}

void HomeScreenViewAdapter::onSetupSystemProjListChanged()
{
}

void HomeScreenViewAdapter::onSetupSystemProjNameChanged()
{
}

void HomeScreenViewAdapter::activateProject(QString projectName)
{
    Q_UNUSED(projectName)
}

void HomeScreenViewAdapter::addProject(QString projectName)
{
    Q_UNUSED(projectName)
}

bool HomeScreenViewAdapter::removeProject(QString projectName)
{
    Q_UNUSED(projectName)
    return false;
}

void HomeScreenViewAdapter::copyProject(QString sourceProjectName, QString destinationProjectName)
{
    Q_UNUSED(sourceProjectName)
    Q_UNUSED(destinationProjectName)
}
