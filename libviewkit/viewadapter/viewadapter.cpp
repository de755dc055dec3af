#include "viewadapter.h"

#include "dbusconnector.h"
#include "projectmodel.h"
#include "remotecommandinterface.h"
#include "resultenuminterface.h"
#include "resultintinterface.h"
#include "setupboolinterface.h"
#include "setupenuminterface.h"
#include "setupmapiteminterface.h"
#include "setupmapmapiteminterface.h"
#include "setupstringinterface.h"
#include "storageelemsmapinterface.h"
#include "viewlog_p.h"

#include <QCoreApplication>
#include <QDBusInterface>
#include <QDBusServiceWatcher>

const QString ViewAdapter::SETT_UI_GUI_PREFERENCES = QStringLiteral("guiPreferences");
const QString ViewAdapter::SETT_UI_GUI_SESSION_DATA = QStringLiteral("guiSessionData");
const char *const ViewAdapter::GUI_PREF_SCREENSHOT_FILE_NAME = "screenshotFileName";
const char *const ViewAdapter::GUI_PREF_SCREENSHOT_AUTO_INCREMENT_NUMBER_ENABLED = "screenshotAutoIncrementNumberEnabled";
const char *const ViewAdapter::GUI_PREF_SCREENSHOT_AUTO_INCREMENT_NUMBER = "screenshotAutoIncrementNumber";
const char *const ViewAdapter::GUI_PREF_SCREENSHOT_USB_MEMORY_DEVICE = "screenshotUsbMemoryDevice";

namespace {
const QString servicePrefix = QStringLiteral("com.norv.wyx.app.");
const QString measApplInterface = QStringLiteral("com.norv.wyx.MeasApplInterface");

QString serviceOf(const char *appId)
{
    return servicePrefix + QString::fromLatin1(appId).toLower();
}
}

ViewAdapter::ViewAdapter(const QString &measAppService)
    : QObject(nullptr)
    , m_bus(DBusConnector::getInstance()->getDBusConnection())
    , m_serviceAppId(measAppService.startsWith(servicePrefix) ? measAppService.mid(servicePrefix.size()).toUpper() : QString())
{
    const QString own = measAppService;
    const QString power = serviceOf("PMGNT");
    auto system = [] { return serviceOf("SYSTEM"); };

    m_systemObject = new QDBusInterface(system(), QStringLiteral("/MEAS_APPL_OBJ"), measApplInterface, m_bus, this);
    m_cmdSystem = new RemoteCommandInterface(system(), QStringLiteral("/MEAS_APPL_OBJ"), m_bus, this);
    m_cmdApplication = new RemoteCommandInterface(own, QStringLiteral("/MEAS_APPL_OBJ"), m_bus, this);
    m_battCapPerc = new ResultIntInterface(power, QStringLiteral("/BATT_CAP_PERC"), m_bus, this);
    m_battChrgMode = new ResultEnumInterface(power, QStringLiteral("/BATT_CHRG_MODE"), m_bus, this);
    m_battType = new ResultEnumInterface(power, QStringLiteral("/BATT_TYPE"), m_bus, this);
    m_powSplyCon = new ResultIntInterface(power, QStringLiteral("/POW_SPLY_CON"), m_bus, this);

    auto string = [this](const QString &service, const char *path, void (ViewAdapter::*signal)()) {
        auto *proxy = new SetupStringInterface(service, QString::fromLatin1(path), m_bus, this);
        if (signal)
            connect(proxy, &SetupStringInterface::setupChanged, this, signal);
        return proxy;
    };
    auto boolean = [this](const QString &service, const char *path, void (ViewAdapter::*signal)()) {
        auto *proxy = new SetupBoolInterface(service, QString::fromLatin1(path), m_bus, this);
        if (signal)
            connect(proxy, &SetupBoolInterface::setupChanged, this, signal);
        return proxy;
    };
    auto enumeration = [this](const QString &service, const char *path, void (ViewAdapter::*slot)()) {
        auto *proxy = new SetupEnumInterface(service, QString::fromLatin1(path), m_bus, this);
        connect(proxy, &SetupEnumInterface::setupChanged, this, slot);
        return proxy;
    };
    auto map = [this](const QString &service, const char *path, void (ViewAdapter::*slot)()) {
        auto *proxy = new SetupMapItemInterface(service, QString::fromLatin1(path), m_bus, this);
        if (slot)
            connect(proxy, &SetupMapItemInterface::setupChanged, this, slot);
        return proxy;
    };
    auto mapMap = [this](const QString &service, const char *path) {
        return new SetupMapMapItemInterface(service, QString::fromLatin1(path), m_bus, this);
    };
    using PartSignal = void (SetupMapMapItemInterface::*)(const QString &, const QString &, const QVariant &, bool);
    const PartSignal changedPart = &SetupMapMapItemInterface::setupChangedPart;

    m_appId = string(own, "/APP_ID", &ViewAdapter::appIdChanged);
    m_ownSettUi = mapMap(own, "/SETT_UI");
    connect(m_ownSettUi, &SetupMapMapItemInterface::setupChanged, this, &ViewAdapter::guiPreferencesChanged);
    m_ownSettUiTmp = mapMap(own, "/SETT_UI_TMP");
    connect(m_ownSettUiTmp, &SetupMapMapItemInterface::setupChanged, this, &ViewAdapter::guiSessionDataChanged);
    m_storAvlb = boolean(own, "/STOR_AVLB", &ViewAdapter::canStoreTestResultsChanged);
    m_storWrBusy = boolean(own, "/STOR_WR_BUSY", &ViewAdapter::isStoringTestResultsChanged);
    m_appIdCurr = string(system(), "/APP_ID_CURR", &ViewAdapter::previousMeasurementAppIdChanged);
    m_appIdLastVsbl = string(system(), "/APP_ID_LAST_VSBL", &ViewAdapter::previousVisibleAppIdChanged);
    m_appIdVsbl = string(system(), "/APP_ID_VSBL", &ViewAdapter::currentVisibleAppIdChanged);
    m_autoOff = enumeration(system(), "/AUTO_OFF", &ViewAdapter::isAutoOffEnabledChanged);
    m_blthAdptAvlb = boolean(system(), "/BLTH_ADPT_AVLB", &ViewAdapter::isBluetoothAdapterAvailableChanged);
    m_blthCnctActv = boolean(system(), "/BLTH_CNCT_ACTV", &ViewAdapter::isBluetoothConnectedChanged);
    m_blthEnab = boolean(system(), "/BLTH_ENAB", &ViewAdapter::bluetoothEnabledChanged);
    m_blthMacAddr = string(system(), "/BLTH_MAC_ADDR", &ViewAdapter::bluetoothMacAddressChanged);
    m_blthSsid = string(system(), "/BLTH_SSID", &ViewAdapter::bluetoothSsidChanged);
    m_dateForm = enumeration(system(), "/DATE_FORM", &ViewAdapter::onSetupSystemDateFormChanged);
    m_guiRdyMap = map(system(), "/GUI_RDY_MAP", &ViewAdapter::runningAppIdsChanged);
    m_instStrtCmpl = boolean(system(), "/INST_STRT_CMPL", nullptr);
    m_lblProj = string(system(), "/LBL_PROJ", &ViewAdapter::activeLabelNameChanged);
    m_powOffRdyGui = boolean(system(), "/POW_OFF_RDY_GUI", nullptr);
    m_projName = string(system(), "/PROJ_NAME", &ViewAdapter::onSetupSystemProjNameChanged);
    m_projList = mapMap(system(), "/PROJ_LIST");
    m_systemSettUi = mapMap(system(), "/SETT_UI");
    connect(m_systemSettUi, changedPart, this, &ViewAdapter::onSetupSystemSettUiChanged);
    m_sourEnabLsr = boolean(system(), "/SOUR_ENAB_LSR", &ViewAdapter::showLaserWarningChanged);
    m_storLnkCnt = map(system(), "/STOR_LNK_CNT", &ViewAdapter::onSetupSystemStorLnkCntChanged);
    m_storLnkCntSync = map(system(), "/STOR_LNK_CNT_SYNC", &ViewAdapter::onSetupSystemStorLnkCntSyncChanged);
    m_storNames = new StorageElemsMapInterface(own, QStringLiteral("/STOR_NAMES"), m_bus, this);
    connect(m_storNames, &StorageElemsMapInterface::setupChanged, this, &ViewAdapter::onSetupSystemStorNamesChanged);
    m_swUpdt = boolean(system(), "/SW_UPDT", &ViewAdapter::isUpdatingSoftwareChanged);
    // (the format is taken before the change is told: a binding reads it at once)
    m_timeH24 = boolean(system(), "/TIME_H24", nullptr);
    connect(m_timeH24, &SetupBoolInterface::setupChanged, this, [this](bool h24) {
        m_timeH24Known = h24 ? 1 : 0;
        emit systemTimeFormatChanged();
    });
    // a system process started anew reads its settings again: the format is asked again
    auto *systemWatcher = new QDBusServiceWatcher(system(), m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(systemWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this, [this] { m_timeH24Known = -1; });
    m_wifiAdptAvlb = boolean(system(), "/WIFI_ADPT_AVLB", &ViewAdapter::isWifiAdapterAvailableChanged);
    m_wifiEnab = boolean(system(), "/WIFI_ENAB", &ViewAdapter::wifiEnabledChanged);
    m_wifiIbssEnab = boolean(system(), "/WIFI_IBSS_ENAB", nullptr);
    m_wifiIbssUniqSsid = string(system(), "/WIFI_IBSS_UNIQ_SSID", &ViewAdapter::wifiIbssSsidChanged);
    m_wifiApUniqSsid = string(system(), "/WIFI_AP_UNIQ_SSID", &ViewAdapter::wifiApSsidChanged);
    m_wifiClntApSsid = string(system(), "/WIFI_CLNT_AP_SSID", &ViewAdapter::wifiClientNetworkSsidChanged);
    // The connection shown is that of the chosen network: a new choice reads its entry again.
    connect(this, &ViewAdapter::wifiClientNetworkSsidChanged, this, &ViewAdapter::updateWifiClientConnectedNetworkSettings);
    m_wifiCnctBusy = boolean(system(), "/WIFI_CNCT_BUSY", &ViewAdapter::wifiClientIsConnectingChanged);
    m_wifiIpAddr = string(system(), "/WIFI_IP_ADDR", &ViewAdapter::wifiIpAddressChanged);
    m_wifiIpGate = string(system(), "/WIFI_IP_GATE", &ViewAdapter::wifiIpGateChanged);
    m_wifiIpMask = string(system(), "/WIFI_IP_MASK", &ViewAdapter::wifiIpMaskChanged);
    m_wifiList = mapMap(system(), "/WIFI_LIST");
    connect(m_wifiList, changedPart, this, &ViewAdapter::onSetupSystemWifiListChangedPart);
    m_wifiMode = enumeration(system(), "/WIFI_MODE", &ViewAdapter::wifiModeChanged);
    m_wifiPwdRqst = boolean(system(), "/WIFI_PWD_RQST", &ViewAdapter::wifiPasswordRequestedChanged);
    m_usbMemAvlb = boolean(system(), "/USB_MEM_AVLB", &ViewAdapter::isUsbMemoryAvailableChanged);
    m_usbMemAvlbMap = map(system(), "/USB_MEM_AVLB_MAP", &ViewAdapter::onSetupSystemUsbMemAvlbMapChanged);

    m_systemObject->connection().connect(system(), QStringLiteral("/MEAS_APPL_OBJ"), measApplInterface,
                                         QStringLiteral("powerOff"), this, SLOT(onPowerOffSignalReceived()));

    m_activeProject = new ProjectModel(m_projList, this);

    m_wifiIbssEnab->setValue(true);

    m_wifiClientSecurityMode = QLatin1String("");
    m_wifiClientSignalQuality = QLatin1String("");
    m_wifiConnected = false;
    m_wifiClientConnected = false;
    m_usbDevice1Available = false;
    m_usbDevice2Available = false;
    m_wifiStrength = 0;

    static const char *const names[][2] = {
        {"SYSTEMSETTINGS", QT_TRANSLATE_NOOP("ViewAdapter", "Settings")},
        {"RAZEDU", QT_TRANSLATE_NOOP("ViewAdapter", "Probe")},
        {"PDA12TEST", QT_TRANSLATE_NOOP("ViewAdapter", "VIR-12 Test")},
        {"PON", QT_TRANSLATE_NOOP("ViewAdapter", "ROZidive")},
        {"PONCUST", QT_TRANSLATE_NOOP("ViewAdapter", "ROZidive")},
        {"PONEMU", QT_TRANSLATE_NOOP("ViewAdapter", "PON Emulator")},
        {"PONEXTENDED", QT_TRANSLATE_NOOP("ViewAdapter", "Fullspan")},
        {"BBPOW", QT_TRANSLATE_NOOP("ViewAdapter", "Powermeter")},
        {"XGPON", QT_TRANSLATE_NOOP("ViewAdapter", "XGPON")},
        {"NGPON2", QT_TRANSLATE_NOOP("ViewAdapter", "NGPON2")},
        {"NGPON2DWDM", QT_TRANSLATE_NOOP("ViewAdapter", "NGPON2")},
        {"ZOV", QT_TRANSLATE_NOOP("ViewAdapter", "ZOV")},
        {"LASER", QT_TRANSLATE_NOOP("ViewAdapter", "Source")},
        {"LOSS", QT_TRANSLATE_NOOP("ViewAdapter", "Loss")},
        {"BBPOWFULL", QT_TRANSLATE_NOOP("ViewAdapter", "Powermeter")},
        {"RETURNLOSS", QT_TRANSLATE_NOOP("ViewAdapter", "Return Loss")},
        {"BROWSER", QT_TRANSLATE_NOOP("ViewAdapter", "Browser")},
        {"REVO1", QT_TRANSLATE_NOOP("ViewAdapter", "Loss / Length")},
        {"DORI1ZE", QT_TRANSLATE_NOOP("ViewAdapter", "Loss / Length")},
        {"REVO1MFR", QT_TRANSLATE_NOOP("ViewAdapter", "Loss / Length")},
        {"REVO1MFS", QT_TRANSLATE_NOOP("ViewAdapter", "Loss / Length")},
        {"MPOPOW", QT_TRANSLATE_NOOP("ViewAdapter", "Powermeter")},
        {"MPOSOURCE", QT_TRANSLATE_NOOP("ViewAdapter", "Source")},
        {"MFRPOL", QT_TRANSLATE_NOOP("ViewAdapter", "Fiber Map")},
        {"MFSPOL", QT_TRANSLATE_NOOP("ViewAdapter", "Fiber Map")},
    };
    for (const auto &row : names)
        m_appNames.insert(QString::fromLatin1(row[0]), QCoreApplication::translate("ViewAdapter", row[1]));
}

ViewAdapter::~ViewAdapter()
{
    m_storageList.clear();
    qDeleteAll(m_storedTestCounts);
    m_storedTestCounts.clear();
    qDeleteAll(m_usbSelection);
    m_usbSelection.clear();
}

QString ViewAdapter::getAppName(QString appId)
{
    auto it = m_appNames.constFind(appId);
    if (it != m_appNames.constEnd())
        return it.value();
    VIEW_WARNING() << "No appName for the appId provided " << '"' << appId << '"';
    m_appNames.insert(appId, QString());
    return QString();
}

QString ViewAdapter::appId() const
{
    // A process that is gone (killed, ended) answers nothing: the window still belongs to the
    // application of its service, so it stays where the system puts that application.
    const QString id = m_appId->getValue().value();
    return id.isEmpty() ? m_serviceAppId : id;
}

QStringList ViewAdapter::runningAppIds() const
{
    return m_guiRdyMap->getAllKeys().value();
}

void ViewAdapter::notifyMeasAppReady(QString appId)
{
    if (appId != m_appId->getValue().value())
        return;
    m_activeProject->selectProject(m_projName->getValue().value());
    updateStoredTestCountMapDataModel();
    updateUsbMemoryDeviceAvailability();
    updateUsbMemoryDeviceSelectionModel();
    updateWifiClientConnectedNetworkSettings();
    initGuiPreferences();
    prepareMeasAppReady();
    initializeMeasAppData();
    emit measAppReady(appId);
}

void ViewAdapter::notifyGuiReady(QString appId)
{
    m_guiRdyMap->setValue(appId, QVariant(true));
}

bool ViewAdapter::isGuiReady(QString appId)
{
    if (!m_guiRdyMap->isKeyAvailable(appId).value())
        return false;
    return m_guiRdyMap->getValue(appId).toBool();
}

void ViewAdapter::notifyDeviceStartupCompleted()
{
    m_instStrtCmpl->setValue(true);
}

void ViewAdapter::notifyDeviceReadyPowerOff()
{
    m_powOffRdyGui->setValue(true);
}

void ViewAdapter::onPowerOffSignalReceived()
{
    emit powerOff();
}
