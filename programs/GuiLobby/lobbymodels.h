#ifndef LOBBYMODELS_H
#define LOBBYMODELS_H

#include <QDBusConnection>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

class SetupMapMapItemInterface;

// The list models of the home screen's project, label-list, test-profile and workflow pages,
// built from the system process's settings through the adapter's proxies. Every builder first
// deletes the row objects it is handed, then creates new ones with the given parent; the
// caller owns them.
namespace LobbyModels {

// Deletes every object of the list and empties it.
void clearRows(QList<QObject *> &rows);
void clearRows(QMap<int, QObject *> &rows);

// One MapDataModelItem (projectName, projectDescription, projectType, isActiveProject) and one
// selection ModelItem per key of /PROJ_LIST, in the list's key order.
void buildProjectModels(SetupMapMapItemInterface *projectList, const QString &activeProject, QObject *parent,
                        QList<QObject *> &rows, QList<QObject *> &selection);

// One MapDataModelItem (labelListName, value, isActiveLabelList) and one selection ModelItem
// per key of /LBL_LISTS_PROJ.
void buildLabelListModels(SetupMapMapItemInterface *labelLists, const QString &activeLabelList, QObject *parent,
                          QList<QObject *> &rows, QList<QObject *> &selection);

// One MapDataModelItem (testProfileName, testProfileDescription, isActiveTestProfile) per key
// of /TEST_PRF_LIST.
void buildTestProfileModel(SetupMapMapItemInterface *profiles, const QString &activeProfile, QObject *parent,
                           QList<QObject *> &rows);

// The first cable set (in name order) of a project's cable sets (name -> JSON settings) whose
// "labelList" names the label list; empty when none does.
QString cableSetOfLabelList(const QMap<QString, QString> &cableSets, const QString &labelList);

// Calls the map's bus method removeItem with one or two keys; the number of removed entries,
// 0 when the call fails.
int removeEntry(SetupMapMapItemInterface *map, const QString &primaryKey, const QString &secondaryKey = QString());

// ----- workflow list

using AppNameLookup = std::function<QString(const QString &)>;

// The row of one label from its labelDetailMap JSON text: name, testCompletion, testResult and
// the tests (appId, name, testId, testCompletion, testResult) in appIds and testIds order.
QVariantMap workflowRow(const QString &label, const QString &labelDetailJson, const AppNameLookup &appName);

// Rebuilds the rows of every label of /LBL_LIST_PROJ under its "index" (a later label with an
// equal index replaces the earlier one). Where the same labels keep the same places, the row
// objects stay and take their new data; true when the rows were made anew.
bool buildWorkflowModel(SetupMapMapItemInterface *labelList, SetupMapMapItemInterface *evaluation,
                        const AppNameLookup &appName, QObject *parent, QMap<int, QObject *> &rows);

// Hands one label's new row to the row object stored under its index; false when there is none.
bool refreshWorkflowRow(SetupMapMapItemInterface *labelList, SetupMapMapItemInterface *evaluation,
                        const AppNameLookup &appName, const QString &label, const QMap<int, QObject *> &rows);

// Percentages of passed and failed labels: the completions of the labels with the result
// "PASS" (or "FAIL") summed, divided by the number of labels and rounded up. Both are 0 for no
// labels.
void workflowPercentages(const QMap<int, QObject *> &rows, int *failed, int *passed);

// ":TEST:CFG:FTCH" to the application's process object; true when it took the configuration.
bool fetchTestConfiguration(const QString &appId, const QDBusConnection &bus);
// Why the application does not take the active project's test configuration of it (its own
// words); empty when it takes it or does not say.
QString testConfigurationRefusal(const QString &appId, const QDBusConnection &bus);

// ----- export, picture import and preferences

// Code texts of the picture-import error and state indexes ("" for unknown indexes).
QString importErrorCode(int index);
QString importStateCode(int index);

// The home screen's defaults of the screenshot preferences.
QVariantMap guiPreferenceDefaults();

// Every entry of the current-task information with its value as text.
QVariantMap taskInfoTexts(const QVariantMap &info);

} // namespace LobbyModels

#endif
