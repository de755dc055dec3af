#ifndef MEASSYSTEM_H
#define MEASSYSTEM_H

#include "hwdriverinterface.h"
#include "measapp.h"

#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QMap>
#include <QStringList>
#include <QVariant>

class ACMCommInterface;
class DataExportThread;
class DevDataMgrSystem;
class DevSoftwareUpdateThread;
class ExecSoftwareToolThread;
class HWDriverInterfaceSystem;
class QDBusServiceWatcher;
class QFileSystemWatcher;
class QTimer;
class ResultIntInterface;
class SetupBool;
class SetupBoolInterface;
class SetupBoolMeasStat;
class SetupDevData;
class SetupEnum;
class SetupInt;
class SetupIp;
class SetupMapItem;
class SetupMapMapItem;
class SetupString;
class SystemMonitorThread;

// The system process (application id SYSTEM, service com.norv.wyx.app.system): owns the
// instrument-wide settings, drives the main board's hardware (backlight, USB, LEDs, buzzer),
// watches keys and user activity, runs display-off, auto-off, standby, power-off and the
// instrument reset over all applications, and answers the instrument-wide remote commands.
class ProjectManagement;
class PlwkWrapper;
class ProjectMapMap;
class StorageManagement;

class MeasSystem : public MeasApp, protected QDBusContext
{
    Q_OBJECT

public:
    static const char *const softwareVersion;     // reported by the framework
    static const char *const systemVersionText;   // /SW_VER_NUMB and /var/tmp/version.txt
    static MeasSystem *instance;

    explicit MeasSystem(QString appId);
    ~MeasSystem() override;

    // --- framework steps
    void initApp() override;
    void updateResults() override;
    void measInit() override;
    void measTask() override;
    void actCalibrationData() override;
    void createSetupComponents() override;
    void createResultComponents() override;
    void verifyDeviceDriver() override;
    void createProjectComponents() override;
    void createStorageComponents(QString suffix, int resultSizeKb, bool storageEnabled) override;

    // --- helpers of the other parts
    int updateStartCounter(bool reset);
    static QString getConfigFileName(QString appId);
    QString getInstrumentName();
    QString getDeviceUniqueId();
    // The bus call of the remote command that runs now, to be answered later by its handler
    // (QDBusConnection::send of a reply to it); an empty message when the command did not come
    // over the bus, and the handler answers as usual.
    QDBusMessage answerLater();
    QString getExportBaseName();
    void writeHwVersionInfoFile();
    static QString readEth0MacAddress();
    bool checkForNewBareboxEnv();
    bool setMacAddress(QString address, bool restore);
    bool writeBareboxEnv();
    bool checkCalModeFile();
    bool isPowerSupplyConnected();
    bool isAppReadyForStandby(const QString &service);
    // Standby's waits: the event loop goes on meanwhile, so bus calls are answered in standby.
    // False when the process is being ended during the wait.
    bool waitServingBus(qint64 delayMs);
    bool pauseServingBus(int realMs);
    // A call of a program that this process waits for with its event loop going on, so that
    // the program's own calls to this process meanwhile are answered (neither waits for the
    // other); every wait of this process for a program goes through it. The reply (an error
    // one after timeoutMs), or an empty message when the process is being ended meanwhile.
    QDBusMessage callServingBus(const QDBusMessage &call, int timeoutMs);
    // The same for a call already sent: true once it is answered (or failed).
    static bool waitForAnswerServingBus(const QDBusPendingCall &pending);
    // The simulated unit's suspend (writing "standby" suspends nothing there): until the wake
    // alarm ("+<seconds>") is due or the power key is pressed (*powerKey set).
    bool simulatedSuspend(const QByteArray &alarm, bool *powerKey);
    void storeAllAppSetups();
    void exportPowerGpios();
    void setUsbPower(QString value);
    void setActiveLedState(int mode);
    void setChargingLed(QString value);
    void setLowBatteryLed(QString value);
    void setPowerLed(QString value);
    // Blocking call of the power-management process's /PMGNT_OBJECT; the reply message.
    QDBusMessage callPmgnt(const QString &method, const QVariantList &args = QVariantList());

    HWDriverInterfaceSystem *driver() const { return m_driver; }
    int lastKeyCode() const { return m_lastKeyCode; }
    int measurementInterval() const { return m_measInterval; }
    void setRebootMode(int mode) { rebootMode = mode; }

    // --- remote-command handlers (rows of the command table)
    static void appFactoryDefault();
    static void keyCodeQuery();
    static void ponChangeApp();
    static void ponGetConfigQuery();
    static void ledTest();
    static void macAddress();
    static void powerOffCommand();
    static void rebootCommand();
    static void standbyCommand();
    static void saveAllConfig();
    static void testPwmSet();
    static void testPwmEnable();
    static void testNewSound();
    static void testSetSoundSeq();
    static void screenShot();
    static void scrShotExport();
    static void scrShotRead();
    static void touchScreenCalibration();
    static void calDataActivate();
    static void importPictureAcm();
    static void testAcmCommand();
    // projects
    static void projectCreate();
    static void projectDelete();
    static void projectCopy();
    static void projectDeleteAll();
    static void wifiTest();
    // Books a project's folder anew into the stored-result index (after an import).
    void rebuildStoredResultIndex(QString project);
    void rebuildStoredResultIndexAfterReset();

public slots:
    QString getGeneralInfo() override;
    void resetMeasApplication() override;
    void prepareToStandby() override;
    void resumeFromStandby() override;

    void startComplete(bool complete);
    void checkVarLogDir();
    void validateProjectName();
    // `project`: where the files were stored (the announcement's third value; empty: the active
    // project).
    void callNewResultsSaved(QString appId, QStringList storedFiles, QString project = QString());
    void callResultsDeleted(QString project, QString appId, QStringList storedFiles);
    void wiredIpV4AddressChanged();
    void wifiIpModeChanged(int, QString);
    void wifiIpAddrChanged(QString);
    void wifiIpGateChanged(QString);
    void wifiIpMaskChanged(QString);

    // power and display
    void changeAutoOffInterval(int index);
    void changeDispOffInterval(int index);
    void userActivityReceived();
    void sendStandbySignal();
    void sendPowerKeyLongPressed();
    void sendScreenshotKeyEventSignal();
    void activatePowerOffKeyConnections();
    void switchDisplayOff();
    void checkForAutoOff();
    void preparePowerOff();
    void sendPeriodicPowerOffSignal();
    void powerOffSlot();
    void waitForPowerSupplyConnected();
    void powerOff(bool on);
    void mainBoardVoltageLow(bool low);

    // LEDs
    void updateActiveLed(QString appName, int mode);
    void setLaserLed(QString appName, int mode);

    // application coordination
    void performInstrumentReset();
    void processRstAppMap();
    void visibleAppChanged(QString appId);

    // device data, calibration mode, picture import
    void onDevTypeChanged();
    void processCalModeEnabCode(QString code);
    void prepareImportPicture();
    void doImportPicture();

    // buzzer
    void setPwmCycle(bool enable, int duty, int period);
    void setPWMEnable(bool on);
    void playNewSound(int sound);
    void setNewSoundSeq(int sound, int step, int timeMs, int duty, int period);

    // USB sticks, Bluetooth dongle, export and import, software update and tools
    // (meassystemusb.cpp, meassystembluetooth.cpp, meassystemexport.cpp, meassystemupdate.cpp)
    virtual void updateUsbMemStatus(QString path);
    virtual void updateUsbBluezStatus(QString path);
    virtual void bluezEnableDisable(bool enable);
    void wakeupUSBDrivers();
    void terminateDataExport();
    void terminateDevSoftwareUpdate();
    void terminateExecSoftwareTool();
    void checkUpdateStatus();

public:
    // Instrument path of the stick every user takes (slot 1 before slot 2); empty without stick.
    static QString usbStickRoot();
    // The name the screens give that stick ("USB1", "USB2"); empty without stick.
    static QString usbStickName();
    static void storeMemoryUsage();
    static void storeDataExport();
    static void storeDataImport();
    static void logDataExport();
    static void devSoftwareUpdate();
    static void execSoftwareTool();

private:
    bool mountStick(int slot);
    void runBluetoothCommands(bool start);
    DataExportThread *m_dataExportThread = nullptr;
    QString m_dataExportStick; // the name of the stick the running export writes to
    DevSoftwareUpdateThread *m_swUpdateThread = nullptr;
    ExecSoftwareToolThread *m_swToolThread = nullptr;

private slots:
    // Bus signals of the applications, taken only from owners of the instrument's services.
    void onSetActiveLed(const QDBusMessage &message);
    void onSetLaserLed(const QDBusMessage &message);
    void onRstInstrument(const QDBusMessage &message);
    void onMeasResultsStored(const QDBusMessage &message);
    void onMeasResultsDeleted(const QDBusMessage &message);
    void rstWatchdogExpired();
    void rstServiceGone(const QString &service);
    void litApplicationGone(const QString &sender);

private:
    void broadcast(const QString &member, const QVariantList &args = QVariantList());
    bool isInstrumentApplication(const QString &sender) const;
    void attachStandbyKey(bool attach);
    void attachLongPressKey(bool attach);
    void attachScreenshotKey(bool attach);
    void createDeviceDataSetups();
    void createProjectSettings();
    void startProjects();
    void deleteProjectComponents();
    QString ownService() const;

    DevDataMgrSystem *m_devData = nullptr;
    HWDriverInterfaceSystem *m_driver = nullptr;
    SystemMonitorThread *m_monitor = nullptr;
    int m_lastKeyCode = 0;
    ResultIntInterface *m_powerSupply = nullptr;
    SetupBoolInterface *m_mainVoltageLow = nullptr;
    QTimer *autoOffTimer = nullptr;
    QTimer *dispOffTimer = nullptr;
    QTimer *m_logDirTimer = nullptr;
    QTimer *m_periodicPowerOff = nullptr;
    uint m_chargeTimerSum = 0;
    bool m_startComplete = false;
    QString m_usbModeFile;
    QStringList m_gpioNumbers;
    QString m_appStoragePath;

    // power and display
    int autoOffInterval = 0;
    int dispOffInterval = 0;
    bool displayOff = false;
    bool m_inStandby = false;
    int powerSupplyWaitLeft = 0;
    int rebootMode = 2;
    bool m_standbyKeyAttached = false;
    bool m_longPressKeyAttached = false;
    bool m_screenshotKeyAttached = false;
    bool m_powerOffRunning = false;
    uint m_minBatteryCapacity = 0;

    // LEDs
    QMap<QString, int> activeLedRequests;
    // The applications whose light is on (laser LED asked for), with the bus connection that
    // asked: one that goes away without switching it off is looked after.
    QMap<QString, QString> m_litApplications;
    QDBusServiceWatcher *m_litWatcher = nullptr;
    void followLitApplication(const QString &appName, int mode, const QString &sender);

    // application coordination
    qint64 rstStartTime = 0;
    QStringList rstNotSharedApps;
    QString rstSharedActiveApp;
    QString rstAppToReinstate;
    QStringList rstSharedInactiveApps;
    QString m_rstCurrentApp;
    QTimer *m_rstWatchdog = nullptr;
    QDBusServiceWatcher *m_rstServiceWatcher = nullptr;
    bool m_rstMapConnected = false;

    // picture import
    ACMCommInterface *m_acm = nullptr;
    int m_importRetries = 0;

    // settings the process reads or forces
    QStringList m_refusedCurrentApps;
    QStringList m_refusedLastVisibleApps;
    SetupString *m_swVersion = nullptr;
    SetupString *m_instDescription = nullptr;
    SetupInt *m_startCounter = nullptr;
    SetupEnum *m_devType = nullptr;
    SetupBoolMeasStat *m_sourceLaserEnabled = nullptr;
    SetupBoolMeasStat *m_swUpdate = nullptr;
    SetupBoolMeasStat *m_calModeEnabled = nullptr;
    SetupString *m_calModeCode = nullptr;
    SetupInt *m_displayBrightness = nullptr;
    SetupEnum *m_displayOff = nullptr;
    SetupEnum *m_autoOff = nullptr;
    SetupEnum *m_usbMode = nullptr;
    SetupBool *m_powerOffReadyGui = nullptr;
    SetupBool *m_instStartComplete = nullptr;
    SetupString *m_ethMacAddress = nullptr;
    SetupString *m_appIdCurrent = nullptr;
    SetupString *m_appIdLastVisible = nullptr;
    SetupString *m_appIdVisible = nullptr;
    SetupMapItem *m_guiReadyMap = nullptr;
    SetupMapItem *m_appFwUpdateMap = nullptr;
    SetupMapItem *m_rstAvailableApps = nullptr;
    SetupBoolMeasStat *m_rstBusy = nullptr;
    SetupBoolMeasStat *m_importPictureBusy = nullptr;
    SetupEnum *m_importPictureError = nullptr;
    SetupEnum *m_importPictureState = nullptr;
    SetupBoolMeasStat *m_importPictureAvailable = nullptr;
    SetupString *m_bluetoothSsid = nullptr;
    SetupBool *m_bluetoothEnabled = nullptr;
    SetupString *m_wifiIbssSsid = nullptr;
    SetupString *m_wifiApSsid = nullptr;
    SetupBool *m_wifiEnabled = nullptr;
    SetupEnum *m_wifiMode = nullptr;
    SetupMapMapItem *m_projectList = nullptr;
    ProjectMapMap *m_projects = nullptr;
    ProjectManagement *m_projectManagement = nullptr;
    StorageManagement *m_storage = nullptr;
    PlwkWrapper *m_plwk = nullptr;
    int m_wifiTestStep = 1;
    SetupString *m_projectName = nullptr;
    SetupString *m_projectEditName = nullptr;
    QFileSystemWatcher *m_stickWatcher = nullptr;
    QFileSystemWatcher *m_dongleWatcher = nullptr;
    bool m_stick1Mounted = false;
    bool m_stick2Mounted = false;
    bool m_dongle1Mounted = false;
    bool m_dongle2Mounted = false;
};

#endif
