#include "actioncontainer.h"
#include "dbusconnector.h"
#include "fakeservice.h"
#include "listelements.h"
#include "servicename.h"
#include "setupcontainer.h"
#include "setupmapiteminterface.h"
#include "setupmapmapiteminterface.h"
#include "tempinstrumentroot.h"

#include <QDBusConnection>
#include <QDir>
#include <QTest>
#include <QSignalSpy>

#include <sys/stat.h>

namespace {
const QString modelsService = QStringLiteral("com.norv.wyx.app.ctest");
const QString systemService = QStringLiteral("com.norv.wyx.app.system");

// A classic GUI's container: records the storage-list updates and what it saw of the
// suspension at each.
class RecordingSetup : public SetupContainer
{
public:
    using SetupContainer::SetupContainer;
    QStringList actions;
    QList<bool> suspended;

    void updateStorageModel(QString action, int, int, QStringList) override
    {
        actions << action;
        suspended << storageModelUpdateSuspended();
    }
};

// A second client of the bus, as another process of the instrument.
QDBusConnection otherClient()
{
    return settleOwnNames(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("other")));
}

QStringList texts(const QList<QObject *> &rows, const char *property)
{
    QStringList out;
    for (QObject *row : rows)
        out << row->property(property).toString();
    return out;
}

using Record = QMap<QString, QString>;
}

// The list models, the Wi-Fi profile editor and the HTML reports of the setup container, against
// the framework's own settings served by second processes (system, own measurement process).
class tst_ContainerModels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void listElements_announceOnlyChanges_data();
    void listElements_announceOnlyChanges();
    void selectionElement_defaults();

    void projectList();
    void linkCounts_data();
    void linkCounts();
    void storageSuspension_data();
    void storageSuspension();
    void parseMapStringField_data();
    void parseMapStringField();

    void wifiList_data();
    void wifiList();
    void wifiSummary();
    void wifiEditBuffer();

    void reports_generateViewDelete();
    void reports_deleteRemovesSubFolders();
    void reports_export_data();
    void reports_export();
    void reports_failedExport_leavesNothing();
    void reports_refuseNamesThatAreNoFileName_data();
    void reports_refuseNamesThatAreNoFileName();

private:
    void setWifi(const QMap<QString, Record> &records);
    void waitForWifi(int rows);

    TempInstrumentRoot m_root;
    ServiceProcess m_system;
    ServiceProcess m_own;
    ActionContainer *m_actions = nullptr;
    RecordingSetup *m_setup = nullptr;
};

void tst_ContainerModels::initTestCase()
{
    QVERIFY(m_root.isValid());
    QVERIFY(m_system.startFake(QStringLiteral("SYSTEM")));
    QVERIFY(m_own.startFake(QStringLiteral("CTEST")));
}

void tst_ContainerModels::cleanupTestCase()
{
    m_own.stop();
    m_system.stop();
    DBusConnector::releaseInstance();
}

void tst_ContainerModels::init()
{
    QDir(m_root.path(QStringLiteral("/norv/datafs/external/CTEST/reports"))).removeRecursively();
    m_actions = new ActionContainer(modelsService);
    m_setup = new RecordingSetup(modelsService, m_actions);
}

void tst_ContainerModels::cleanup()
{
    delete m_setup;
    delete m_actions;
    m_setup = nullptr;
    m_actions = nullptr;
}

void tst_ContainerModels::listElements_announceOnlyChanges_data()
{
    QTest::addColumn<QByteArray>("type");
    for (const char *type : {"SelectionElement", "WifiNetworkElement", "ProjectElement", "ReportTableElement"})
        QTest::newRow(type) << QByteArray(type);
}

// Every property of every row type: the same value again emits nothing, another value emits once.
void tst_ContainerModels::listElements_announceOnlyChanges()
{
    QFETCH(QByteArray, type);
    QScopedPointer<QObject> element(type == "SelectionElement"     ? static_cast<QObject *>(new SelectionElement)
                                    : type == "WifiNetworkElement" ? static_cast<QObject *>(new WifiNetworkElement)
                                    : type == "ProjectElement"     ? static_cast<QObject *>(new ProjectElement)
                                                                   : static_cast<QObject *>(new ReportTableElement));
    const QMetaObject *meta = element->metaObject();
    QVERIFY(meta->propertyCount() > meta->propertyOffset());
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        QVERIFY(property.isWritable() && property.hasNotifySignal());
        QCOMPARE(property.notifySignal().name(), QByteArray(property.name()) + "Changed");
        QSignalSpy spy(element.data(), property.notifySignal());
        const QVariant current = property.read(element.data());
        QVERIFY(property.write(element.data(), current));
        QCOMPARE(spy.count(), 0);
        const QVariant other = current.type() == QVariant::Bool  ? QVariant(!current.toBool())
                               : current.type() == QVariant::Int ? QVariant(current.toInt() + 1)
                                                                 : QVariant(current.toString() + QStringLiteral("x"));
        QVERIFY(property.write(element.data(), other));
        QVERIFY(property.write(element.data(), other));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(property.read(element.data()), other);
    }
}

void tst_ContainerModels::selectionElement_defaults()
{
    const SelectionElement element(QStringLiteral("Wavelength"), QStringLiteral("enum"));
    QCOMPARE(element.selectionName(), QStringLiteral("Wavelength"));
    QCOMPARE(element.buttonType(), QStringLiteral("enum"));
    QVERIFY(element.value().isEmpty() && element.icon().isEmpty() && element.valuePicture().isEmpty()
            && element.subText().isEmpty());
    QVERIFY(element.visible() && !element.highlighted() && !element.checked() && !element.disabled());
    QCOMPARE(element.maxValueChars(), 15);
    QVERIFY(!element.parent());
}

// The project list marks the active project, follows the active name and the project list, and
// a deleted project leaves it.
void tst_ContainerModels::projectList()
{
    QCOMPARE(texts(m_setup->projectSelectionModel(), "name"), (QStringList{"default", "second"}));
    QCOMPARE(texts(m_setup->projectSelectionModel(), "selected"), (QStringList{"true", "false"}));

    QSignalSpy rebuilt(m_setup, &SetupContainer::projectSelectionModelChanged);
    QSignalSpy name(m_setup, &SetupContainer::projectNameChanged);
    m_setup->setProjectName(QStringLiteral("second"));
    QVERIFY(rebuilt.wait(5000));
    QCOMPARE(name.count(), 1);
    QCOMPARE(texts(m_setup->projectSelectionModel(), "selected"), (QStringList{"false", "true"}));

    // An active name that is no project: nothing selected.
    m_setup->setProjectName(QStringLiteral("gone"));
    QVERIFY(rebuilt.wait(5000));
    QCOMPARE(texts(m_setup->projectSelectionModel(), "selected"), (QStringList{"false", "false"}));
    m_setup->setProjectName(QStringLiteral("default"));
    QVERIFY(rebuilt.wait(5000));

    // Deleting one; the list comes back from the change of the project map.
    const QVariantMap second = m_system.call(QStringLiteral("/PROJ_LIST"), QStringLiteral("getValue"),
                                             {QStringLiteral("second")}).toMap();
    rebuilt.clear();
    m_setup->deleteProject(QStringLiteral("second"));
    QTRY_VERIFY_WITH_TIMEOUT(rebuilt.count() > 0, 5000);
    QCOMPARE(texts(m_setup->projectSelectionModel(), "name"), QStringList{"default"});

    SetupMapMapItemInterface projects(systemService, QStringLiteral("/PROJ_LIST"), otherClient());
    rebuilt.clear();
    QVERIFY(projects.setValue(QStringLiteral("second"), second).value());
    QTRY_COMPARE_WITH_TIMEOUT(texts(m_setup->projectSelectionModel(), "name"), (QStringList{"default", "second"}), 5000);
}

void tst_ContainerModels::linkCounts_data()
{
    QTest::addColumn<QVariantMap>("counts");
    QTest::addColumn<QVariantMap>("synced");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QStringList>("values");

    QTest::newRow("none") << QVariantMap() << QVariantMap() << QStringList() << QStringList();
    QTest::newRow("own counts") << QVariantMap{{"BBPOW", 2}, {"PON", 5}} << QVariantMap() << QStringList{"BBPOW", "PON"}
                                << QStringList{"2", "5"};
    QTest::newRow("synced only comes last") << QVariantMap{{"PON", 1}} << QVariantMap{{"LOSS", 3}}
                                            << QStringList{"PON", "LOSS"} << QStringList{"1", "3"};
    QTest::newRow("both: the sum") << QVariantMap{{"BBPOW", 2}, {"PON", 1}} << QVariantMap{{"BBPOW", 4}}
                                   << QStringList{"BBPOW", "PON"} << QStringList{"6", "1"};
}

void tst_ContainerModels::linkCounts()
{
    QFETCH(QVariantMap, counts);
    QFETCH(QVariantMap, synced);
    QFETCH(QStringList, ids);
    QFETCH(QStringList, values);

    SetupMapItemInterface own(systemService, QStringLiteral("/STOR_LNK_CNT"), otherClient());
    SetupMapItemInterface sync(systemService, QStringLiteral("/STOR_LNK_CNT_SYNC"), otherClient());
    QSignalSpy rebuilt(m_setup, &SetupContainer::linkDataCountModelChanged);
    int changes = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it, ++changes)
        QVERIFY(own.setValue(it.key(), it.value()).value());
    for (auto it = synced.cbegin(); it != synced.cend(); ++it, ++changes)
        QVERIFY(sync.setValue(it.key(), it.value()).value());
    QTRY_COMPARE_WITH_TIMEOUT(rebuilt.count(), changes, 5000);
    // A fresh container builds the same list at once.
    RecordingSetup fresh(modelsService, m_actions);

    for (SetupContainer *setup : {static_cast<SetupContainer *>(m_setup), static_cast<SetupContainer *>(&fresh)}) {
        const QList<QObject *> rows = setup->linkDataCountModel();
        QCOMPARE(texts(rows, "selectionName"), ids);
        QCOMPARE(texts(rows, "value"), values);
        for (QObject *row : rows) {
            QCOMPARE(row->property("buttonType").toString(), QStringLiteral("more"));
            QVERIFY(row->property("visible").toBool());
            QCOMPARE(row->property("maxValueChars").toInt(), 15);
        }
    }

    for (const QString &id : counts.keys())
        own.removeItem(id);
    for (const QString &id : synced.keys())
        sync.removeItem(id);
    QTRY_VERIFY_WITH_TIMEOUT(m_setup->linkDataCountModel().isEmpty(), 5000);
}

void tst_ContainerModels::storageSuspension_data()
{
    QTest::addColumn<int>("ignore");
    QTest::addColumn<int>("changes"); // the changes that count down

    QTest::newRow("three deletions") << 3 << 3;
    QTest::newRow("zero acts as one") << 0 << 1;
    QTest::newRow("one") << 1 << 1;
}

// While suspended, each change still reaches the subclass but is not announced; the last one
// restores the normal connections and announces the list once.
void tst_ContainerModels::storageSuspension()
{
    QFETCH(int, ignore);
    QFETCH(int, changes);

    QSignalSpy announced(m_setup, &SetupContainer::storageModelChanged);
    QSignalSpy names(m_setup, &SetupContainer::storageNamesChanged);
    m_setup->setStorageModelUpdate(false, ignore);
    for (int i = 0; i < changes; ++i) {
        QCOMPARE(announced.count(), 0);
        m_own.control(QStringLiteral("emitStorage"), {QStringLiteral("del"), 0, QStringList{QStringLiteral("F%1").arg(i)}});
        QTRY_COMPARE_WITH_TIMEOUT(m_setup->actions.size(), i + 1, 5000);
    }
    QTRY_COMPARE_WITH_TIMEOUT(announced.count(), 1, 5000);
    QCOMPARE(names.count(), changes);
    QCOMPARE(m_setup->suspended, QVector<bool>(changes, true).toList());

    // Back to normal: one change, one update, no announcement from the base class.
    m_own.control(QStringLiteral("emitStorage"), {QStringLiteral("add"), 0, QStringList{QStringLiteral("N")}});
    QTRY_COMPARE_WITH_TIMEOUT(m_setup->actions.size(), changes + 1, 5000);
    QCOMPARE(m_setup->suspended.last(), false);
    QCOMPARE(names.count(), changes + 1);
    QCOMPARE(announced.count(), 1);
}

void tst_ContainerModels::parseMapStringField_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("value");

    const QString record = QStringLiteral("{\"Ssid\",\"Lab net\"},{\"Strength\",73},{\"Saved\",\"true\"}");
    QTest::newRow("quoted text") << "Ssid" << record << "Lab net";
    QTest::newRow("bare number") << "Strength" << record << "73";
    QTest::newRow("missing key") << "Psk" << record << "";
    QTest::newRow("empty text") << "Ssid" << "" << "";
}

void tst_ContainerModels::parseMapStringField()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(QString, value);
    QCOMPARE(m_setup->parseMapStringField(key, text), value);
}

void tst_ContainerModels::setWifi(const QMap<QString, Record> &records)
{
    SetupMapMapItemInterface list(systemService, QStringLiteral("/WIFI_LIST"), otherClient());
    for (const QString &key : list.getAllKeys().value())
        list.call(QStringLiteral("removeItem"), key);
    for (auto it = records.cbegin(); it != records.cend(); ++it)
        QVERIFY(list.setValue(it.key(), *it).value());
}

void tst_ContainerModels::waitForWifi(int rows)
{
    QTRY_COMPARE_WITH_TIMEOUT(m_setup->wifiModel().size(), rows, 5000);
}

void tst_ContainerModels::wifiList_data()
{
    QTest::addColumn<QStringList>("ssids");
    QTest::addColumn<QStringList>("statuses");
    QTest::addColumn<QStringList>("encrypted");
    QTest::addColumn<QStringList>("connected");

    QTest::newRow("groups in order") << QStringList{"Home", "Lab", "Cafe", "Shop", "Office", "Odd"}
                                     << QStringList{"Connected", "Saved", "Secured", "Not secured", "Not in range", "--"}
                                     << QStringList{"true", "true", "true", "false", "true", "false"}
                                     << QStringList{"true", "false", "false", "false", "false", "false"};
}

// One network of each group, offered in the wrong order: the list sorts them and gives each its
// status.
void tst_ContainerModels::wifiList()
{
    QFETCH(QStringList, ssids);
    QFETCH(QStringList, statuses);
    QFETCH(QStringList, encrypted);
    QFETCH(QStringList, connected);

    const QString psk = QStringLiteral("WPA/WPA2 PSK");
    QMap<QString, Record> records;
    records["Cafe"] = {{"Visible", "true"}, {"Saved", "false"}, {"Security", psk}, {"Strength", "40"}};
    records["Home"] = {{"Visible", "true"}, {"Saved", "true"}, {"Connected", "true"}, {"Security", psk}, {"Strength", "81"}};
    records["Lab"] = {{"Visible", "true"}, {"Saved", "true"}, {"Connected", "false"}, {"Security", psk}};
    records["Odd"] = {{"Security", "None"}};
    records["Office"] = {{"Visible", "false"}, {"Saved", "true"}, {"Security", psk}};
    records["Shop"] = {{"Visible", "true"}, {"Saved", "false"}, {"Security", "None"}, {"Strength", "12"}};
    QSignalSpy rebuilt(m_setup, &SetupContainer::wifiModelChanged);
    setWifi(records);
    QTRY_VERIFY_WITH_TIMEOUT(rebuilt.count() > 0, 5000);
    const QList<QObject *> rows = m_setup->wifiModel();
    QCOMPARE(texts(rows, "ssid"), ssids);
    QCOMPARE(texts(rows, "status"), statuses);
    QCOMPARE(texts(rows, "encrypted"), encrypted);
    QCOMPARE(texts(rows, "connected"), connected);
    QCOMPARE(texts(rows, "strength").first(), QStringLiteral("81"));
    setWifi({});
    waitForWifi(0);
}

// The connection summary: the first connected network in key order; a dropped connection
// announces both the state and the strength.
void tst_ContainerModels::wifiSummary()
{
    QCOMPARE(m_setup->isWifiConnected(), false);
    QCOMPARE(m_setup->wifiStrength(), 0);
    QSignalSpy connectedSpy(m_setup, &SetupContainer::isWifiConnectedChanged);
    QSignalSpy strengthSpy(m_setup, &SetupContainer::wifiStrengthChanged);

    setWifi({{"A-net", {{"Connected", "true"}, {"Strength", "55"}}}, {"B-net", {{"Connected", "true"}, {"Strength", "90"}}}});
    QTRY_COMPARE_WITH_TIMEOUT(m_setup->wifiStrength(), 55, 5000);
    QVERIFY(m_setup->isWifiConnected());
    QCOMPARE(connectedSpy.count(), 1);

    setWifi({{"A-net", {{"Connected", "true"}, {"Strength", "weak"}}}});
    QTRY_COMPARE_WITH_TIMEOUT(m_setup->wifiStrength(), 0, 5000);
    setWifi({{"A-net", {{"Connected", "true"}, {"Strength", "60"}}}});
    QTRY_COMPARE_WITH_TIMEOUT(m_setup->wifiStrength(), 60, 5000);

    connectedSpy.clear();
    strengthSpy.clear();
    setWifi({{"A-net", {{"Connected", "false"}, {"Strength", "60"}}}});
    QTRY_COMPARE_WITH_TIMEOUT(connectedSpy.count(), 1, 5000);
    QVERIFY(!m_setup->isWifiConnected());
    QCOMPARE(m_setup->wifiStrength(), 0);
    QCOMPARE(strengthSpy.count(), 1);
    setWifi({});
    waitForWifi(0);
}

// The edit buffer reads and writes the fields of the named profile; the key is written but never
// read back.
void tst_ContainerModels::wifiEditBuffer()
{
    setWifi({{"Lab", {{"Security", "WPA/WPA2 PSK"}, {"Psk", "s3cret"}, {"Method", "Automatic"}}}});
    waitForWifi(1);
    QCOMPARE(m_setup->editWifiSecurity(), QString());

    QSignalSpy mask(m_setup, &SetupContainer::editWifiMaskChanged);
    m_setup->setProperty("editWifiProfileName", QStringLiteral("Lab"));
    QCOMPARE(mask.count(), 1);
    m_setup->setProperty("editWifiProfileName", QStringLiteral("Lab"));
    QCOMPARE(mask.count(), 1);
    QCOMPARE(m_setup->property("editWifiSecurity").toString(), QStringLiteral("WPA/WPA2 PSK"));
    QCOMPARE(m_setup->property("editWifiMode").toString(), QStringLiteral("Automatic"));
    QCOMPARE(m_setup->property("editWifiPsk").toString(), QString());

    const QList<QPair<QByteArray, QString>> fields{{"editWifiMask", "Netmask"}, {"editWifiIp", "IpAddress"},
                                                   {"editWifiGw", "Gateway"}, {"editWifiMode", "Method"}};
    for (const auto &field : fields) {
        mask.clear();
        const QString value = field.first == "editWifiMode" ? QStringLiteral("Manual") : QStringLiteral("10.1.2.3");
        QVERIFY(m_setup->setProperty(field.first, value));
        QTRY_VERIFY_WITH_TIMEOUT(mask.count() > 0, 5000);
        QCOMPARE(m_setup->property(field.first).toString(), value);
        QCOMPARE(m_system.call(QStringLiteral("/WIFI_LIST"), QStringLiteral("getStringValue"), {"Lab", field.second}).toString(), value);
    }
    QVERIFY(QMetaObject::invokeMethod(m_setup, "setEditWifiPsk", Q_ARG(QString, QStringLiteral("n3w-key"))));
    QTRY_COMPARE_WITH_TIMEOUT(m_system.call(QStringLiteral("/WIFI_LIST"), QStringLiteral("getStringValue"), {"Lab", "Psk"}).toString(),
                              QStringLiteral("n3w-key"), 5000);
    QCOMPARE(m_setup->editWifiPsk(), QString());
    setWifi({});
    waitForWifi(0);
}

void tst_ContainerModels::reports_generateViewDelete()
{
    const QString reports = m_root.path(QStringLiteral("/norv/datafs/external/CTEST/reports/"));
    QCOMPARE(m_setup->reportsDirectory(), reports);
    QVERIFY(m_setup->reportTableModel().isEmpty());
    m_system.control(QStringLiteral("setReply"), {QStringLiteral(":SYST:DATE?"), QStringLiteral("2026,3,9")});

    QSignalSpy table(m_setup, &SetupContainer::reportTableModelChanged);
    m_setup->generateHTMLReport(QStringLiteral("Route 7 north"));
    QCOMPARE(table.count(), 1);
    QCOMPARE(texts(m_setup->reportTableModel(), "reportName"), QStringList{"Route 7 north"});
    QCOMPARE(texts(m_setup->reportTableModel(), "date"), QStringList{QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"))});
    QFile index(reports + QStringLiteral("Route 7 north/index.html"));
    QVERIFY(index.open(QIODevice::ReadOnly));
    const QByteArray page = index.readAll();
    QVERIFY(page.contains("default"));   // the project
    QVERIFY(page.contains("Report date: 3/9/2026<")); // the system's date in its format
    QVERIFY(QFile::exists(reports + QStringLiteral("Route 7 north/defaultStyle.css")));
    QVERIFY(QFile::exists(reports + QStringLiteral("Route 7 north/NORVLogo.png")));

    // Generating an existing report changes nothing, the table is rebuilt all the same.
    QVERIFY(index.remove());
    m_setup->generateHTMLReport(QStringLiteral("Route 7 north"));
    QCOMPARE(table.count(), 2);
    QVERIFY(!QFile::exists(reports + QStringLiteral("Route 7 north/index.html")));

    // A plain file in the folder is listed too.
    QVERIFY(m_root.writeFile(QStringLiteral("/norv/datafs/external/CTEST/reports/notes.txt"), "x"));
    m_setup->updateReportTableModel();
    QCOMPARE(m_setup->reportTableModel().size(), 2);

    QSignalSpy url(m_setup, &SetupContainer::browserUrlChanged);
    m_setup->viewReport(QStringLiteral("Route 7 north"));
    m_setup->viewReport(QStringLiteral("Route 7 north"));
    // The second view clears the address first, so the page loads again.
    QCOMPARE(url.count(), 3);
    QCOMPARE(m_setup->browserUrl(), QStringLiteral("file://") + reports + QStringLiteral("Route 7 north/index.html"));

    m_setup->deleteHTMLReport(QStringLiteral("Route 7 north"));
    m_setup->deleteHTMLReport(QStringLiteral("notes.txt"));
    QVERIFY(m_setup->reportTableModel().isEmpty());
    QVERIFY(QDir(reports).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

// A report with sub-folders goes whole; a link in it is removed, not followed.
void tst_ContainerModels::reports_deleteRemovesSubFolders()
{
    const QString reports = m_root.path(QStringLiteral("/norv/datafs/external/CTEST/reports/"));
    QVERIFY(m_root.writeFile(QStringLiteral("/norv/datafs/external/CTEST/reports/R1/pictures/deep/p.png"), "png"));
    QVERIFY(m_root.writeFile(QStringLiteral("/norv/datafs/keep/kept.txt"), "kept"));
    QVERIFY(QFile::link(m_root.path(QStringLiteral("/norv/datafs/keep")), reports + QStringLiteral("R1/outside")));
    m_setup->updateReportTableModel();
    QCOMPARE(texts(m_setup->reportTableModel(), "reportName"), QStringList{"R1"});
    m_setup->deleteHTMLReport(QStringLiteral("R1"));
    QVERIFY(!QFileInfo::exists(reports + QStringLiteral("R1")));
    QVERIFY(m_setup->reportTableModel().isEmpty());
    QCOMPARE(m_root.readFile(QStringLiteral("/norv/datafs/keep/kept.txt")), QByteArray("kept"));
}

void tst_ContainerModels::reports_export_data()
{
    QTest::addColumn<QStringList>("sticks");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("times");
    QTest::addColumn<QStringList>("copies"); // on /mnt/<stick>/

    QTest::newRow("no stick") << QStringList() << "ReportA" << 1 << QStringList();
    QTest::newRow("both sticks: the first") << QStringList{"usbflash1", "usbflash2"} << "ReportA" << 1
                                            << QStringList{"usbflash1/ReportA"};
    QTest::newRow("second stick") << QStringList{"usbflash2"} << "ReportA" << 1 << QStringList{"usbflash2/ReportA"};
    QTest::newRow("three times") << QStringList{"usbflash1"} << "ReportA" << 3
                                 << QStringList{"usbflash1/ReportA", "usbflash1/ReportA1", "usbflash1/ReportA2"};
    QTest::newRow("spaces kept") << QStringList{"usbflash1"} << "Route 7 north" << 1
                                 << QStringList{"usbflash1/Route 7 north"};
}

void tst_ContainerModels::reports_export()
{
    QFETCH(QStringList, sticks);
    QFETCH(QString, name);
    QFETCH(int, times);
    QFETCH(QStringList, copies);

    const QString report = QStringLiteral("/norv/datafs/external/CTEST/reports/") + name;
    QVERIFY(m_root.writeFile(report + QStringLiteral("/index.html"), "<html/>"));
    QVERIFY(m_root.writeFile(report + QStringLiteral("/pics/a.png"), "png"));
    for (const QString &stick : sticks) {
        QVERIFY(m_root.writeFile(QStringLiteral("/var/tmp/sticks/") + stick, ""));
        QVERIFY(m_root.mkpath(QStringLiteral("/mnt/") + stick));
    }
    for (int i = 0; i < times; ++i)
        QCOMPARE(m_setup->exportHTMLReport(name), !sticks.isEmpty());
    for (const QString &copy : copies) {
        QCOMPARE(m_root.readFile(QStringLiteral("/mnt/") + copy + QStringLiteral("/index.html")), QByteArray("<html/>"));
        QCOMPARE(m_root.readFile(QStringLiteral("/mnt/") + copy + QStringLiteral("/pics/a.png")), QByteArray("png"));
    }
    int found = 0;
    for (const QString &stick : {QStringLiteral("usbflash1"), QStringLiteral("usbflash2")})
        found += QDir(m_root.path(QStringLiteral("/mnt/") + stick)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size();
    QCOMPARE(found, copies.size());

    QDir(m_root.path(QStringLiteral("/mnt"))).removeRecursively();
    QDir(m_root.path(QStringLiteral("/var/tmp/sticks"))).removeRecursively();
    QDir(m_root.path(report)).removeRecursively();
}

// A copy that fails half-way leaves no partial report on the stick.
void tst_ContainerModels::reports_failedExport_leavesNothing()
{
    const QString report = QStringLiteral("/norv/datafs/external/CTEST/reports/Broken");
    QVERIFY(m_root.writeFile(report + QStringLiteral("/a/index.html"), "<html/>"));
    QVERIFY(m_root.writeFile(report + QStringLiteral("/b/c.txt"), "c"));
    QCOMPARE(::mkfifo(QFile::encodeName(m_root.path(report + QStringLiteral("/b/pipe"))).constData(), 0600), 0);
    QVERIFY(m_root.writeFile(QStringLiteral("/var/tmp/sticks/usbflash1"), ""));
    QVERIFY(m_root.mkpath(QStringLiteral("/mnt/usbflash1")));

    QCOMPARE(m_setup->exportHTMLReport(QStringLiteral("Broken")), false);
    QVERIFY(QDir(m_root.path(QStringLiteral("/mnt/usbflash1"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    // A report that does not exist fails as well.
    QCOMPARE(m_setup->exportHTMLReport(QStringLiteral("Missing")), false);
    QVERIFY(QDir(m_root.path(QStringLiteral("/mnt/usbflash1"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

    QDir(m_root.path(QStringLiteral("/mnt"))).removeRecursively();
    QDir(m_root.path(QStringLiteral("/var/tmp/sticks"))).removeRecursively();
    QDir(m_root.path(report)).removeRecursively();
}

void tst_ContainerModels::reports_refuseNamesThatAreNoFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("parent") << "..";
    QTest::newRow("current") << ".";
    QTest::newRow("empty") << "";
    QTest::newRow("up and across") << "../../keep";
    QTest::newRow("sub-folder") << "a/b";
    QTest::newRow("absolute") << "/norv/datafs/keep";
    QTest::newRow("line break") << "a\nb";
    QTest::newRow("backslash") << "a\\b";
}

// Names that would leave the reports folder, or are no single file name, do nothing anywhere.
void tst_ContainerModels::reports_refuseNamesThatAreNoFileName()
{
    QFETCH(QString, name);
    QVERIFY(m_root.writeFile(QStringLiteral("/norv/datafs/keep/kept.txt"), "kept"));
    QVERIFY(m_root.writeFile(QStringLiteral("/norv/datafs/external/CTEST/reports/a/b/index.html"), "b"));
    QVERIFY(m_root.writeFile(QStringLiteral("/var/tmp/sticks/usbflash1"), ""));
    QVERIFY(m_root.mkpath(QStringLiteral("/mnt/usbflash1")));
    const QString before = m_setup->browserUrl();

    m_setup->generateHTMLReport(name);
    m_setup->viewReport(name);
    QCOMPARE(m_setup->exportHTMLReport(name), false);
    m_setup->deleteHTMLReport(name);

    QCOMPARE(m_setup->browserUrl(), before);
    QCOMPARE(m_root.readFile(QStringLiteral("/norv/datafs/keep/kept.txt")), QByteArray("kept"));
    QCOMPARE(m_root.readFile(QStringLiteral("/norv/datafs/external/CTEST/reports/a/b/index.html")), QByteArray("b"));
    QVERIFY(QDir(m_root.path(QStringLiteral("/mnt/usbflash1"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    QCOMPARE(QDir(m_root.path(QStringLiteral("/norv/datafs/external/CTEST/reports"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"a"});

    QDir(m_root.path(QStringLiteral("/norv/datafs/external/CTEST/reports/a"))).removeRecursively();
    QDir(m_root.path(QStringLiteral("/mnt"))).removeRecursively();
    QDir(m_root.path(QStringLiteral("/var/tmp/sticks"))).removeRecursively();
}

QTEST_GUILESS_MAIN(tst_ContainerModels)
#include "tst_containermodels.moc"
