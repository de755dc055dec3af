#include "homescreenviewadapter.h"

#include "bluetoothpinfile.h"
#include "dbusconnector.h"
#include "instrroot.h"
#include "mapdatamodelitem.h"
#include "modelitem.h"
#include "projectmodel.h"
#include "setupboolinterface.h"
#include "setupdevdatainterface.h"
#include "setupenuminterface.h"
#include "setupintinterface.h"
#include "setupmapiteminterface.h"
#include "setupmapmapiteminterface.h"
#include "setupstringinterface.h"
#include "wifikeyfile.h"

#include <QDBusConnection>
#include <QDebug>
#include <QFile>
#include <QRegularExpression>

const char *const HomeScreenViewAdapter::DEFAULT_BLUETOOTH_PAIRING_PIN = "0000";

namespace {
const QString systemService = QStringLiteral("com.norv.wyx.app.system");
// Per-instrument file with the Bluetooth pairing PIN (four digits on the first line).
const char bluetoothPinFile[] = "/norv/calibfs/bluetoothPin.cfg";
}

HomeScreenViewAdapter::HomeScreenViewAdapter(const QString &serviceName)
    : ViewAdapter(serviceName)
{
    // The proxies always address the system process, whatever service the base serves.
    QDBusConnection bus = DBusConnector::getInstance()->getDBusConnection();
    using Notify = void (HomeScreenViewAdapter::*)();

    auto string = [&](const char *path, Notify notify) {
        auto *proxy = new SetupStringInterface(systemService, QString::fromLatin1(path), bus, this);
        if (notify)
            connect(proxy, &SetupStringInterface::setupChanged, this, notify);
        return proxy;
    };
    auto boolean = [&](const char *path, Notify notify) {
        auto *proxy = new SetupBoolInterface(systemService, QString::fromLatin1(path), bus, this);
        connect(proxy, &SetupBoolInterface::setupChanged, this, notify);
        return proxy;
    };
    auto enumeration = [&](const char *path, Notify notify) {
        auto *proxy = new SetupEnumInterface(systemService, QString::fromLatin1(path), bus, this);
        connect(proxy, &SetupEnumInterface::setupChanged, this, notify);
        return proxy;
    };
    auto devData = [&](const char *path, Notify notify) {
        auto *proxy = new SetupDevDataInterface(systemService, QString::fromLatin1(path), bus, this);
        connect(proxy, &SetupDevDataInterface::setupChanged, this, notify);
        return proxy;
    };
    auto mapMap = [&](const char *path, Notify notify) {
        auto *proxy = new SetupMapMapItemInterface(systemService, QString::fromLatin1(path), bus, this);
        if (notify)
            connect(proxy, &SetupMapMapItemInterface::setupChanged, this, notify);
        return proxy;
    };

    m_currTaskInfo = new SetupMapItemInterface(systemService, QStringLiteral("/PLWK_WRPR_CURR_TASK_INFO"), bus, this);
    connect(m_currTaskInfo, &SetupMapItemInterface::setupChanged, this,
            &HomeScreenViewAdapter::plwkWrprTaskInfoChanged);
    m_autoOff = enumeration("/AUTO_OFF", &HomeScreenViewAdapter::autoOffIntervalChanged);
    m_cblSetLists = mapMap("/CBL_SET_LISTS", nullptr);
    m_dispOff = enumeration("/DISP_OFF", &HomeScreenViewAdapter::displayOffIntervalChanged);
    m_testPrfListWrite = mapMap("/TEST_PRF_LIST", nullptr);
    m_devHwRev = devData("/DEV_DATA_DEV_HW_REV", &HomeScreenViewAdapter::instrumentHardwareRevisionChanged);
    m_hwVerNumb = devData("/DEV_DATA_HW_VER_NUMB", &HomeScreenViewAdapter::instrumentHardwareVersionNumberChanged);
    m_instName = devData("/DEV_DATA_INST_NAME", &HomeScreenViewAdapter::instrumentNameChanged);
    m_instNumb = devData("/DEV_DATA_INST_NUMB", &HomeScreenViewAdapter::instrumentNumberChanged);
    m_serNumb = devData("/DEV_DATA_SER_NUMB", &HomeScreenViewAdapter::instrumentSerialNumberChanged);
    m_calDate = devData("/DEV_DATA_CAL_DATE", &HomeScreenViewAdapter::instrumentCalibrationDateChanged);
    m_dispBrgh = new SetupIntInterface(systemService, QStringLiteral("/DISP_BRGH"), bus, this);
    connect(m_dispBrgh, &SetupIntInterface::setupChanged, this, &HomeScreenViewAdapter::displayBrightnessChanged);
    m_ethMacAddr = string("/ETH_MAC_ADDR", &HomeScreenViewAdapter::ethernetMacAdressChanged);
    m_ipMode = enumeration("/IP_MODE", &HomeScreenViewAdapter::ethernetModeChanged);
    m_ipAddr = string("/IP_ADDR", &HomeScreenViewAdapter::ethernetDynamicIpAddressChanged);
    m_ipGate = string("/IP_GATE", &HomeScreenViewAdapter::ethernetDynamicGatewayChanged);
    m_ipMask = string("/IP_MASK", &HomeScreenViewAdapter::ethernetDynamicNetMaskChanged);
    m_ipAddrStat = string("/IP_ADDR_STAT", &HomeScreenViewAdapter::ethernetStaticIpAddressChanged);
    m_ipGateStat = string("/IP_GATE_STAT", &HomeScreenViewAdapter::ethernetStaticGatewayChanged);
    m_ipMaskStat = string("/IP_MASK_STAT", &HomeScreenViewAdapter::ethernetStaticNetMaskChanged);
    m_lang = enumeration("/LANG", &HomeScreenViewAdapter::languageChanged);
    // Its connections belong to the label-list topic (homescreenviewadapter_labels.cpp).
    m_lblListNameProj = string("/LBL_LIST_NAME_PROJ", &HomeScreenViewAdapter::onSetupSystemLblListNameProjChanged);
    m_lblListProj = mapMap("/LBL_LIST_PROJ", &HomeScreenViewAdapter::onSetupSystemLblListProjChanged);
    m_lblListProjEval = new SetupMapMapItemInterface(systemService, QStringLiteral("/LBL_LIST_PROJ_EVAL"), bus, this);
    connect(m_lblListProjEval,
            QOverload<const QString &, const QString &, const QVariant &, bool>::of(
                &SetupMapMapItemInterface::setupChangedPart),
            this, &HomeScreenViewAdapter::onSetupSystemLblListProjEvalChangedPart);
    m_lblListsProj = mapMap("/LBL_LISTS_PROJ", &HomeScreenViewAdapter::onSetupSystemLblListsProjChanged);
    m_impPicAvlb = boolean("/IMP_PIC_AVLB", &HomeScreenViewAdapter::canImportInspectionResultsChanged);
    m_impPicBusy = boolean("/IMP_PIC_BUSY", &HomeScreenViewAdapter::isImportingInspectionResultsFromAcmChanged);
    m_impPicErr = enumeration("/IMP_PIC_ERR", &HomeScreenViewAdapter::importingInspectionResultsFromAcmErrorChanged);
    m_impPicStat = enumeration("/IMP_PIC_STAT", &HomeScreenViewAdapter::importingInspectionResultsFromAcmStateChanged);
    m_projEditName = string("/PROJ_EDIT_NAME", &HomeScreenViewAdapter::onSetupSystemProjEditNameChanged);
    m_projList = mapMap("/PROJ_LIST", &HomeScreenViewAdapter::onSetupSystemProjListChanged);
    m_storDataExpBusy = boolean("/STOR_DATA_EXP_BUSY", &HomeScreenViewAdapter::isExportingStorageToUsbChanged);
    // The system process sets the error flag and the destination before it clears the busy flag.
    m_storDataExpErr = new SetupBoolInterface(systemService, QStringLiteral("/STOR_DATA_EXP_ERR"), bus, this);
    m_storDataExpDest = string("/STOR_DATA_EXP_DEST", nullptr);
    connect(m_storDataExpBusy, &SetupBoolInterface::setupChanged, this, [this](bool busy) {
        if (busy)
            return;
        if (m_storDataExpErr->getValue())
            emit storageExportFailed();
        else
            emit storageExportDone(m_storDataExpDest->getValue());
    });
    m_swVerNumb = string("/SW_VER_NUMB", &HomeScreenViewAdapter::instrumentSoftwareVersionNumberChanged);
    m_testId = string("/TEST_ID", &HomeScreenViewAdapter::activeTestIdChanged);
    m_testPrfListNotify = mapMap("/TEST_PRF_LIST", &HomeScreenViewAdapter::onSetupSystemTestPrfListChanged);
    m_testPrfNameProj = string("/TEST_PRF_NAME_PROJ", &HomeScreenViewAdapter::onSetupSystemTestPrfNameProjChanged);
    // The active project and the Wi-Fi list reach this class through proxies of its own (the
    // base keeps its proxies to itself); the base's slots of the same names run as well.
    m_projNameOwn = string("/PROJ_NAME", &HomeScreenViewAdapter::onSetupSystemProjNameChanged);
    m_wifiListOwn = new SetupMapMapItemInterface(systemService, QStringLiteral("/WIFI_LIST"), bus, this);
    connect(m_wifiListOwn,
            QOverload<const QString &, const QString &, const QVariant &, bool>::of(
                &SetupMapMapItemInterface::setupChangedPart),
            this, &HomeScreenViewAdapter::onSetupSystemWifiListChangedPart);
    m_wifiMacAddr = string("/WIFI_MAC_ADDR", &HomeScreenViewAdapter::wifiMacAddressChanged);
    connect(this, &ViewAdapter::wifiModeChanged, this, &HomeScreenViewAdapter::wifiOwnNetworkKeyChanged);

    m_workflowPercentageFailed = 0;
    m_workflowPercentagePassed = 0;
    m_selectedProject = new ProjectModel(m_projList, this);

    updateLabelListModel();
    updateProjectListModel();
    updateTestProfileListModel();
    updateWorkflowListModel();
    updateWorkflowListPercentages();
}

HomeScreenViewAdapter::~HomeScreenViewAdapter()
{
    for (QList<QObject *> *list :
         {&m_labelListList, &m_labelListSelection, &m_projectList, &m_projectSelection, &m_testProfileList}) {
        qDeleteAll(*list);
        list->clear();
    }
    qDeleteAll(m_workflowItems);
    m_workflowItems.clear();
}

// ----- device settings

int HomeScreenViewAdapter::autoOffInterval() const { return m_autoOff->getValue(); }
void HomeScreenViewAdapter::setAutoOffInterval(int index) { m_autoOff->setValue(index); }
int HomeScreenViewAdapter::displayBrightness() const { return m_dispBrgh->getValue(); }
void HomeScreenViewAdapter::setDisplayBrightness(int percent) { m_dispBrgh->setValue(percent); }
int HomeScreenViewAdapter::displayOffInterval() const { return m_dispOff->getValue(); }
void HomeScreenViewAdapter::setDisplayOffInterval(int index) { m_dispOff->setValue(index); }
int HomeScreenViewAdapter::language() const { return m_lang->getValue(); }
void HomeScreenViewAdapter::setLanguage(int index) { m_lang->setValue(index); }

// ----- wired network

QString HomeScreenViewAdapter::ethernetMacAdress() const { return m_ethMacAddr->getValue(); }
// The mode goes as text: the system process turns it into its index.
QString HomeScreenViewAdapter::ethernetMode() const { return m_ipMode->getString(); }
void HomeScreenViewAdapter::setEthernetMode(const QString &mode) { m_ipMode->setValue(mode); }
QString HomeScreenViewAdapter::ethernetDynamicIpAddress() const { return m_ipAddr->getValue(); }
QString HomeScreenViewAdapter::ethernetDynamicGateway() const { return m_ipGate->getValue(); }
QString HomeScreenViewAdapter::ethernetDynamicNetMask() const { return m_ipMask->getValue(); }
QString HomeScreenViewAdapter::ethernetStaticIpAddress() const { return m_ipAddrStat->getValue(); }
void HomeScreenViewAdapter::setEthernetStaticIpAddress(const QString &address) { m_ipAddrStat->setValue(address); }
QString HomeScreenViewAdapter::ethernetStaticGateway() const { return m_ipGateStat->getValue(); }
void HomeScreenViewAdapter::setEthernetStaticGateway(const QString &address) { m_ipGateStat->setValue(address); }
QString HomeScreenViewAdapter::ethernetStaticNetMask() const { return m_ipMaskStat->getValue(); }
void HomeScreenViewAdapter::setEthernetStaticNetMask(const QString &mask) { m_ipMaskStat->setValue(mask); }

// ----- device information

QString HomeScreenViewAdapter::instrumentCalibrationDate() const { return m_calDate->getString(); }
QString HomeScreenViewAdapter::instrumentHardwareRevision() const { return m_devHwRev->getString(); }
QString HomeScreenViewAdapter::instrumentHardwareVersionNumber() const { return m_hwVerNumb->getString(); }
QString HomeScreenViewAdapter::instrumentName() const { return m_instName->getString(); }
QString HomeScreenViewAdapter::instrumentNumber() const { return m_instNumb->getString(); }
QString HomeScreenViewAdapter::instrumentSerialNumber() const { return m_serNumb->getString(); }
QString HomeScreenViewAdapter::instrumentSoftwareVersionNumber() const { return m_swVerNumb->getValue(); }

// The PIN is a setting of each instrument, kept on its calibration file system; without a
// valid entry (four digits) the instrument uses the default.
QString HomeScreenViewAdapter::bluetoothPairingPin() const
{
    QFile file(InstrumentRoot::path(QString::fromLatin1(bluetoothPinFile)));
    if (file.open(QIODevice::ReadOnly)) {
        const QString pin = BluetoothPinFile::pin(&file);
        if (!pin.isEmpty())
            return pin;
        qDebug() << "(WRN) Bluetooth pairing PIN in" << bluetoothPinFile << "is not four digits, using the default";
    }
    return QString::fromLatin1(DEFAULT_BLUETOOTH_PAIRING_PIN);
}

// The own networks are WPA2-protected with a key of this instrument that the system process
// makes when one of them first starts and keeps off the bus: it is read where it is kept. Empty
// until then; the own network's entry appearing in the Wi-Fi list tells that it may be there.
QString HomeScreenViewAdapter::wifiOwnNetworkKey() const
{
    return WifiKeyFile::ownNetworkKey();
}

// ----- workflow task assignment

QVariantMap HomeScreenViewAdapter::plwkWrprTaskInfo() const
{
    QVariantMap info;
    const QStringList keys = m_currTaskInfo->getAllKeys();
    for (const QString &key : keys)
        info.insert(key, m_currTaskInfo->getValue(key).toString()); // texts: the 64-bit id stays exact in QML
    return info;
}

void HomeScreenViewAdapter::setPlwkWrprTaskInfo(QString key, QVariant value)
{
    m_currTaskInfo->setValue(key, value);
}

// ----- projects being edited

QString HomeScreenViewAdapter::selectedProjectName() const { return m_projEditName->getValue(); }
void HomeScreenViewAdapter::setSelectedProjectName(const QString &name) { m_projEditName->setValue(name); }

void HomeScreenViewAdapter::onSetupSystemProjEditNameChanged()
{
    m_selectedProject->selectProject(selectedProjectName());
    emit selectedProjectNameChanged();
}

// ----- export and picture import state

bool HomeScreenViewAdapter::canImportInspectionResults() const { return m_impPicAvlb->getValue(); }
bool HomeScreenViewAdapter::isImportingInspectionResultsFromAcm() const { return m_impPicBusy->getValue(); }
bool HomeScreenViewAdapter::isExportingStorageToUsb() const { return m_storDataExpBusy->getValue(); }

// ----- test profile, label list, test id, Wi-Fi MAC

QString HomeScreenViewAdapter::activeTestProfileName() const { return m_testPrfNameProj->getValue(); }
QString HomeScreenViewAdapter::wifiMacAddress() const { return m_wifiMacAddr->getValue(); }
QString HomeScreenViewAdapter::activeLabelListName() const { return m_lblListNameProj->getValue(); }
QString HomeScreenViewAdapter::activeTestId() const { return m_testId->getValue(); }
void HomeScreenViewAdapter::setActiveTestId(const QString &testId) { m_testId->setValue(testId); }

void HomeScreenViewAdapter::onSetupSystemTestPrfNameProjChanged()
{
    updateTestProfileListModel();
    emit activeTestProfileNameChanged();
}

void HomeScreenViewAdapter::onSetupSystemTestPrfListChanged()
{
    updateTestProfileListModel();
}

// ----- Wi-Fi networks in reach

QString HomeScreenViewAdapter::signalStrengthName(int strength)
{
    if (strength > 80)
        return QStringLiteral("Excellent");
    if (strength > 50)
        return QStringLiteral("Good");
    if (strength > 30)
        return QStringLiteral("Medium");
    return QStringLiteral("Bad");
}

QString HomeScreenViewAdapter::plainText(const QString &text)
{
    if (text.isEmpty())
        return text;
    return QStringLiteral("<span>") + text.toHtmlEscaped() + QStringLiteral("</span>");
}

void HomeScreenViewAdapter::onSetupSystemWifiListChangedPart(QString, QString, QVariant, bool)
{
    updateWifiNetworkModel();
}

void HomeScreenViewAdapter::updateWifiNetworkModel()
{
    qDeleteAll(m_wifiNetworkList);
    m_wifiNetworkList.clear();
    const QStringList ssids = m_wifiListOwn->getAllKeys();
    for (const QString &ssid : ssids) {
        const QVariantMap network = m_wifiListOwn->getValue(ssid);
        qDebug().noquote() << "(DEV) void HomeScreenViewAdapter::updateWifiNetworkModel():"
                           << (network.value(QStringLiteral("Connected")).toBool() ? "true" : "false");
        const int strength = network.value(QStringLiteral("Strength")).toInt();
        auto *item = new ModelItem(this);
        item->setIconFile(QStringLiteral("icon_circle_24x24.png"));
        item->setIconText(QStringLiteral("WN"));
        item->setText(plainText(ssid));
        // The SSID itself is what the network choice hands on.
        item->setValue(ssid);
        // Names from the air go into rich text: escaped, so they show as written.
        item->setDescription(tr("Signal: <strong>") + signalStrengthName(strength) + QStringLiteral("</strong>   ")
                             + tr("Security: <strong>")
                             + network.value(QStringLiteral("Security")).toString().toHtmlEscaped()
                             + QStringLiteral("</strong>"));
        m_wifiNetworkList.append(item);
    }
    emit wifiNetworkListModelChanged();
    emit wifiOwnNetworkKeyChanged();
}

// ----- readiness hooks

void HomeScreenViewAdapter::initializeMeasAppData()
{
    m_selectedProject->selectProject(m_projEditName->getValue());
}

void HomeScreenViewAdapter::prepareMeasAppReady()
{
}
