// The settings catalogue of the system process, its device data and the project settings.
#include "meassystem.h"
#include "meassystemnetwork.h"
#include "serverurlsetup.h"

#include "devdatamgrsystem.h"
#include "instrroot.h"
#include "setupaccesscode.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupcomponentmanager.h"
#include "setupdevdata.h"
#include "setupenum.h"
#include "setupint.h"
#include "setupstring.h"
#include "setupmapitem.h"
#include "setupmapmapitem.h"
#include "setupstring.h"
#include "setupstringvalidator.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QTextStream>

namespace {

const EnumStrTable langTable[] = {{0, "en_US"}, {1, "de_DE"}, {2, "fr_FR"}, {3, "es_ES"}, {4, "tr_TR"},
                                  {5, "zh_CN"}, {6, "zh_TW"}, {7, "ja_JP"}, {8, "pt_PT"}, {9, "it_IT"}};
const EnumStrTable dateFormTable[] = {{0, "MM/DD/YYYY"}, {1, "DD.MM.YYYY"}, {2, "DD/MM/YYYY"},
                                      {3, "YYYY/MM/DD"}, {4, "YYYY-MM-DD"}};
const EnumStrTable dispOffTable[] = {{0, "15sec"}, {1, "30sec"}, {2, "1min"}, {3, "2min"}, {4, "10min"}, {5, "Never"}};
const EnumStrTable autoOffTable[] = {{0, "5min"}, {1, "10min"}, {2, "20min"}, {3, "30min"}, {4, "Never"}};
const EnumStrTable usbModeTable[] = {{0, "Off"}, {1, "Normal"}, {2, "Hub"}, {3, "Highspeed"}};
const EnumStrTable devTypeTable[] = {{0, "Local"}, {1, "Remote"}};
const EnumStrTable impPicErrTable[] = {{0, "NO_ERROR"}, {1, "Local device is not set to local"},
                                       {2, "Remote device is not set to remote"}, {3, "ACM interface open failed"},
                                       {4, "Picture Import Error"}};
const EnumStrTable impPicStatTable[] = {{0, "Interface not connected"}, {1, "Interface connected"},
                                        {2, "Waiting for interface connection"}};
const EnumStrTable swUpdErrTable[] = {{0, "UPDATE_NO_ERROR"}, {1, "UPDATE_CMD_NVAL"}, {2, "UPDATE_NO_STICK"},
                                      {3, "UPDATE_NO_INFO"}, {4, "UPDATE_NO_VERS"}, {5, "UPDATE_NO_NAME"},
                                      {6, "UPDATE_PKG_INVALID"}};
const EnumStrTable swUpdStatTable[] = {{0, "UPDATE_IDLE"}, {1, "UPDATE_ERROR"}, {2, "UPDATE_WGET_INFO"},
                                       {3, "UPDATE_WGET_ZIP"}, {4, "UPDATE_SYNC"}, {5, "UPDATE_UNZIP"},
                                       {6, "UPDATE_CHK_CURR"}, {7, "UPDATE_CHK_OLD"}, {8, "UPDATE_CHK_NEW"},
                                       {9, "UPDATE_RDY"}};
const EnumStrTable ipModeTable[] = {{0, "DHCP"}, {1, "STATIC"}};
const EnumStrTable wifiModeTable[] = {{0, "CLIENT"}, {1, "ADHOC"}, {2, "AP"}};

template<int N> int rows(const EnumStrTable (&)[N])
{
    return N;
}

// The default of /DEV_UPD_SERVER_NAME: the update server's archive directory of this model,
// set per deployment.
const char *const updateServerDefault = "http://update.norv-instruments.invalid/archive/handheld/";

SetupMapItem *newMap(const QString &name, QVariant base, bool changeable, bool saveable)
{
    QMap<QString, QVariant> empty;
    return new SetupMapItem(name, empty, base, changeable, saveable);
}

QString devDataText(const char *path)
{
    auto *c = qobject_cast<SetupDevData *>(SetupComponentManager::getInstance()->getSetupItemPtr(QString::fromLatin1(path)));
    return c ? c->getString() : QString();
}

QVariant devDataValue(SetupDevData *c)
{
    return c ? c->getValue() : QVariant();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Device data

QString MeasSystem::getInstrumentName()
{
    return devDataText("/DEV_DATA_INST_NAME");
}

QString MeasSystem::getDeviceUniqueId()
{
    const QString number = devDataText("/DEV_DATA_INST_NUMB");
    return number.left(qMax(0, number.size() - 3)) + QLatin1Char('-') + devDataText("/DEV_DATA_SER_NUMB");
}

QDBusMessage MeasSystem::answerLater()
{
    if (!calledFromDBus())
        return QDBusMessage();
    setDelayedReply(true);
    return message();
}

QString MeasSystem::getExportBaseName()
{
    return QStringLiteral("/!1@_") + devDataText("/DEV_DATA_INST_NAME") + QLatin1Char('_')
           + devDataText("/DEV_DATA_SER_NUMB");
}

void MeasSystem::onDevTypeChanged()
{
    if (getInstrumentName().contains(QLatin1String("MPO")))
        m_importPictureAvailable->forceSetValue(false);
    else
        m_importPictureAvailable->forceSetValue(m_devType->getValue() == 0);
}

void MeasSystem::writeHwVersionInfoFile()
{
    const QString path = QStringLiteral("/var/tmp/hwVersionInfo.txt");
    const QString resolved = InstrumentRoot::path(path);
    QDir().mkpath(QFileInfo(resolved).absolutePath());
    QFile file(resolved);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        qWarning().noquote() << QStringLiteral("(WRN) [%1]  > void MeasSystem::writeHwVersionInfoFile(): Unable to open file: %2")
                                    .arg(__LINE__)
                                    .arg(path);
        return;
    }
    file.write(m_devData->getHardwareVersion().toUtf8() + '\n');
    file.close();
}

QString MeasSystem::readEth0MacAddress()
{
    QFile file(InstrumentRoot::path(QStringLiteral("/sys/class/net/eth0/address")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream in(&file);
    in.setCodec("UTF-8");
    QString word;
    in >> word;
    return word.toUpper();
}

void MeasSystem::createDeviceDataSetups()
{
    for (const auto &row : {std::make_pair("/DEV_DATA_INST_NAME", "FamilyName"),
                            std::make_pair("/DEV_DATA_INST_NUMB", "FamilyNumber"),
                            std::make_pair("/DEV_DATA_SER_NUMB", "SerialNumb"),
                            std::make_pair("/DEV_DATA_MANU_DATE", "ManufactDate")})
        new SetupDevData(QString::fromLatin1(row.first), row.second);
    auto *calDate = new SetupDevData(QStringLiteral("/DEV_DATA_CAL_DATE"), "CalDate");

    // The month of the calibration date is written "Jan", "Feb", ...
    const QStringList parts = calDate->getString().split(QLatin1Char('/'));
    if (parts.size() == 3 && parts.at(1).size() == 3) {
        QString month = parts.at(1);
        bool changed = false;
        for (int i = 0; i < 3; ++i) {
            const QChar c = month.at(i);
            const bool fits = i == 0 ? c.category() == QChar::Letter_Uppercase : c.category() == QChar::Letter_Lowercase;
            if (!fits) {
                month[i] = i == 0 ? c.toUpper() : c.toLower();
                changed = true;
            }
        }
        if (changed) {
            qDebug() << "(DEV)" << "virtual void MeasSystem::createSetupComponents()" << ":"
                     << "Changed month string: " << parts.at(1) << " to: " << month;
            calDate->setValue(parts.at(0) + QLatin1Char('/') + month + QLatin1Char('/') + parts.at(2));
        }
    }

    for (const auto &row : {std::make_pair("/DEV_DATA_CAL_SOUR", "CalStat"),
                            std::make_pair("/DEV_DATA_HW_VER_NUMB", "HwVariant"),
                            std::make_pair("/DEV_DATA_INST_REV", "instRev"),
                            std::make_pair("/DEV_DATA_DEV_HW_REV", "gpif1"),
                            std::make_pair("/DEV_DATA_GP_INF2", "gpif2"),
                            std::make_pair("/DEV_DATA_GP_INF3", "gpif3"),
                            std::make_pair("/DEV_DATA_GP_INF4", "gpif4"),
                            std::make_pair("/DEV_DATA_INST_CFG", "cnfName")})
        new SetupDevData(QString::fromLatin1(row.first), row.second);
    // The programs' MCU interfaces read the hardware version from /var/tmp/hwVersionInfo.txt:
    // a new version in the device data is written there at once, so that every program started
    // after the change reads the one the system holds.
    if (auto *hardwareVersion = qobject_cast<SetupDevData *>(
            SetupComponentManager::getInstance()->getSetupItemPtr(QStringLiteral("/DEV_DATA_HW_VER_NUMB"))))
        connect(hardwareVersion, &SetupDevData::setupChanged, this, [this] { writeHwVersionInfoFile(); });
    auto *battery = new SetupDevData(QStringLiteral("/DEV_DATA_BATT_CAP_MIN"), "MinBattCap");
    m_minBatteryCapacity = devDataValue(battery).toUInt();

    auto *interval = new SetupDevData(QStringLiteral("/DEV_DATA_MEAS_UPD_TIME"), "measUpdTime");
    m_measInterval = devDataValue(interval).toInt();
    if (m_measInterval < 200 || m_measInterval > 3000) {
        qWarning() << m_appId.toUpper() << " Measurement cycle time out of range: " << m_measInterval;
        m_measInterval = 500;
    }
}

// ---------------------------------------------------------------------------------------------
// The catalogue, in creation order

void MeasSystem::createSetupComponents()
{
    createDeviceDataSetups();

    m_sourceLaserEnabled = new SetupBoolMeasStat(QStringLiteral("/SOUR_ENAB_LSR"), false);
    m_swUpdate = new SetupBoolMeasStat(QStringLiteral("/SW_UPDT"),
                                       QFile::exists(InstrumentRoot::path(QStringLiteral("/var/tmp/bareboxenv-dir/newupdate"))));
    new SetupBool(QStringLiteral("/DISP_SPLH"), false, true, false);
    new SetupEnum(QStringLiteral("/LANG"), 0, langTable, rows(langTable), true, true);
    new SetupEnum(QStringLiteral("/DATE_FORM"), 0, dateFormTable, rows(dateFormTable), true, true);
    m_autoOff = new SetupEnum(QStringLiteral("/AUTO_OFF"), 2, autoOffTable, rows(autoOffTable), true, true);
    connect(m_autoOff, SIGNAL(setupChanged(int,QString)), this, SLOT(changeAutoOffInterval(int)));
    m_displayOff = new SetupEnum(QStringLiteral("/DISP_OFF"), 5, dispOffTable, rows(dispOffTable), true, true);
    connect(m_displayOff, SIGNAL(setupChanged(int,QString)), this, SLOT(changeDispOffInterval(int)));
    m_usbMode = new SetupEnum(QStringLiteral("/USB_MODE"), 1, usbModeTable, rows(usbModeTable), true, false);
    new SetupBool(QStringLiteral("/TIME_H24"), true, true, true);
    new SetupBool(QStringLiteral("/PLWK_CONF_AUTO_SYNC"), false, true, true);
    m_powerOffReadyGui = new SetupBool(QStringLiteral("/POW_OFF_RDY_GUI"), false, true, false);
    connect(m_powerOffReadyGui, SIGNAL(setupChanged(bool)), this, SLOT(powerOff(bool)));
    m_instStartComplete = new SetupBool(QStringLiteral("/INST_STRT_CMPL"), false, true, false);
    m_instStartComplete->setInhibitDefault(true);
    connect(m_instStartComplete, SIGNAL(setupChanged(bool)), this, SLOT(startComplete(bool)));
    m_displayBrightness = new SetupInt(QStringLiteral("/DISP_BRGH"), 100, 10, 100, 0, true, true);

    new SetupIp(QStringLiteral("/IP_ADDR"), QStringLiteral("0.0.0.0"), false, false);
    new SetupIp(QStringLiteral("/IP_GATE"), QStringLiteral("0.0.0.0"), false, false);
    new SetupIp(QStringLiteral("/IP_MASK"), QStringLiteral("255.0.0.0"), false, false);
    m_ethMacAddress = new SetupString(QStringLiteral("/ETH_MAC_ADDR"), readEth0MacAddress(), false, false);
    new SetupEnum(QStringLiteral("/IP_MODE"), 0, ipModeTable, rows(ipModeTable), true, true);
    new SetupIp(QStringLiteral("/IP_ADDR_STAT"), QStringLiteral("0.0.0.0"), true, true);
    new SetupIp(QStringLiteral("/IP_GATE_STAT"), QStringLiteral("0.0.0.0"), true, true);
    new SetupIp(QStringLiteral("/IP_MASK_STAT"), QStringLiteral("255.0.0.0"), true, true);
    new SetupString(QStringLiteral("/WIN_ID"), QStringLiteral("0"), true, true);

    const QString versionPath = InstrumentRoot::path(QStringLiteral("/var/tmp/version.txt"));
    QDir().mkpath(QFileInfo(versionPath).absolutePath());
    QFile version(versionPath);
    if (!version.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)
        || version.write(QByteArray(systemVersionText)) != qint64(qstrlen(systemVersionText)))
        qCritical() << "Error on writing SW version to /var/tmp/version.txt";
    version.close();
    m_swVersion = new SetupString(QStringLiteral("/SW_VER_NUMB"), QString::fromLatin1(systemVersionText), false, false);

    const QString appIdUpper = m_appId.toUpper();
    new SetupString(QStringLiteral("/APP_ID_STOR_SHOW"), QString(), true, false);
    m_refusedCurrentApps = QStringList{QStringLiteral("MESSAGE"), QStringLiteral("RAZEDU"), QStringLiteral("ZOV"),
                                       QStringLiteral("SYSTEMSETTINGS")};
    auto *currentValidator = new SetupStringValidator(SetupStringValidator::VALIDATE_NOT_IN_LIST);
    currentValidator->stringList = &m_refusedCurrentApps;
    m_appIdCurrent = new SetupString(QStringLiteral("/APP_ID_CURR"), appIdUpper, true, true);
    m_appIdCurrent->validator = currentValidator;
    m_refusedLastVisibleApps = QStringList{QStringLiteral("MESSAGE")};
    auto *lastValidator = new SetupStringValidator(SetupStringValidator::VALIDATE_NOT_IN_LIST);
    lastValidator->stringList = &m_refusedLastVisibleApps;
    m_appIdLastVisible = new SetupString(QStringLiteral("/APP_ID_LAST_VSBL"), appIdUpper, true, false);
    m_appIdLastVisible->validator = lastValidator;
    m_appIdVisible = new SetupString(QStringLiteral("/APP_ID_VSBL"), appIdUpper, true, false);
    connect(m_appIdVisible, SIGNAL(setupChanged(QString)), this, SLOT(visibleAppChanged(QString)));

    newMap(QStringLiteral("/WIN_ID_MAP"), 0, true, false);
    m_guiReadyMap = newMap(QStringLiteral("/GUI_RDY_MAP"), false, true, false);
    m_guiReadyMap->setInhibitDefault(true);
    m_appFwUpdateMap = newMap(QStringLiteral("/APP_FW_UPD_MAP"), false, true, false);
    new SetupBool(QStringLiteral("/DISP_TEST_PATT_ENAB"), false, true, false);
    new SetupBool(QStringLiteral("/DISP_TEST_CHRT_ENAB"), false, true, false);
    new SetupString(QStringLiteral("/DISP_TEST_CHRT_COLR"), QStringLiteral("white"), true, false);
    new SetupString(QStringLiteral("/MSG_SCR_STAT"), QString(), true, false);
    new SetupString(QStringLiteral("/MSG_SCR_TXT"), QString(), true, false);

    newMap(QStringLiteral("/SHRD_RSC"), QString(), true, false)->setInhibitDefault(true);
    newMap(QStringLiteral("/STOR_LNK_CNT"), 0, true, false)->setInhibitDefault(true);
    m_rstAvailableApps = newMap(QStringLiteral("/RST_AVLB_APPS"), 0, true, false);
    m_rstAvailableApps->setInhibitDefault(true);
    m_rstBusy = new SetupBoolMeasStat(QStringLiteral("/RST_BUSY"), false);
    newMap(QStringLiteral("/STOR_LNK_CNT_SYNC"), 0, true, false)->setInhibitDefault(true);

    new SetupBoolMeasStat(QStringLiteral("/STOR_DATA_EXP_BUSY"), false);
    new SetupBoolMeasStat(QStringLiteral("/STOR_DATA_EXP_ERR"), false);
    // Where the last export that went through was written: the stick's name and the path on it.
    new SetupString(QStringLiteral("/STOR_DATA_EXP_DEST"), QString(), false, false);
    m_importPictureBusy = new SetupBoolMeasStat(QStringLiteral("/IMP_PIC_BUSY"), false);
    m_importPictureError = new SetupEnum(QStringLiteral("/IMP_PIC_ERR"), 0, impPicErrTable, rows(impPicErrTable), false, false);
    m_importPictureState = new SetupEnum(QStringLiteral("/IMP_PIC_STAT"), 0, impPicStatTable, rows(impPicStatTable), false, false);
    new SetupBoolMeasStat(QStringLiteral("/DEV_SW_UPD_BUSY"), false);
    new SetupBoolMeasStat(QStringLiteral("/EXEC_SW_TOOL_BUSY"), false);
    new SetupEnum(QStringLiteral("/DEV_SW_UPD_ERR"), 0, swUpdErrTable, rows(swUpdErrTable), false, false);
    new SetupEnum(QStringLiteral("/DEV_SW_UPD_STAT"), 0, swUpdStatTable, rows(swUpdStatTable), false, false);
    new ServerUrlSetup(QStringLiteral("/DEV_UPD_SERVER_NAME"), QString::fromLatin1(updateServerDefault), true, true);
    new SetupString(QStringLiteral("/DEV_UPD_INFO_FILE"), QStringLiteral("update.info"), true, true);
    new SetupString(QStringLiteral("/DEV_SW_VERSION_NAME"), QStringLiteral("FendrakeFiber_Update.exe"), true, true);

    m_calModeEnabled = new SetupBoolMeasStat(QStringLiteral("/CAL_MODE_ENAB"), false);
    if (checkCalModeFile())
        m_calModeEnabled->forceSetValue(true);
    auto *code = new SetupAccessCode(QStringLiteral("/CAL_MODE_ENAB_CODE"));
    m_calModeCode = code;
    connect(code, &SetupAccessCode::codeEntered, this, &MeasSystem::processCalModeEnabCode);

    m_instDescription = new SetupString(QStringLiteral("/INST_DSCR"),
                                        devDataText("/DEV_DATA_INST_NAME") + QStringLiteral(", ")
                                            + devDataText("/DEV_DATA_SER_NUMB"),
                                        false, false);
    m_startCounter = new SetupInt(QStringLiteral("/STRT_CNT"), updateStartCounter(false), 1, 2147483647, 0, false, false);

    m_importPictureAvailable = new SetupBoolMeasStat(QStringLiteral("/IMP_PIC_AVLB"), false);
    m_devType = new SetupEnum(QStringLiteral("/DEV_TYPE"), 1, devTypeTable, rows(devTypeTable), true, false);
    connect(m_devType, SIGNAL(setupChanged(int,QString)), this, SLOT(onDevTypeChanged()));

    const QString sticks = InstrumentRoot::path(QStringLiteral("/var/tmp/sticks"));
    QDir().mkpath(sticks);
    m_stick1Mounted = false;
    m_stick2Mounted = false;
    const bool stick1 = QFile::exists(sticks + QStringLiteral("/usbflash1"));
    const bool stick2 = QFile::exists(sticks + QStringLiteral("/usbflash2"));
    new SetupBoolMeasStat(QStringLiteral("/USB_MEM_AVLB"), stick1 || stick2);
    m_stickWatcher = new QFileSystemWatcher(QStringList{sticks}, this);
    connect(m_stickWatcher, &QFileSystemWatcher::directoryChanged, this, &MeasSystem::updateUsbMemStatus);
    QMap<QString, QVariant> stickMap{{QStringLiteral("USB1"), stick1}, {QStringLiteral("USB2"), stick2}};
    new SetupMapItem(QStringLiteral("/USB_MEM_AVLB_MAP"), stickMap, false, false, false);

    m_bluetoothSsid = new SetupString(QStringLiteral("/BLTH_SSID"), QString(), true, false);
    m_bluetoothEnabled = new SetupBool(QStringLiteral("/BLTH_ENAB"), true, true, true);
    const QString dongles = InstrumentRoot::path(QStringLiteral("/var/tmp/blueth"));
    new SetupBoolMeasStat(QStringLiteral("/BLTH_ADPT_AVLB"), QFile::exists(dongles + QStringLiteral("/usbbluez1"))
                                                                || QFile::exists(dongles + QStringLiteral("/usbbluez2")));
    QDir().mkpath(dongles);
    m_dongleWatcher = new QFileSystemWatcher(QStringList{dongles}, this);
    connect(m_dongleWatcher, &QFileSystemWatcher::directoryChanged, this, &MeasSystem::updateUsbBluezStatus);
    connect(m_bluetoothEnabled, SIGNAL(setupChanged(bool)), this, SLOT(bluezEnableDisable(bool)));
    new SetupString(QStringLiteral("/BLTH_MAC_ADDR"), QString(), true, false);
    m_dongle1Mounted = false;
    m_dongle2Mounted = false;

    // (the settings that name a network take only a network's name; the own networks' names
    // are empty only until the start sets them)
    m_wifiIbssSsid = new SetupString(QStringLiteral("/WIFI_IBSS_UNIQ_SSID"), QString(), true, false);
    m_wifiIbssSsid->validator = new WifiNetworkNameValidator(QStringLiteral("/WIFI_IBSS_UNIQ_SSID"), false);
    m_wifiApSsid = new SetupString(QStringLiteral("/WIFI_AP_UNIQ_SSID"), QString(), true, false);
    m_wifiApSsid->validator = new WifiNetworkNameValidator(QStringLiteral("/WIFI_AP_UNIQ_SSID"), false);
    auto *clientSsid = new SetupString(QStringLiteral("/WIFI_CLNT_AP_SSID"), QString(), true, false);
    clientSsid->validator = new WifiNetworkNameValidator(QStringLiteral("/WIFI_CLNT_AP_SSID"), true);
    new SetupString(QStringLiteral("/WIFI_MAC_ADDR"), QString(), true, false);
    m_wifiEnabled = new SetupBool(QStringLiteral("/WIFI_ENAB"), true, true, true);
    m_wifiMode = new SetupEnum(QStringLiteral("/WIFI_MODE"), 1, wifiModeTable, rows(wifiModeTable), true, true);
    new SetupBool(QStringLiteral("/WIFI_ADPT_AVLB"), false, true, false);
    new SetupBool(QStringLiteral("/WIFI_CLNT_AUTO_CNCT"), false, true, true);
    new SetupBool(QStringLiteral("/WIFI_CNCT_BUSY"), false, true, false);
    new SetupBool(QStringLiteral("/WIFI_CNCT_ERR"), false, true, false);
    new SetupBool(QStringLiteral("/WIFI_PWD_RQST"), false, true, false);
    new SetupEnum(QStringLiteral("/WIFI_IP_MODE"), 0, ipModeTable, rows(ipModeTable), true, true);
    new SetupIp(QStringLiteral("/WIFI_IP_ADDR"), QStringLiteral("0.0.0.0"), true, false);
    new SetupIp(QStringLiteral("/WIFI_IP_GATE"), QStringLiteral("0.0.0.0"), true, false);
    new SetupIp(QStringLiteral("/WIFI_IP_MASK"), QStringLiteral("255.0.0.0"), true, false);
    new WifiKeyList(QStringLiteral("/WIFI_LIST"), true, false);
    new WifiNetworkList(QStringLiteral("/WIFI_NET_LIST"), true, false);
    new WifiKeyList(QStringLiteral("/WIFI_PRF_LIST"), true, true);
}
