#include "dbusconnector.h"
#include "doublevalueformatter.h"
#include "fakeservice.h"
#include "mapdatamodelitem.h"
#include "messagecapture.h"
#include "modelitem.h"
#include "projectmodel.h"
#include "servicename.h"
#include "viewadapter.h"

#include <QDBusConnectionInterface>
#include <QDBusVariant>
#include <QThread>
#include <QTimer>
#include <QQmlPropertyMap>
#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <QSignalSpy>

namespace {
const QString ownAppId = QStringLiteral("VATEST");
const QString ownService = QStringLiteral("com.norv.wyx.app.vatest");
}

// A program's adapter: records its hooks and the storage-list updates it gets.
class RecordingAdapter : public ViewAdapter
{
    Q_OBJECT

public:
    explicit RecordingAdapter(const QString &service)
        : ViewAdapter(service)
    {
        connect(this, &ViewAdapter::systemDateFormatChanged, this, [this] { calls << QStringLiteral("dateFormatChanged"); });
    }
    QStringList calls;

    void updateStorageMapDataModel(QString action, int index, int count, QStringList elemList) override
    {
        calls << QStringLiteral("update %1 %2 %3 %4").arg(action).arg(index).arg(count).arg(elemList.join(QLatin1Char(',')));
        ViewAdapter::updateStorageMapDataModel(action, index, count, elemList);
    }

protected:
    void initializeMeasAppData() override { calls << QStringLiteral("initializeMeasAppData"); }
    void initGuiPreferences() override { calls << QStringLiteral("initGuiPreferences"); }
    void prepareMeasAppReady() override { calls << QStringLiteral("prepareMeasAppReady"); }
};

// The power management's four status-bar results and the system process's command object on a
// connection and thread of their own. Every call is held until `gate` calls are waiting (or
// 3 s passed since the first), then all held calls are answered: with the values below, with
// errors, or with answers of another type. mostHeld tells how many calls were under way at once.
class HoldingService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.norv.wyx.MeasApplInterface")

public:
    enum Answer { Values, Errors, OtherType };

    HoldingService(int gate, Answer answer)
        : m_gate(gate)
        , m_answer(answer)
    {
        m_fallback.setParent(this); // (moves to the serving thread with the service)
        m_fallback.setSingleShot(true);
        m_fallback.setInterval(3000);
        connect(&m_fallback, &QTimer::timeout, this, &HoldingService::release);
    }

    QAtomicInt mostHeld = 0;

public slots:
    int getValue(const QDBusMessage &message) { hold(message); return 0; }
    QString executeRemoteCommand(const QString &, const QString &, const QString &, const QString &, const QString &,
                                 const QDBusMessage &message)
    {
        hold(message);
        return QString();
    }

private:
    void hold(const QDBusMessage &message)
    {
        message.setDelayedReply(true);
        m_held << message;
        if (m_held.size() > mostHeld.loadRelaxed())
            mostHeld.storeRelaxed(m_held.size());
        if (m_held.size() >= m_gate)
            release();
        else if (!m_fallback.isActive())
            m_fallback.start();
    }

    void release()
    {
        m_fallback.stop();
        static const QMap<QString, QVariant> values{{QStringLiteral("/BATT_TYPE"), 1},
                                                    {QStringLiteral("/BATT_CAP_PERC"), 64},
                                                    {QStringLiteral("/BATT_CHRG_MODE"), 1},
                                                    {QStringLiteral("/POW_SPLY_CON"), 1},
                                                    {QStringLiteral("/MEAS_APPL_OBJ"), QStringLiteral("13,05,00")}};
        for (const QDBusMessage &call : qAsConst(m_held)) {
            const QVariant value = values.value(call.path());
            QDBusMessage reply;
            if (m_answer == Errors)
                reply = call.createErrorReply(QDBusError::Failed, QStringLiteral("held and refused"));
            else if (m_answer == OtherType)
                reply = call.createReply(value.type() == QVariant::String ? QVariant(7) : QVariant(value.toString()));
            else
                reply = call.createReply(value);
            QDBusConnection(QStringLiteral("holding")).send(reply);
        }
        m_held.clear();
    }

    const int m_gate;
    const Answer m_answer;
    QList<QDBusMessage> m_held;
    QTimer m_fallback;
};
Q_DECLARE_METATYPE(HoldingService::Answer)

class tst_ViewAdapter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void readiness_onlyForOwnId();
    void guiReadyMap();
    void appNames();
    void powerOff_everyArrival();
    void projectAndLabel();
    void timeFormat_written_data();
    void timeFormat_written();
    void formattedTime_data();
    void formattedTime();
    void formattedDate_data();
    void formattedDate();
    void dateComponents_wrongReply();
    void autoOff();
    void screenshotSettings();
    void usbSticks();
    void wifiClient();
    void dateFormatChange_refreshesStorageListFirst();
    void storedTestCounts();
    void powerManagement();
    void statusBarValues_oneRound_data();
    void statusBarValues_oneRound();
    void actions_dateAndTime();
    void actions_commands();
    void actions_failuresAreReported();
    void actions_storeAnswersWhatTheProcessAnswered_data();
    void actions_storeAnswersWhatTheProcessAnswered();
    void resultProcessing_live();
    void resultProcessing_stored_data();
    void resultProcessing_stored();
    void resultProcessing_arrays();
    void marginResult();
    void absentProcesses_giveDefaults();

private:
    ServiceProcess m_system;
    ServiceProcess m_power;
    ServiceProcess m_own;
    RecordingAdapter *m_adapter = nullptr;
};

void tst_ViewAdapter::initTestCase()
{
    QVERIFY(m_system.startFake(QStringLiteral("SYSTEM")));
    QVERIFY(m_power.startFake(QStringLiteral("PMGNT")));
    QVERIFY(m_own.startFake(ownAppId));
}

void tst_ViewAdapter::cleanupTestCase()
{
    m_own.stop();
    m_power.stop();
    m_system.stop();
    DBusConnector::releaseInstance();
}

void tst_ViewAdapter::init()
{
    m_adapter = new RecordingAdapter(ownService);
    m_system.control(QStringLiteral("clearCommands"));
    m_own.control(QStringLiteral("clearCommands"));
}

void tst_ViewAdapter::cleanup()
{
    delete m_adapter;
    m_adapter = nullptr;
}

void tst_ViewAdapter::readiness_onlyForOwnId()
{
    QCOMPARE(m_adapter->appId(), ownAppId);
    QSignalSpy ready(m_adapter, &ViewAdapter::measAppReady);
    m_adapter->notifyMeasAppReady(QStringLiteral("OTHER"));
    QVERIFY(m_adapter->calls.isEmpty());
    QCOMPARE(ready.count(), 0);

    m_adapter->notifyMeasAppReady(ownAppId);
    QCOMPARE(m_adapter->calls, (QStringList{"initGuiPreferences", "prepareMeasAppReady", "initializeMeasAppData"}));
    QCOMPARE(ready.count(), 1);
    QCOMPARE(ready.at(0).at(0).toString(), ownAppId);
    // Construction asks for the ad-hoc network; readiness selects the active project.
    QVERIFY(m_system.call(QStringLiteral("/WIFI_IBSS_ENAB"), QStringLiteral("getValue")).toBool());
    QCOMPARE(m_adapter->activeProject()->name(), QStringLiteral("default"));
}

void tst_ViewAdapter::guiReadyMap()
{
    QVERIFY(!m_adapter->isGuiReady(QStringLiteral("NOBODY")));
    m_system.call(QStringLiteral("/GUI_RDY_MAP"), QStringLiteral("setValue"),
                  {QStringLiteral("LOSS"), QVariant::fromValue(QDBusVariant(false))});
    QSignalSpy running(m_adapter, &ViewAdapter::runningAppIdsChanged);
    m_adapter->notifyGuiReady(ownAppId);
    QVERIFY(running.wait(5000));
    QVERIFY(m_adapter->isGuiReady(ownAppId));
    QVERIFY(!m_adapter->isGuiReady(QStringLiteral("LOSS")));
    const QStringList ids = m_adapter->runningAppIds();
    QVERIFY(ids.contains(QStringLiteral("LOSS")));
    QVERIFY(ids.contains(ownAppId));
}

void tst_ViewAdapter::appNames()
{
    QCOMPARE(m_adapter->getAppName(QStringLiteral("NGPON2DWDM")), QStringLiteral("NGPON2"));
    QCOMPARE(m_adapter->getAppName(QStringLiteral("REVO1MFS")), QStringLiteral("Loss / Length"));
    QCOMPARE(m_adapter->getAppName(QStringLiteral("PONEXTENDED")), QStringLiteral("Fullspan"));
    MessageCapture capture;
    QCOMPARE(m_adapter->getAppName(QStringLiteral("UNKNOWN")), QString());
    QCOMPARE(capture.matching(QStringLiteral("No appName for the appId provided \"UNKNOWN\"")).size(), 1);
    QCOMPARE(m_adapter->getAppName(QStringLiteral("UNKNOWN")), QString());
    QCOMPARE(capture.messages().size(), 1);
}

void tst_ViewAdapter::powerOff_everyArrival()
{
    QSignalSpy powerOff(m_adapter, &ViewAdapter::powerOff);
    m_system.control(QStringLiteral("emitSignal"), {QStringLiteral("powerOff")});
    QVERIFY(powerOff.wait(5000));
    m_system.control(QStringLiteral("emitSignal"), {QStringLiteral("powerOff")});
    QTRY_COMPARE(powerOff.count(), 2);
}

void tst_ViewAdapter::projectAndLabel()
{
    QCOMPARE(m_adapter->activeProjectName(), QStringLiteral("default"));
    QCOMPARE(m_adapter->activeProjectType(), QStringLiteral("STANDARD"));
    QCOMPARE(m_adapter->activeProject()->labelIdPrefix(), QStringLiteral("Fiber"));
    QSignalSpy label(m_adapter, &ViewAdapter::activeLabelNameChanged);
    m_adapter->setActiveLabelName(QStringLiteral("Fiber 7"));
    QVERIFY(label.wait(5000));
    QCOMPARE(m_adapter->activeLabelName(), QStringLiteral("Fiber 7"));

    QSignalSpy name(m_adapter, &ViewAdapter::activeProjectNameChanged);
    QSignalSpy type(m_adapter, &ViewAdapter::activeProjectTypeChanged);
    m_system.call(QStringLiteral("/PROJ_NAME"), QStringLiteral("setValue"), {QStringLiteral("absent")});
    QVERIFY(name.wait(5000));
    QCOMPARE(type.count(), 1);
    QCOMPARE(m_adapter->activeProject()->name(), QStringLiteral("absent"));
    QCOMPARE(m_adapter->activeProjectType(), QString());
    m_system.call(QStringLiteral("/PROJ_NAME"), QStringLiteral("setValue"), {QStringLiteral("default")});
    QVERIFY(name.wait(5000));

    // The project model writes to the system and hears back through the list's part signal.
    ProjectModel *project = m_adapter->activeProject();
    QSignalSpy index(project, &ProjectModel::labelIdIndexChanged);
    project->setLabelIdIndex(project->labelIdIndex() + 1);
    QVERIFY(index.wait(5000));
    QCOMPARE(project->labelIdIndex(), 2);
    project->setDescription(QStringLiteral("Span A, \"north\""));
    QVERIFY(index.wait(5000));
    QCOMPARE(project->description(), QStringLiteral("Span A, \"north\""));
    QVERIFY(project->labelIdAutoIncrement());
}

void tst_ViewAdapter::timeFormat_written_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("h24");
    QTest::newRow("24H") << "24H" << true;
    QTest::newRow("24h") << "24h" << false;
    QTest::newRow("12H") << "12H" << false;
    QTest::newRow("other") << "noon" << false;
}

void tst_ViewAdapter::timeFormat_written()
{
    QFETCH(QString, written);
    QFETCH(bool, h24);
    m_system.call(QStringLiteral("/TIME_H24"), QStringLiteral("setValue"), {!h24});
    m_adapter->setSystemTimeFormat(written);
    QCOMPARE(m_system.call(QStringLiteral("/TIME_H24"), QStringLiteral("getValue")).toBool(), h24);
    QCOMPARE(m_adapter->systemTimeFormat(), h24 ? QStringLiteral("24H") : QStringLiteral("12H"));
}

void tst_ViewAdapter::formattedTime_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("midnight 12H") << "00,00,00" << "12H" << "12:00 AM";
    QTest::newRow("11:59 12H") << "11,59,59" << "12H" << "11:59 AM";
    QTest::newRow("noon 12H") << "12,00,00" << "12H" << "12:00 PM";
    QTest::newRow("23:15 12H") << "23,15,00" << "12H" << "11:15 PM";
    QTest::newRow("09:05 12H") << "09,05,00" << "12H" << "09:05 AM";
    QTest::newRow("13:05 12H") << "13,05,00" << "12H" << "1:05 PM";
    QTest::newRow("07:08 24H") << "07,08,09" << "24H" << "07:08";
    QTest::newRow("other format") << "07,08,09" << "24h" << "--:--";
    QTest::newRow("two parts") << "07,08" << "24H" << "--:--";
    QTest::newRow("empty reply") << "" << "12H" << "--:--";
}

void tst_ViewAdapter::formattedTime()
{
    QFETCH(QString, reply);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    m_system.control(QStringLiteral("setReply"), {QStringLiteral(":SYST:TIME?"), reply});
    QCOMPARE(m_adapter->getFormattedSystemTime(format), expected);
}

void tst_ViewAdapter::formattedDate_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("MM/DD/YYYY") << "MM/DD/YYYY" << "12/31/2020";
    QTest::newRow("DD.MM.YYYY") << "DD.MM.YYYY" << "31.12.2020";
    QTest::newRow("DD/MM/YYYY") << "DD/MM/YYYY" << "31/12/2020";
    QTest::newRow("YYYY/MM/DD") << "YYYY/MM/DD" << "2020/12/31";
    QTest::newRow("YYYY-MM-DD") << "YYYY-MM-DD" << "2020-12-31";
    QTest::newRow("unknown") << "yyyy" << "";
}

void tst_ViewAdapter::formattedDate()
{
    QFETCH(QString, format);
    QFETCH(QString, expected);
    m_system.control(QStringLiteral("setReply"), {QStringLiteral(":SYST:DATE?"), QStringLiteral("2020,12,31")});
    MessageCapture capture;
    QCOMPARE(m_adapter->getFormattedSystemDate(format), expected);
    QCOMPARE(capture.matching(QStringLiteral("Unknown date format.")).size(), expected.isEmpty() ? 1 : 0);
    QCOMPARE(m_system.commands().last(), QStringLiteral(":SYST:DATE?"));
}

void tst_ViewAdapter::dateComponents_wrongReply()
{
    m_system.control(QStringLiteral("setReply"), {QStringLiteral(":SYST:DATE?"), QStringLiteral("2020,12")});
    m_system.control(QStringLiteral("setReply"), {QStringLiteral(":SYST:TIME?"), QStringLiteral("13,x,09")});
    MessageCapture capture;
    QCOMPARE(m_adapter->systemDateDays(), 0);
    QCOMPARE(capture.matching(QStringLiteral("Couldn't process system date. Wrong format.")).size(), 1);
    QCOMPARE(m_adapter->systemTimeHours(), 13);
    QCOMPARE(m_adapter->systemTimeMinutes(), 0);
    QCOMPARE(m_adapter->systemTimeSeconds(), 9);
    QCOMPARE(m_adapter->systemTimePeriod(), QStringLiteral("PM"));
}

void tst_ViewAdapter::autoOff()
{
    QSignalSpy changed(m_adapter, &ViewAdapter::isAutoOffEnabledChanged);
    m_system.call(QStringLiteral("/AUTO_OFF"), QStringLiteral("setValue"), {QStringLiteral("Never")});
    QVERIFY(changed.wait(5000));
    QVERIFY(!m_adapter->isAutoOffEnabled());
    m_system.call(QStringLiteral("/AUTO_OFF"), QStringLiteral("setValue"), {QStringLiteral("5min")});
    QVERIFY(changed.wait(5000));
    QVERIFY(m_adapter->isAutoOffEnabled());
}

void tst_ViewAdapter::screenshotSettings()
{
    QCOMPARE(m_adapter->screenshotFileName(), QString());
    QCOMPARE(m_adapter->screenshotAutoIncrementNumberEnabled(), false);
    QCOMPARE(m_adapter->screenshotAutoIncrementNumber(), 0);

    QSignalSpy fileName(m_adapter, &ViewAdapter::screenshotFileNameChanged);
    QSignalSpy number(m_adapter, &ViewAdapter::screenshotAutoIncrementNumberChanged);
    QSignalSpy enabled(m_adapter, &ViewAdapter::screenshotAutoIncrementNumberEnabledChanged);
    QSignalSpy device(m_adapter, &ViewAdapter::screenshotUsbMemoryDeviceChanged);
    // Other outer keys and other inner keys are not screenshot settings.
    m_system.call(QStringLiteral("/SETT_UI"), QStringLiteral("setValue"),
                  {QStringLiteral("other"), QStringLiteral("screenshotFileName"), QVariant::fromValue(QDBusVariant(QStringLiteral("x")))});
    m_system.call(QStringLiteral("/SETT_UI"), QStringLiteral("setValue"),
                  {QStringLiteral("guiPreferences"), QStringLiteral("theme"), QVariant::fromValue(QDBusVariant(QStringLiteral("x")))});
    m_adapter->setScreenshotFileName(QStringLiteral("shot"));
    QVERIFY(fileName.wait(5000));
    m_adapter->setScreenshotAutoIncrementNumber(12);
    QVERIFY(number.wait(5000));
    m_adapter->setScreenshotAutoIncrementNumberEnabled(true);
    QVERIFY(enabled.wait(5000));
    m_adapter->setScreenshotUsbMemoryDevice(QStringLiteral("USB2"));
    QVERIFY(device.wait(5000));
    QCOMPARE(fileName.count(), 1);
    QCOMPARE(m_adapter->screenshotFileName(), QStringLiteral("shot"));
    QCOMPARE(m_adapter->screenshotAutoIncrementNumber(), 12);
    QCOMPARE(m_adapter->screenshotAutoIncrementNumberEnabled(), true);
    QCOMPARE(m_adapter->screenshotUsbMemoryDevice(), QStringLiteral("USB2"));
}

void tst_ViewAdapter::usbSticks()
{
    m_adapter->notifyMeasAppReady(ownAppId);
    QCOMPARE(m_adapter->isUsbMemoryDevice1Available(), false);
    QCOMPARE(m_adapter->isUsbMemoryDevice2Available(), false);
    QList<QObject *> items = m_adapter->usbMemoryDeviceSelectionModel();
    QCOMPARE(items.size(), 2);
    QCOMPARE(qobject_cast<ModelItem *>(items.at(0))->text(), QStringLiteral("USB1"));
    QCOMPARE(qobject_cast<ModelItem *>(items.at(1))->value().toString(), QStringLiteral("USB2"));
    QCOMPARE(qobject_cast<ModelItem *>(items.at(0))->iconFile(), QStringLiteral("icon_circle_26x26.png"));

    QSignalSpy device1(m_adapter, &ViewAdapter::isUsbMemoryDevice1AvailableChanged);
    QSignalSpy device2(m_adapter, &ViewAdapter::isUsbMemoryDevice2AvailableChanged);
    QSignalSpy list(m_adapter, &ViewAdapter::usbMemoryDeviceSelectionModelChanged);
    QPointer<QObject> old = items.at(0);
    m_system.call(QStringLiteral("/USB_MEM_AVLB_MAP"), QStringLiteral("setValue"),
                  {QStringLiteral("USB1"), QVariant::fromValue(QDBusVariant(true))});
    QVERIFY(list.wait(5000));
    QCOMPARE(device1.count(), 1);
    QCOMPARE(device2.count(), 0);
    QVERIFY(m_adapter->isUsbMemoryDevice1Available());
    QVERIFY(old.isNull());
    m_system.call(QStringLiteral("/USB_MEM_AVLB_MAP"), QStringLiteral("setValue"),
                  {QStringLiteral("USB1"), QVariant::fromValue(QDBusVariant(false))});
    QVERIFY(list.wait(5000));
}

void tst_ViewAdapter::wifiClient()
{
    auto field = [this](const QString &ssid, const QString &key, const QString &value) {
        m_system.call(QStringLiteral("/WIFI_LIST"), QStringLiteral("setValue"), {ssid, key, value});
    };
    QSignalSpy connected(m_adapter, &ViewAdapter::isWifiConnectedChanged);
    QSignalSpy strength(m_adapter, &ViewAdapter::wifiStrengthChanged);
    m_system.call(QStringLiteral("/WIFI_CLNT_AP_SSID"), QStringLiteral("setValue"), {QStringLiteral("Lab, \"5G\"")});
    field(QStringLiteral("Lab, \"5G\""), QStringLiteral("Strength"), QStringLiteral("80"));
    field(QStringLiteral("Lab, \"5G\""), QStringLiteral("Security"), QStringLiteral("WPA/WPA2 PSK"));
    field(QStringLiteral("Lab, \"5G\""), QStringLiteral("Connected"), QStringLiteral("true"));
    QTRY_VERIFY(m_adapter->isWifiConnected());
    QVERIFY(m_adapter->wifiClientIsConnected());
    QCOMPARE(m_adapter->wifiStrength(), 80);
    QCOMPARE(m_adapter->wifiClientSecurityMode(), QStringLiteral("WPA/WPA2 PSK"));
    QVERIFY(!m_adapter->wifiClientSignalQuality().isEmpty());

    // The client network is not in the list: not connected, no security, strength 0.
    m_system.call(QStringLiteral("/WIFI_CLNT_AP_SSID"), QStringLiteral("setValue"), {QStringLiteral("gone")});
    field(QStringLiteral("other"), QStringLiteral("Connected"), QStringLiteral("false"));
    QTRY_VERIFY(!m_adapter->isWifiConnected());
    QCOMPARE(m_adapter->wifiStrength(), 0);
    QCOMPARE(m_adapter->wifiClientSecurityMode(), QString());
}

void tst_ViewAdapter::dateFormatChange_refreshesStorageListFirst()
{
    m_system.call(QStringLiteral("/DATE_FORM"), QStringLiteral("setValue"), {QStringLiteral("MM/DD/YYYY")});
    QTest::qWait(0);
    m_adapter->calls.clear();
    QSignalSpy changed(m_adapter, &ViewAdapter::systemDateFormatChanged);
    m_adapter->setSystemDateFormat(QStringLiteral("YYYY-MM-DD"));
    QVERIFY(changed.wait(5000));
    QCOMPARE(m_adapter->calls, (QStringList{"update update 0 0 ", "dateFormatChanged"}));
    QCOMPARE(m_adapter->systemDateFormat(), QStringLiteral("YYYY-MM-DD"));
    QVERIFY(m_adapter->storageMapDataModel().isEmpty());
}

void tst_ViewAdapter::storedTestCounts()
{
    auto set = [this](const char *map, const QString &key, int value) {
        m_system.call(QString::fromLatin1(map), QStringLiteral("setValue"), {key, QVariant::fromValue(QDBusVariant(value))});
    };
    QSignalSpy changed(m_adapter, &ViewAdapter::storedTestCountMapDataModelChanged);
    set("/STOR_LNK_CNT", QStringLiteral("LOSS"), 2);
    set("/STOR_LNK_CNT", ownAppId, 5);
    set("/STOR_LNK_CNT_SYNC", QStringLiteral("LOSS"), 1);
    set("/STOR_LNK_CNT_SYNC", QStringLiteral("BBPOW"), 4);
    QTRY_COMPARE(changed.count(), 4);
    const QList<QObject *> items = m_adapter->storedTestCountMapDataModel();
    QCOMPARE(items.size(), 3);
    auto fields = [&](int i) { return qobject_cast<MapDataModelItem *>(items.at(i))->data(); };
    // Keys of the first map first (in its order), then those only in the sync map.
    QCOMPARE(fields(0)->value("appName").toString(), QStringLiteral("Loss"));
    QCOMPARE(fields(0)->value("count").toInt(), 3);
    QCOMPARE(fields(0)->value("isCurrentApp").toBool(), false);
    QCOMPARE(fields(1)->value("count").toInt(), 5);
    QCOMPARE(fields(1)->value("isCurrentApp").toBool(), true);
    QCOMPARE(fields(2)->value("appName").toString(), QStringLiteral("Powermeter"));
    QCOMPARE(fields(2)->value("count").toInt(), 4);

    QPointer<QObject> first = items.at(0);
    m_adapter->updateStoredTestCountMapDataModel();
    QVERIFY(first.isNull());

    // Two applications of one display name: each entry names its own by its id.
    set("/STOR_LNK_CNT", QStringLiteral("BBPOWFULL"), 1);
    set("/STOR_LNK_CNT_SYNC", QStringLiteral("NGPON2"), 1);
    set("/STOR_LNK_CNT_SYNC", QStringLiteral("NGPON2DWDM"), 2);
    QTRY_COMPARE(m_adapter->storedTestCountMapDataModel().size(), 6);
    QStringList names;
    for (QObject *item : m_adapter->storedTestCountMapDataModel())
        names << qobject_cast<MapDataModelItem *>(item)->data()->value("appName").toString();
    names.sort();
    QCOMPARE(names.filter(QStringLiteral("Powermeter")),
             (QStringList{"Powermeter (BBPOW)", "Powermeter (BBPOWFULL)"}));
    QCOMPARE(names.filter(QStringLiteral("NGPON2")), (QStringList{"NGPON2 (NGPON2)", "NGPON2 (NGPON2DWDM)"}));
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
}

void tst_ViewAdapter::powerManagement()
{
    QCOMPARE(m_adapter->batteryPercentage(), 0);
    QVERIFY(!m_adapter->isCharging());
    QVERIFY(m_power.control(QStringLiteral("setResult"), {QStringLiteral("/BATT_CAP_PERC"), 64}).toBool());
    QVERIFY(m_power.control(QStringLiteral("setResult"), {QStringLiteral("/BATT_CHRG_MODE"), 1}).toBool());
    QVERIFY(m_power.control(QStringLiteral("setResult"), {QStringLiteral("/BATT_TYPE"), 1}).toBool());
    QVERIFY(m_power.control(QStringLiteral("setResult"), {QStringLiteral("/POW_SPLY_CON"), 1}).toBool());
    QCOMPARE(m_adapter->batteryPercentage(), 64);
    QVERIFY(m_adapter->isCharging());
    QVERIFY(m_adapter->isBatteryConnected());
    QVERIFY(m_adapter->isExtPowerSupplyConnected());
}

// The status bar's tick reads the four power values and the time in one round, all five calls
// under way before the first answer is awaited, and shows what the five properties read one by
// one show, on good answers, errors, answers of another type and absent processes.
void tst_ViewAdapter::statusBarValues_oneRound_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<HoldingService::Answer>("answer");
    QTest::addColumn<QVariantList>("expected");
    QTest::newRow("values") << true << HoldingService::Values << QVariantList{true, 64, true, true, "1:05 PM"};
    QTest::newRow("errors") << true << HoldingService::Errors << QVariantList{false, 0, false, false, "--:--"};
    QTest::newRow("other type") << true << HoldingService::OtherType << QVariantList{false, 0, false, false, "--:--"};
    QTest::newRow("absent") << false << HoldingService::Values << QVariantList{false, 0, false, false, "--:--"};
}

void tst_ViewAdapter::statusBarValues_oneRound()
{
    QFETCH(bool, present);
    QFETCH(HoldingService::Answer, answer);
    QFETCH(QVariantList, expected);
    const QStringList names{"isBatteryConnected", "batteryPercentage", "isCharging", "isExtPowerSupplyConnected",
                            "currentFormattedTime"};
    const QStringList services{m_power.service(), m_system.service()};
    m_power.stop();
    m_system.stop();
    // (the fakes' names freed; the system's time format is not known: "12H", as when it is gone)
    QDBusConnection holding = settleOwnNames(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("holding")));
    QThread thread;
    thread.start();
    // (run on every way out: the fakes back for the next test)
    const auto restore = qScopeGuard([&] {
        thread.quit();
        thread.wait();
        for (const QString &name : services)
            holding.interface()->unregisterService(name);
        QDBusConnection::disconnectFromBus(QStringLiteral("holding"));
        m_power.startFake(QStringLiteral("PMGNT"));
        m_system.startFake(QStringLiteral("SYSTEM"));
    });
    auto serve = [&](int gate) {
        auto *service = new HoldingService(gate, answer);
        service->moveToThread(&thread);
        for (const char *path : {"/BATT_TYPE", "/BATT_CAP_PERC", "/BATT_CHRG_MODE", "/POW_SPLY_CON", "/MEAS_APPL_OBJ"})
            holding.registerObject(QString::fromLatin1(path), service, QDBusConnection::ExportAllSlots);
        return service;
    };
    auto unserve = [&](HoldingService *service) {
        for (const char *path : {"/BATT_TYPE", "/BATT_CAP_PERC", "/BATT_CHRG_MODE", "/POW_SPLY_CON", "/MEAS_APPL_OBJ"})
            holding.unregisterObject(QString::fromLatin1(path));
        service->deleteLater();
    };
    if (present) {
        for (const QString &name : services)
            QTRY_COMPARE(holding.interface()->registerService(name).value(), QDBusConnectionInterface::ServiceRegistered);
    }

    HoldingService *round = serve(5);
    const QVariantMap values = m_adapter->statusBarValues();
    QVariantList got;
    for (const QString &name : names)
        got << values.value(name);
    QCOMPARE(got, expected);
    if (present)
        QCOMPARE(round->mostHeld.loadRelaxed(), 5);
    unserve(round);

    // The properties, read one by one (each answered at once), read the same.
    HoldingService *single = serve(1);
    QCOMPARE((QVariantList{m_adapter->isBatteryConnected(), m_adapter->batteryPercentage(), m_adapter->isCharging(),
                           m_adapter->isExtPowerSupplyConnected(), m_adapter->currentFormattedTime()}),
             expected);
    unserve(single);
}

void tst_ViewAdapter::actions_dateAndTime()
{
    QVERIFY(!m_adapter->setSystemDate(2023, 2, 29));
    QVERIFY(!m_adapter->setSystemTime(24, 0, 0));
    QVERIFY(!m_adapter->setSystemTime(12, 60, 0));
    QVERIFY(!m_adapter->setSystemTime(-1, 0, 0));
    QVERIFY(m_system.commands().isEmpty());
    QVERIFY(m_adapter->setSystemDate(2024, 2, 29));
    QVERIFY(m_adapter->setSystemTime(0, 0, 0));
    QCOMPARE(m_system.commands(), (QStringList{":SYST:DATE|2024|2|29", ":SYST:TIME|0|0|0"}));
}

void tst_ViewAdapter::actions_commands()
{
    m_adapter->standby();
    m_adapter->resetSettings();
    m_adapter->shutdown();
    m_adapter->takeScreenshot();
    m_adapter->calibrateTouchscreen();
    m_adapter->wifiConnect(QStringLiteral("Lab"));
    QCOMPARE(m_system.commands(), (QStringList{":STBY", "*RST", ":POW:OFF", ":SCR:SHOT", ":TS:CAL", ":RBT",
                                               ":WIFI:CNCT:UP|Lab"}));
    m_adapter->store();
    m_adapter->storeRename(QStringLiteral("Fiber 1"));
    m_own.control(QStringLiteral("setReply"), {QStringLiteral(":STOR:RD?"), QStringLiteral("/A,1;/B,2")});
    QCOMPARE(m_adapter->readStorageItem(QStringLiteral("default"), QStringLiteral("Fiber 1"), QStringLiteral("000001")),
             QStringLiteral("/A,1;/B,2"));
    QVERIFY(m_adapter->removeStorageItem(QStringLiteral("default"), QStringLiteral("Fiber 1"), QStringLiteral("000001")));
    QVERIFY(m_adapter->removeMultipleStorageItems(QStringLiteral("default"), QStringLiteral("a,b"), QStringLiteral("1,2")));
    QVERIFY(m_adapter->removeAllStorageItems(QStringLiteral("default")));
    QCOMPARE(m_own.commands(), (QStringList{":STOR:IMM", ":STOR:IMM:REN|default|Fiber 1",
                                            ":STOR:RD?|default|Fiber 1|000001", ":STOR:DEL|default|Fiber 1|000001",
                                            ":STOR:DEL:MLTP|default|a,b|1,2", ":STOR:DEL:ALL|default"}));
    QCOMPARE(m_adapter->exportScreenshot(QStringLiteral("USB1"), QStringLiteral("shot")), QString());
    QCOMPARE(m_system.commands().last(), QStringLiteral(":SCR:SHOT:EXP|USB1|shot"));
}

void tst_ViewAdapter::actions_storeAnswersWhatTheProcessAnswered_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("reply"); // of the own process; "absent": no process has its name
    QTest::addColumn<bool>("taken");
    for (const char *command : {":STOR:IMM", ":STOR:IMM:REN"}) {
        QTest::addRow("%s taken", command) << command << "" << true;
        QTest::addRow("%s refused", command) << command << "Parser Error: -100" << false;
        QTest::addRow("%s without room", command) << command << "Parser Error: -254" << false;
        QTest::addRow("%s to a process gone", command) << command << "absent" << false;
    }
}

// The store and the rename answer whether the process took them: a refusal of the process, and a
// call the bus delivers to no process (it went away), are no store.
void tst_ViewAdapter::actions_storeAnswersWhatTheProcessAnswered()
{
    QFETCH(QString, command);
    QFETCH(QString, reply);
    QFETCH(bool, taken);
    RecordingAdapter orphan(QStringLiteral("com.norv.wyx.app.nobody"));
    ViewAdapter *adapter = m_adapter;
    if (reply == QLatin1String("absent"))
        adapter = &orphan;
    else
        m_own.control(QStringLiteral("setReply"), {command, reply});
    auto reset = qScopeGuard([&] { m_own.control(QStringLiteral("setReply"), {command, QString()}); });
    const bool answer = command == QLatin1String(":STOR:IMM") ? adapter->store() : adapter->storeRename(QStringLiteral("Fiber 2"));
    QCOMPARE(answer, taken);
    if (adapter == m_adapter)
        QCOMPARE(m_own.commands().last().section(QLatin1Char('|'), 0, 0), command);
}

void tst_ViewAdapter::actions_failuresAreReported()
{
    m_system.control(QStringLiteral("setReply"), {QStringLiteral(":SCR:SHOT:EXP"), QStringLiteral("Parser Error: -290")});
    m_own.control(QStringLiteral("setReply"), {QStringLiteral(":STOR:DEL"), QStringLiteral("Parser Error: -100")});
    m_own.control(QStringLiteral("setReply"), {QStringLiteral(":STOR:RD?"), QStringLiteral("Parser Error: -100")});
    QCOMPARE(m_adapter->exportScreenshot(QStringLiteral("USB2"), QStringLiteral("shot")), QStringLiteral("-290"));
    QVERIFY(!m_adapter->removeStorageItem(QStringLiteral("default"), QStringLiteral("none"), QStringLiteral("1")));
    QCOMPARE(m_adapter->readStorageItem(QStringLiteral("default"), QStringLiteral("none"), QStringLiteral("1")), QString());
    m_system.control(QStringLiteral("setReply"), {QStringLiteral(":SCR:SHOT:EXP"), QString()});
    m_own.control(QStringLiteral("setReply"), {QStringLiteral(":STOR:DEL"), QString()});

    // A command that never reaches its process is a failure, not a success.
    RecordingAdapter orphan(QStringLiteral("com.norv.wyx.app.nobody"));
    QVERIFY(!orphan.removeStorageItem(QStringLiteral("default"), QStringLiteral("a"), QStringLiteral("1")));
    QVERIFY(!orphan.removeAllStorageItems(QStringLiteral("default")));
    QVERIFY(!orphan.removeMultipleStorageItems(QStringLiteral("default"), QStringLiteral("a"), QStringLiteral("1")));
    m_system.stop();
    QCOMPARE(m_adapter->exportScreenshot(QStringLiteral("USB1"), QStringLiteral("shot")), QStringLiteral("-100"));
    QVERIFY(m_system.startFake(QStringLiteral("SYSTEM")));
}

void tst_ViewAdapter::resultProcessing_live()
{
    const QDateTime stamp(QDate(2024, 5, 17), QTime(10, 20, 30));
    DoubleValueFormatter oneDecimal(1, 1, false);
    MessageCapture capture;
    ViewAdapter::ResultData d = m_adapter->processDoubleResult({12.5, 1, stamp}, QStringLiteral("/POW"), &oneDecimal);
    QCOMPARE(d.text, QStringLiteral("12.5"));
    QCOMPARE(d.status, RESULT_STATUS_VALID);
    QCOMPARE(d.timeStamp, QStringLiteral("2024-05-17T10:20:30"));
    QCOMPARE(m_adapter->processDoubleResult({12.5, 3, stamp}, QStringLiteral("/POW"), &oneDecimal).text,
             QStringLiteral("HIGH"));
    QCOMPARE(m_adapter->processBoolResult({true, 1, stamp}, QStringLiteral("/B")).text, QStringLiteral("true"));
    QCOMPARE(m_adapter->processIntResult({7, 2, stamp}, QStringLiteral("/I"), nullptr).text, QStringLiteral("LOW"));
    QCOMPARE(m_adapter->processEnumResult({1, QStringLiteral("PASS"), 1, stamp}, QStringLiteral("/E")).text,
             QStringLiteral("PASS"));
    QVERIFY(capture.messages().isEmpty());
    // An enumeration needs four elements; a double list of three is enough.
    d = m_adapter->processEnumResult({1, QStringLiteral("PASS"), 1}, QStringLiteral("/TEST_RSLT"));
    QCOMPARE(d.text, QString());
    QCOMPARE(d.status, RESULT_STATUS_INVALID);
    QCOMPARE(capture.matching(QStringLiteral(": Cannot process result. \"/TEST_RSLT\"")).size(), 1);
    QCOMPARE(m_adapter->resultStatus2String(1), QString());
    QCOMPARE(m_adapter->resultStatus2String(4), QString());
}

void tst_ViewAdapter::resultProcessing_stored_data()
{
    QTest::addColumn<bool>("isEnum");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("stamp");
    QTest::addColumn<QString>("logged");
    QTest::newRow("double low") << false << "12.5,2,2024-05-17T10:20:30" << "LOW" << 2 << "2024-05-17T10:20:30" << "";
    QTest::newRow("double valid") << false << "-3.25,1,t" << "-3.25" << 1 << "t" << "";
    QTest::newRow("empty status") << false << "12.5,,t" << "N/A" << 0 << "t" << "";
    QTest::newRow("status 7") << false << "12.5,7,t" << "N/A" << 0 << "t"
                              << "The integer value 7 is not in the range of the ResultStatus enumeration!";
    QTest::newRow("too short") << false << "12.5,1" << "" << 0 << "" << "Cannot process storage data. \"/X\"";
    QTest::newRow("enum valid") << true << "1,PASS,1,t" << "PASS" << 1 << "t" << "";
    QTest::newRow("enum three fields") << true << "1,PASS,1" << "" << 0 << "" << "Cannot process storage data. \"/X\"";
}

void tst_ViewAdapter::resultProcessing_stored()
{
    QFETCH(bool, isEnum);
    QFETCH(QString, record);
    QFETCH(QString, text);
    QFETCH(int, status);
    QFETCH(QString, stamp);
    QFETCH(QString, logged);
    MessageCapture capture;
    const ViewAdapter::ResultData d = isEnum ? m_adapter->processEnumResultStorageData(QStringLiteral("/X"), record)
                                             : m_adapter->processDoubleResultStorageData(QStringLiteral("/X"), record);
    QCOMPARE(d.text, text);
    QCOMPARE(int(d.status), status);
    QCOMPARE(d.timeStamp, stamp);
    if (logged.isEmpty())
        QVERIFY(capture.messages().isEmpty());
    else
        QCOMPARE(capture.matching(logged).size(), 1);
}

void tst_ViewAdapter::resultProcessing_arrays()
{
    DoubleValueFormatter formatter(2, 2, false);
    MessageCapture capture;
    ViewAdapter::ResultArrayData a = m_adapter->processVarArrayResult(
        {QStringLiteral("double"), 2, QStringLiteral("1.5"), QStringLiteral("2"), 1, 0, 1, QStringLiteral("t")},
        QStringLiteral("/ARR"), &formatter);
    QCOMPARE(a.texts, (QStringList{"01.50", "N/A"}));
    QCOMPARE(a.statuses, (QList<ResultStatus>{RESULT_STATUS_VALID, RESULT_STATUS_INVALID}));
    QCOMPARE(a.timeStamp, QStringLiteral("t"));
    // Count 3 in eight elements does not fit (2 * 4 is not less than 8).
    a = m_adapter->processVarArrayResult({QStringLiteral("double"), 3, 1, 2, 3, 1, 1, 1}, QStringLiteral("/ARR"), nullptr);
    QVERIFY(a.texts.isEmpty());
    // Counts that overflow or are negative.
    a = m_adapter->processVarArrayResult({QStringLiteral("d"), 2147483647, 1}, QStringLiteral("/ARR"), nullptr);
    QVERIFY(a.texts.isEmpty());
    a = m_adapter->processVarArrayResult({QStringLiteral("d"), -5, 1, QStringLiteral("t")}, QStringLiteral("/ARR"), nullptr);
    QVERIFY(a.texts.isEmpty());
    QCOMPARE(a.timeStamp, QStringLiteral("t"));
    a = m_adapter->processVarArrayResult({}, QStringLiteral("/ARR"), nullptr);
    a = m_adapter->processVarArrayResult({1}, QStringLiteral("/ARR"), nullptr);
    QCOMPARE(capture.matching(QStringLiteral("Cannot process result. \"/ARR\"")).size(), 4);

    a = m_adapter->processVarArrayResultStorageData(QStringLiteral("/ARR"), QStringLiteral("double,2,1.5,,1,3,1,t"));
    QCOMPARE(a.texts, (QStringList{"1.5", "HIGH"}));
}

void tst_ViewAdapter::marginResult()
{
    DoubleValueFormatter formatter(1, 1, false);
    QCOMPARE(m_adapter->formatMarginResult(QStringLiteral("HIGH"), QStringLiteral("0"), QStringLiteral("90"), nullptr),
             QStringLiteral(">90"));
    QCOMPARE(m_adapter->formatMarginResult(QStringLiteral("LOW"), QStringLiteral("0"), QStringLiteral("90"), &formatter),
             QStringLiteral("<0.0"));
    QCOMPARE(m_adapter->formatMarginResult(QStringLiteral("N/A"), QStringLiteral("0"), QStringLiteral("90"), nullptr),
             QStringLiteral("N/A"));
    QCOMPARE(m_adapter->formatMarginResult(QStringLiteral("3.14159"), QStringLiteral("0"), QStringLiteral("90"), nullptr),
             QStringLiteral("3.14159"));
    QCOMPARE(m_adapter->formatMarginResult(QStringLiteral("3.14159"), QStringLiteral("0"), QStringLiteral("90"), &formatter),
             QStringLiteral("3.1"));
}

void tst_ViewAdapter::absentProcesses_giveDefaults()
{
    m_power.stop();
    QCOMPARE(m_adapter->batteryPercentage(), 0);
    QVERIFY(!m_adapter->isExtPowerSupplyConnected());
    QVERIFY(m_power.startFake(QStringLiteral("PMGNT")));

    m_system.stop();
    RecordingAdapter lonely(ownService);
    QVERIFY(!lonely.isGuiReady(ownAppId));
    QVERIFY(lonely.runningAppIds().isEmpty());
    QCOMPARE(lonely.systemTimeFormat(), QStringLiteral("12H"));
    QVERIFY(lonely.isAutoOffEnabled());
    QCOMPARE(lonely.activeProjectType(), QString());
    QVERIFY(m_system.startFake(QStringLiteral("SYSTEM")));
}

QTEST_GUILESS_MAIN(tst_ViewAdapter)
#include "tst_viewadapter.moc"
