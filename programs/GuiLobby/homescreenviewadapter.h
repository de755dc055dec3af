#ifndef HOMESCREENVIEWADAPTER_H
#define HOMESCREENVIEWADAPTER_H

#include "qmltypes.h"
#include "viewadapter.h"

#include <QList>
#include <QMap>
#include <QVariantMap>

class MapDataModelItem;
class ProjectModel;
class SetupBoolInterface;
class SetupDevDataInterface;
class SetupEnumInterface;
class SetupIntInterface;
class SetupMapItemInterface;
class SetupMapMapItemInterface;
class SetupStringInterface;

// The home screen's binding object, published to QML as "viewAdapter": the instrument-wide
// settings of the system process (display, power-off intervals, language, wired network, device
// data, Wi-Fi list, export and picture-import state) and the models of projects, label lists,
// test profiles and workflow tasks. Every property reads its setting over the bus when QML asks;
// nothing is cached.
//
// The sources are split by topic: homescreenviewadapter.cpp (construction, settings, Wi-Fi list),
// homescreenviewadapter_projects.cpp (projects), homescreenviewadapter_workflow.cpp (workflow
// list), homescreenviewadapter_labels.cpp (label lists, cable sets, test profiles) and
// homescreenviewadapter_export.cpp (export, picture import, GUI preferences).
class HomeScreenViewAdapter : public ViewAdapter
{
    Q_OBJECT

    // Device settings
    Q_PROPERTY(int autoOffInterval READ autoOffInterval WRITE setAutoOffInterval NOTIFY autoOffIntervalChanged)
    Q_PROPERTY(int displayBrightness READ displayBrightness WRITE setDisplayBrightness NOTIFY displayBrightnessChanged)
    Q_PROPERTY(int displayOffInterval READ displayOffInterval WRITE setDisplayOffInterval NOTIFY displayOffIntervalChanged)
    Q_PROPERTY(int language READ language WRITE setLanguage NOTIFY languageChanged)
    // Wired network
    Q_PROPERTY(QString ethernetMacAdress READ ethernetMacAdress NOTIFY ethernetMacAdressChanged)
    Q_PROPERTY(QString ethernetMode READ ethernetMode WRITE setEthernetMode NOTIFY ethernetModeChanged)
    Q_PROPERTY(QString ethernetDynamicIpAddress READ ethernetDynamicIpAddress NOTIFY ethernetDynamicIpAddressChanged)
    Q_PROPERTY(QString ethernetDynamicGateway READ ethernetDynamicGateway NOTIFY ethernetDynamicGatewayChanged)
    Q_PROPERTY(QString ethernetDynamicNetMask READ ethernetDynamicNetMask NOTIFY ethernetDynamicNetMaskChanged)
    Q_PROPERTY(QString ethernetStaticIpAddress READ ethernetStaticIpAddress WRITE setEthernetStaticIpAddress NOTIFY ethernetStaticIpAddressChanged)
    Q_PROPERTY(QString ethernetStaticGateway READ ethernetStaticGateway WRITE setEthernetStaticGateway NOTIFY ethernetStaticGatewayChanged)
    Q_PROPERTY(QString ethernetStaticNetMask READ ethernetStaticNetMask WRITE setEthernetStaticNetMask NOTIFY ethernetStaticNetMaskChanged)
    // Device information
    Q_PROPERTY(QString instrumentCalibrationDate READ instrumentCalibrationDate NOTIFY instrumentCalibrationDateChanged)
    Q_PROPERTY(QString instrumentHardwareRevision READ instrumentHardwareRevision NOTIFY instrumentHardwareRevisionChanged)
    Q_PROPERTY(QString instrumentHardwareVersionNumber READ instrumentHardwareVersionNumber NOTIFY instrumentHardwareVersionNumberChanged)
    Q_PROPERTY(QString instrumentName READ instrumentName NOTIFY instrumentNameChanged)
    Q_PROPERTY(QString instrumentNumber READ instrumentNumber NOTIFY instrumentNumberChanged)
    Q_PROPERTY(QString instrumentSerialNumber READ instrumentSerialNumber NOTIFY instrumentSerialNumberChanged)
    Q_PROPERTY(QString instrumentSoftwareVersionNumber READ instrumentSoftwareVersionNumber NOTIFY instrumentSoftwareVersionNumberChanged)
    // Bluetooth pairing PIN (a setting of this instrument, see bluetoothPairingPin())
    Q_PROPERTY(QString bluetoothPairingPin READ bluetoothPairingPin CONSTANT)
    // The key of the instrument's own access-point and ad-hoc networks (see wifiOwnNetworkKey())
    Q_PROPERTY(QString wifiOwnNetworkKey READ wifiOwnNetworkKey NOTIFY wifiOwnNetworkKeyChanged)
    // Workflow task assignment
    Q_PROPERTY(QVariantMap plwkWrprTaskInfo READ plwkWrprTaskInfo NOTIFY plwkWrprTaskInfoChanged)
    // Models and selections
    Q_PROPERTY(ListModel labelListListModel READ labelListListModel NOTIFY labelListListModelChanged)
    Q_PROPERTY(ListModel labelListSelectionModel READ labelListSelectionModel NOTIFY labelListSelectionModelChanged)
    Q_PROPERTY(ListModel projectListModel READ projectListModel NOTIFY projectListModelChanged)
    Q_PROPERTY(ListModel projectSelectionModel READ projectSelectionModel NOTIFY projectSelectionModelChanged)
    Q_PROPERTY(ProjectModel *selectedProject READ selectedProject NOTIFY selectedProjectChanged)
    Q_PROPERTY(QString selectedProjectName READ selectedProjectName WRITE setSelectedProjectName NOTIFY selectedProjectNameChanged)
    // Export and inspection-picture import
    Q_PROPERTY(bool canImportInspectionResults READ canImportInspectionResults NOTIFY canImportInspectionResultsChanged)
    Q_PROPERTY(QString importingInspectionResultsFromAcmError READ importingInspectionResultsFromAcmError NOTIFY importingInspectionResultsFromAcmErrorChanged)
    Q_PROPERTY(QString importingInspectionResultsFromAcmState READ importingInspectionResultsFromAcmState NOTIFY importingInspectionResultsFromAcmStateChanged)
    Q_PROPERTY(bool isImportingInspectionResultsFromAcm READ isImportingInspectionResultsFromAcm NOTIFY isImportingInspectionResultsFromAcmChanged)
    Q_PROPERTY(bool isExportingStorageToUsb READ isExportingStorageToUsb NOTIFY isExportingStorageToUsbChanged)
    // Test profiles, Wi-Fi, label lists, workflow
    Q_PROPERTY(QString activeTestProfileName READ activeTestProfileName NOTIFY activeTestProfileNameChanged)
    Q_PROPERTY(ListModel testProfileListModel READ testProfileListModel NOTIFY testProfileListModelChanged)
    Q_PROPERTY(QString wifiMacAddress READ wifiMacAddress NOTIFY wifiMacAddressChanged)
    Q_PROPERTY(QList<QObject *> wifiNetworkListModel READ wifiNetworkListModel NOTIFY wifiNetworkListModelChanged)
    Q_PROPERTY(QString activeLabelListName READ activeLabelListName WRITE setActiveLabelListName NOTIFY activeLabelListNameChanged)
    Q_PROPERTY(QString activeTestId READ activeTestId WRITE setActiveTestId NOTIFY activeTestIdChanged)
    Q_PROPERTY(ListModel workflowListModel READ workflowListModel NOTIFY workflowListModelChanged)
    Q_PROPERTY(int workflowListPercentageLabelsFailed READ workflowListPercentageLabelsFailed NOTIFY workflowListPercentageLabelsFailedChanged)
    Q_PROPERTY(int workflowListPercentageLabelsPassed READ workflowListPercentageLabelsPassed NOTIFY workflowListPercentageLabelsPassedChanged)

public:
    // The pairing PIN when the instrument's settings name none.
    static const char *const DEFAULT_BLUETOOTH_PAIRING_PIN;

    explicit HomeScreenViewAdapter(const QString &serviceName);
    ~HomeScreenViewAdapter() override;

    int autoOffInterval() const;
    void setAutoOffInterval(int index);
    int displayBrightness() const;
    void setDisplayBrightness(int percent);
    int displayOffInterval() const;
    void setDisplayOffInterval(int index);
    int language() const;
    void setLanguage(int index);

    QString ethernetMacAdress() const;
    QString ethernetMode() const;
    void setEthernetMode(const QString &mode);
    QString ethernetDynamicIpAddress() const;
    QString ethernetDynamicGateway() const;
    QString ethernetDynamicNetMask() const;
    QString ethernetStaticIpAddress() const;
    void setEthernetStaticIpAddress(const QString &address);
    QString ethernetStaticGateway() const;
    void setEthernetStaticGateway(const QString &address);
    QString ethernetStaticNetMask() const;
    void setEthernetStaticNetMask(const QString &mask);

    QString instrumentCalibrationDate() const;
    QString instrumentHardwareRevision() const;
    QString instrumentHardwareVersionNumber() const;
    QString instrumentName() const;
    QString instrumentNumber() const;
    QString instrumentSerialNumber() const;
    QString instrumentSoftwareVersionNumber() const;
    QString bluetoothPairingPin() const;
    QString wifiOwnNetworkKey() const;

    QVariantMap plwkWrprTaskInfo() const;

    ListModel labelListListModel() const { return m_labelListList; }
    ListModel labelListSelectionModel() const { return m_labelListSelection; }
    ListModel projectListModel() const { return m_projectList; }
    ListModel projectSelectionModel() const { return m_projectSelection; }
    ProjectModel *selectedProject() const { return m_selectedProject; }
    QString selectedProjectName() const;
    void setSelectedProjectName(const QString &name);

    bool canImportInspectionResults() const;
    QString importingInspectionResultsFromAcmError() const;
    QString importingInspectionResultsFromAcmState() const;
    bool isImportingInspectionResultsFromAcm() const;
    bool isExportingStorageToUsb() const;

    QString activeTestProfileName() const;
    ListModel testProfileListModel() const { return m_testProfileList; }
    QString wifiMacAddress() const;
    QList<QObject *> wifiNetworkListModel() const { return m_wifiNetworkList; }
    QString activeLabelListName() const;
    void setActiveLabelListName(const QString &name);
    QString activeTestId() const;
    void setActiveTestId(const QString &testId);
    ListModel workflowListModel() const;
    int workflowListPercentageLabelsFailed() const { return m_workflowPercentageFailed; }
    int workflowListPercentageLabelsPassed() const { return m_workflowPercentagePassed; }

    // The name of a network's signal strength (percent) in the Wi-Fi list.
    static QString signalStrengthName(int strength);
    // Text from outside (a network name, ...) for a text item that interprets markup: escaped
    // and marked up as a whole, so that it shows exactly as written.
    static QString plainText(const QString &text);

    Q_INVOKABLE void setPlwkWrprTaskInfo(QString key, QVariant value);
    // Projects
    Q_INVOKABLE void activateProject(QString projectName);
    // False when the system process refuses the name (taken in any letter case, or no valid name).
    Q_INVOKABLE bool addProject(QString projectName);
    Q_INVOKABLE bool removeProject(QString projectName);
    Q_INVOKABLE bool copyProject(QString sourceProjectName, QString destinationProjectName);
    // Workflow
    Q_INVOKABLE bool loadActiveTestConfiguration(QString appId);
    // The application's reason for not taking its test configuration (empty: none given).
    Q_INVOKABLE QString testConfigurationRefusal(QString appId);
    // Label lists, cable sets, test profiles
    Q_INVOKABLE bool removeCableSet(QString projectName, QString cableSetName);
    Q_INVOKABLE bool deleteTestProfile(QString testProfileName);
    // Export and picture import
    Q_INVOKABLE void exportStorageToUsb(QString format);
    Q_INVOKABLE void importInspectionResultsFromAcm();

signals:
    void autoOffIntervalChanged();
    void displayBrightnessChanged();
    void displayOffIntervalChanged();
    void languageChanged();
    void ethernetMacAdressChanged();
    void ethernetModeChanged();
    void ethernetDynamicIpAddressChanged();
    void ethernetDynamicGatewayChanged();
    void ethernetDynamicNetMaskChanged();
    void ethernetStaticIpAddressChanged();
    void ethernetStaticGatewayChanged();
    void ethernetStaticNetMaskChanged();
    void instrumentCalibrationDateChanged();
    void instrumentHardwareRevisionChanged();
    void instrumentHardwareVersionNumberChanged();
    void instrumentNameChanged();
    void instrumentNumberChanged();
    void instrumentSerialNumberChanged();
    void instrumentSoftwareVersionNumberChanged();
    void plwkWrprTaskInfoChanged();
    void labelListListModelChanged();
    void labelListSelectionModelChanged();
    void projectListModelChanged();
    void projectSelectionModelChanged();
    void selectedProjectChanged();
    void selectedProjectNameChanged();
    void canImportInspectionResultsChanged();
    void importingInspectionResultsFromAcmErrorChanged();
    void importingInspectionResultsFromAcmStateChanged();
    void isImportingInspectionResultsFromAcmChanged();
    void isExportingStorageToUsbChanged();
    // The export to the stick was refused, or it ended with steps that failed.
    void storageExportFailed();
    // The export ended with everything written: the stick's name and the path on it.
    void storageExportDone(QString destination);
    void activeTestProfileNameChanged();
    void testProfileListModelChanged();
    void wifiMacAddressChanged();
    void wifiNetworkListModelChanged();
    void wifiOwnNetworkKeyChanged();
    void activeLabelListNameChanged();
    void activeTestIdChanged();
    void workflowListModelChanged();
    void workflowListPercentageLabelsFailedChanged();
    void workflowListPercentageLabelsPassedChanged();

public slots:
    void onSetupSystemLblListNameProjChanged();
    void onSetupSystemLblListProjChanged();
    void onSetupSystemLblListProjEvalChangedPart(QString primaryKey, QString secondaryKey, QVariant value,
                                                 bool deleted);
    void onSetupSystemLblListsProjChanged();
    void onSetupSystemProjEditNameChanged();
    void onSetupSystemProjListChanged();
    void onSetupSystemProjNameChanged();
    void onSetupSystemTestCfgListProjChanged();
    void onSetupSystemTestPrfNameProjChanged();
    void onSetupSystemTestPrfListChanged();
    void onSetupSystemWifiListChangedPart(QString primaryKey, QString secondaryKey, QVariant value, bool deleted);

protected:
    void initializeMeasAppData() override;
    void initGuiPreferences() override;
    void prepareMeasAppReady() override;

private:
    void updateWifiNetworkModel();
    // Model builders of the topic files.
    void updateProjectListModel();
    void updateWorkflowListModel();
    void updateWorkflowListItem(const QString &label);
    void updateWorkflowListPercentages();
    void updateLabelListModel();
    void updateTestProfileListModel();

    // Proxies on the system process, in the order they are made.
    SetupMapItemInterface *m_currTaskInfo = nullptr;
    SetupEnumInterface *m_autoOff = nullptr;
    SetupMapMapItemInterface *m_cblSetLists = nullptr;
    SetupEnumInterface *m_dispOff = nullptr;
    SetupMapMapItemInterface *m_testPrfListWrite = nullptr;
    SetupDevDataInterface *m_devHwRev = nullptr;
    SetupDevDataInterface *m_hwVerNumb = nullptr;
    SetupDevDataInterface *m_instName = nullptr;
    SetupDevDataInterface *m_instNumb = nullptr;
    SetupDevDataInterface *m_serNumb = nullptr;
    SetupDevDataInterface *m_calDate = nullptr;
    SetupIntInterface *m_dispBrgh = nullptr;
    SetupStringInterface *m_ethMacAddr = nullptr;
    SetupEnumInterface *m_ipMode = nullptr;
    SetupStringInterface *m_ipAddr = nullptr;
    SetupStringInterface *m_ipGate = nullptr;
    SetupStringInterface *m_ipMask = nullptr;
    SetupStringInterface *m_ipAddrStat = nullptr;
    SetupStringInterface *m_ipGateStat = nullptr;
    SetupStringInterface *m_ipMaskStat = nullptr;
    SetupEnumInterface *m_lang = nullptr;
    SetupStringInterface *m_lblListNameProj = nullptr;
    SetupMapMapItemInterface *m_lblListProj = nullptr;
    SetupMapMapItemInterface *m_lblListProjEval = nullptr;
    SetupMapMapItemInterface *m_lblListsProj = nullptr;
    SetupBoolInterface *m_impPicAvlb = nullptr;
    SetupBoolInterface *m_impPicBusy = nullptr;
    SetupEnumInterface *m_impPicErr = nullptr;
    SetupEnumInterface *m_impPicStat = nullptr;
    SetupStringInterface *m_projEditName = nullptr;
    SetupMapMapItemInterface *m_projList = nullptr;
    SetupBoolInterface *m_storDataExpBusy = nullptr;
    SetupBoolInterface *m_storDataExpErr = nullptr;
    SetupStringInterface *m_storDataExpDest = nullptr;
    SetupStringInterface *m_swVerNumb = nullptr;
    SetupStringInterface *m_testId = nullptr;
    SetupMapMapItemInterface *m_testPrfListNotify = nullptr;
    SetupStringInterface *m_testPrfNameProj = nullptr;
    SetupStringInterface *m_wifiMacAddr = nullptr;
    // The proxies of the base's /PROJ_NAME and /WIFI_LIST, as this class uses them.
    SetupStringInterface *m_projNameOwn = nullptr;
    SetupMapMapItemInterface *m_wifiListOwn = nullptr;

    // Object lists handed to QML; each owns its items.
    QList<QObject *> m_labelListList;
    QList<QObject *> m_labelListSelection;
    QList<QObject *> m_projectList;
    QList<QObject *> m_projectSelection;
    QList<QObject *> m_testProfileList;
    // Workflow-task rows (MapDataModelItem) by the label's index, owning their items.
    QMap<int, QObject *> m_workflowItems;
    ProjectModel *m_selectedProject = nullptr;
    QList<QObject *> m_wifiNetworkList;
    int m_workflowPercentageFailed = 0;
    int m_workflowPercentagePassed = 0;
};

#endif
