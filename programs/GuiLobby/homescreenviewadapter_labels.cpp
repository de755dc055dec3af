// Label lists, cable sets and test profiles of the home screen.
#include "homescreenviewadapter.h"

#include "lobbymodels.h"
#include "setupmapmapiteminterface.h"
#include "setupstringinterface.h"

void HomeScreenViewAdapter::updateLabelListModel()
{
    LobbyModels::buildLabelListModels(m_lblListsProj, m_lblListNameProj->getValue(), this, m_labelListList,
                                      m_labelListSelection);
    emit labelListListModelChanged();
    emit labelListSelectionModelChanged();
}

void HomeScreenViewAdapter::updateTestProfileListModel()
{
    LobbyModels::buildTestProfileModel(m_testPrfListNotify, m_testPrfNameProj->getValue(), this, m_testProfileList);
    emit testProfileListModelChanged();
}

void HomeScreenViewAdapter::onSetupSystemLblListsProjChanged()
{
    updateLabelListModel();
}

void HomeScreenViewAdapter::onSetupSystemLblListNameProjChanged()
{
    updateLabelListModel();
    emit activeLabelListNameChanged();
}

// Chooses the label list through the first cable set of the active project that names it; the
// system process then derives the active label list from the project's cable set.
void HomeScreenViewAdapter::setActiveLabelListName(const QString &name)
{
    const QString project = activeProjectName();
    if (project.isEmpty())
        return;
    const QString cableSet = LobbyModels::cableSetOfLabelList(m_cblSetLists->getStringMap(project), name);
    if (!cableSet.isEmpty())
        m_projList->setValue(project, QStringLiteral("cableSet"), QVariant(cableSet));
}

bool HomeScreenViewAdapter::removeCableSet(QString projectName, QString cableSetName)
{
    return LobbyModels::removeEntry(m_cblSetLists, projectName, cableSetName) != 0;
}

bool HomeScreenViewAdapter::deleteTestProfile(QString testProfileName)
{
    return LobbyModels::removeEntry(m_testPrfListWrite, testProfileName) > 0;
}
