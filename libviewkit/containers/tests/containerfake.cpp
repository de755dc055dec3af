// Test-only stand-in for the processes a classic GUI's containers talk to: the system process,
// the power-management process and the GUI's own measurement process. It serves real setup and
// result components of the framework under the service named by its first argument:
//
//     viewkit_containerfake <service name> [application id]
//
// Every object is served under every service. With INSTR_ROOT set, the system's device-data items live
// in the root's /norv/calibfs/ConfigFile_containers.dat. /MEAS_APPL_OBJ records the remote
// commands it gets and answers them from a table; /FAKE_CTRL (interface
// com.norv.wyx.FakeControl) sets the answers, reads the commands, sets results, sends the
// system's power signals and announces changes of the stored-result names (/STOR_NAMES).

#include "devdatamgr.h"
#include "instrroot.h"
#include "resultcomponentmanager.h"
#include "resultdouble.h"
#include "resultenum.h"
#include "resultint.h"
#include "servicename.h"
#include "setupbool.h"
#include "setupcomponentmanager.h"
#include "setupdevdata.h"
#include "setupenum.h"
#include "setupint.h"
#include "setupmapitem.h"
#include "setupmapmapitem.h"
#include "setupstring.h"
#include "storageelemsmap.h"
#include "toolusage.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QMap>
#include <QStringList>

namespace {
const EnumStrTable languages[] = {{0, "en_US"}, {1, "de_DE"}, {2, "fr_FR"}};
const EnumStrTable dateFormats[] = {{0, "MM/DD/YYYY"}, {1, "DD.MM.YYYY"}, {2, "DD/MM/YYYY"},
                                    {3, "YYYY/MM/DD"}, {4, "YYYY-MM-DD"}};
const EnumStrTable delays[] = {{0, "5min"}, {1, "10min"}, {2, "20min"}, {3, "30min"}, {4, "Never"}};
const EnumStrTable modes[] = {{0, "DHCP"}, {1, "STATIC"}};
const EnumStrTable wifiModes[] = {{0, "CLIENT"}, {1, "ADHOC"}, {2, "AP"}};
const EnumStrTable chargeModes[] = {{0, "NoCharge"}, {1, "Charging"}};
const EnumStrTable letters[] = {{0, "A"}, {1, "B"}, {2, "C"}};
}

class FakeProcess : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.norv.wyx.MeasApplInterface")

public:
    QMap<QString, QString> replies;
    QStringList commands;

public slots:
    QString getMeasApplicationStatus() { return QStringLiteral("Running"); }
    QString executeRemoteCommand(const QString &header, const QString &p1, const QString &p2, const QString &p3,
                                 const QString &p4)
    {
        QStringList parts{header};
        for (const QString &p : {p1, p2, p3, p4}) {
            if (!p.isEmpty())
                parts << p;
        }
        commands << parts.join(QLatin1Char('|'));
        return replies.value(header);
    }

signals:
    void powerOff();
    void powerKeyLongPressed();
};

class FakeControl : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.norv.wyx.FakeControl")

public:
    FakeControl(FakeProcess *process, StorageElemsMap *storageNames)
        : m_process(process)
        , m_storageNames(storageNames)
    {
    }

public slots:
    void setReply(const QString &header, const QString &answer) { m_process->replies[header] = answer; }
    QStringList commands() const { return m_process->commands; }
    void clearCommands() { m_process->commands.clear(); }
    void emitSignal(const QString &name)
    {
        if (name == QLatin1String("powerOff"))
            emit m_process->powerOff();
        else if (name == QLatin1String("powerKeyLongPressed"))
            emit m_process->powerKeyLongPressed();
    }
    // Sets an integer, enumeration or floating-point result (its limits decide its status).
    bool setResult(const QString &path, double value)
    {
        ResultComponent *result = ResultComponentManager::getInstance()->getResultItemPtr(path);
        if (auto *r = qobject_cast<ResultInt *>(result))
            r->setValue(int(value));
        else if (auto *r = qobject_cast<ResultEnum *>(result))
            r->setValue(int(value));
        else if (auto *r = qobject_cast<ResultDouble *>(result))
            r->setValue(value);
        else
            return false;
        return true;
    }

    // Announces a change of the stored-result names as the measurement base does.
    void emitStorage(const QString &action, int index, const QStringList &elements)
    {
        emit m_storageNames->setupChanged(action, index, elements.size(), elements);
    }

private:
    FakeProcess *m_process;
    StorageElemsMap *m_storageNames;
};

int main(int argc, char **argv)
{
    // (--help is answered without an instrument root; anything else has been refused without one)
    if (const int end = ToolUsage::check(argc, argv,
                                         "usage: viewkit_containerfake [service name] [application id]\n"
                                         "Stand-in for the processes a classic GUI's containers talk to (test helper).\n");
        end != ToolUsage::GoOn)
        return end;
    QCoreApplication app(argc, argv);
    const QString service = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("com.norv.wyx.app.system");
    const QString appId = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("SYSTEM");

    for (const char *path :
         {"/APP_ID_VSBL", "/APP_ID_LAST_VSBL", "/APP_ID_CURR", "/APP_ID_STOR_SHOW", "/MSG_SCR_STAT", "/MSG_SCR_TXT",
          "/DISP_TEST_CHRT_COLR", "/SW_VER_NUMB", "/LBL_PROJ", "/IP_ADDR", "/IP_GATE", "/IP_MASK", "/IP_ADDR_STAT",
          "/IP_GATE_STAT", "/IP_MASK_STAT", "/ETH_MAC_ADDR", "/WIFI_AP_UNIQ_SSID", "/WIFI_IBSS_UNIQ_SSID",
          "/WIFI_IP_ADDR", "/WIFI_IP_GATE", "/WIFI_IP_MASK"})
        new SetupString(QString::fromLatin1(path), QString(), true, false);
    new SetupString(QStringLiteral("/PROJ_NAME"), QStringLiteral("default"), true, false);
    new SetupString(QStringLiteral("/APP_ID"), appId, true, false);
    for (const char *path :
         {"/POW_OFF_RDY_GUI", "/INST_STRT_CMPL", "/SW_UPDT", "/RST_BUSY", "/DISP_SPLH", "/DISP_TEST_CHRT_ENAB",
          "/DISP_TEST_PATT_ENAB", "/CAL_MODE_ENAB", "/SOUR_ENAB_LSR", "/STOR_DATA_EXP_BUSY", "/USB_MEM_AVLB",
          "/IMP_PIC_BUSY", "/WIFI_ADPT_AVLB", "/WIFI_ENAB", "/WIFI_CNCT_BUSY", "/WIFI_CNCT_ERR", "/WIFI_PWD_RQST",
          "/WIFI_IBSS_ENAB", "/BLTH_ENAB", "/BLTH_ADPT_AVLB", "/BLTH_CNCT_ACTV", "/STOR_AVLB", "/STOR_WR_BUSY",
          "/STOR_FULL", "/MAIN_VLTG_LOW"})
        new SetupBool(QString::fromLatin1(path), false, true, false);
    new SetupBool(QStringLiteral("/TIME_H24"), true, true, false);
    new SetupInt(QStringLiteral("/DISP_BRGH"), 50, 10, 100, 1, true, false);
    new SetupInt(QStringLiteral("/STRT_CNT"), 0, 0, 100000, 1, true, false);
    new SetupEnum(QStringLiteral("/LANG"), 0, languages, 3, true, false);
    new SetupEnum(QStringLiteral("/DATE_FORM"), 0, dateFormats, 5, true, false);
    new SetupEnum(QStringLiteral("/AUTO_OFF"), 2, delays, 5, true, false);
    new SetupEnum(QStringLiteral("/DISP_OFF"), 1, delays, 5, true, false);
    new SetupEnum(QStringLiteral("/USB_MODE"), 0, modes, 2, true, false);
    new SetupEnum(QStringLiteral("/IMP_PIC_ERR"), 0, modes, 2, true, false);
    new SetupEnum(QStringLiteral("/IP_MODE"), 0, modes, 2, true, false);
    new SetupEnum(QStringLiteral("/WIFI_IP_MODE"), 0, modes, 2, true, false);
    new SetupEnum(QStringLiteral("/WIFI_MODE"), 0, wifiModes, 3, true, false);
    QMap<QString, QVariant> none;
    for (const char *path : {"/WIN_ID_MAP", "/STOR_LNK_CNT", "/STOR_LNK_CNT_SYNC", "/STOR_GRP_APP_IDS"})
        new SetupMapItem(QString::fromLatin1(path), none, QVariant(0), true, false);
    new SetupMapItem(QStringLiteral("/GUI_RDY_MAP"), none, QVariant(false), true, false);
    auto *projects = new SetupMapMapItem(QStringLiteral("/PROJ_LIST"), true, false);
    for (const QString &name : {QStringLiteral("default"), QStringLiteral("second")}) {
        projects->setValue(name, SettingsMap{{QStringLiteral("type"), QStringLiteral("STANDARD")},
                                             {QStringLiteral("idPrefix"), name + QStringLiteral("-Fiber")},
                                             {QStringLiteral("idIndex"), 1},
                                             {QStringLiteral("autoInc"), true}});
    }
    new SetupMapMapItem(QStringLiteral("/WIFI_LIST"), true, false);
    auto *storageNames = new StorageElemsMap(QStringLiteral("/STOR_NAMES"), QStringLiteral("/norv/datafs/fake"),
                                             QStringLiteral(".dat"));

    new ResultInt(QStringLiteral("/BATT_CAP_PERC"), 0, 100);
    new ResultEnum(QStringLiteral("/BATT_CHRG_MODE"), chargeModes, 2);
    new ResultInt(QStringLiteral("/POW_SPLY_CON"), 0, 1);
    new ResultDouble(QStringLiteral("/RES_DBL"), -50.0, 10.0);
    new ResultInt(QStringLiteral("/RES_INT"), 0, 100);
    new ResultEnum(QStringLiteral("/RES_ENUM"), letters, 3);

    DevDataMgr *devData = nullptr;
    if (qEnvironmentVariableIsSet("INSTR_ROOT") && appId == QLatin1String("SYSTEM")) {
        QDir().mkpath(InstrumentRoot::path(QStringLiteral("/norv/calibfs")));
        devData = new DevDataMgr(InstrumentRoot::path(QStringLiteral("/norv/calibfs/ConfigFile_containers.dat")));
        devData->addToParamTable(QStringLiteral("InstNumb"), 0, 24, DevDataMgr::string);
        devData->addToParamTable(QStringLiteral("InstName"), 24, 24, DevDataMgr::string);
        devData->addToParamTable(QStringLiteral("CalSour"), 48, 4, DevDataMgr::INT32);
        SetupComponentManager::getInstance()->setDeviceDataInterface(devData);
        new SetupDevData(QStringLiteral("/DEV_DATA_INST_NUMB"), "InstNumb");
        new SetupDevData(QStringLiteral("/DEV_DATA_INST_NAME"), "InstName");
        new SetupDevData(QStringLiteral("/DEV_DATA_CAL_SOUR"), "CalSour");
    }

    FakeProcess process;
    FakeControl control(&process, storageNames);
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.registerObject(QStringLiteral("/MEAS_APPL_OBJ"), &process,
                       QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
    bus.registerObject(QStringLiteral("/FAKE_CTRL"), &control, QDBusConnection::ExportAllSlots);
    if (!registerServiceName(bus, service))
        return 1;
    const int rc = app.exec();
    SetupComponentManager::releaseInstance();
    ResultComponentManager::releaseInstance();
    delete devData;
    return rc;
}

#include "containerfake.moc"
