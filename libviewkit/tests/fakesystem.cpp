// Test-only stand-in for the processes a GUI talks to: the system process, the power-management
// process and, for the view adapter's own-process side, a measurement process. It serves real
// setup and result components of the framework under the service named by its first argument:
//
//     viewkit_fakesystem <service name> [application id] [status at start] [ms until "Running"]
//                        [ms before the service name is registered]
//
// All objects are served under every service (the ones a caller does not use do no harm):
// the system settings the view adapter, the GUI start-up and the home screen read, the
// power-management results and the own-process objects (/APP_ID holds the application id,
// "SYSTEM" by default). /MEAS_APPL_OBJ answers getMeasApplicationStatus and
// executeRemoteCommand and sends powerOff, powerKeyLongPressed and screenshotKeyEvent;
// /FAKE_CTRL (interface com.norv.wyx.FakeControl) lets a test set the status, the answers of
// remote commands and the results, read the commands received and send the signals.

#include "resultcomponentmanager.h"
#include "resultenum.h"
#include "resultint.h"
#include "servicename.h"
#include "setupbool.h"
#include "setupcomponentmanager.h"
#include "setupdouble.h"
#include "setupenum.h"
#include "setupint.h"
#include "setupmapitem.h"
#include "setupmapmapitem.h"
#include "setupstring.h"
#include "toolusage.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusVariant>
#include <QMap>
#include <QStringList>
#include <QTimer>

namespace {
const EnumStrTable languages[] = {{0, "en_US"}, {1, "de_DE"}, {2, "fr_FR"}, {3, "es_ES"}, {4, "tr_TR"},
                                  {5, "zh_CN"}, {6, "zh_TW"}, {7, "ja_JP"}, {8, "pt_PT"}, {9, "it_IT"}};
const EnumStrTable dateFormats[] = {{0, "MM/DD/YYYY"}, {1, "DD.MM.YYYY"}, {2, "DD/MM/YYYY"},
                                    {3, "YYYY/MM/DD"}, {4, "YYYY-MM-DD"}};
const EnumStrTable autoOff[] = {{0, "5min"}, {1, "10min"}, {2, "20min"}, {3, "30min"}, {4, "Never"}};
const EnumStrTable wifiModes[] = {{0, "CLIENT"}, {1, "ADHOC"}, {2, "AP"}};
const EnumStrTable chargeModes[] = {{0, "NONE"}, {1, "CHARGING"}};
const EnumStrTable batteryTypes[] = {{0, "NONE"}, {1, "LIION"}};
}

// The process object of the fake: status, remote commands and the system's bus signals.
class FakeProcess : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.norv.wyx.MeasApplInterface")

public:
    QString status = QStringLiteral("Running");
    QMap<QString, QString> replies;
    QStringList commands;

public slots:
    QString getMeasApplicationStatus() { return status; }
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
    void screenshotKeyEvent();
};

// A double setting that counts the calls it gets (/COUNTED_DBL): value 2.5 within [-5, 5].
class CountedDouble : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.norv.wyx.MeasApplInterface")

public:
    int calls = 0;

public slots:
    double getValue() { ++calls; return 2.5; }
    double getMinValue() { ++calls; return -5.0; }
    double getMaxValue() { ++calls; return 5.0; }
};

class FakeControl : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.norv.wyx.FakeControl")

public:
    FakeControl(FakeProcess *process, CountedDouble *counted)
        : m_process(process)
        , m_counted(counted)
    {
    }

public slots:
    void setStatus(const QString &status) { m_process->status = status; }
    int countedCalls() const { return m_counted->calls; }
    void setReply(const QString &header, const QString &answer) { m_process->replies[header] = answer; }
    QStringList commands() const { return m_process->commands; }
    void clearCommands() { m_process->commands.clear(); }
    void emitSignal(const QString &name)
    {
        if (name == QLatin1String("powerOff"))
            emit m_process->powerOff();
        else if (name == QLatin1String("powerKeyLongPressed"))
            emit m_process->powerKeyLongPressed();
        else if (name == QLatin1String("screenshotKeyEvent"))
            emit m_process->screenshotKeyEvent();
    }
    bool setResult(const QString &path, int value)
    {
        ResultComponent *result = ResultComponentManager::getInstance()->getResultItemPtr(path);
        if (auto *r = qobject_cast<ResultInt *>(result))
            r->setValue(value);
        else if (auto *r = qobject_cast<ResultEnum *>(result))
            r->setValue(value);
        else
            return false;
        return true;
    }

private:
    FakeProcess *m_process;
    CountedDouble *m_counted;
};

int main(int argc, char **argv)
{
    // (--help is answered without an instrument root; anything else has been refused without one)
    if (const int end = ToolUsage::check(argc, argv,
                                         "usage: viewkit_fakesystem [service name] [application id] [status at start] [ms until \"Running\"] [ms before registering]\n"
                                         "Stand-in for the processes a GUI talks to (test helper).\n");
        end != ToolUsage::GoOn)
        return end;
    QCoreApplication app(argc, argv);
    const QString service = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("com.norv.wyx.app.system");
    const QString appId = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("SYSTEM");

    // System process: texts
    for (const char *path : {"/APP_ID_CURR", "/APP_ID_LAST_VSBL", "/APP_ID_VSBL", "/BLTH_MAC_ADDR", "/BLTH_SSID",
                             "/LBL_PROJ", "/WIFI_IBSS_UNIQ_SSID", "/WIFI_AP_UNIQ_SSID", "/WIFI_CLNT_AP_SSID",
                             "/WIFI_IP_ADDR", "/WIFI_IP_GATE", "/WIFI_IP_MASK", "/TEST_ID"})
        new SetupString(QString::fromLatin1(path), QString(), true, false);
    new SetupString(QStringLiteral("/PROJ_NAME"), QStringLiteral("default"), true, false);
    // bools
    for (const char *path : {"/BLTH_ADPT_AVLB", "/BLTH_CNCT_ACTV", "/BLTH_ENAB", "/INST_STRT_CMPL",
                             "/POW_OFF_RDY_GUI", "/SOUR_ENAB_LSR", "/SW_UPDT", "/WIFI_ADPT_AVLB", "/WIFI_ENAB",
                             "/WIFI_IBSS_ENAB", "/WIFI_CNCT_BUSY", "/WIFI_PWD_RQST", "/USB_MEM_AVLB"})
        new SetupBool(QString::fromLatin1(path), false, true, false);
    new SetupBool(QStringLiteral("/TIME_H24"), true, true, false);
    // enumerations
    new SetupEnum(QStringLiteral("/LANG"), 0, languages, 10, true, false);
    new SetupEnum(QStringLiteral("/DATE_FORM"), 0, dateFormats, 5, true, false);
    new SetupEnum(QStringLiteral("/AUTO_OFF"), 2, autoOff, 5, true, false);
    new SetupEnum(QStringLiteral("/WIFI_MODE"), 0, wifiModes, 3, true, false);
    // maps
    QMap<QString, QVariant> none;
    new SetupMapItem(QStringLiteral("/WIN_ID_MAP"), none, QVariant(0), true, false);
    new SetupMapItem(QStringLiteral("/GUI_RDY_MAP"), none, QVariant(false), true, false);
    new SetupMapItem(QStringLiteral("/STOR_LNK_CNT"), none, QVariant(0), true, false);
    new SetupMapItem(QStringLiteral("/STOR_LNK_CNT_SYNC"), none, QVariant(0), true, false);
    QMap<QString, QVariant> sticks{{QStringLiteral("USB1"), false}, {QStringLiteral("USB2"), false}};
    new SetupMapItem(QStringLiteral("/USB_MEM_AVLB_MAP"), sticks, QVariant(false), true, false);
    // maps of maps
    auto *projects = new SetupMapMapItem(QStringLiteral("/PROJ_LIST"), true, false);
    projects->setValue(QStringLiteral("default"),
                       SettingsMap{{QStringLiteral("description"), QStringLiteral("Default project")},
                                   {QStringLiteral("type"), QStringLiteral("STANDARD")},
                                   {QStringLiteral("idPrefix"), QStringLiteral("Fiber")},
                                   {QStringLiteral("idIndex"), 1},
                                   {QStringLiteral("autoInc"), true}});
    new SetupMapMapItem(QStringLiteral("/WIFI_LIST"), true, false);
    auto *settUi = new SetupMapMapItem(QStringLiteral("/SETT_UI"), true, false);
    settUi->setValidator(QStringLiteral("limit"), {QStringLiteral("Integer"), 1, 10});
    settUi->setValidator(QStringLiteral("level"), {QStringLiteral("Double"), -60.0, 10.0});
    new SetupMapMapItem(QStringLiteral("/SETT_UI_TMP"), true, false);
    // typed settings of the value objects
    new SetupDouble(QStringLiteral("/DBL_SET"), 1.5, -10.0, 10.0, 0.1, true, false);
    new SetupInt(QStringLiteral("/INT_SET"), 4, 1, 10, 1, true, false);
    new SetupString(QStringLiteral("/STR_SET"), QStringLiteral("first"), true, false);
    // own measurement process
    new SetupString(QStringLiteral("/APP_ID"), appId, false, false);
    new SetupBool(QStringLiteral("/STOR_AVLB"), true, true, false);
    new SetupBool(QStringLiteral("/STOR_WR_BUSY"), false, true, false);
    // power management
    new ResultInt(QStringLiteral("/BATT_CAP_PERC"), 0, 100);
    new ResultEnum(QStringLiteral("/BATT_CHRG_MODE"), chargeModes, 2);
    new ResultEnum(QStringLiteral("/BATT_TYPE"), batteryTypes, 2);
    new ResultInt(QStringLiteral("/POW_SPLY_CON"), 0, 1);

    FakeProcess process;
    CountedDouble counted;
    FakeControl control(&process, &counted);
    if (argc > 3)
        process.status = QString::fromLocal8Bit(argv[3]);
    if (argc > 4) {
        QTimer::singleShot(QByteArray(argv[4]).toInt(), &process,
                           [&process] { process.status = QStringLiteral("Running"); });
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.registerObject(QStringLiteral("/MEAS_APPL_OBJ"), &process,
                       QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
    bus.registerObject(QStringLiteral("/FAKE_CTRL"), &control, QDBusConnection::ExportAllSlots);
    bus.registerObject(QStringLiteral("/COUNTED_DBL"), &counted, QDBusConnection::ExportAllSlots);
    const int registerDelay = argc > 5 ? QByteArray(argv[5]).toInt() : 0;
    if (registerDelay <= 0) {
        if (!registerServiceName(bus, service))
            return 1;
    } else {
        QTimer::singleShot(registerDelay, &app, [&bus, service] {
            if (!registerServiceName(bus, service))
                QCoreApplication::exit(1);
        });
    }
    const int rc = app.exec();
    SetupComponentManager::releaseInstance();
    ResultComponentManager::releaseInstance();
    return rc;
}

#include "fakesystem.moc"
