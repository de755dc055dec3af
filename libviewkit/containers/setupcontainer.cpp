#include "setupcontainer.h"
#include "setupcontainer_p.h"

#include "actioncontainer.h"
#include "dbusconnector.h"
#include "labelnumber.h"
#include "setupboolinterface.h"
#include "setupdevdatainterface.h"
#include "setupenuminterface.h"
#include "setupintinterface.h"
#include "setupmapiteminterface.h"
#include "setupmapmapiteminterface.h"
#include "setupstringinterface.h"
#include "storageelemsmapinterface.h"

#include <QDBusInterface>
#include <QDebug>
#include <QRegularExpression>

namespace {
const QString appServicePrefix = QStringLiteral("com.norv.wyx.app.");
const QString processObjectPath = QStringLiteral("/MEAS_APPL_OBJ");
const QString processInterface = QStringLiteral("com.norv.wyx.MeasApplInterface");

enum class Kind { String, Bool, Int, Enum, Devdata, Map, Mapmap, Names };
enum class Process { System, Own, Power };

// One bound setting: its path, proxy kind, process and the container signal its change
// signal is relayed to (none: read on demand).
struct Binding
{
    const char *path;
    Kind kind;
    Process process;
    void (SetupContainer::*changed)();
};

const Binding bindings[] = {
    {"/APP_ID", Kind::String, Process::Own, &SetupContainer::appIDChanged},
    {"/GUI_RDY_MAP", Kind::Map, Process::System, &SetupContainer::runningAppIdsChanged},
    {"/WIN_ID_MAP", Kind::Map, Process::System, nullptr},
    {"/CAL_MODE_ENAB", Kind::Bool, Process::System, &SetupContainer::calModeEnabChanged},
    {"/DATE_FORM", Kind::Enum, Process::System, &SetupContainer::dateFormatChanged},
    {"/LBL_PROJ", Kind::String, Process::System, &SetupContainer::currentLabelStoreNameChanged},
    {"/PROJ_LIST", Kind::Mapmap, Process::System, nullptr},
    {"/STOR_NAMES", Kind::Names, Process::Own, nullptr},
    {"/USB_MEM_AVLB", Kind::Bool, Process::System, &SetupContainer::usbMemAvailableChanged},
    {"/STOR_LNK_CNT", Kind::Map, Process::System, nullptr},
    {"/STOR_LNK_CNT_SYNC", Kind::Map, Process::System, nullptr},
    {"/WIFI_LIST", Kind::Mapmap, Process::System, nullptr},
    {"/APP_ID_VSBL", Kind::String, Process::System, &SetupContainer::visibleAppChanged},
    {"/APP_ID_LAST_VSBL", Kind::String, Process::System, &SetupContainer::lastVisibleAppChanged},
    {"/APP_ID_CURR", Kind::String, Process::System, &SetupContainer::currentAppChanged},
    {"/APP_ID_STOR_SHOW", Kind::String, Process::System, &SetupContainer::storageShowAppChanged},
    {"/POW_OFF_RDY_GUI", Kind::Bool, Process::System, &SetupContainer::readyPowerOffChanged},
    {"/INST_STRT_CMPL", Kind::Bool, Process::System, &SetupContainer::startCompletedChanged},
    {"/SW_UPDT", Kind::Bool, Process::System, &SetupContainer::updatingChanged},
    {"/STRT_CNT", Kind::Int, Process::System, &SetupContainer::startCounterChanged},
    {"/RST_BUSY", Kind::Bool, Process::System, &SetupContainer::resetBusyChanged},
    {"/MSG_SCR_STAT", Kind::String, Process::System, &SetupContainer::msgScrStateChanged},
    {"/MSG_SCR_TXT", Kind::String, Process::System, &SetupContainer::msgScrTextChanged},
    {"/LANG", Kind::Enum, Process::System, &SetupContainer::languageChanged},
    {"/DISP_BRGH", Kind::Int, Process::System, &SetupContainer::dispBrightnessChanged},
    {"/DISP_OFF", Kind::Enum, Process::System, &SetupContainer::dispOffChanged},
    {"/AUTO_OFF", Kind::Enum, Process::System, &SetupContainer::autoOffChanged},
    {"/DISP_SPLH", Kind::Bool, Process::System, &SetupContainer::dispSplashChanged},
    {"/DISP_TEST_CHRT_COLR", Kind::String, Process::System, &SetupContainer::dispTestChrtColrChanged},
    {"/DISP_TEST_CHRT_ENAB", Kind::Bool, Process::System, &SetupContainer::dispTestChrtEnabChanged},
    {"/DISP_TEST_PATT_ENAB", Kind::Bool, Process::System, &SetupContainer::dispTestPattEnabChanged},
    {"/SOUR_ENAB_LSR", Kind::Bool, Process::System, &SetupContainer::enableLaserSystemChanged},
    {"/MAIN_VLTG_LOW", Kind::Bool, Process::Power, &SetupContainer::mainVltgLowChanged},
    {"/TIME_H24", Kind::Bool, Process::System, &SetupContainer::h24FormatChanged},
    {"/DEV_DATA_INST_NAME", Kind::Devdata, Process::System, nullptr},
    {"/DEV_DATA_INST_NUMB", Kind::Devdata, Process::System, nullptr},
    {"/DEV_DATA_SER_NUMB", Kind::Devdata, Process::System, nullptr},
    {"/DEV_DATA_CAL_DATE", Kind::Devdata, Process::System, nullptr},
    {"/DEV_DATA_DEV_HW_REV", Kind::Devdata, Process::System, nullptr},
    {"/DEV_DATA_HW_VER_NUMB", Kind::Devdata, Process::System, nullptr},
    {"/DEV_DATA_CAL_SOUR", Kind::Devdata, Process::System, &SetupContainer::calSourceChanged},
    {"/SW_VER_NUMB", Kind::String, Process::System, &SetupContainer::swVerNumberChanged},
    {"/PROJ_NAME", Kind::String, Process::System, &SetupContainer::projectNameChanged},
    {"/STOR_AVLB", Kind::Bool, Process::Own, &SetupContainer::storageAvailableChanged},
    {"/STOR_WR_BUSY", Kind::Bool, Process::Own, &SetupContainer::storageWriteBusyChanged},
    {"/STOR_FULL", Kind::Bool, Process::Own, nullptr},
    {"/STOR_GRP_APP_IDS", Kind::Map, Process::System, &SetupContainer::storageGroupAppIdsChanged},
    {"/STOR_DATA_EXP_BUSY", Kind::Bool, Process::System, &SetupContainer::storageExportBusyChanged},
    {"/USB_MODE", Kind::Enum, Process::System, &SetupContainer::usbModeChanged},
    {"/IMP_PIC_BUSY", Kind::Bool, Process::System, &SetupContainer::picImportBusyChanged},
    {"/IMP_PIC_ERR", Kind::Enum, Process::System, &SetupContainer::picImportErrorChanged},
    {"/IP_MODE", Kind::Enum, Process::System, &SetupContainer::ethernetModeChanged},
    {"/IP_ADDR", Kind::String, Process::System, &SetupContainer::ethernetIPChanged},
    {"/IP_GATE", Kind::String, Process::System, &SetupContainer::ethernetGWChanged},
    {"/IP_MASK", Kind::String, Process::System, &SetupContainer::ethernetMaskChanged},
    {"/IP_ADDR_STAT", Kind::String, Process::System, &SetupContainer::ethernetIPStatChanged},
    {"/IP_GATE_STAT", Kind::String, Process::System, &SetupContainer::ethernetGWStatChanged},
    {"/IP_MASK_STAT", Kind::String, Process::System, &SetupContainer::ethernetMaskStatChanged},
    {"/ETH_MAC_ADDR", Kind::String, Process::System, &SetupContainer::macAdressChanged},
    {"/WIFI_ADPT_AVLB", Kind::Bool, Process::System, &SetupContainer::wifiDeviceAvailableChanged},
    {"/WIFI_ENAB", Kind::Bool, Process::System, &SetupContainer::enableWifiChanged},
    {"/WIFI_MODE", Kind::Enum, Process::System, &SetupContainer::wifiModeChanged},
    {"/WIFI_CNCT_BUSY", Kind::Bool, Process::System, &SetupContainer::wifiConnectionBusyChanged},
    {"/WIFI_CNCT_ERR", Kind::Bool, Process::System, &SetupContainer::wifiConnectionErrorChanged},
    {"/WIFI_PWD_RQST", Kind::Bool, Process::System, &SetupContainer::wifiPwdRequestedChanged},
    {"/WIFI_AP_UNIQ_SSID", Kind::String, Process::System, &SetupContainer::ssidWifiApChanged},
    {"/WIFI_IBSS_ENAB", Kind::Bool, Process::System, &SetupContainer::enableWifiAdHocChanged},
    {"/WIFI_IBSS_UNIQ_SSID", Kind::String, Process::System, &SetupContainer::ssidWifiAdHocChanged},
    {"/WIFI_IP_MODE", Kind::Enum, Process::System, &SetupContainer::wifiIpModeChanged},
    {"/WIFI_IP_ADDR", Kind::String, Process::System, &SetupContainer::wifiIPChanged},
    {"/WIFI_IP_GATE", Kind::String, Process::System, &SetupContainer::wifiGWChanged},
    {"/WIFI_IP_MASK", Kind::String, Process::System, &SetupContainer::wifiMaskChanged},
    {"/BLTH_ENAB", Kind::Bool, Process::System, &SetupContainer::bluetoothEnabledChanged},
    {"/BLTH_ADPT_AVLB", Kind::Bool, Process::System, &SetupContainer::isBluetoothAdapterAvailableChanged},
    {"/BLTH_CNCT_ACTV", Kind::Bool, Process::System, &SetupContainer::isBluetoothConnectedChanged},
};

// Makes one proxy; its change signal goes to the container signal of the binding.
QDBusAbstractInterface *makeProxy(const Binding &b, const QString &service, SetupContainer *q)
{
    const QDBusConnection bus = DBusConnector::getInstance()->getDBusConnection();
    const QString path = QString::fromLatin1(b.path);
    // The label proxy is the only one with the container as its Qt parent.
    QObject *parent = path == QLatin1String("/LBL_PROJ") ? q : nullptr;
    switch (b.kind) {
    case Kind::String: {
        auto *p = new SetupStringInterface(service, path, bus, parent);
        if (b.changed)
            QObject::connect(p, &SetupStringInterface::setupChanged, q, b.changed);
        return p;
    }
    case Kind::Bool: {
        auto *p = new SetupBoolInterface(service, path, bus, parent);
        if (b.changed)
            QObject::connect(p, &SetupBoolInterface::setupChanged, q, b.changed);
        return p;
    }
    case Kind::Int: {
        auto *p = new SetupIntInterface(service, path, bus, parent);
        if (b.changed)
            QObject::connect(p, &SetupIntInterface::setupChanged, q, b.changed);
        return p;
    }
    case Kind::Enum: {
        auto *p = new SetupEnumInterface(service, path, bus, parent);
        if (b.changed)
            QObject::connect(p, &SetupEnumInterface::setupChanged, q, b.changed);
        return p;
    }
    case Kind::Devdata: {
        auto *p = new SetupDevDataInterface(service, path, bus, parent);
        if (b.changed)
            QObject::connect(p, &SetupDevDataInterface::setupChanged, q, b.changed);
        return p;
    }
    case Kind::Map: {
        auto *p = new SetupMapItemInterface(service, path, bus, parent);
        if (b.changed)
            QObject::connect(p, &SetupMapItemInterface::setupChanged, q, b.changed);
        return p;
    }
    case Kind::Mapmap:
        return new SetupMapMapItemInterface(service, path, bus, parent);
    case Kind::Names:
        return new StorageElemsMapInterface(service, path, bus, parent);
    }
    return nullptr;
}
}

// ---- private helpers ----------------------------------------------------------------------

QString SetupContainerPrivate::stringValue(const QString &path) const
{
    return replyValue(proxy<SetupStringInterface>(path)->getValue());
}

bool SetupContainerPrivate::boolValue(const QString &path) const
{
    return replyValue(proxy<SetupBoolInterface>(path)->getValue());
}

int SetupContainerPrivate::intValue(const QString &path) const
{
    return replyValue(proxy<SetupIntInterface>(path)->getValue());
}

QString SetupContainerPrivate::enumText(const QString &path) const
{
    return replyValue(proxy<SetupEnumInterface>(path)->getString());
}

QString SetupContainerPrivate::devDataText(const QString &path) const
{
    return proxy<SetupDevDataInterface>(path)->getValue().toString();
}

int SetupContainerPrivate::devDataInt(const QString &path) const
{
    return proxy<SetupDevDataInterface>(path)->getValue().toInt();
}

QStringList SetupContainerPrivate::mapKeys(const QString &path) const
{
    return replyValue(proxy<SetupMapItemInterface>(path)->getAllKeys());
}

void SetupContainerPrivate::writeString(const QString &path, const QString &value) const
{
    proxy<SetupStringInterface>(path)->setValue(value);
}

void SetupContainerPrivate::writeBool(const QString &path, bool value) const
{
    proxy<SetupBoolInterface>(path)->setValue(value);
}

void SetupContainerPrivate::writeInt(const QString &path, int value) const
{
    proxy<SetupIntInterface>(path)->setValue(value);
}

void SetupContainerPrivate::writeEnum(const QString &path, const QString &value) const
{
    proxy<SetupEnumInterface>(path)->setValue(value);
}

QVariant SetupContainerPrivate::projectField(const QString &project, const QString &field) const
{
    return proxy<SetupMapMapItemInterface>(QStringLiteral("/PROJ_LIST"))->getValue(project, field);
}

void SetupContainerPrivate::writeProjectField(const QString &project, const QString &field,
                                              const QVariant &value) const
{
    auto *projects = proxy<SetupMapMapItemInterface>(QStringLiteral("/PROJ_LIST"));
    if (value.type() == QVariant::String)
        projects->setValue(project, field, value.toString());
    else
        projects->setValue(project, field, value);
}

bool SetupContainerPrivate::splitAnswer(const QString &answer, int (&parts)[3])
{
    const QStringList fields = answer.split(QLatin1Char(','));
    if (fields.size() != 3)
        return false;
    for (int i = 0; i < 3; ++i)
        parts[i] = fields.at(i).toInt();
    return true;
}

// ---- construction --------------------------------------------------------------------------

SetupContainer::SetupContainer(QString service, ActionContainer *actions)
    : d(new SetupContainerPrivate)
{
    d->actions = actions;

    const QString systemService = appServicePrefix + QStringLiteral("SYSTEM").toLower();
    const QString powerService = appServicePrefix + QStringLiteral("PMGNT").toLower();
    for (const Binding &b : bindings) {
        const QString &target = b.process == Process::Own ? service
                                : b.process == Process::Power ? powerService
                                                              : systemService;
        d->proxies.insert(QString::fromLatin1(b.path), makeProxy(b, target, this));
    }
    d->process = new QDBusInterface(systemService, processObjectPath, processInterface,
                                    DBusConnector::getInstance()->getDBusConnection(), this);
    d->process->connection().connect(systemService, processObjectPath, processInterface,
                                     QStringLiteral("powerKeyLongPressed"), this,
                                     SLOT(powerOffKeyLongPressed()));
    d->process->connection().connect(systemService, processObjectPath, processInterface,
                                     QStringLiteral("powerOff"), this, SLOT(powerOffReceived()));

    d->appNames = {{QStringLiteral("SYSTEMSETTINGS"), tr("Settings")},
                   {QStringLiteral("RAZEDU"), tr("Probe")},
                   {QStringLiteral("PDA12TEST"), tr("VIR-12 Test")},
                   {QStringLiteral("PON"), tr("ROZidive")},
                   {QStringLiteral("PONEMU"), tr("PON Emulator")},
                   {QStringLiteral("PONEXTENDED"), tr("Fullspan")},
                   {QStringLiteral("BBPOW"), tr("Powermeter")},
                   {QStringLiteral("XGPON"), tr("XGPON")},
                   {QStringLiteral("ZOV"), tr("ZOV")},
                   {QStringLiteral("LASER"), tr("Source")},
                   {QStringLiteral("LOSS"), tr("Loss")},
                   {QStringLiteral("BBPOWFULL"), tr("Powermeter")},
                   {QStringLiteral("RETURNLOSS"), tr("Return Loss")},
                   {QStringLiteral("BROWSER"), tr("Browser")},
                   {QStringLiteral("PONCUST"), tr("ROZidive")},
                   {QStringLiteral("REVO1"), tr("Loss / Length")},
                   {QStringLiteral("REVO1MFR"), tr("Loss / Length")},
                   {QStringLiteral("REVO1MFS"), tr("Loss / Length")}};

    d->wifiConnected = false;
    d->wifiStrength = 0;

    // The second-generation look belongs to these instrument numbers.
    const QString number = instNumber();
    if (number.left(4) == QLatin1String("4826") || number.left(4) == QLatin1String("4827")
        || number.left(10) == QLatin1String("4831/90.99"))
        d->guiVersion = 2;
    else
        d->guiVersion = 1;

    // Relays beyond the plain property bindings.
    auto *projects = d->proxy<SetupMapMapItemInterface>(QStringLiteral("/PROJ_LIST"));
    // The project's type (its uiMode: a workflow project or not) is one of its fields too.
    connect(projects, &SetupMapMapItemInterface::setupChanged, this, [this] {
        emit uiModeChanged();
        emit projectIdPrefixChanged();
        emit projectIdIndexChanged();
        emit projectAutoIncChanged();
        emit editProjectIdPrefixChanged();
        emit editProjectIdIndexChanged();
        emit editProjectAutoIncChanged();
    });
    // The fields follow the name; connected after the name's own relay so that every listener
    // sees the name change first.
    connect(d->proxy<SetupStringInterface>(QStringLiteral("/PROJ_NAME")), &SetupStringInterface::setupChanged, this,
            [this] {
                emit uiModeChanged();
                emit projectIdPrefixChanged();
                emit projectIdIndexChanged();
                emit projectAutoIncChanged();
            });
    auto *names = d->proxy<StorageElemsMapInterface>(QStringLiteral("/STOR_NAMES"));
    connect(names, &StorageElemsMapInterface::setupChanged, this, &SetupContainer::storageNamesChanged);
    connect(names, &StorageElemsMapInterface::setupChanged, this,
            qOverload<QString, int, int, QStringList>(&SetupContainer::updateStorageModel));
    connect(names, &StorageElemsMapInterface::sortOrderChanged, this, &SetupContainer::storageTableSortOrderChanged);
    connect(d->proxy<SetupEnumInterface>(QStringLiteral("/DATE_FORM")), &SetupEnumInterface::setupChanged, this,
            qOverload<>(&SetupContainer::updateStorageModel));
    connect(this, &SetupContainer::androidGUIChanged, this, &SetupContainer::emitMagnificationChanged);

    // The lists follow their settings.
    connect(projects, &SetupMapMapItemInterface::setupChanged, this, &SetupContainer::updateProjectSelectionModel);
    connect(this, &SetupContainer::projectNameChanged, this, &SetupContainer::updateProjectSelectionModel);
    for (const char *path : {"/STOR_LNK_CNT", "/STOR_LNK_CNT_SYNC"})
        connect(d->proxy<SetupMapItemInterface>(QString::fromLatin1(path)), &SetupMapItemInterface::setupChanged, this,
                &SetupContainer::updateLinkDataCountModel);
    auto *wifi = d->proxy<SetupMapMapItemInterface>(QStringLiteral("/WIFI_LIST"));
    connect(wifi, &SetupMapMapItemInterface::setupChanged, this, &SetupContainer::updateWifiModel);
    connect(wifi, &SetupMapMapItemInterface::setupChanged, this, &SetupContainer::onWifiListSetupChanged);
    // The edit buffer is read anew for a changed list and for another profile.
    const auto editBufferChanged = [this] {
        emit editWifiSecurityChanged();
        emit editWifiPskChanged();
        emit editWifiModeChanged();
        emit editWifiIpChanged();
        emit editWifiGwChanged();
        emit editWifiMaskChanged();
    };
    connect(wifi, &SetupMapMapItemInterface::setupChanged, this, editBufferChanged);
    connect(this, &SetupContainer::editWifiProfileNameChanged, this, editBufferChanged);

    updateLinkDataCountModel();
    updateWifiModel();
    updateReportTableModel();
    updateProjectSelectionModel();
}

SetupContainer::~SetupContainer()
{
    SetupContainerPrivate::clearList(d->projectSelectionModel);
    SetupContainerPrivate::clearList(d->linkDataCountModel);
    SetupContainerPrivate::clearList(d->wifiModel);
    SetupContainerPrivate::clearList(d->reportTableModel);
    SetupContainerPrivate::clearList(m_storageModel);
    for (QDBusAbstractInterface *proxy : qAsConst(d->proxies)) {
        if (proxy->parent() != this)
            delete proxy;
    }
}

ActionContainer *SetupContainer::actionContainer() const
{
    return d->actions;
}

// ---- applications, readiness, manual -------------------------------------------------------

QString SetupContainer::appID() const
{
    return d->stringValue(QStringLiteral("/APP_ID"));
}

void SetupContainer::setAppID(const QString &value)
{
    d->writeString(QStringLiteral("/APP_ID"), value);
}

QStringList SetupContainer::runningAppIds() const
{
    return d->mapKeys(QStringLiteral("/GUI_RDY_MAP"));
}

QString SetupContainer::WId(QString appId)
{
    auto *windows = d->proxy<SetupMapItemInterface>(QStringLiteral("/WIN_ID_MAP"));
    if (!replyValue(windows->isKeyAvailable(appId)))
        return QString();
    return windows->getValue(appId).toString();
}

bool SetupContainer::guiReady(QString appId)
{
    auto *ready = d->proxy<SetupMapItemInterface>(QStringLiteral("/GUI_RDY_MAP"));
    if (!replyValue(ready->isKeyAvailable(appId)))
        return false;
    return ready->getValue(appId).toBool();
}

void SetupContainer::setGuiReady(bool ready)
{
    d->proxy<SetupMapItemInterface>(QStringLiteral("/GUI_RDY_MAP"))->setValue(appID(), ready);
}

void SetupContainer::viewManual()
{
    QString model;
    if (instNumber() == QLatin1String("4809/39")) {
        model = QStringLiteral("KPV-420PONCUST");
    } else {
        // Letters after the model number name variants that share the manual.
        const QString name = instName();
        const int lastDigit = name.lastIndexOf(QRegularExpression(QStringLiteral("[0-9]")));
        model = lastDigit < 0 ? QString() : name.left(lastDigit + 1);
    }
    // Clearing first makes the browser load the page again when the same manual is reopened.
    setBrowserUrl(QString());
    setBrowserUrl(QStringLiteral("MANUALS/Manuals/") + model + QLatin1Char('/') + model + QStringLiteral("_en_US.htm"));
}

void SetupContainer::deleteProject(QString name)
{
    d->proxy<SetupMapMapItemInterface>(QStringLiteral("/PROJ_LIST"))->removeItem(name);
}

QString SetupContainer::appName(QString appId)
{
    const auto it = d->appNames.constFind(appId);
    if (it == d->appNames.constEnd()) {
        qDebug().noquote() << "SetupContainer::appName(): Error! appID \"" + appId + "\" not available in AppName Map!";
        return QString();
    }
    return it.value();
}

void SetupContainer::powerOffKeyLongPressed()
{
    qDebug() << "SetupContainer::powerOffKeyLongPressed()";
}

void SetupContainer::powerOffReceived()
{
    qDebug() << "SetupContainer::powerOff()";
    emit powerOff();
}

void SetupContainer::updateStorageModel(QString action, int index, int count, QStringList elemList)
{
    Q_UNUSED(action)
    Q_UNUSED(index)
    Q_UNUSED(count)
    Q_UNUSED(elemList)
    qDebug() << "SetupContainer::updateStorageModel() : No implementation for storage model!";
}

void SetupContainer::updateStorageModel()
{
    updateStorageModel(QStringLiteral("update"), 0, 0, QStringList());
}

// ---- properties with their own rules -------------------------------------------------------

int SetupContainer::dispBrightnessMin() const
{
    return replyValue(d->proxy<SetupIntInterface>(QStringLiteral("/DISP_BRGH"))->getMinValue());
}

int SetupContainer::dispBrightnessMax() const
{
    return replyValue(d->proxy<SetupIntInterface>(QStringLiteral("/DISP_BRGH"))->getMaxValue());
}

bool SetupContainer::calModeEnab() const
{
    return true;
}

void SetupContainer::setCalModeEnab(bool value)
{
    d->writeBool(QStringLiteral("/CAL_MODE_ENAB"), value);
}

QString SetupContainer::dateFormat() const
{
    return d->enumText(QStringLiteral("/DATE_FORM"));
}

void SetupContainer::setDateFormat(const QString &value)
{
    d->writeEnum(QStringLiteral("/DATE_FORM"), value);
}

QString SetupContainer::timeFormat() const
{
    return h24Format() ? QStringLiteral("24h") : QStringLiteral("12h");
}

void SetupContainer::setTimeFormat(const QString &value)
{
    setH24Format(value == QLatin1String("24h"));
}

int SetupContainer::guiVersion() const
{
    return d->guiVersion;
}

void SetupContainer::setGuiVersion(int version)
{
    if (version == d->guiVersion)
        return;
    d->guiVersion = version;
    emit guiVersionChanged();
}

QString SetupContainer::projectIdPrefix() const
{
    return d->projectField(projectName(), QStringLiteral("idPrefix")).toString();
}

void SetupContainer::setProjectIdPrefix(const QString &value)
{
    d->writeProjectField(projectName(), QStringLiteral("idPrefix"), value);
}

int SetupContainer::projectIdIndex() const
{
    return LabelNumber::toInt(projectIdNumber());
}

void SetupContainer::setProjectIdIndex(int value)
{
    d->writeProjectField(projectName(), QStringLiteral("idIndex"), value);
}

QString SetupContainer::projectIdNumber() const
{
    return LabelNumber::fromStored(d->projectField(projectName(), QStringLiteral("idIndex")));
}

void SetupContainer::setProjectIdNumber(const QString &digits)
{
    const QVariant stored = LabelNumber::toStored(digits);
    if (stored.isValid())
        d->writeProjectField(projectName(), QStringLiteral("idIndex"), stored);
}

QString SetupContainer::countedOn(const QString &digits, int step)
{
    return LabelNumber::counted(digits, step);
}

QStringList SetupContainer::splitFiberId(const QString &text)
{
    return LabelNumber::split(text);
}

bool SetupContainer::projectAutoInc() const
{
    return d->projectField(projectName(), QStringLiteral("autoInc")).toBool();
}

void SetupContainer::setProjectAutoInc(bool value)
{
    d->writeProjectField(projectName(), QStringLiteral("autoInc"), value);
}

QString SetupContainer::uiMode() const
{
    return d->proxy<SetupMapMapItemInterface>(QStringLiteral("/PROJ_LIST"))
        ->getStringValue(projectName(), QStringLiteral("type"));
}

QString SetupContainer::editProjectName() const
{
    return d->editProjectName;
}

void SetupContainer::setEditProjectName(const QString &value)
{
    if (value == d->editProjectName)
        return;
    d->editProjectName = value;
    emit editProjectNameChanged();
    emit editProjectIdPrefixChanged();
    emit editProjectIdIndexChanged();
    emit editProjectAutoIncChanged();
}

QString SetupContainer::editProjectIdPrefix() const
{
    return d->projectField(d->editProjectName, QStringLiteral("idPrefix")).toString();
}

void SetupContainer::setEditProjectIdPrefix(const QString &value)
{
    d->writeProjectField(d->editProjectName, QStringLiteral("idPrefix"), value);
}

int SetupContainer::editProjectIdIndex() const
{
    return LabelNumber::toInt(LabelNumber::fromStored(d->projectField(d->editProjectName, QStringLiteral("idIndex"))));
}

void SetupContainer::setEditProjectIdIndex(int value)
{
    d->writeProjectField(d->editProjectName, QStringLiteral("idIndex"), value);
}

bool SetupContainer::editProjectAutoInc() const
{
    return d->projectField(d->editProjectName, QStringLiteral("autoInc")).toBool();
}

void SetupContainer::setEditProjectAutoInc(bool value)
{
    d->writeProjectField(d->editProjectName, QStringLiteral("autoInc"), value);
}

QString SetupContainer::currentLabelStoreName() const
{
    return replyValue(d->proxy<SetupStringInterface>(QStringLiteral("/LBL_PROJ"))->getString());
}

void SetupContainer::setCurrentLabelStoreName(const QString &value)
{
    d->writeString(QStringLiteral("/LBL_PROJ"), value);
}

QStringList SetupContainer::storageNames() const
{
    return replyValue(d->proxy<StorageElemsMapInterface>(QStringLiteral("/STOR_NAMES"))->getValues());
}

QString SetupContainer::storageTableSortOrder() const
{
    return replyValue(d->proxy<StorageElemsMapInterface>(QStringLiteral("/STOR_NAMES"))->getSortOrder());
}

void SetupContainer::setStorageTableSortOrder(const QString &value)
{
    d->proxy<StorageElemsMapInterface>(QStringLiteral("/STOR_NAMES"))->setSortOrder(value);
}

int SetupContainer::usbMemAvailable() const
{
    return d->boolValue(QStringLiteral("/USB_MEM_AVLB")) ? 1 : 0;
}

bool SetupContainer::landscapeMode() const
{
    return d->landscapeMode;
}

void SetupContainer::setLandscapeMode(bool value)
{
    if (value == d->landscapeMode)
        return;
    d->landscapeMode = value;
    emit landscapeModeChanged();
    emitMagnificationChanged();
}

void SetupContainer::emitMagnificationChanged()
{
    emit magChanged();
    emit landMagHigherChanged();
    emit portMagHigherChanged();
}

QString SetupContainer::browserUrl() const
{
    return d->browserUrl;
}

void SetupContainer::setBrowserUrl(const QString &value)
{
    if (value == d->browserUrl)
        return;
    d->browserUrl = value;
    emit browserUrlChanged();
}

// ---- date and time -------------------------------------------------------------------------
// Every read asks the system process; every write reads the whole date or time, replaces one
// part and sets it again through the action container, which refuses impossible values.

namespace {
int datePart(ActionContainer *actions, int index, const char *error)
{
    int parts[3];
    if (!SetupContainerPrivate::splitAnswer(actions->getSystemDate(), parts)) {
        qDebug() << error;
        return 0;
    }
    return parts[index];
}

int timePart(ActionContainer *actions, int index, const char *error)
{
    int parts[3];
    if (!SetupContainerPrivate::splitAnswer(actions->getSystemTime(), parts)) {
        qDebug() << error;
        return 0;
    }
    return parts[index];
}

void setDatePart(ActionContainer *actions, int index, int value, const char *error)
{
    int parts[3];
    if (!SetupContainerPrivate::splitAnswer(actions->getSystemDate(), parts)) {
        qDebug() << error;
        return;
    }
    parts[index] = value;
    actions->setSystemDate(parts[0], parts[1], parts[2]);
}

void setTimePart(ActionContainer *actions, int index, int value)
{
    int parts[3];
    if (!SetupContainerPrivate::splitAnswer(actions->getSystemTime(), parts)) {
        qDebug() << "SetupContainer::setTimeX() Error!! DateFormat isn't correct!";
        return;
    }
    parts[index] = value;
    actions->setSystemTime(parts[0], parts[1], parts[2]);
}
}

int SetupContainer::dateYear() const
{
    return datePart(d->actions, 0, "SetupContainer::dateYear() Error!! DateFormat isn't correct!");
}

int SetupContainer::dateMonth() const
{
    return datePart(d->actions, 1, "SetupContainer::dateMonth() Error!! DateFormat isn't correct!");
}

int SetupContainer::dateDay() const
{
    return datePart(d->actions, 2, "SetupContainer::dateDay() Error!! DateFormat isn't correct!");
}

int SetupContainer::timeHour() const
{
    return timePart(d->actions, 0, "SetupContainer::timeHour() Error!! TimeFormat isn't correct!");
}

int SetupContainer::timeMinute() const
{
    return timePart(d->actions, 1, "SetupContainer::timeMinute() Error!! TimeFormat isn't correct!");
}

int SetupContainer::timeSecond() const
{
    return timePart(d->actions, 2, "SetupContainer::timeSecond() Error!! TimeFormat isn't correct!");
}

QString SetupContainer::timeMeridiem() const
{
    int parts[3];
    if (!SetupContainerPrivate::splitAnswer(d->actions->getSystemTime(), parts)) {
        qDebug() << "SetupContainer::timeMeridiem() Error!! TimeFormat isn't correct!";
        return QString();
    }
    return parts[0] < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
}

void SetupContainer::setDateYear(int year)
{
    setDatePart(d->actions, 0, year, "SetupContainer::setDateYear() Error!! DateFormat isn't correct!");
}

void SetupContainer::setDateMonth(int month)
{
    setDatePart(d->actions, 1, month, "SetupContainer::setDateMonth() Error!! DateFormat isn't correct!");
}

void SetupContainer::setDateDay(int day)
{
    setDatePart(d->actions, 2, day, "SetupContainer::setDateDay() Error!! DateFormat isn't correct!");
}

void SetupContainer::setTimeHour(int hour)
{
    setTimePart(d->actions, 0, hour);
}

void SetupContainer::setTimeMinute(int minute)
{
    setTimePart(d->actions, 1, minute);
}

void SetupContainer::setTimeSecond(int second)
{
    setTimePart(d->actions, 2, second);
}

void SetupContainer::setTimeMeridiem(const QString &meridiem)
{
    const bool am = meridiem == QLatin1String("AM");
    if (!am && meridiem != QLatin1String("PM")) {
        qDebug() << "SetupContainer::setTimeMeridiem() : Error!! Incorrect meridiem!";
        return;
    }
    int parts[3];
    if (!SetupContainerPrivate::splitAnswer(d->actions->getSystemTime(), parts)) {
        qDebug() << "SetupContainer::setTimeX() Error!! DateFormat isn't correct!";
        return;
    }
    int hour = parts[0];
    // 12 o'clock belongs to the afternoon: its morning hour is 0.
    if (am && hour >= 12)
        hour -= 12;
    else if (!am && hour < 12)
        hour += 12;
    d->actions->setSystemTime(hour, parts[1], parts[2]);
}

// ---- plain bindings ------------------------------------------------------------------------

QString SetupContainer::visibleApp() const
{
    return d->stringValue(QStringLiteral("/APP_ID_VSBL"));
}

void SetupContainer::setVisibleApp(const QString &value)
{
    d->writeString(QStringLiteral("/APP_ID_VSBL"), value);
}

QString SetupContainer::lastVisibleApp() const
{
    return d->stringValue(QStringLiteral("/APP_ID_LAST_VSBL"));
}

void SetupContainer::setLastVisibleApp(const QString &value)
{
    d->writeString(QStringLiteral("/APP_ID_LAST_VSBL"), value);
}

QString SetupContainer::currentApp() const
{
    return d->stringValue(QStringLiteral("/APP_ID_CURR"));
}

void SetupContainer::setCurrentApp(const QString &value)
{
    d->writeString(QStringLiteral("/APP_ID_CURR"), value);
}

QString SetupContainer::storageShowApp() const
{
    return d->stringValue(QStringLiteral("/APP_ID_STOR_SHOW"));
}

void SetupContainer::setStorageShowApp(const QString &value)
{
    d->writeString(QStringLiteral("/APP_ID_STOR_SHOW"), value);
}

bool SetupContainer::readyPowerOff() const
{
    return d->boolValue(QStringLiteral("/POW_OFF_RDY_GUI"));
}

void SetupContainer::setReadyPowerOff(bool value)
{
    d->writeBool(QStringLiteral("/POW_OFF_RDY_GUI"), value);
}

bool SetupContainer::startCompleted() const
{
    return d->boolValue(QStringLiteral("/INST_STRT_CMPL"));
}

void SetupContainer::setStartCompleted(bool value)
{
    d->writeBool(QStringLiteral("/INST_STRT_CMPL"), value);
}

bool SetupContainer::updating() const
{
    return d->boolValue(QStringLiteral("/SW_UPDT"));
}

int SetupContainer::startCounter() const
{
    return d->intValue(QStringLiteral("/STRT_CNT"));
}

bool SetupContainer::resetBusy() const
{
    return d->boolValue(QStringLiteral("/RST_BUSY"));
}

QString SetupContainer::msgScrState() const
{
    return d->stringValue(QStringLiteral("/MSG_SCR_STAT"));
}

void SetupContainer::setMsgScrState(const QString &value)
{
    d->writeString(QStringLiteral("/MSG_SCR_STAT"), value);
}

QString SetupContainer::msgScrText() const
{
    return d->stringValue(QStringLiteral("/MSG_SCR_TXT"));
}

void SetupContainer::setMsgScrText(const QString &value)
{
    d->writeString(QStringLiteral("/MSG_SCR_TXT"), value);
}

QString SetupContainer::language() const
{
    return d->enumText(QStringLiteral("/LANG"));
}

void SetupContainer::setLanguage(const QString &value)
{
    d->writeEnum(QStringLiteral("/LANG"), value);
}

int SetupContainer::dispBrightness() const
{
    return d->intValue(QStringLiteral("/DISP_BRGH"));
}

void SetupContainer::setDispBrightness(int value)
{
    d->writeInt(QStringLiteral("/DISP_BRGH"), value);
}

QString SetupContainer::dispOff() const
{
    return d->enumText(QStringLiteral("/DISP_OFF"));
}

void SetupContainer::setDispOff(const QString &value)
{
    d->writeEnum(QStringLiteral("/DISP_OFF"), value);
}

QString SetupContainer::autoOff() const
{
    return d->enumText(QStringLiteral("/AUTO_OFF"));
}

void SetupContainer::setAutoOff(const QString &value)
{
    d->writeEnum(QStringLiteral("/AUTO_OFF"), value);
}

bool SetupContainer::dispSplash() const
{
    return d->boolValue(QStringLiteral("/DISP_SPLH"));
}

void SetupContainer::setDispSplash(bool value)
{
    d->writeBool(QStringLiteral("/DISP_SPLH"), value);
}

QString SetupContainer::dispTestChrtColr() const
{
    return d->stringValue(QStringLiteral("/DISP_TEST_CHRT_COLR"));
}

void SetupContainer::setDispTestChrtColr(const QString &value)
{
    d->writeString(QStringLiteral("/DISP_TEST_CHRT_COLR"), value);
}

bool SetupContainer::dispTestChrtEnab() const
{
    return d->boolValue(QStringLiteral("/DISP_TEST_CHRT_ENAB"));
}

void SetupContainer::setDispTestChrtEnab(bool value)
{
    d->writeBool(QStringLiteral("/DISP_TEST_CHRT_ENAB"), value);
}

bool SetupContainer::dispTestPattEnab() const
{
    return d->boolValue(QStringLiteral("/DISP_TEST_PATT_ENAB"));
}

void SetupContainer::setDispTestPattEnab(bool value)
{
    d->writeBool(QStringLiteral("/DISP_TEST_PATT_ENAB"), value);
}

bool SetupContainer::enableLaserSystem() const
{
    return d->boolValue(QStringLiteral("/SOUR_ENAB_LSR"));
}

bool SetupContainer::mainVltgLow() const
{
    return d->boolValue(QStringLiteral("/MAIN_VLTG_LOW"));
}

bool SetupContainer::h24Format() const
{
    return d->boolValue(QStringLiteral("/TIME_H24"));
}

void SetupContainer::setH24Format(bool value)
{
    d->writeBool(QStringLiteral("/TIME_H24"), value);
}

QString SetupContainer::instName() const
{
    return d->devDataText(QStringLiteral("/DEV_DATA_INST_NAME"));
}

QString SetupContainer::instNumber() const
{
    return d->devDataText(QStringLiteral("/DEV_DATA_INST_NUMB"));
}

QString SetupContainer::serialNumber() const
{
    return d->devDataText(QStringLiteral("/DEV_DATA_SER_NUMB"));
}

QString SetupContainer::calDate() const
{
    return d->devDataText(QStringLiteral("/DEV_DATA_CAL_DATE"));
}

QString SetupContainer::hwRevision() const
{
    return d->devDataText(QStringLiteral("/DEV_DATA_DEV_HW_REV"));
}

QString SetupContainer::pcbRevision() const
{
    return d->devDataText(QStringLiteral("/DEV_DATA_HW_VER_NUMB"));
}

int SetupContainer::calSource() const
{
    return d->devDataInt(QStringLiteral("/DEV_DATA_CAL_SOUR"));
}

QString SetupContainer::swVerNumber() const
{
    return d->stringValue(QStringLiteral("/SW_VER_NUMB"));
}

QString SetupContainer::projectName() const
{
    return d->stringValue(QStringLiteral("/PROJ_NAME"));
}

void SetupContainer::setProjectName(const QString &value)
{
    d->writeString(QStringLiteral("/PROJ_NAME"), value);
}

bool SetupContainer::storageAvailable() const
{
    return d->boolValue(QStringLiteral("/STOR_AVLB"));
}

bool SetupContainer::storageWriteBusy() const
{
    return d->boolValue(QStringLiteral("/STOR_WR_BUSY"));
}

bool SetupContainer::storageFull() const
{
    return d->boolValue(QStringLiteral("/STOR_FULL"));
}

QStringList SetupContainer::storageGroupAppIds() const
{
    return d->mapKeys(QStringLiteral("/STOR_GRP_APP_IDS"));
}

bool SetupContainer::storageExportBusy() const
{
    return d->boolValue(QStringLiteral("/STOR_DATA_EXP_BUSY"));
}

QString SetupContainer::usbMode() const
{
    return d->enumText(QStringLiteral("/USB_MODE"));
}

void SetupContainer::setUsbMode(const QString &value)
{
    d->writeEnum(QStringLiteral("/USB_MODE"), value);
}

bool SetupContainer::picImportBusy() const
{
    return d->boolValue(QStringLiteral("/IMP_PIC_BUSY"));
}

QString SetupContainer::picImportError() const
{
    return d->enumText(QStringLiteral("/IMP_PIC_ERR"));
}

QString SetupContainer::ethernetMode() const
{
    return d->enumText(QStringLiteral("/IP_MODE"));
}

void SetupContainer::setEthernetMode(const QString &value)
{
    d->writeEnum(QStringLiteral("/IP_MODE"), value);
}

QString SetupContainer::ethernetIP() const
{
    return d->stringValue(QStringLiteral("/IP_ADDR"));
}

QString SetupContainer::ethernetGW() const
{
    return d->stringValue(QStringLiteral("/IP_GATE"));
}

QString SetupContainer::ethernetMask() const
{
    return d->stringValue(QStringLiteral("/IP_MASK"));
}

QString SetupContainer::ethernetIPStat() const
{
    return d->stringValue(QStringLiteral("/IP_ADDR_STAT"));
}

void SetupContainer::setEthernetIPStat(const QString &value)
{
    d->writeString(QStringLiteral("/IP_ADDR_STAT"), value);
}

QString SetupContainer::ethernetGWStat() const
{
    return d->stringValue(QStringLiteral("/IP_GATE_STAT"));
}

void SetupContainer::setEthernetGWStat(const QString &value)
{
    d->writeString(QStringLiteral("/IP_GATE_STAT"), value);
}

QString SetupContainer::ethernetMaskStat() const
{
    return d->stringValue(QStringLiteral("/IP_MASK_STAT"));
}

void SetupContainer::setEthernetMaskStat(const QString &value)
{
    d->writeString(QStringLiteral("/IP_MASK_STAT"), value);
}

QString SetupContainer::macAdress() const
{
    return d->stringValue(QStringLiteral("/ETH_MAC_ADDR"));
}

bool SetupContainer::wifiDeviceAvailable() const
{
    return d->boolValue(QStringLiteral("/WIFI_ADPT_AVLB"));
}

bool SetupContainer::enableWifi() const
{
    return d->boolValue(QStringLiteral("/WIFI_ENAB"));
}

void SetupContainer::setEnableWifi(bool value)
{
    d->writeBool(QStringLiteral("/WIFI_ENAB"), value);
}

QString SetupContainer::wifiMode() const
{
    return d->enumText(QStringLiteral("/WIFI_MODE"));
}

bool SetupContainer::wifiConnectionBusy() const
{
    return d->boolValue(QStringLiteral("/WIFI_CNCT_BUSY"));
}

bool SetupContainer::wifiConnectionError() const
{
    return d->boolValue(QStringLiteral("/WIFI_CNCT_ERR"));
}

bool SetupContainer::wifiPwdRequested() const
{
    return d->boolValue(QStringLiteral("/WIFI_PWD_RQST"));
}

QString SetupContainer::ssidWifiAp() const
{
    return d->stringValue(QStringLiteral("/WIFI_AP_UNIQ_SSID"));
}

bool SetupContainer::enableWifiAdHoc() const
{
    return d->boolValue(QStringLiteral("/WIFI_IBSS_ENAB"));
}

void SetupContainer::setEnableWifiAdHoc(bool value)
{
    d->writeBool(QStringLiteral("/WIFI_IBSS_ENAB"), value);
}

QString SetupContainer::ssidWifiAdHoc() const
{
    return d->stringValue(QStringLiteral("/WIFI_IBSS_UNIQ_SSID"));
}

QString SetupContainer::wifiIpMode() const
{
    return d->enumText(QStringLiteral("/WIFI_IP_MODE"));
}

void SetupContainer::setWifiIpMode(const QString &value)
{
    d->writeEnum(QStringLiteral("/WIFI_IP_MODE"), value);
}

QString SetupContainer::wifiIP() const
{
    return d->stringValue(QStringLiteral("/WIFI_IP_ADDR"));
}

QString SetupContainer::wifiGW() const
{
    return d->stringValue(QStringLiteral("/WIFI_IP_GATE"));
}

QString SetupContainer::wifiMask() const
{
    return d->stringValue(QStringLiteral("/WIFI_IP_MASK"));
}

bool SetupContainer::bluetoothEnabled() const
{
    return d->boolValue(QStringLiteral("/BLTH_ENAB"));
}

bool SetupContainer::isBluetoothAdapterAvailable() const
{
    return d->boolValue(QStringLiteral("/BLTH_ADPT_AVLB"));
}

bool SetupContainer::isBluetoothConnected() const
{
    return d->boolValue(QStringLiteral("/BLTH_CNCT_ACTV"));
}
