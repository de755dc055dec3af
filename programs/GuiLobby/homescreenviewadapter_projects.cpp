// Projects of the home screen: the project list and selection models and the project commands.
#include "homescreenviewadapter.h"

#include "lobbymodels.h"
#include "remotecommandinterface.h"
#include "setupstringinterface.h"

// Rebuilds the project list and the project selection list from /PROJ_LIST.
void HomeScreenViewAdapter::updateProjectListModel()
{
    LobbyModels::buildProjectModels(m_projList, activeProjectName(), this, m_projectList, m_projectSelection);
    emit projectListModelChanged();
    emit projectSelectionModelChanged();
}

void HomeScreenViewAdapter::onSetupSystemProjListChanged()
{
    updateProjectListModel();
}

void HomeScreenViewAdapter::onSetupSystemProjNameChanged()
{
    updateProjectListModel();
    emit activeProjectNameChanged();
}

void HomeScreenViewAdapter::activateProject(QString projectName)
{
    m_projNameOwn->setValue(projectName);
}

bool HomeScreenViewAdapter::addProject(QString projectName)
{
    bool ok = false;
    remoteCommandInterfaceSystem()->executeCommand(QStringLiteral(":PROJ:CREA"), {projectName}, &ok);
    return ok;
}

bool HomeScreenViewAdapter::removeProject(QString projectName)
{
    bool ok = false;
    remoteCommandInterfaceSystem()->executeCommand(QStringLiteral(":PROJ:DEL"), {projectName}, &ok);
    return ok;
}

bool HomeScreenViewAdapter::copyProject(QString sourceProjectName, QString destinationProjectName)
{
    bool ok = false;
    remoteCommandInterfaceSystem()->executeCommand(QStringLiteral(":PROJ:COPY"),
                                                   {sourceProjectName, destinationProjectName}, &ok);
    return ok;
}
