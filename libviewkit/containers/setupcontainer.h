#ifndef SETUPCONTAINER_H
#define SETUPCONTAINER_H

#include "viewkit_export.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

#include <memory>

class ActionContainer;
class SetupContainerPrivate;

// Settings object of a classic GUI (context property "setupcontainer"). Each property is a live
// view of a setting of the system process, of the GUI's own measurement process or of the
// power-management process: a read is a blocking bus call, a write is the setting's setValue
// (reply ignored; a refused value shows only in the next read) and the change signal is the
// setting's own change signal relayed. Nothing is cached.
//
// Every classic GUI program derives its own container, passing the bus service of its own
// measurement process, and overrides updateStorageModel().
class VIEWKIT_EXPORT SetupContainer : public QObject
{
    Q_OBJECT

    Q_PROPERTY(QString appID READ appID WRITE setAppID NOTIFY appIDChanged)
    Q_PROPERTY(QStringList runningAppIds READ runningAppIds NOTIFY runningAppIdsChanged)
    Q_PROPERTY(int dispBrightnessMin READ dispBrightnessMin NOTIFY dispBrightnessMinChanged)
    Q_PROPERTY(int dispBrightnessMax READ dispBrightnessMax NOTIFY dispBrightnessMaxChanged)
    Q_PROPERTY(bool calModeEnab READ calModeEnab WRITE setCalModeEnab NOTIFY calModeEnabChanged)
    Q_PROPERTY(QString dateFormat READ dateFormat WRITE setDateFormat NOTIFY dateFormatChanged)
    Q_PROPERTY(QString timeFormat READ timeFormat WRITE setTimeFormat NOTIFY h24FormatChanged)
    Q_PROPERTY(int dateDay READ dateDay WRITE setDateDay NOTIFY dateDayChanged)
    Q_PROPERTY(int dateMonth READ dateMonth WRITE setDateMonth NOTIFY dateMonthChanged)
    Q_PROPERTY(int dateYear READ dateYear WRITE setDateYear NOTIFY dateYearChanged)
    Q_PROPERTY(int timeHour READ timeHour WRITE setTimeHour NOTIFY timeHourChanged)
    Q_PROPERTY(int timeMinute READ timeMinute WRITE setTimeMinute NOTIFY timeMinuteChanged)
    Q_PROPERTY(int timeSecond READ timeSecond WRITE setTimeSecond NOTIFY timeSecondChanged)
    Q_PROPERTY(QString timeMeridiem READ timeMeridiem WRITE setTimeMeridiem NOTIFY timeMeridiemChanged)
    Q_PROPERTY(int guiVersion READ guiVersion WRITE setGuiVersion NOTIFY guiVersionChanged)
    Q_PROPERTY(QString projectIdPrefix READ projectIdPrefix WRITE setProjectIdPrefix NOTIFY projectIdPrefixChanged)
    Q_PROPERTY(int projectIdIndex READ projectIdIndex WRITE setProjectIdIndex NOTIFY projectIdIndexChanged)
    // The number part of the project's next label as its digits: leading zeros and numbers of any
    // length kept ("05", "12345678901").
    Q_PROPERTY(QString projectIdNumber READ projectIdNumber WRITE setProjectIdNumber NOTIFY projectIdIndexChanged)
    Q_PROPERTY(bool projectAutoInc READ projectAutoInc WRITE setProjectAutoInc NOTIFY projectAutoIncChanged)
    Q_PROPERTY(QString uiMode READ uiMode NOTIFY uiModeChanged)
    Q_PROPERTY(QString editProjectName READ editProjectName WRITE setEditProjectName NOTIFY editProjectNameChanged)
    Q_PROPERTY(QString editProjectIdPrefix READ editProjectIdPrefix WRITE setEditProjectIdPrefix NOTIFY editProjectIdPrefixChanged)
    Q_PROPERTY(int editProjectIdIndex READ editProjectIdIndex WRITE setEditProjectIdIndex NOTIFY editProjectIdIndexChanged)
    Q_PROPERTY(bool editProjectAutoInc READ editProjectAutoInc WRITE setEditProjectAutoInc NOTIFY editProjectAutoIncChanged)
    Q_PROPERTY(QString currentLabelStoreName READ currentLabelStoreName WRITE setCurrentLabelStoreName NOTIFY currentLabelStoreNameChanged)
    Q_PROPERTY(QStringList storageNames READ storageNames NOTIFY storageNamesChanged)
    Q_PROPERTY(QString storageTableSortOrder READ storageTableSortOrder WRITE setStorageTableSortOrder NOTIFY storageTableSortOrderChanged)
    Q_PROPERTY(int usbMemAvailable READ usbMemAvailable NOTIFY usbMemAvailableChanged)
    Q_PROPERTY(bool landscapeMode READ landscapeMode WRITE setLandscapeMode NOTIFY landscapeModeChanged)
    Q_PROPERTY(bool remoteGUI READ remoteGUI NOTIFY remoteGUIChanged)
    Q_PROPERTY(bool androidGUI READ androidGUI NOTIFY androidGUIChanged)
    Q_PROPERTY(float mag READ mag NOTIFY magChanged)
    Q_PROPERTY(float landMagHigher READ landMagHigher NOTIFY landMagHigherChanged)
    Q_PROPERTY(float portMagHigher READ portMagHigher NOTIFY portMagHigherChanged)
    Q_PROPERTY(QString browserUrl READ browserUrl WRITE setBrowserUrl NOTIFY browserUrlChanged)
    Q_PROPERTY(QString visibleApp READ visibleApp WRITE setVisibleApp NOTIFY visibleAppChanged)
    Q_PROPERTY(QString lastVisibleApp READ lastVisibleApp WRITE setLastVisibleApp NOTIFY lastVisibleAppChanged)
    Q_PROPERTY(QString currentApp READ currentApp WRITE setCurrentApp NOTIFY currentAppChanged)
    Q_PROPERTY(QString storageShowApp READ storageShowApp WRITE setStorageShowApp NOTIFY storageShowAppChanged)
    Q_PROPERTY(bool readyPowerOff READ readyPowerOff WRITE setReadyPowerOff NOTIFY readyPowerOffChanged)
    Q_PROPERTY(bool startCompleted READ startCompleted WRITE setStartCompleted NOTIFY startCompletedChanged)
    Q_PROPERTY(bool updating READ updating NOTIFY updatingChanged)
    Q_PROPERTY(int startCounter READ startCounter NOTIFY startCounterChanged)
    Q_PROPERTY(bool resetBusy READ resetBusy NOTIFY resetBusyChanged)
    Q_PROPERTY(QString msgScrState READ msgScrState WRITE setMsgScrState NOTIFY msgScrStateChanged)
    Q_PROPERTY(QString msgScrText READ msgScrText WRITE setMsgScrText NOTIFY msgScrTextChanged)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
    Q_PROPERTY(int dispBrightness READ dispBrightness WRITE setDispBrightness NOTIFY dispBrightnessChanged)
    Q_PROPERTY(QString dispOff READ dispOff WRITE setDispOff NOTIFY dispOffChanged)
    Q_PROPERTY(QString autoOff READ autoOff WRITE setAutoOff NOTIFY autoOffChanged)
    Q_PROPERTY(bool dispSplash READ dispSplash WRITE setDispSplash NOTIFY dispSplashChanged)
    Q_PROPERTY(QString dispTestChrtColr READ dispTestChrtColr WRITE setDispTestChrtColr NOTIFY dispTestChrtColrChanged)
    Q_PROPERTY(bool dispTestChrtEnab READ dispTestChrtEnab WRITE setDispTestChrtEnab NOTIFY dispTestChrtEnabChanged)
    Q_PROPERTY(bool dispTestPattEnab READ dispTestPattEnab WRITE setDispTestPattEnab NOTIFY dispTestPattEnabChanged)
    Q_PROPERTY(bool enableLaserSystem READ enableLaserSystem NOTIFY enableLaserSystemChanged)
    Q_PROPERTY(bool mainVltgLow READ mainVltgLow NOTIFY mainVltgLowChanged)
    Q_PROPERTY(bool h24Format READ h24Format WRITE setH24Format NOTIFY h24FormatChanged)
    Q_PROPERTY(QString instName READ instName NOTIFY instNameChanged)
    Q_PROPERTY(QString instNumber READ instNumber NOTIFY instNumberChanged)
    Q_PROPERTY(QString serialNumber READ serialNumber NOTIFY serialNumberChanged)
    Q_PROPERTY(QString calDate READ calDate NOTIFY calDateChanged)
    Q_PROPERTY(QString hwRevision READ hwRevision NOTIFY hwRevisionChanged)
    Q_PROPERTY(QString pcbRevision READ pcbRevision NOTIFY pcbRevisionChanged)
    Q_PROPERTY(int calSource READ calSource NOTIFY calSourceChanged)
    Q_PROPERTY(QString swVerNumber READ swVerNumber NOTIFY swVerNumberChanged)
    Q_PROPERTY(QString projectName READ projectName WRITE setProjectName NOTIFY projectNameChanged)
    Q_PROPERTY(bool storageAvailable READ storageAvailable NOTIFY storageAvailableChanged)
    Q_PROPERTY(bool storageWriteBusy READ storageWriteBusy NOTIFY storageWriteBusyChanged)
    Q_PROPERTY(bool storageFull READ storageFull NOTIFY storageFullChanged)
    Q_PROPERTY(QStringList storageGroupAppIds READ storageGroupAppIds NOTIFY storageGroupAppIdsChanged)
    Q_PROPERTY(bool storageExportBusy READ storageExportBusy NOTIFY storageExportBusyChanged)
    Q_PROPERTY(QString usbMode READ usbMode WRITE setUsbMode NOTIFY usbModeChanged)
    Q_PROPERTY(bool picImportBusy READ picImportBusy NOTIFY picImportBusyChanged)
    Q_PROPERTY(QString picImportError READ picImportError NOTIFY picImportErrorChanged)
    Q_PROPERTY(QString ethernetMode READ ethernetMode WRITE setEthernetMode NOTIFY ethernetModeChanged)
    Q_PROPERTY(QString ethernetIP READ ethernetIP NOTIFY ethernetIPChanged)
    Q_PROPERTY(QString ethernetGW READ ethernetGW NOTIFY ethernetGWChanged)
    Q_PROPERTY(QString ethernetMask READ ethernetMask NOTIFY ethernetMaskChanged)
    Q_PROPERTY(QString ethernetIPStat READ ethernetIPStat WRITE setEthernetIPStat NOTIFY ethernetIPStatChanged)
    Q_PROPERTY(QString ethernetGWStat READ ethernetGWStat WRITE setEthernetGWStat NOTIFY ethernetGWStatChanged)
    Q_PROPERTY(QString ethernetMaskStat READ ethernetMaskStat WRITE setEthernetMaskStat NOTIFY ethernetMaskStatChanged)
    Q_PROPERTY(QString macAdress READ macAdress NOTIFY macAdressChanged)
    Q_PROPERTY(bool wifiDeviceAvailable READ wifiDeviceAvailable NOTIFY wifiDeviceAvailableChanged)
    Q_PROPERTY(bool enableWifi READ enableWifi WRITE setEnableWifi NOTIFY enableWifiChanged)
    Q_PROPERTY(QString wifiMode READ wifiMode NOTIFY wifiModeChanged)
    Q_PROPERTY(bool wifiConnectionBusy READ wifiConnectionBusy NOTIFY wifiConnectionBusyChanged)
    Q_PROPERTY(bool wifiConnectionError READ wifiConnectionError NOTIFY wifiConnectionErrorChanged)
    Q_PROPERTY(bool wifiPwdRequested READ wifiPwdRequested NOTIFY wifiPwdRequestedChanged)
    Q_PROPERTY(QString ssidWifiAp READ ssidWifiAp NOTIFY ssidWifiApChanged)
    Q_PROPERTY(bool enableWifiAdHoc READ enableWifiAdHoc WRITE setEnableWifiAdHoc NOTIFY enableWifiAdHocChanged)
    Q_PROPERTY(QString ssidWifiAdHoc READ ssidWifiAdHoc NOTIFY ssidWifiAdHocChanged)
    Q_PROPERTY(QString wifiIpMode READ wifiIpMode WRITE setWifiIpMode NOTIFY wifiIpModeChanged)
    Q_PROPERTY(QString wifiIP READ wifiIP NOTIFY wifiIPChanged)
    Q_PROPERTY(QString wifiGW READ wifiGW NOTIFY wifiGWChanged)
    Q_PROPERTY(QString wifiMask READ wifiMask NOTIFY wifiMaskChanged)
    Q_PROPERTY(bool bluetoothEnabled READ bluetoothEnabled NOTIFY bluetoothEnabledChanged)
    Q_PROPERTY(bool isBluetoothAdapterAvailable READ isBluetoothAdapterAvailable NOTIFY isBluetoothAdapterAvailableChanged)
    Q_PROPERTY(bool isBluetoothConnected READ isBluetoothConnected NOTIFY isBluetoothConnectedChanged)

    Q_PROPERTY(QList<QObject *> projectSelectionModel READ projectSelectionModel NOTIFY projectSelectionModelChanged)
    Q_PROPERTY(QList<QObject *> linkDataCountModel READ linkDataCountModel NOTIFY linkDataCountModelChanged)
    Q_PROPERTY(QList<QObject *> storageModel READ storageModel NOTIFY storageModelChanged)
    Q_PROPERTY(QList<QObject *> wifiModel READ wifiModel NOTIFY wifiModelChanged)
    Q_PROPERTY(bool isWifiConnected READ isWifiConnected NOTIFY isWifiConnectedChanged)
    Q_PROPERTY(int wifiStrength READ wifiStrength NOTIFY wifiStrengthChanged)
    Q_PROPERTY(QString editWifiProfileName READ editWifiProfileName WRITE setEditWifiProfileName NOTIFY editWifiProfileNameChanged)
    Q_PROPERTY(QString editWifiSecurity READ editWifiSecurity WRITE setEditWifiSecurity NOTIFY editWifiSecurityChanged)
    Q_PROPERTY(QString editWifiPsk READ editWifiPsk WRITE setEditWifiPsk NOTIFY editWifiPskChanged)
    Q_PROPERTY(QString editWifiMode READ editWifiMode WRITE setEditWifiMode NOTIFY editWifiModeChanged)
    Q_PROPERTY(QString editWifiIp READ editWifiIp WRITE setEditWifiIp NOTIFY editWifiIpChanged)
    Q_PROPERTY(QString editWifiGw READ editWifiGw WRITE setEditWifiGw NOTIFY editWifiGwChanged)
    Q_PROPERTY(QString editWifiMask READ editWifiMask WRITE setEditWifiMask NOTIFY editWifiMaskChanged)
    Q_PROPERTY(QList<QObject *> reportTableModel READ reportTableModel NOTIFY reportTableModelChanged)

public:
    SetupContainer(QString service, ActionContainer *actions);
    ~SetupContainer() override;

    // The application id of the GUI's measurement process (its /APP_ID); a subclass may keep
    // its own.
    virtual QString appID() const;
    void setAppID(const QString &value);

    QStringList runningAppIds() const;
    int dispBrightnessMin() const;
    int dispBrightnessMax() const;
    bool calModeEnab() const;
    void setCalModeEnab(bool value);
    QString dateFormat() const;
    void setDateFormat(const QString &value);
    QString timeFormat() const;
    void setTimeFormat(const QString &value);

    int dateDay() const;
    void setDateDay(int day);
    int dateMonth() const;
    void setDateMonth(int month);
    int dateYear() const;
    void setDateYear(int year);
    int timeHour() const;
    void setTimeHour(int hour);
    int timeMinute() const;
    void setTimeMinute(int minute);
    int timeSecond() const;
    void setTimeSecond(int second);
    QString timeMeridiem() const;
    void setTimeMeridiem(const QString &meridiem);

    int guiVersion() const;
    void setGuiVersion(int version);

    QString projectIdPrefix() const;
    void setProjectIdPrefix(const QString &value);
    int projectIdIndex() const;
    void setProjectIdIndex(int value);
    QString projectIdNumber() const;
    void setProjectIdNumber(const QString &digits);
    // The label's next-number rule: the digits counted on by step (+1, -1) in decimal, keeping
    // their width and leading zeros and growing past it without overflow ("09" -> "10",
    // "99" -> "100"); never below zero. Text that is not digits counts from "1".
    Q_INVOKABLE static QString countedOn(const QString &digits, int step);
    // A typed fiber id as the prefix and the digits of its trailing number ("KMix05": "KMix",
    // "05"); without a trailing number, or with nothing before it, the whole text and "1".
    Q_INVOKABLE static QStringList splitFiberId(const QString &text);
    bool projectAutoInc() const;
    void setProjectAutoInc(bool value);
    QString uiMode() const;
    QString editProjectName() const;
    void setEditProjectName(const QString &value);
    QString editProjectIdPrefix() const;
    void setEditProjectIdPrefix(const QString &value);
    int editProjectIdIndex() const;
    void setEditProjectIdIndex(int value);
    bool editProjectAutoInc() const;
    void setEditProjectAutoInc(bool value);
    QString currentLabelStoreName() const;
    void setCurrentLabelStoreName(const QString &value);

    QStringList storageNames() const;
    QString storageTableSortOrder() const;
    void setStorageTableSortOrder(const QString &value);
    int usbMemAvailable() const;

    bool landscapeMode() const;
    void setLandscapeMode(bool value);
    bool remoteGUI() const { return false; }
    bool androidGUI() const { return false; }
    float mag() const { return 1.0f; }
    float landMagHigher() const { return 1.0f; }
    float portMagHigher() const { return 1.0f; }
    QString browserUrl() const;
    void setBrowserUrl(const QString &value);

    QString visibleApp() const;
    void setVisibleApp(const QString &value);
    QString lastVisibleApp() const;
    void setLastVisibleApp(const QString &value);
    QString currentApp() const;
    void setCurrentApp(const QString &value);
    QString storageShowApp() const;
    void setStorageShowApp(const QString &value);
    bool readyPowerOff() const;
    void setReadyPowerOff(bool value);
    bool startCompleted() const;
    void setStartCompleted(bool value);
    bool updating() const;
    int startCounter() const;
    bool resetBusy() const;
    QString msgScrState() const;
    void setMsgScrState(const QString &value);
    QString msgScrText() const;
    void setMsgScrText(const QString &value);
    QString language() const;
    void setLanguage(const QString &value);
    int dispBrightness() const;
    void setDispBrightness(int value);
    QString dispOff() const;
    void setDispOff(const QString &value);
    QString autoOff() const;
    void setAutoOff(const QString &value);
    bool dispSplash() const;
    void setDispSplash(bool value);
    QString dispTestChrtColr() const;
    void setDispTestChrtColr(const QString &value);
    bool dispTestChrtEnab() const;
    void setDispTestChrtEnab(bool value);
    bool dispTestPattEnab() const;
    void setDispTestPattEnab(bool value);
    bool enableLaserSystem() const;
    bool mainVltgLow() const;
    bool h24Format() const;
    void setH24Format(bool value);
    QString instName() const;
    QString instNumber() const;
    QString serialNumber() const;
    QString calDate() const;
    QString hwRevision() const;
    QString pcbRevision() const;
    int calSource() const;
    QString swVerNumber() const;
    QString projectName() const;
    void setProjectName(const QString &value);
    bool storageAvailable() const;
    bool storageWriteBusy() const;
    bool storageFull() const;
    QStringList storageGroupAppIds() const;
    bool storageExportBusy() const;
    QString usbMode() const;
    void setUsbMode(const QString &value);
    bool picImportBusy() const;
    QString picImportError() const;
    QString ethernetMode() const;
    void setEthernetMode(const QString &value);
    QString ethernetIP() const;
    QString ethernetGW() const;
    QString ethernetMask() const;
    QString ethernetIPStat() const;
    void setEthernetIPStat(const QString &value);
    QString ethernetGWStat() const;
    void setEthernetGWStat(const QString &value);
    QString ethernetMaskStat() const;
    void setEthernetMaskStat(const QString &value);
    QString macAdress() const;
    bool wifiDeviceAvailable() const;
    bool enableWifi() const;
    void setEnableWifi(bool value);
    QString wifiMode() const;
    bool wifiConnectionBusy() const;
    bool wifiConnectionError() const;
    bool wifiPwdRequested() const;
    QString ssidWifiAp() const;
    bool enableWifiAdHoc() const;
    void setEnableWifiAdHoc(bool value);
    QString ssidWifiAdHoc() const;
    QString wifiIpMode() const;
    void setWifiIpMode(const QString &value);
    QString wifiIP() const;
    QString wifiGW() const;
    QString wifiMask() const;
    bool bluetoothEnabled() const;
    bool isBluetoothAdapterAvailable() const;
    bool isBluetoothConnected() const;

    QList<QObject *> projectSelectionModel() const;
    QList<QObject *> linkDataCountModel() const;
    QList<QObject *> storageModel() const;
    QList<QObject *> wifiModel() const;
    bool isWifiConnected() const;
    int wifiStrength() const;
    QString editWifiProfileName() const;
    void setEditWifiProfileName(const QString &value);
    QString editWifiSecurity() const;
    // The key is never read back: the network layer keeps it to itself.
    QString editWifiPsk() const;
    QString editWifiMode() const;
    QString editWifiIp() const;
    QString editWifiGw() const;
    QString editWifiMask() const;
    QList<QObject *> reportTableModel() const;

    // One value of a map in its text form ({"key","text"} or {"key",number}); empty when the
    // key does not occur.
    QString parseMapStringField(QString key, QString text);

    // The folder of this application's HTML reports, with its trailing slash.
    QString reportsDirectory() const;

    // Suspends the announcement of storage-list changes for the next ignoreSignals changes
    // of the stored-result names (enable false), or counts one of them down (enable true).
    Q_INVOKABLE void setStorageModelUpdate(bool enable, int ignoreSignals);
    Q_INVOKABLE void setStorageModelUpdate(bool enable);

    Q_INVOKABLE // The HTML text of a report page given by its file address, when the file lies in this
    Q_INVOKABLE // application's reports folder; empty for any other address, a missing or an oversized file.
    Q_INVOKABLE Q_INVOKABLE QString reportPage(const QString &url) const;
    Q_INVOKABLE void viewReport(QString name);
    Q_INVOKABLE void generateHTMLReport(QString name);
    Q_INVOKABLE void deleteHTMLReport(QString name);
    Q_INVOKABLE bool exportHTMLReport(QString name);

    Q_INVOKABLE QString WId(QString appId);
    Q_INVOKABLE bool guiReady(QString appId);
    Q_INVOKABLE void setGuiReady(bool ready);
    Q_INVOKABLE void viewManual();
    Q_INVOKABLE void deleteProject(QString name);

public slots:
    QString appName(QString appId);
    void powerOffKeyLongPressed();
    void powerOffReceived();
    // Rebuilds the storage table after a change of the stored-result names; every classic GUI
    // overrides it.
    virtual void updateStorageModel(QString action, int index, int count, QStringList elemList);
    void updateStorageModel();
    void autoEnableStorageModelSetupChanged();
    void updateProjectSelectionModel();
    void updateLinkDataCountModel();
    void updateWifiModel();
    void onWifiListSetupChanged();
    void setEditWifiSecurity(QString value);
    void setEditWifiPsk(QString value);
    void setEditWifiMode(QString value);
    void setEditWifiIp(QString value);
    void setEditWifiMask(QString value);
    void setEditWifiGw(QString value);
    void updateReportTableModel();

signals:
    void appIDChanged();
    void runningAppIdsChanged();
    void dispBrightnessMinChanged();
    void dispBrightnessMaxChanged();
    void calModeEnabChanged();
    void dateFormatChanged();
    void dateDayChanged();
    void dateMonthChanged();
    void dateYearChanged();
    void timeHourChanged();
    void timeMinuteChanged();
    void timeSecondChanged();
    void timeMeridiemChanged();
    void guiVersionChanged();
    void projectIdPrefixChanged();
    void projectIdIndexChanged();
    void projectAutoIncChanged();
    void uiModeChanged();
    void editProjectNameChanged();
    void editProjectIdPrefixChanged();
    void editProjectIdIndexChanged();
    void editProjectAutoIncChanged();
    void currentLabelStoreNameChanged();
    void storageNamesChanged();
    void storageTableSortOrderChanged();
    void usbMemAvailableChanged();
    void landscapeModeChanged();
    void remoteGUIChanged();
    void androidGUIChanged();
    void magChanged();
    void landMagHigherChanged();
    void portMagHigherChanged();
    void browserUrlChanged();
    void visibleAppChanged();
    void lastVisibleAppChanged();
    void currentAppChanged();
    void storageShowAppChanged();
    void readyPowerOffChanged();
    void startCompletedChanged();
    void updatingChanged();
    void startCounterChanged();
    void resetBusyChanged();
    void msgScrStateChanged();
    void msgScrTextChanged();
    void languageChanged();
    void dispBrightnessChanged();
    void dispOffChanged();
    void autoOffChanged();
    void dispSplashChanged();
    void dispTestChrtColrChanged();
    void dispTestChrtEnabChanged();
    void dispTestPattEnabChanged();
    void enableLaserSystemChanged();
    void mainVltgLowChanged();
    void h24FormatChanged();
    void instNameChanged();
    void instNumberChanged();
    void serialNumberChanged();
    void calDateChanged();
    void hwRevisionChanged();
    void pcbRevisionChanged();
    void calSourceChanged();
    void swVerNumberChanged();
    void projectNameChanged();
    void storageAvailableChanged();
    void storageWriteBusyChanged();
    void storageFullChanged();
    void storageGroupAppIdsChanged();
    void storageExportBusyChanged();
    void usbModeChanged();
    void picImportBusyChanged();
    void picImportErrorChanged();
    void ethernetModeChanged();
    void ethernetIPChanged();
    void ethernetGWChanged();
    void ethernetMaskChanged();
    void ethernetIPStatChanged();
    void ethernetGWStatChanged();
    void ethernetMaskStatChanged();
    void macAdressChanged();
    void wifiDeviceAvailableChanged();
    void enableWifiChanged();
    void wifiModeChanged();
    void wifiConnectionBusyChanged();
    void wifiConnectionErrorChanged();
    void wifiPwdRequestedChanged();
    void ssidWifiApChanged();
    void enableWifiAdHocChanged();
    void ssidWifiAdHocChanged();
    void wifiIpModeChanged();
    void wifiIPChanged();
    void wifiGWChanged();
    void wifiMaskChanged();
    void bluetoothEnabledChanged();
    void isBluetoothAdapterAvailableChanged();
    void isBluetoothConnectedChanged();
    void showPowerMenu();
    void powerOff();
    void linkDataCountSyncModelChanged();
    void projectSelectionModelChanged();
    void linkDataCountModelChanged();
    void storageModelChanged();
    void wifiModelChanged();
    void isWifiConnectedChanged();
    void wifiStrengthChanged();
    void editWifiProfileNameChanged();
    void editWifiSecurityChanged();
    void editWifiPskChanged();
    void editWifiModeChanged();
    void editWifiIpChanged();
    void editWifiGwChanged();
    void editWifiMaskChanged();
    void reportTableModelChanged();

protected:
    ActionContainer *actionContainer() const;
    // True while announcements of the storage list are suspended; a subclass that rebuilds
    // the list emits storageModelChanged() only while this is false.
    bool storageModelUpdateSuspended() const;
    // The storage list: its rows are created, replaced and deleted by the subclass.
    QList<QObject *> m_storageModel;

    // One row of the storage list from the fiber id, the internal id and the ":STOR:RD?" reply of
    // a stored result (never empty).
    using StorageRowFactory =
        std::function<QObject *(const QString &fiberId, const QString &internalId, const QString &reply)>;
    // The classic GUIs' answer to a change of the stored-result names: "update" rebuilds the
    // list, "add" reads the named results and inserts them from index on, "del" removes count
    // rows from index on. A "del" outside the list or an unknown action is logged and changes
    // nothing; a result that cannot be read is logged and gets no row. Rows that leave the list
    // are deleted once the views have taken the new one.
    // With placeholders, a result that cannot be read gets the row makeRow gives for an empty
    // reply, so that later "add" and "del" positions still meet their rows.
    void applyStorageChange(const QString &action, int index, int count, const QStringList &elemList,
                            const StorageRowFactory &makeRow, bool placeholders = false);

private:
    void emitMagnificationChanged();

    std::unique_ptr<SetupContainerPrivate> d;
};

#endif
