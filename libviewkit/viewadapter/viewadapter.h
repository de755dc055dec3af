#ifndef VIEWADAPTER_H
#define VIEWADAPTER_H

#include "viewkit_export.h"

#include <QDBusConnection>
#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include <functional>

class DoubleValueFormatter;
class Formatter;
class IntValueFormatter;
class ProjectModel;
class QDBusInterface;
class RemoteCommandInterface;
class ResultEnumInterface;
class ResultIntInterface;
class SetupBoolInterface;
class SetupEnumInterface;
class SetupMapItemInterface;
class SetupMapMapItemInterface;
class SetupStringInterface;
class StorageElemsMapInterface;

// Result status as result components send it on the bus.
enum ResultStatus { RESULT_STATUS_INVALID = 0, RESULT_STATUS_VALID = 1, RESULT_STATUS_UNDER_RANGE = 2,
                    RESULT_STATUS_OVER_RANGE = 3 };

// The binding object of a V2 GUI process, published to QML as "viewAdapter". It binds the view
// to the system process, the power-management process and the GUI's own measurement process.
// Every GUI program derives its adapter from it and implements the three hooks.
class VIEWKIT_EXPORT ViewAdapter : public QObject
{
    Q_OBJECT

    // Applications and readiness
    Q_PROPERTY(QString appId READ appId NOTIFY appIdChanged FINAL)
    Q_PROPERTY(QStringList runningAppIds READ runningAppIds NOTIFY runningAppIdsChanged FINAL)
    Q_PROPERTY(QString currentVisibleAppId READ currentVisibleAppId NOTIFY currentVisibleAppIdChanged FINAL)
    Q_PROPERTY(QString previousMeasurementAppId READ previousMeasurementAppId NOTIFY previousMeasurementAppIdChanged FINAL)
    Q_PROPERTY(QString previousVisibleAppId READ previousVisibleAppId NOTIFY previousVisibleAppIdChanged FINAL)
    Q_PROPERTY(bool isUpdatingSoftware READ isUpdatingSoftware NOTIFY isUpdatingSoftwareChanged FINAL)
    Q_PROPERTY(bool showLaserWarning READ showLaserWarning NOTIFY showLaserWarningChanged FINAL)
    Q_PROPERTY(bool isAutoOffEnabled READ isAutoOffEnabled NOTIFY isAutoOffEnabledChanged FINAL)
    // Project and label
    Q_PROPERTY(ProjectModel *activeProject READ activeProject NOTIFY activeProjectChanged FINAL)
    Q_PROPERTY(QString activeProjectName READ activeProjectName NOTIFY activeProjectNameChanged FINAL)
    Q_PROPERTY(QString activeProjectType READ activeProjectType NOTIFY activeProjectTypeChanged FINAL)
    Q_PROPERTY(QString activeLabelName READ activeLabelName WRITE setActiveLabelName NOTIFY activeLabelNameChanged FINAL)
    // Own process
    Q_PROPERTY(QVariantMap guiPreferences READ guiPreferences NOTIFY guiPreferencesChanged FINAL)
    Q_PROPERTY(QVariantMap guiSessionData READ guiSessionData NOTIFY guiSessionDataChanged FINAL)
    Q_PROPERTY(bool canStoreTestResults READ canStoreTestResults NOTIFY canStoreTestResultsChanged FINAL)
    Q_PROPERTY(bool isStoringTestResults READ isStoringTestResults NOTIFY isStoringTestResultsChanged FINAL)
    // Date and time
    Q_PROPERTY(QString systemDateFormat READ systemDateFormat WRITE setSystemDateFormat NOTIFY systemDateFormatChanged FINAL)
    Q_PROPERTY(QString systemTimeFormat READ systemTimeFormat WRITE setSystemTimeFormat NOTIFY systemTimeFormatChanged FINAL)
    Q_PROPERTY(QString currentFormattedDate READ currentFormattedDate FINAL)
    Q_PROPERTY(QString currentFormattedTime READ currentFormattedTime FINAL)
    Q_PROPERTY(int systemDateYears READ systemDateYears CONSTANT FINAL)
    Q_PROPERTY(int systemDateMonths READ systemDateMonths CONSTANT FINAL)
    Q_PROPERTY(int systemDateDays READ systemDateDays CONSTANT FINAL)
    Q_PROPERTY(int systemTimeHours READ systemTimeHours CONSTANT FINAL)
    Q_PROPERTY(int systemTimeMinutes READ systemTimeMinutes CONSTANT FINAL)
    Q_PROPERTY(int systemTimeSeconds READ systemTimeSeconds CONSTANT FINAL)
    Q_PROPERTY(QString systemTimePeriod READ systemTimePeriod CONSTANT FINAL)
    // Bluetooth
    Q_PROPERTY(bool bluetoothEnabled READ bluetoothEnabled WRITE setBluetoothEnabled NOTIFY bluetoothEnabledChanged FINAL)
    Q_PROPERTY(bool isBluetoothAdapterAvailable READ isBluetoothAdapterAvailable NOTIFY isBluetoothAdapterAvailableChanged FINAL)
    Q_PROPERTY(bool isBluetoothConnected READ isBluetoothConnected NOTIFY isBluetoothConnectedChanged FINAL)
    Q_PROPERTY(QString bluetoothMacAddress READ bluetoothMacAddress NOTIFY bluetoothMacAddressChanged FINAL)
    Q_PROPERTY(QString bluetoothSsid READ bluetoothSsid NOTIFY bluetoothSsidChanged FINAL)
    // Wi-Fi
    Q_PROPERTY(bool wifiEnabled READ wifiEnabled WRITE setWifiEnabled NOTIFY wifiEnabledChanged FINAL)
    Q_PROPERTY(QString wifiMode READ wifiMode WRITE setWifiMode NOTIFY wifiModeChanged FINAL)
    Q_PROPERTY(bool isWifiAdapterAvailable READ isWifiAdapterAvailable NOTIFY isWifiAdapterAvailableChanged FINAL)
    Q_PROPERTY(bool wifiPasswordRequested READ wifiPasswordRequested NOTIFY wifiPasswordRequestedChanged FINAL)
    Q_PROPERTY(bool wifiClientIsConnecting READ wifiClientIsConnecting NOTIFY wifiClientIsConnectingChanged FINAL)
    Q_PROPERTY(QString wifiClientNetworkSsid READ wifiClientNetworkSsid WRITE setWifiClientNetworkSsid NOTIFY wifiClientNetworkSsidChanged FINAL)
    Q_PROPERTY(QString wifiIbssSsid READ wifiIbssSsid NOTIFY wifiIbssSsidChanged FINAL)
    Q_PROPERTY(QString wifiApSsid READ wifiApSsid NOTIFY wifiApSsidChanged FINAL)
    Q_PROPERTY(QString wifiIpAddress READ wifiIpAddress NOTIFY wifiIpAddressChanged FINAL)
    Q_PROPERTY(QString wifiIpGate READ wifiIpGate NOTIFY wifiIpGateChanged FINAL)
    Q_PROPERTY(QString wifiIpMask READ wifiIpMask NOTIFY wifiIpMaskChanged FINAL)
    Q_PROPERTY(bool isWifiConnected READ isWifiConnected NOTIFY isWifiConnectedChanged FINAL)
    Q_PROPERTY(bool wifiClientIsConnected READ wifiClientIsConnected NOTIFY wifiClientIsConnectedChanged FINAL)
    Q_PROPERTY(QString wifiClientSecurityMode READ wifiClientSecurityMode NOTIFY wifiClientSecurityModeChanged FINAL)
    Q_PROPERTY(QString wifiClientSignalQuality READ wifiClientSignalQuality NOTIFY wifiClientSignalQualityChanged FINAL)
    Q_PROPERTY(int wifiStrength READ wifiStrength NOTIFY wifiStrengthChanged FINAL)
    // USB sticks
    Q_PROPERTY(bool isUsbMemoryAvailable READ isUsbMemoryAvailable NOTIFY isUsbMemoryAvailableChanged FINAL)
    Q_PROPERTY(bool isUsbMemoryDevice1Available READ isUsbMemoryDevice1Available NOTIFY isUsbMemoryDevice1AvailableChanged FINAL)
    Q_PROPERTY(bool isUsbMemoryDevice2Available READ isUsbMemoryDevice2Available NOTIFY isUsbMemoryDevice2AvailableChanged FINAL)
    Q_PROPERTY(QList<QObject *> usbMemoryDeviceSelectionModel READ usbMemoryDeviceSelectionModel NOTIFY usbMemoryDeviceSelectionModelChanged FINAL)
    // Screenshot settings
    Q_PROPERTY(QString screenshotFileName READ screenshotFileName WRITE setScreenshotFileName NOTIFY screenshotFileNameChanged FINAL)
    Q_PROPERTY(bool screenshotAutoIncrementNumberEnabled READ screenshotAutoIncrementNumberEnabled WRITE setScreenshotAutoIncrementNumberEnabled NOTIFY screenshotAutoIncrementNumberEnabledChanged FINAL)
    Q_PROPERTY(int screenshotAutoIncrementNumber READ screenshotAutoIncrementNumber WRITE setScreenshotAutoIncrementNumber NOTIFY screenshotAutoIncrementNumberChanged FINAL)
    Q_PROPERTY(QString screenshotUsbMemoryDevice READ screenshotUsbMemoryDevice WRITE setScreenshotUsbMemoryDevice NOTIFY screenshotUsbMemoryDeviceChanged FINAL)
    // Power management
    Q_PROPERTY(int batteryPercentage READ batteryPercentage FINAL)
    Q_PROPERTY(bool isBatteryConnected READ isBatteryConnected FINAL)
    Q_PROPERTY(bool isCharging READ isCharging FINAL)
    Q_PROPERTY(bool isExtPowerSupplyConnected READ isExtPowerSupplyConnected FINAL)
    // Result texts and storage models
    Q_PROPERTY(QString resultFail READ resultFail CONSTANT FINAL)
    Q_PROPERTY(QString resultInvalid READ resultInvalid CONSTANT FINAL)
    Q_PROPERTY(QString resultOverRange READ resultOverRange CONSTANT FINAL)
    Q_PROPERTY(QString resultPass READ resultPass CONSTANT FINAL)
    Q_PROPERTY(QString resultUnderRange READ resultUnderRange CONSTANT FINAL)
    Q_PROPERTY(QVariantList storageMapDataModel READ storageMapDataModel NOTIFY storageMapDataModelChanged FINAL)
    Q_PROPERTY(QList<QObject *> storedTestCountMapDataModel READ storedTestCountMapDataModel NOTIFY storedTestCountMapDataModelChanged FINAL)

public:
    static const QString SETT_UI_GUI_PREFERENCES;
    static const QString SETT_UI_GUI_SESSION_DATA;
    static const char *const GUI_PREF_SCREENSHOT_FILE_NAME;
    static const char *const GUI_PREF_SCREENSHOT_AUTO_INCREMENT_NUMBER_ENABLED;
    static const char *const GUI_PREF_SCREENSHOT_AUTO_INCREMENT_NUMBER;
    static const char *const GUI_PREF_SCREENSHOT_USB_MEMORY_DEVICE;
    static const QString RESULT_PASS_TEXT_STRING;
    static const QString RESULT_FAIL_TEXT_STRING;
    static const QString RESULT_INVALID_TEXT_STRING;
    static const QString RESULT_UNDER_RANGE_TEXT_STRING;
    static const QString RESULT_OVER_RANGE_TEXT_STRING;
    static const QString DATA_NOT_AVAILABLE_TEXT_STRING;

    struct ResultData
    {
        QString text;
        ResultStatus status = RESULT_STATUS_INVALID;
        QString timeStamp;
    };
    struct ResultArrayData
    {
        QStringList texts;
        QList<ResultStatus> statuses;
        QString timeStamp;
    };

    explicit ViewAdapter(const QString &measAppService);
    ~ViewAdapter() override;

    // ----- readiness, names, commands
    Q_INVOKABLE virtual void notifyMeasAppReady(QString appId);
    Q_INVOKABLE void notifyGuiReady(QString appId);
    Q_INVOKABLE bool isGuiReady(QString appId);
    Q_INVOKABLE void notifyDeviceStartupCompleted();
    Q_INVOKABLE void notifyDeviceReadyPowerOff();
    Q_INVOKABLE QString getAppName(QString appId);
    RemoteCommandInterface *remoteCommandInterfaceApplication() const { return m_cmdApplication; }
    RemoteCommandInterface *remoteCommandInterfaceSystem() const { return m_cmdSystem; }

    QString appId() const;
    QStringList runningAppIds() const;

    // ----- system properties
    QString currentVisibleAppId() const;
    QString previousMeasurementAppId() const;
    QString previousVisibleAppId() const;
    bool isUpdatingSoftware() const;
    bool showLaserWarning() const;
    bool isAutoOffEnabled() const;
    ProjectModel *activeProject() const { return m_activeProject; }
    QString activeProjectName() const;
    QString activeProjectType() const;
    QString activeLabelName() const;
    void setActiveLabelName(const QString &name);
    QVariantMap guiPreferences() const;
    QVariantMap guiSessionData() const;
    bool canStoreTestResults() const;
    bool isStoringTestResults() const;
    QString systemDateFormat() const;
    void setSystemDateFormat(const QString &format);
    QString systemTimeFormat() const;
    void setSystemTimeFormat(const QString &format);
    QString currentFormattedDate();
    QString currentFormattedTime();
    int systemDateYears();
    int systemDateMonths();
    int systemDateDays();
    int systemTimeHours();
    int systemTimeMinutes();
    int systemTimeSeconds();
    QString systemTimePeriod();
    bool bluetoothEnabled() const;
    void setBluetoothEnabled(bool enabled);
    bool isBluetoothAdapterAvailable() const;
    bool isBluetoothConnected() const;
    QString bluetoothMacAddress() const;
    QString bluetoothSsid() const;
    bool wifiEnabled() const;
    void setWifiEnabled(bool enabled);
    QString wifiMode() const;
    void setWifiMode(const QString &mode);
    bool isWifiAdapterAvailable() const;
    bool wifiPasswordRequested() const;
    bool wifiClientIsConnecting() const;
    QString wifiClientNetworkSsid() const;
    // The client network the user chose (/WIFI_CLNT_AP_SSID).
    void setWifiClientNetworkSsid(const QString &ssid);
    QString wifiIbssSsid() const;
    QString wifiApSsid() const;
    QString wifiIpAddress() const;
    QString wifiIpGate() const;
    QString wifiIpMask() const;
    bool isWifiConnected() const { return m_wifiConnected; }
    bool wifiClientIsConnected() const { return m_wifiClientConnected; }
    QString wifiClientSecurityMode() const { return m_wifiClientSecurityMode; }
    QString wifiClientSignalQuality() const { return m_wifiClientSignalQuality; }
    int wifiStrength() const { return m_wifiStrength; }
    bool isUsbMemoryAvailable() const;
    bool isUsbMemoryDevice1Available() const { return m_usbDevice1Available; }
    bool isUsbMemoryDevice2Available() const { return m_usbDevice2Available; }
    QList<QObject *> usbMemoryDeviceSelectionModel() const { return m_usbSelection; }
    QString screenshotFileName() const;
    void setScreenshotFileName(const QString &name);
    bool screenshotAutoIncrementNumberEnabled() const;
    void setScreenshotAutoIncrementNumberEnabled(bool enabled);
    int screenshotAutoIncrementNumber() const;
    void setScreenshotAutoIncrementNumber(int number);
    QString screenshotUsbMemoryDevice() const;
    void setScreenshotUsbMemoryDevice(const QString &device);
    int batteryPercentage() const;
    bool isBatteryConnected() const;
    bool isCharging() const;
    bool isExtPowerSupplyConnected() const;

    Q_INVOKABLE void setVisibleAppId(QString value);
    Q_INVOKABLE void setGuiPreferences(QString key, QString value);
    Q_INVOKABLE void setGuiSessionData(QString key, QString value);
    Q_INVOKABLE QString getSystemDate();
    Q_INVOKABLE QString getSystemTime();
    Q_INVOKABLE QString getFormattedSystemDate(QString systemDateFormat);
    Q_INVOKABLE QString getFormattedSystemTime(QString systemTimeFormat);
    // What the status bar shows of the power management and the clock, read in one round: the
    // values of isBatteryConnected, batteryPercentage, isCharging, isExtPowerSupplyConnected and
    // currentFormattedTime under those names, each as its property reads it (a failed or missing
    // answer gives the same default), with the five calls under way together instead of one
    // after the other.
    Q_INVOKABLE QVariantMap statusBarValues();

    void updateUsbMemoryDeviceAvailability();
    void updateUsbMemoryDeviceSelectionModel();
    void updateWifiClientConnectedNetworkSettings();

    // ----- system actions
    Q_INVOKABLE void standby();
    Q_INVOKABLE void reboot();
    Q_INVOKABLE void resetSettings();
    Q_INVOKABLE void shutdown();
    Q_INVOKABLE void calibrateTouchscreen();
    Q_INVOKABLE void takeScreenshot();
    Q_INVOKABLE QString exportScreenshot(QString usbDevice, QString fileName);
    Q_INVOKABLE bool setSystemDate(int year, int month, int day);
    Q_INVOKABLE bool setSystemTime(int hour, int minute, int second);
    Q_INVOKABLE void wifiConnect(QString ssid);
    // The answer to the system process's request for a Wi-Fi key (/WIFI_PWD_RQST), or its end.
    Q_INVOKABLE void setWifiPwd(QString pwd);
    Q_INVOKABLE void abortWifiPwd();
    // Both give whether the measurement process took the command (false on a refusal or when it
    // did not answer).
    Q_INVOKABLE bool store();
    Q_INVOKABLE bool storeRename(QString label);
    Q_INVOKABLE QString readStorageItem(QString project, QString labelName, QString internalId);
    Q_INVOKABLE bool removeStorageItem(QString project, QString labelName, QString internalId);
    Q_INVOKABLE bool removeAllStorageItems(QString project);
    Q_INVOKABLE bool removeMultipleStorageItems(QString project, QString labelNames, QString internalIds);

    // ----- result processing
    QString resultFail() const { return RESULT_FAIL_TEXT_STRING; }
    QString resultInvalid() const { return RESULT_INVALID_TEXT_STRING; }
    QString resultOverRange() const { return RESULT_OVER_RANGE_TEXT_STRING; }
    QString resultPass() const { return RESULT_PASS_TEXT_STRING; }
    QString resultUnderRange() const { return RESULT_UNDER_RANGE_TEXT_STRING; }
    QString resultStatus2String(int status) const;
    ResultStatus integer2ResultStatus(int value) const;
    ResultData processBoolResult(const QList<QVariant> &list, const QString &name) const;
    ResultData processDoubleResult(const QList<QVariant> &list, const QString &name,
                                   DoubleValueFormatter *formatter) const;
    ResultData processIntResult(const QList<QVariant> &list, const QString &name,
                                IntValueFormatter *formatter) const;
    ResultData processEnumResult(const QList<QVariant> &list, const QString &name) const;
    ResultArrayData processVarArrayResult(const QList<QVariant> &list, const QString &name,
                                          Formatter *formatter) const;
    ResultData processDoubleResultStorageData(QString name, QString record);
    ResultData processEnumResultStorageData(QString name, QString record);
    ResultArrayData processVarArrayResultStorageData(QString name, QString record);
    QString formatMarginResult(QString value, QString lowerLimit, QString upperLimit,
                               DoubleValueFormatter *formatter);
    void logResultProcessingError(QString name) const;
    void logStorageDataProcessingError(QString name) const;

    // ----- storage models
    QVariantList storageMapDataModel() const { return m_storageList; }
    QList<QObject *> storedTestCountMapDataModel() const { return m_storedTestCounts; }
    virtual void updateStorageMapDataModel(QString action, int index, int count, QStringList elemList);
    void updateStoredTestCountMapDataModel();

signals:
    void measAppReady(QString appId);
    void powerOff();
    void appIdChanged();
    void runningAppIdsChanged();
    void currentVisibleAppIdChanged();
    void previousMeasurementAppIdChanged();
    void previousVisibleAppIdChanged();
    void isUpdatingSoftwareChanged();
    void showLaserWarningChanged();
    void isAutoOffEnabledChanged();
    void activeProjectChanged();
    void activeProjectNameChanged();
    void activeProjectTypeChanged();
    void activeLabelNameChanged();
    void guiPreferencesChanged();
    void guiSessionDataChanged();
    void canStoreTestResultsChanged();
    void isStoringTestResultsChanged();
    void systemDateFormatChanged();
    void systemTimeFormatChanged();
    void bluetoothEnabledChanged();
    void isBluetoothAdapterAvailableChanged();
    void isBluetoothConnectedChanged();
    void bluetoothMacAddressChanged();
    void bluetoothSsidChanged();
    void wifiEnabledChanged();
    void wifiModeChanged();
    void isWifiAdapterAvailableChanged();
    void wifiPasswordRequestedChanged();
    void wifiClientIsConnectingChanged();
    void wifiClientNetworkSsidChanged();
    void wifiIbssSsidChanged();
    void wifiApSsidChanged();
    void wifiIpAddressChanged();
    void wifiIpGateChanged();
    void wifiIpMaskChanged();
    void isWifiConnectedChanged();
    void wifiClientIsConnectedChanged();
    void wifiClientSecurityModeChanged();
    void wifiClientSignalQualityChanged();
    void wifiStrengthChanged();
    void isUsbMemoryAvailableChanged();
    void isUsbMemoryDevice1AvailableChanged();
    void isUsbMemoryDevice2AvailableChanged();
    void usbMemoryDeviceSelectionModelChanged();
    void screenshotFileNameChanged();
    void screenshotAutoIncrementNumberEnabledChanged();
    void screenshotAutoIncrementNumberChanged();
    void screenshotUsbMemoryDeviceChanged();
    void storageMapDataModelChanged();
    void storedTestCountMapDataModelChanged();

public slots:
    void onPowerOffSignalReceived();
    void wifiIbssEnableDelayDummy();
    void onSetupSystemDateFormChanged();
    void onSetupSystemProjNameChanged();
    void onSetupSystemSettUiChanged(QString primaryKey, QString secondaryKey, QVariant newValue, bool deleted);
    void onSetupSystemWifiListChangedPart(QString primaryKey, QString secondaryKey, QVariant newValue,
                                          bool deleted);
    void onSetupSystemUsbMemAvlbMapChanged();

protected slots:
    void onSetupSystemStorNamesChanged(QString action, int index, int count, QStringList elemList);
    void onSetupSystemStorLnkCntChanged();
    void onSetupSystemStorLnkCntSyncChanged();

protected:
    // The application whose stored tests a store from this GUI adds to: the current application
    // of the save page's counts, listed (with 0) before its first test is stored when it is one
    // with a display name. The GUI's own, unless a partner instrument stores the test.
    virtual QString storingAppId() const { return appId(); }
    virtual void initializeMeasAppData() = 0;
    virtual void initGuiPreferences() = 0;
    virtual void prepareMeasAppReady() = 0;
    // Every stored-result name of the application (the list "update" rebuilds from).
    QStringList storedNames() const;
    // One change of the stored-result list as /STOR_NAMES announces it: "update" rebuilds the list
    // from every stored name, "add" inserts the entries of `names` at `index` (an index outside
    // the list: at its end or start) in their order, "del" removes `count` entries from `index`
    // (positions below 0 are skipped). A name the builder gives no entry for is left out. A "del"
    // past the end and an unknown action are logged with `context` and change nothing; every
    // other action ends with storageMapDataModelChanged.
    using StoredEntryBuilder = std::function<bool(const QString &name, QVariantMap *entry)>;
    void applyStorageAction(const QString &action, int index, int count, const QStringList &names,
                            const QString &context, const StoredEntryBuilder &entryOf);
    // The ":STOR:RD?" reply of a stored name "<label>.<internal id>" (split at the last "."; a
    // name without one is both) in the active project; empty, with a warning under `context`,
    // when the process has no such result.
    QString readStoredRecord(const QString &name, const QString &context, QString *label, QString *internalId);

    QVariantList m_storageList;

private:
    QStringList dateParts();
    QStringList timeParts();
    static QString formatSystemTime(const QString &reply, const QString &format);
    QVariant screenshotPreference(const char *key) const;
    QString sendSystemCommand(const QString &header, const QStringList &params, bool *ok = nullptr,
                              QString *errorText = nullptr);
    QString sendApplicationCommand(const QString &header, const QStringList &params, bool *ok = nullptr,
                                   QString *errorText = nullptr);

    QDBusConnection m_bus;
    // The application id that the own service's name carries (upper case).
    QString m_serviceAppId;
    QDBusInterface *m_systemObject = nullptr;
    RemoteCommandInterface *m_cmdSystem = nullptr;
    RemoteCommandInterface *m_cmdApplication = nullptr;
    ResultIntInterface *m_battCapPerc = nullptr;
    ResultEnumInterface *m_battChrgMode = nullptr;
    ResultEnumInterface *m_battType = nullptr;
    ResultIntInterface *m_powSplyCon = nullptr;
    SetupStringInterface *m_appId = nullptr;
    SetupMapMapItemInterface *m_ownSettUi = nullptr;
    SetupMapMapItemInterface *m_ownSettUiTmp = nullptr;
    SetupBoolInterface *m_storAvlb = nullptr;
    SetupBoolInterface *m_storWrBusy = nullptr;
    SetupStringInterface *m_appIdCurr = nullptr;
    SetupStringInterface *m_appIdLastVsbl = nullptr;
    SetupStringInterface *m_appIdVsbl = nullptr;
    SetupEnumInterface *m_autoOff = nullptr;
    SetupBoolInterface *m_blthAdptAvlb = nullptr;
    SetupBoolInterface *m_blthCnctActv = nullptr;
    SetupBoolInterface *m_blthEnab = nullptr;
    SetupStringInterface *m_blthMacAddr = nullptr;
    SetupStringInterface *m_blthSsid = nullptr;
    SetupEnumInterface *m_dateForm = nullptr;
    SetupMapItemInterface *m_guiRdyMap = nullptr;
    SetupBoolInterface *m_instStrtCmpl = nullptr;
    SetupStringInterface *m_lblProj = nullptr;
    SetupBoolInterface *m_powOffRdyGui = nullptr;
    SetupStringInterface *m_projName = nullptr;
    SetupMapMapItemInterface *m_projList = nullptr;
    SetupMapMapItemInterface *m_systemSettUi = nullptr;
    SetupBoolInterface *m_sourEnabLsr = nullptr;
    SetupMapItemInterface *m_storLnkCnt = nullptr;
    SetupMapItemInterface *m_storLnkCntSync = nullptr;
    StorageElemsMapInterface *m_storNames = nullptr;
    SetupBoolInterface *m_swUpdt = nullptr;
    SetupBoolInterface *m_timeH24 = nullptr;
    // /TIME_H24 as its last change said (-1: not known); the status bar formats the time on
    // every tick, and the setting changes only with a signal (or a new system process).
    mutable int m_timeH24Known = -1;
    SetupBoolInterface *m_wifiAdptAvlb = nullptr;
    SetupBoolInterface *m_wifiEnab = nullptr;
    SetupBoolInterface *m_wifiIbssEnab = nullptr;
    SetupStringInterface *m_wifiIbssUniqSsid = nullptr;
    SetupStringInterface *m_wifiApUniqSsid = nullptr;
    SetupStringInterface *m_wifiClntApSsid = nullptr;
    SetupBoolInterface *m_wifiCnctBusy = nullptr;
    SetupStringInterface *m_wifiIpAddr = nullptr;
    SetupStringInterface *m_wifiIpGate = nullptr;
    SetupStringInterface *m_wifiIpMask = nullptr;
    SetupMapMapItemInterface *m_wifiList = nullptr;
    SetupEnumInterface *m_wifiMode = nullptr;
    SetupBoolInterface *m_wifiPwdRqst = nullptr;
    SetupBoolInterface *m_usbMemAvlb = nullptr;
    SetupMapItemInterface *m_usbMemAvlbMap = nullptr;

    ProjectModel *m_activeProject = nullptr;
    QMap<QString, QString> m_appNames;
    bool m_wifiConnected = false;
    QList<QObject *> m_storedTestCounts;
    bool m_usbDevice1Available = false;
    bool m_usbDevice2Available = false;
    QList<QObject *> m_usbSelection;
    bool m_wifiClientConnected = false;
    QString m_wifiClientSecurityMode;
    QString m_wifiClientSignalQuality;
    int m_wifiStrength = 0;
};

#endif
