#include "busreply.h"
#include "servicename.h"
#include "systembus.h"
#include "signaltexts.h"
#include "tempinstrumentroot.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <atomic>
#include <thread>
#include <unistd.h>

// The system process as a real program with the recording tool stand-ins: USB sticks announced
// by marker files and mounted through mount, the memory usage, the data export to a stick (its
// summary table read back with Python's csv module), the data import, the log export, the
// software update from a loopback HTTP server with a real 7z archive, the software tools and
// the Bluetooth dongle.
class tst_MeasSystemSticks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void stickMarkersMountThroughMount_data();
    void stickMarkersMountThroughMount();
    void memoryUsageFromDf_data();
    void memoryUsageFromDf();
    void exportRefusedWithoutUsableStick();
    void csvExportQuotesAndNumbersTables();
    void csvExportKeepsUserTexts();
    void csvExportHasARowForEveryName();
    void allExportKeepsTableInsideGeneralFolder();
    void importTakesRunningApplicationsOnly();
    void importStaysOnTheStick_data();
    void importStaysOnTheStick();
    void importSkipsFoldersThatCannotBeProjects();
    void importKeepsLocalResults();
    void importRestoresEveryExportedKind();
    void exportAndImportEveryResultKind_data();
    void exportAndImportEveryResultKind();
    void importOfNothingSaysSo_data();
    void importOfNothingSaysSo();
    void logExportKeepsTheTree();
    void exportsRefusePlantedLinks_data();
    void exportsRefusePlantedLinks();
    void exportFollowsNoLinkOutOfStorage_data();
    void exportFollowsNoLinkOutOfStorage();
    void exportCarriesNothingOfALinkSwappedMeanwhile();
    void importWritesNothingThroughLinks_data();
    void importWritesNothingThroughLinks();
    void updateCheckComparesComponents_data();
    void updateCheckComparesComponents();
    void updateFetchesChecksUnpacksAndReboots();
    void updateRefusesBadPackage_data();
    void updateRefusesBadPackage();
    void updateInformationFaults_data();
    void updateInformationFaults();
    void updateServerPasswordStaysHidden();
    void toolRunsFromProgramDirectory();
    void bluetoothDongleFollowsMarkerAndSwitch();

private:
    QDBusMessage call(const QString &path, const QString &method, const QVariantList &args = {}, int timeout = 20000);
    QVariant value(const QString &path);
    QString command(const QString &header, const QString &param = QString());
    // The import of a stick folder while the PON meter runs (its results are taken), the tool
    // log cleared before.
    QString importWithPon(const QString &folder);
    QStringList toolLog() const;
    void clearToolLog() const;
    void insertStick(int slot, const QByteArray &marker);
    void removeStick(int slot);
    QString storage(const QString &p) const { return "/norv/datafs/external/storage/" + p; }
    void serveUpdate(const QByteArray &info);
    static QByteArray makePackage();

    TempInstrumentRoot root;
    QProcess system;
    QTcpServer http;
    QMap<QString, QByteArray> served;
};

namespace {
const char memoryError[] = "Parser Error: -290";
const char commandError[] = "Parser Error: -100";

QStringList filesBelow(const QString &dir)
{
    QStringList files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(dir).relativeFilePath(it.next());
    files.sort();
    return files;
}
} // namespace

QDBusMessage tst_MeasSystemSticks::call(const QString &path, const QString &method, const QVariantList &args, int timeout)
{
    QDBusMessage m = QDBusMessage::createMethodCall(service, path, iface, method);
    m.setArguments(args);
    return QDBusConnection::sessionBus().call(m, QDBus::Block, timeout);
}

QVariant tst_MeasSystemSticks::value(const QString &path)
{
    return plain(BusReply::value(call(path, "getValue")));
}

QString tst_MeasSystemSticks::command(const QString &header, const QString &param)
{
    return call("/MEAS_APPL_OBJ", "executeRemoteCommand", {header, param, QString(), QString(), QString()})
        .arguments().value(0).toString();
}

QString tst_MeasSystemSticks::importWithPon(const QString &folder)
{
    QDBusConnection app = settleOwnNames(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "pon"));
    if (!registerServiceName(app, "com.norv.wyx.app.pon"))
        return QStringLiteral("the PON meter's name is not free");
    clearToolLog();
    const QString answer = command(":STOR:DATA:IMP", folder);
    app.unregisterService("com.norv.wyx.app.pon");
    QDBusConnection::disconnectFromBus("pon");
    return answer;
}

QStringList tst_MeasSystemSticks::toolLog() const
{
    return QString::fromUtf8(root.readFile("/var/log/systemtools.log")).split('\n', Qt::SkipEmptyParts);
}

void tst_MeasSystemSticks::clearToolLog() const
{
    root.writeFile("/var/log/systemtools.log", "");
}

// The marker is written beside the directory and moved in, as the hot-plug handling does.
void tst_MeasSystemSticks::insertStick(int slot, const QByteArray &marker)
{
    QVERIFY(root.writeFile("/var/tmp/marker.tmp", marker));
    QVERIFY(QFile::rename(root.path("/var/tmp/marker.tmp"), root.path(QString("/var/tmp/sticks/usbflash%1").arg(slot))));
}

void tst_MeasSystemSticks::removeStick(int slot)
{
    QFile::remove(root.path(QString("/var/tmp/sticks/usbflash%1").arg(slot)));
    QTRY_COMPARE(plain(BusReply::value(call("/USB_MEM_AVLB_MAP", "getValue",
                                            {QString("USB%1").arg(slot)}))), QVariant(false));
}

void tst_MeasSystemSticks::initTestCase()
{
    QVERIFY(root.isValid());
    qputenv("INSTR_TIME_SCALE", "1000");
    qputenv("PATH", QByteArray(STICKTOOLS_DIR) + ":" + QByteArray(SYSTEMTOOLS_DIR) + ":" + qgetenv("PATH"));
    qputenv("INSTR_ROOT", root.root().toUtf8());
    QVERIFY(root.mkpath("/var/log"));
    QVERIFY(root.mkpath("/var/tmp/sticks"));
    QVERIFY(root.mkpath("/norv/calibfs"));
    QVERIFY(root.mkpath(storage(QString())));
    QVERIFY(root.writeFile("/dev/mtd1", ""));
    QVERIFY(root.writeFile("/dev/sda1", ""));
    QVERIFY(root.writeFile("/dev/sdb1", ""));
    QProcess factory;
    factory.start("/usr/bin/python3", {QString(SYSTEMTOOLS_DIR) + "/make-device-data.py",
                                       root.path("/norv/calibfs/ConfigFile_system.dat")});
    QVERIFY(factory.waitForFinished());
    QCOMPARE(factory.exitCode(), 0);
    system.setStandardOutputFile(root.path("/var/log/MeasSYSTEM.log"));
    system.setProcessChannelMode(QProcess::MergedChannels);
    system.setWorkingDirectory(root.path("/var/tmp"));
    system.start(MEASSYSTEM_PROGRAM, QStringList());
    QVERIFY(system.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(BusReply::value(call("/MEAS_APPL_OBJ", "getMeasApplicationStatus", {}, 2000)).toString(),
                              QString("Running"), 15000);

    // The update server: answers GET with what `served` holds for the path, 404 otherwise.
    QVERIFY(http.listen(QHostAddress::LocalHost));
    connect(&http, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = http.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                const QByteArray request = socket->peek(65536);
                if (!request.contains("\r\n\r\n"))
                    return;
                socket->readAll();
                const QString path = QString::fromLatin1(request.split(' ').value(1));
                const QByteArray body = served.value(path);
                const bool found = served.contains(path);
                socket->write(found ? "HTTP/1.0 200 OK\r\n" : "HTTP/1.0 404 Not Found\r\n");
                socket->write("Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n");
                socket->write(body);
                socket->disconnectFromHost();
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    QVERIFY(call("/DEV_UPD_SERVER_NAME", "setValue", {QString("http://127.0.0.1:%1/archive/").arg(http.serverPort())})
                .type() != QDBusMessage::ErrorMessage);
}

void tst_MeasSystemSticks::cleanupTestCase()
{
    if (system.state() != QProcess::NotRunning) {
        system.terminate();
        if (!system.waitForFinished(5000)) {
            system.kill();
            system.waitForFinished();
        }
    }
}

void tst_MeasSystemSticks::stickMarkersMountThroughMount_data()
{
    QTest::addColumn<QByteArray>("marker");
    QTest::addColumn<bool>("mounted");
    QTest::addColumn<bool>("mountRuns");
    QTest::newRow("device line") << QByteArray("  /dev/sda1 \n") << true << true;
    QTest::newRow("device that does not exist") << QByteArray("/dev/sdc1\n") << false << true;
    QTest::newRow("shell text") << QByteArray("/dev/sda1;touch /tmp/x\n") << false << false;
    QTest::newRow("path outside /dev") << QByteArray("/etc/../dev/sda1\n") << false << false;
    QTest::newRow("option") << QByteArray("-oremount /dev/sda1\n") << false << false;
    QTest::newRow("empty marker") << QByteArray() << false << false;
}

void tst_MeasSystemSticks::stickMarkersMountThroughMount()
{
    QFETCH(QByteArray, marker);
    QFETCH(bool, mounted);
    QFETCH(bool, mountRuns);
    removeStick(1);
    clearToolLog();
    insertStick(1, marker);
    QTRY_COMPARE(value("/USB_MEM_AVLB").toBool(), true);
    // Removing the other slot's (absent) marker settles one more directory change.
    QVERIFY(root.writeFile("/var/tmp/sticks/settle", ""));
    QFile::remove(root.path("/var/tmp/sticks/settle"));
    QTRY_COMPARE(plain(BusReply::value(call("/USB_MEM_AVLB_MAP", "getValue", {"USB1"}))), QVariant(mounted));
    QTest::qWait(100);
    QCOMPARE(plain(BusReply::value(call("/USB_MEM_AVLB_MAP", "getValue", {"USB1"}))), QVariant(mounted));
    const QStringList mounts = toolLog().filter(QRegularExpression("^mount "));
    if (mountRuns) {
        QVERIFY(!mounts.isEmpty());
        const QString device = QString::fromLatin1(marker.trimmed());
        QCOMPARE(mounts.first(), QString("mount -t vfat %1 %2").arg(root.path(device), root.path("/mnt/usbflash1")));
    } else {
        QVERIFY2(mounts.isEmpty(), qPrintable(mounts.join('|')));
    }
    removeStick(1);
    QCOMPARE(value("/USB_MEM_AVLB"), QVariant(false));
}

void tst_MeasSystemSticks::memoryUsageFromDf_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QString>("answer");
    QTest::newRow("data partition") << QByteArray("Filesystem 1K-blocks Used Available Use% Mounted on\n"
                                                  "ubi2:data   500000  125000   375000  25% /norv/datafs\n")
                                    << "500000,125000,375000,25";
    QTest::newRow("seven parts") << QByteArray("ubi2:data 500000 125000 375000 25% /norv/datafs extra\n")
                                 << "272924,64,272860,0";
    QTest::newRow("other device") << QByteArray("/dev/sda1 500000 125000 375000 25% /norv/datafs\n")
                                  << "272924,64,272860,0";
}

void tst_MeasSystemSticks::memoryUsageFromDf()
{
    QFETCH(QByteArray, output);
    QFETCH(QString, answer);
    QVERIFY(root.writeFile("/var/tmp/df.out", output));
    QCOMPARE(command(":STOR:MEM:USG?"), answer);
    QFile::remove(root.path("/var/tmp/df.out"));
}

void tst_MeasSystemSticks::exportRefusedWithoutUsableStick()
{
    QCOMPARE(command(":STOR:DATA:EXP", "CSV"), QString(memoryError));
    QCOMPARE(command(":STOR:DATA:EXP", "XLS"), QString(commandError));
    // Announced but its mount failed: the mount point does not exist.
    insertStick(2, "/dev/sdz9\n");
    QTRY_COMPARE(value("/USB_MEM_AVLB").toBool(), true);
    QCOMPARE(command(":STOR:DATA:EXP", "GEN"), QString(memoryError));
    QCOMPARE(value("/STOR_DATA_EXP_BUSY"), QVariant(false));
    removeStick(2);
}

void tst_MeasSystemSticks::csvExportQuotesAndNumbersTables()
{
    QVERIFY(root.writeFile(storage("projA/fiber1.0001.pow"),
                           "/RES\n-3.2,PASS,2015-06-01T10:11:12\n/NOTE\na,\"b\n/PLAIN\n7\n"));
    QVERIFY(root.writeFile(storage("projA/end.0002.lm.jpg"), "JPEG"));
    QVERIFY(root.writeFile(storage("proj\"B/lab,el.0003.ktv"), "/LOSS\n0.25\n"));
    insertStick(1, "/dev/sda1\n");
    QTRY_COMPARE(plain(BusReply::value(call("/USB_MEM_AVLB_MAP", "getValue", {"USB1"}))).toBool(), true);
    const QString stick = root.path("/mnt/usbflash1");

    for (const QString &sequence : {QString("001"), QString("002")}) {
        QCOMPARE(command(":STOR:DATA:EXP", "csv"), QString());
        QTRY_COMPARE_WITH_TIMEOUT(value("/STOR_DATA_EXP_BUSY"), QVariant(false), 10000);
        QCOMPARE(value("/STOR_DATA_EXP_ERR"), QVariant(false));
        const QString day = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).left(10);
        const QString name = QString("ZELData_KPV-420_24071_%1_%2").arg(day, sequence);
        QVERIFY2(QFile::exists(stick + "/" + name + ".csv"), qPrintable(filesBelow(stick).join(' ')));
        QVERIFY(QFile::exists(stick + "/Inspect_" + name + "/projA/end.0002.lm.jpg"));
        QVERIFY(QFileInfo(stick + "/Inspect_" + name + "/proj\"B").isDir());

        QProcess python;
        python.start("/usr/bin/python3", {"-c", "import csv,json,sys\n"
                                                "f=open(sys.argv[1],newline='',encoding='utf-8')\n"
                                                "print(json.dumps(list(csv.reader(f))))",
                                          stick + "/" + name + ".csv"});
        QVERIFY(python.waitForFinished());
        const QJsonArray rows = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).toArray().toVariantList(), QVariantList({"sep="}) << "");
        QCOMPARE(rows.at(1).toArray().toVariantList(),
                 QVariantList({"/APP_ID", "BBPOW", "/PROJ_NAME", "projA", "Fiber ID", "fiber1", "/RES", "-3.2", "PASS",
                               "2015-06-01T10:11:12", "/NOTE", "a,\"b", "/PLAIN", "7"}));
        QCOMPARE(rows.at(2).toArray().toVariantList(),
                 QVariantList({"/APP_ID", "LOSS", "/PROJ_NAME", "proj\"B", "Fiber ID", "lab,el", "/LOSS", "0.25"}));
    }
}

// Labels and notes with separators, quotes and letters outside ASCII, in the header form the
// stores write, come out of the table as one column each, as typed.
void tst_MeasSystemSticks::csvExportKeepsUserTexts()
{
    const QString note = QString::fromUtf8("a;b\"c,d <b>x</b>& \xc3\xbc\xe5\x85\x89");
    const QString label = QString::fromUtf8("F,1;\"\xc3\xbc");
    const QByteArray header = "APPNAME\npon\nRESOURCES\n\"F%2C1%3B%22%C3%BC.000001.pnm\"\nLABEL\n" + label.toUtf8()
                              + "\n/STOR_NOTE\n\"" + note.toUtf8() + "\"\n/TEST_RSLT\n1,PASS,1,2026-03-05T10:00:00\n"
                              + "/SENS_WLEN\n1490\n";
    QVERIFY(root.writeFile(storage("Site_A/F%2C1%3B%22%C3%BC.000001.pnm"), header));
    QVERIFY(root.writeFile(storage("Site_A/plain.000002.pnm"), "LABEL\nplain\n/STOR_NOTE\n\"\"\n/SENS_WLEN\n1310\n"));
    // Larger than any stored result: not read, its row says so.
    QFile huge(root.path(storage("Site_A/huge.000003.pnm")));
    QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(200) * 1024 * 1024));
    huge.close();
    const QString stick = root.path("/mnt/usbflash1");
    const QString day = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).left(10);
    const QStringList before = QDir(stick).entryList({"ZELData_*.csv"}, QDir::Files);
    QCOMPARE(command(":STOR:DATA:EXP", "CSV"), QString());
    QTRY_COMPARE_WITH_TIMEOUT(value("/STOR_DATA_EXP_BUSY"), QVariant(false), 10000);
    QCOMPARE(value("/STOR_DATA_EXP_ERR"), QVariant(false));
    QStringList tables = QDir(stick).entryList({"ZELData_*" + day + "*.csv"}, QDir::Files, QDir::Name);
    for (const QString &old : before)
        tables.removeAll(old);
    QCOMPARE(tables.size(), 1);

    QProcess python;
    python.start("/usr/bin/python3", {"-c", "import csv,json,sys\n"
                                            "raw=open(sys.argv[1],'rb').read()\n"
                                            "raw.decode('utf-8')\n"
                                            "f=open(sys.argv[1],newline='',encoding='utf-8')\n"
                                            "print(json.dumps([r for r in csv.reader(f) if 'PON' in r[:2]]))",
                                      stick + "/" + tables.first()});
    QVERIFY(python.waitForFinished());
    QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
    const QJsonArray rows = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    QCOMPARE(rows.size(), 3);
    QVariantList first, second, third;
    for (const QJsonValue &row : rows) {
        const QVariantList cells = row.toArray().toVariantList();
        (cells.value(5) == "plain" ? second : cells.value(5) == "huge" ? third : first) = cells;
    }
    QCOMPARE(third, QVariantList({"/APP_ID", "PON", "/PROJ_NAME", "Site_A", "Fiber ID", "huge", "Parser Error: -100"}));
    QCOMPARE(first, QVariantList({"/APP_ID", "PON", "/PROJ_NAME", "Site_A", "Fiber ID", label, "APPNAME", "pon",
                                  "RESOURCES", "F%2C1%3B%22%C3%BC.000001.pnm", "LABEL", label, "/STOR_NOTE", note,
                                  "/TEST_RSLT", "1", "PASS", "1", "2026-03-05T10:00:00", "/SENS_WLEN", "1490"}));
    QCOMPARE(second, QVariantList({"/APP_ID", "PON", "/PROJ_NAME", "Site_A", "Fiber ID", "plain", "LABEL", "plain",
                                   "/STOR_NOTE", "", "/SENS_WLEN", "1310"}));
    QDir(root.path(storage("Site_A"))).removeRecursively();
}

// Every result file has its row, whatever its label is (in the file-name form the stores give
// it): labels that begin with a dot, that hold "/", "%" or letters outside ASCII; the
// microscope's pictures of such a label go to the inspection folder.
void tst_MeasSystemSticks::csvExportHasARowForEveryName()
{
    //                        label in the file name              label as typed
    const QList<QPair<QString, QString>> labels{{"plain", "plain"},
                                                {".dot", ".dot"},
                                                {"..two", "..two"},
                                                {"..%2F..%2Fx", "../../x"},
                                                {"a%2Fb", "a/b"},
                                                {"%25", "%"},
                                                {"R%C3%BC%E5%85%89", QString::fromUtf8("R\xc3\xbc\xe5\x85\x89")}};
    for (const auto &label : labels) {
        QVERIFY(root.writeFile(storage("Names/" + label.first + ".000001.pnm"), "APPNAME\npon\n/SENS_WLEN\n1490\n"));
        QVERIFY(root.writeFile(storage("Names/" + label.first + ".000001.razedu"), "APPNAME\nrazedu\n/INSP_PASS\nTRUE\n"));
        QVERIFY(root.writeFile(storage("Names/" + label.first + ".000001.lm.jpg"), "JPEG"));
    }
    auto restore = qScopeGuard([&] { QDir(root.path(storage("Names"))).removeRecursively(); });
    const QString stick = root.path("/mnt/usbflash1");
    const QStringList before = QDir(stick).entryList({"ZELData_*.csv"}, QDir::Files);
    QCOMPARE(command(":STOR:DATA:EXP", "CSV"), QString());
    QTRY_COMPARE_WITH_TIMEOUT(value("/STOR_DATA_EXP_BUSY"), QVariant(false), 10000);
    QCOMPARE(value("/STOR_DATA_EXP_ERR"), QVariant(false));
    QStringList tables = QDir(stick).entryList({"ZELData_*.csv"}, QDir::Files, QDir::Name);
    for (const QString &old : before)
        tables.removeAll(old);
    QCOMPARE(tables.size(), 1);

    QProcess python;
    python.start("/usr/bin/python3", {"-c", "import csv,json,sys\n"
                                            "f=open(sys.argv[1],newline='',encoding='utf-8')\n"
                                            "print(json.dumps([r[1]+' '+r[5] for r in csv.reader(f) if r[3:4]==['Names']]))",
                                      stick + "/" + tables.first()});
    QVERIFY(python.waitForFinished());
    QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
    QStringList rows;
    for (const QJsonValue &row : QJsonDocument::fromJson(python.readAllStandardOutput()).array())
        rows << row.toString();
    QStringList expected;
    for (const char *app : {"PON", "RAZEDU"})
        for (const auto &label : labels)
            expected << QString::fromLatin1(app) + " " + label.second;
    rows.sort();
    expected.sort();
    QCOMPARE(rows, expected);
    const QString inspect = stick + "/Inspect_" + tables.first().chopped(4) + "/Names/";
    for (const auto &label : labels)
        QVERIFY2(QFile::exists(inspect + label.first + ".000001.lm.jpg"), qPrintable(filesBelow(stick).join(' ')));
}

void tst_MeasSystemSticks::allExportKeepsTableInsideGeneralFolder()
{
    QVERIFY(root.writeFile(storage(".hidden/x.0001.pow"), "/A\n1\n"));
    QCOMPARE(command(":STOR:DATA:EXP", "ALL"), QString());
    QTRY_COMPARE_WITH_TIMEOUT(value("/STOR_DATA_EXP_BUSY"), QVariant(false), 10000);
    QCOMPARE(value("/STOR_DATA_EXP_ERR"), QVariant(false));
    const QDir general(root.path("/mnt/usbflash1/storage_KPV-420_24071"));
    const QStringList stamps = general.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(stamps.size(), 1);
    const QString stamp = stamps.first();
    QVERIFY(!stamp.contains(':'));
    const QString day = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).left(10);
    const QStringList files = filesBelow(general.filePath(stamp));
    QStringList expected{"Device.info", QString("%1_%2_001.csv").arg(stamp, day), "proj\"B/lab,el.0003.ktv",
                         "projA/end.0002.lm.jpg", "projA/fiber1.0001.pow"};
    expected.sort();
    QCOMPARE(files, expected);
    const QStringList info = QString::fromUtf8(root.readFile("/mnt/usbflash1/storage_KPV-420_24071/" + stamp + "/Device.info"))
                                 .split('\n');
    QCOMPARE(info.mid(0, 6), QStringList({"INST_NAME", "KPV-420", "INST_NUMB", "KPV42000107", "SER_NUMB", "24071"}));
    QCOMPARE(info.value(10), QString("SW_VER_NUMB"));
    QCOMPARE(info.value(11), QString("V02.18.00"));
    QCOMPARE(info.value(14), QString("APPM_LIST"));
    QVERIFY(info.value(15).contains("SYSTEM"));
    QFile::remove(root.path(storage(".hidden/x.0001.pow")));
}

void tst_MeasSystemSticks::importTakesRunningApplicationsOnly()
{
    const QString source = "/mnt/usbflash1/back/";
    QVERIFY(root.writeFile(source + "p1/a.0001.xgp", "/X\n1\n"));
    QVERIFY(root.writeFile(source + "p1/B.0002.XGP", "/X\n2\n"));
    QVERIFY(root.writeFile(source + "p1/c.0003.krv", "/K\n3\n"));
    QVERIFY(root.writeFile(source + "p2/d.0004.pfr.xml", "<r/>"));
    QVERIFY(QFile::setPermissions(root.path(source + "p1/a.0001.xgp"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                         | QFileDevice::ExeOwner | QFileDevice::ExeOther));
    QDBusConnection app = settleOwnNames(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "xgpon"));
    QVERIFY(registerServiceName(app, "com.norv.wyx.app.xgpon"));
    clearToolLog();
    QCOMPARE(command(":STOR:DATA:IMP", "/back/"), QString());
    app.unregisterService("com.norv.wyx.app.xgpon");
    QDBusConnection::disconnectFromBus("xgpon");
    QVERIFY(QFile::exists(root.path(storage("p1/a.0001.xgp"))));
    QVERIFY(QFile::exists(root.path(storage("p1/B.0002.XGP"))));
    QVERIFY(!QFile::exists(root.path(storage("p1/c.0003.krv"))));
    QVERIFY(QFile::exists(root.path(storage("p2/d.0004.pfr.xml"))));
    QCOMPARE(QFileInfo(root.path(storage("p1/a.0001.xgp"))).permissions()
                 & (QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther),
             QFileDevice::Permissions());
    QVERIFY2(toolLog().contains("reboot"), qPrintable(toolLog().join('|')));
}

void tst_MeasSystemSticks::importStaysOnTheStick_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("answer");
    QTest::newRow("missing folder") << "/nowhere" << commandError;
    QTest::newRow("dot-dot out of the stick") << "/../../norv/datafs/external/storage" << commandError;
    QTest::newRow("link out of the stick") << "/link" << commandError;
    QTest::newRow("second-level folder") << "/deep" << memoryError;
}

void tst_MeasSystemSticks::importStaysOnTheStick()
{
    QFETCH(QString, folder);
    QFETCH(QString, answer);
    QFile::link(root.path("/norv/datafs/external/storage"), root.path("/mnt/usbflash1/link"));
    QVERIFY(root.writeFile("/mnt/usbflash1/deep/p3/sub/e.0001.pfr.xml", "<r/>"));
    clearToolLog();
    QCOMPARE(command(":STOR:DATA:IMP", folder), answer);
    QVERIFY(!toolLog().contains("reboot"));
}

void tst_MeasSystemSticks::importSkipsFoldersThatCannotBeProjects()
{
    const QString longName(200, 'p');
    QVERIFY(root.writeFile("/mnt/usbflash1/back2/p5/a.0001.pfr.xml", "<r/>"));
    QVERIFY(root.writeFile("/mnt/usbflash1/back2/" + longName + "/b.0001.pfr.xml", "<r/>"));
    QVERIFY(root.writeFile("/mnt/usbflash1/back2/bad\nname/c.0001.pfr.xml", "<r/>"));
    QCOMPARE(command(":STOR:DATA:IMP", "/back2/"), QString());
    QVERIFY(QFile::exists(root.path(storage("p5/a.0001.pfr.xml"))));
    QVERIFY(!QFileInfo::exists(root.path(storage(longName))));
    QVERIFY(!QFileInfo::exists(root.path(storage("bad\nname"))));
    // A folder that got into storage some other way is left out of the project list; the good
    // ones beside it still become projects.
    QVERIFY(QDir().mkpath(root.path(storage("also\nbad"))));
    QVERIFY(QDir().mkpath(root.path(storage("p6"))));
    QCOMPARE(command(":PROJ:CREA", "p7"), QString());
    const auto listed = [this](const QString &project) {
        return plain(BusReply::value(call("/PROJ_LIST", "isKeyAvailable", {project}))).toBool();
    };
    QTRY_VERIFY(listed("p5"));
    QVERIFY(listed("p6"));
    QVERIFY(listed("p7"));
    QVERIFY(!listed("also\nbad"));
    QVERIFY(root.readFile("/var/log/MeasSYSTEM.log").contains("folder skipped, no project name: \"bad%0Aname\""));
}

// A local result and an imported one of the same name: the local one stays, the import says so
// (and does not restart); new and identical files are taken.
void tst_MeasSystemSticks::importKeepsLocalResults()
{
    QVERIFY(root.writeFile(storage("Q/L1.000001.ktv"), "/LOSS\n0.25\n"));
    QVERIFY(root.writeFile(storage("Q/same.000001.ktv"), "/LOSS\n1\n"));
    QVERIFY(root.writeFile("/mnt/usbflash1/back3/Q/L1.000001.ktv", "/LOSS\n9.75\n"));
    QVERIFY(root.writeFile("/mnt/usbflash1/back3/Q/same.000001.ktv", "/LOSS\n1\n"));
    QVERIFY(root.writeFile("/mnt/usbflash1/back3/Q/L2.000001.ktv", "/LOSS\n2\n"));
    QDBusConnection app = settleOwnNames(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "loss"));
    QVERIFY(registerServiceName(app, "com.norv.wyx.app.loss"));
    clearToolLog();
    SignalTexts imported("/MEAS_APPL_OBJ", "importPictureACMComplete");
    QCOMPARE(command(":STOR:DATA:IMP", "/back3"), QString("Parser Error: -221"));
    QCOMPARE(root.readFile(storage("Q/L1.000001.ktv")), QByteArray("/LOSS\n0.25\n"));
    QCOMPARE(root.readFile(storage("Q/L2.000001.ktv")), QByteArray("/LOSS\n2\n"));
    // No restart: the applications are told at once that results came in (their lists rescan).
    QTRY_COMPARE(imported.received, 1);
    QVERIFY(root.readFile("/var/log/MeasSYSTEM.log").contains("local file kept, not imported: \"Q/L1.000001.ktv\""));
    QVERIFY(!root.readFile("/var/log/MeasSYSTEM.log").contains("not imported: \"Q/same.000001.ktv\""));
    QVERIFY(!toolLog().contains("reboot"));
    // Imported again with a new result, nothing of its own in the way: the whole folder is
    // there, a restart.
    QVERIFY(QFile::remove(root.path("/mnt/usbflash1/back3/Q/L1.000001.ktv")));
    QVERIFY(root.writeFile("/mnt/usbflash1/back3/Q/L3.000001.ktv", "/LOSS\n3\n"));
    QCOMPARE(command(":STOR:DATA:IMP", "/back3"), QString());
    QVERIFY(toolLog().contains("reboot"));
    app.unregisterService("com.norv.wyx.app.loss");
    QDBusConnection::disconnectFromBus("loss");
}

// The general export copies every application's results; the import takes back those of the
// Tier 1 process too, and names what it leaves on the stick.
void tst_MeasSystemSticks::importRestoresEveryExportedKind()
{
    QVERIFY(root.writeFile("/mnt/usbflash1/back4/T/Link.000001.t1ngktv", "/A\n1\n"));
    QVERIFY(root.writeFile("/mnt/usbflash1/back4/T/Cust.000001.pmc", "/A\n2\n"));
    clearToolLog();
    // Nothing of it is taken: the import says so and does not restart.
    QCOMPARE(command(":STOR:DATA:IMP", "/back4"), QString(commandError));
    QVERIFY(!toolLog().contains("reboot"));
    QVERIFY(!QFile::exists(root.path(storage("T/Link.000001.t1ngktv"))));
    const QByteArray log = root.readFile("/var/log/MeasSYSTEM.log");
    QVERIFY(log.contains("not imported, its application is not running: \"T/Link.000001.t1ngktv\""));
    QVERIFY(log.contains("not imported, its application is not running: \"T/Cust.000001.pmc\""));
    QDBusConnection app = settleOwnNames(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "dori1ze"));
    QVERIFY(registerServiceName(app, "com.norv.wyx.app.dori1ze"));
    QCOMPARE(command(":STOR:DATA:IMP", "/back4"), QString());
    QCOMPARE(root.readFile(storage("T/Link.000001.t1ngktv")), QByteArray("/A\n1\n"));
    app.unregisterService("com.norv.wyx.app.dori1ze");
    QDBusConnection::disconnectFromBus("dori1ze");
}

void tst_MeasSystemSticks::exportAndImportEveryResultKind_data()
{
    QTest::addColumn<QString>("appId");
    QTest::addColumn<QString>("suffix");
    // Every kind of result a program of the instrument stores.
    const QList<QPair<const char *, const char *>> kinds{
        {"BBPOW", ".pow"},       {"BBPOWFULL", ".pmf"},  {"PON", ".pnm"},         {"PONCUST", ".pmc"},
        {"PONEXTENDED", ".pme"}, {"XGPON", ".xgp"},      {"NGPON2", ".ngp2"},     {"NGPON2DWDM", ".ngp2dw"},
        {"LOSS", ".ktv"},        {"RETURNLOSS", ".krv"}, {"REVO1", ".t1ktv"},     {"DORI1ZE", ".t1ngktv"},
        {"REVO1MFR", ".t1mfr"},  {"MPOPOW", ".mppow"},   {"MFRPOL", ".mfrpol"},   {"RAZEDU", ".razedu"},
        {"ZOV", ".zov"}};
    for (const auto &kind : kinds)
        QTest::newRow(kind.first) << QString::fromLatin1(kind.first) << QString::fromLatin1(kind.second);
}

// Each kind has its rows in the summary table (a verdict that was not judged reads "--", one
// that was keeps its word), is in the general copy, and comes back from it byte for byte.
void tst_MeasSystemSticks::exportAndImportEveryResultKind()
{
    QFETCH(QString, appId);
    QFETCH(QString, suffix);
    const QString file = "Kinds/Every " + appId + ".000001" + suffix;
    const QByteArray content = "APPNAME\n" + appId.toLower().toUtf8()
                               + "\nTIMESTAMP\n2031-01-02T03:04:05\n/TEST_RSLT\n1,FAIL,0,2031-01-02T03:04:05\n"
                                 "/POW_THRS_EVAL_WLEN1\n0,PASS,1,2031-01-02T03:04:05\n";
    QVERIFY(root.writeFile(storage(file), content));
    auto restore = qScopeGuard([&] { QDir(root.path(storage("Kinds"))).removeRecursively(); });
    const QString stick = root.path("/mnt/usbflash1");
    const QString general = stick + "/storage_KPV-420_24071";
    QDir(general).removeRecursively();
    QCOMPARE(command(":STOR:DATA:EXP", "ALL"), QString());
    QTRY_COMPARE_WITH_TIMEOUT(value("/STOR_DATA_EXP_BUSY"), QVariant(false), 10000);
    QCOMPARE(value("/STOR_DATA_EXP_ERR"), QVariant(false));
    const QStringList stamps = QDir(general).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(stamps.size(), 1);
    const QString folder = general + "/" + stamps.first();
    const QStringList tables = QDir(folder).entryList({"*.csv"}, QDir::Files);
    QCOMPARE(tables.size(), 1);
    QProcess python;
    python.start("/usr/bin/python3", {"-c", "import csv,json,sys\n"
                                            "f=open(sys.argv[1],newline='',encoding='utf-8')\n"
                                            "print(json.dumps([r for r in csv.reader(f) if r[3:4]==['Kinds']]))",
                                      folder + "/" + tables.first()});
    QVERIFY(python.waitForFinished());
    QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
    const QJsonArray rows = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    QCOMPARE(rows.size(), 1);
    const QVariantList row = rows.at(0).toArray().toVariantList();
    QCOMPARE(row.mid(0, 6), QVariantList({"/APP_ID", appId, "/PROJ_NAME", "Kinds", "Fiber ID", "Every " + appId}));
    const int verdict = row.indexOf("/TEST_RSLT");
    QVERIFY(verdict > 0);
    QCOMPARE(row.mid(verdict, 5), QVariantList({"/TEST_RSLT", "1", "--", "0", "2031-01-02T03:04:05"}));
    const int judged = row.indexOf("/POW_THRS_EVAL_WLEN1");
    QCOMPARE(row.mid(judged, 5), QVariantList({"/POW_THRS_EVAL_WLEN1", "0", "PASS", "1", "2031-01-02T03:04:05"}));
    QFile copy(folder + "/" + file);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), content);

    // Back from the general copy with its application running, byte for byte.
    QVERIFY(QFile::remove(root.path(storage(file))));
    QDBusConnection app = settleOwnNames(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "kind"));
    QVERIFY(registerServiceName(app, "com.norv.wyx.app." + appId.toLower()));
    clearToolLog();
    const QString answer = command(":STOR:DATA:IMP", folder.mid(stick.size()));
    app.unregisterService("com.norv.wyx.app." + appId.toLower());
    QDBusConnection::disconnectFromBus("kind");
    QCOMPARE(answer, QString());
    QCOMPARE(root.readFile(storage(file)), content);
    QVERIFY(toolLog().contains("reboot"));
}

void tst_MeasSystemSticks::importOfNothingSaysSo_data()
{
    QTest::addColumn<QString>("content"); // of the stick folder /nothing
    QTest::addColumn<QString>("answer");
    QTest::newRow("empty folder") << "" << commandError;
    QTest::newRow("empty project folder") << "empty" << commandError;
    QTest::newRow("project folder linking out") << "link" << memoryError;
    QTest::newRow("linked project folder and an empty one") << "link empty" << memoryError;
    QTest::newRow("only results stored already, same bytes") << "same" << commandError;
}

// An import that copies nothing answers an error and does not restart the instrument; a project
// folder on the stick that is a link (it leads off the stick) is counted as not copied.
void tst_MeasSystemSticks::importOfNothingSaysSo()
{
    QFETCH(QString, content);
    QFETCH(QString, answer);
    const QString folder = "/mnt/usbflash1/nothing";
    auto restore = qScopeGuard([&] {
        QDir(root.path(folder)).removeRecursively();
        QDir(root.path("/mnt/outside")).removeRecursively();
    });
    QVERIFY(root.mkpath(folder));
    if (content.contains("empty"))
        QVERIFY(root.mkpath(folder + "/PE"));
    if (content == "same") {
        QVERIFY(root.writeFile(storage("PS/Same.000001.pnm"), "/POW\n1\n"));
        QVERIFY(root.writeFile(folder + "/PS/Same.000001.pnm", "/POW\n1\n"));
    }
    auto dropSame = qScopeGuard([&] { QDir(root.path(storage("PS"))).removeRecursively(); });
    if (content.contains("link")) {
        QVERIFY(root.writeFile("/mnt/outside/srcdir/Out.000001.pnm", "/POW\n1\n"));
        QVERIFY(QFile::link(root.path("/mnt/outside/srcdir"), root.path(folder + "/PX")));
    }
    QCOMPARE(importWithPon("/nothing"), answer);
    QVERIFY2(!toolLog().contains("reboot"), qPrintable(toolLog().join('|')));
    if (content == "same")
        QVERIFY(root.readFile("/var/log/MeasSYSTEM.log").contains("its 1 files are stored already"));
    QVERIFY(!QFileInfo::exists(root.path(storage("PX"))));
    if (content.contains("link"))
        QVERIFY(root.readFile("/var/log/MeasSYSTEM.log").contains("not imported, a link: \"PX\""));
}

void tst_MeasSystemSticks::logExportKeepsTheTree()
{
    QVERIFY(root.writeFile("/var/log/a/same.log", "first"));
    QVERIFY(root.writeFile("/var/log/b/same.log", "second"));
    QCOMPARE(command(":LOG:DATA:EXP"), QString());
    const QDir exports(root.path("/mnt/usbflash1/log-data-export"));
    const QStringList folders = exports.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(folders.size(), 1);
    QVERIFY(QRegularExpression("^KPV-420_24071_\\d{8}_T\\d{6}-\\d{3}$").match(folders.first()).hasMatch());
    const QString copy = exports.filePath(folders.first());
    QCOMPARE(root.readFile("/mnt/usbflash1/log-data-export/" + folders.first() + "/a/same.log"), QByteArray("first"));
    QCOMPARE(root.readFile("/mnt/usbflash1/log-data-export/" + folders.first() + "/b/same.log"), QByteArray("second"));
    QVERIFY(filesBelow(copy).contains("MeasSYSTEM.log"));
}

void tst_MeasSystemSticks::exportsRefusePlantedLinks_data()
{
    QTest::addColumn<QString>("link"); // below the stick, "" for the mount point itself
    QTest::addColumn<bool>("dangling");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("param");
    QTest::addColumn<QString>("answer");
    QTest::newRow("general export folder") << "storage_KPV-420_24071" << false << ":STOR:DATA:EXP" << "GEN" << "";
    QTest::newRow("dangling table file") << "ZELData_KPV-420_24071_%1_%2.csv" << true << ":STOR:DATA:EXP" << "CSV" << "";
    QTest::newRow("inspection folder") << "Inspect_ZELData_KPV-420_24071_%1_%2" << false << ":STOR:DATA:EXP" << "CSV" << "";
    QTest::newRow("log export folder") << "log-data-export" << false << ":LOG:DATA:EXP" << "" << memoryError;
    QTest::newRow("mount point") << "" << false << ":STOR:DATA:EXP" << "ALL" << memoryError;
    QTest::newRow("mount point, logs") << "" << false << ":LOG:DATA:EXP" << "" << memoryError;
}

void tst_MeasSystemSticks::exportsRefusePlantedLinks()
{
    QFETCH(QString, link);
    QFETCH(bool, dangling);
    QFETCH(QString, header);
    QFETCH(QString, param);
    QFETCH(QString, answer);
    const QString stick = root.path("/mnt/usbflash1");
    const QString outside = root.path("/outside");
    QVERIFY(QDir().mkpath(outside));
    // The table's next sequence number, as the export picks it.
    const QString day = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).left(10);
    int sequence = 1;
    while (QFile::exists(stick + QString("/ZELData_KPV-420_24071_%1_%2.csv").arg(day).arg(sequence, 3, 10, QChar('0'))))
        ++sequence;
    const QString planted = link.isEmpty() ? stick : stick + "/" + link.arg(day).arg(sequence, 3, 10, QChar('0'));
    // What the earlier exports left in the link's place is put aside meanwhile.
    const bool aside = QFileInfo::exists(planted);
    if (aside)
        QVERIFY(QFile::rename(planted, planted + ".aside"));
    QVERIFY(QFile::link(dangling ? outside + "/table.csv" : outside, planted));
    auto restore = qScopeGuard([&] {
        QFile::remove(planted);
        if (aside)
            QFile::rename(planted + ".aside", planted);
    });
    QCOMPARE(command(header, param), answer);
    if (answer.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(value("/STOR_DATA_EXP_BUSY"), QVariant(false), 10000);
        QCOMPARE(value("/STOR_DATA_EXP_ERR").toBool(), true);
    }
    QCOMPARE(filesBelow(outside), QStringList());
    QCOMPARE(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void tst_MeasSystemSticks::exportFollowsNoLinkOutOfStorage_data()
{
    QTest::addColumn<QString>("link");   // below the storage root
    QTest::addColumn<QString>("target"); // below the instrument root
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("hard");      // a hard link (the file's second name), not a symbolic one
    QTest::newRow("result file") << "projL/stolen.0001.pow" << "/outside/secret.pow" << "ALL" << false;
    QTest::newRow("result file, table only") << "projL/stolen.0001.pow" << "/outside/secret.pow" << "CSV" << false;
    QTest::newRow("inspection file") << "projL/face.0002.lm.jpg" << "/outside/face.jpg" << "CSV" << false;
    QTest::newRow("folder") << "projL/sub" << "/outside/tree" << "GEN" << false;
    QTest::newRow("project folder") << "projOut" << "/outside/tree" << "ALL" << false;
    QTest::newRow("device data") << "projL/calib.0003.ktv" << "/norv/calibfs/ConfigFile_system.dat" << "ALL" << false;
    // No link is followed, one within the storage neither: its file is exported under its own name.
    QTest::newRow("within the storage") << "projL/alias.0005.pow" << storage("projA/fiber1.0001.pow") << "ALL" << false;
    QTest::newRow("hard link, result file") << "projL/stolen.0001.pow" << "/outside/secret.pow" << "ALL" << true;
    QTest::newRow("hard link, table only") << "projL/stolen.0001.pow" << "/outside/secret.pow" << "CSV" << true;
    QTest::newRow("hard link, inspection file") << "projL/face.0002.lm.jpg" << "/outside/face.jpg" << "CSV" << true;
    QTest::newRow("hard link, device data") << "projL/calib.0003.ktv" << "/norv/calibfs/ConfigFile_system.dat" << "GEN"
                                            << true;
}

// A link in the storage tree, and a file of the storage that has a second name elsewhere (a hard
// link to a file outside), are neither copied nor read into the table: the export skips them,
// logs them and ends with its error flag set.
void tst_MeasSystemSticks::exportFollowsNoLinkOutOfStorage()
{
    QFETCH(QString, link);
    QFETCH(QString, target);
    QFETCH(QString, format);
    QFETCH(bool, hard);
    const QByteArray secret = "OUTSIDE-THE-STORAGE";
    QVERIFY(root.writeFile("/outside/secret.pow", "/SECRET\n" + secret + "\n"));
    QVERIFY(root.writeFile("/outside/face.jpg", secret));
    QVERIFY(root.writeFile("/outside/tree/secret.0006.ktv", "/SECRET\n" + secret + "\n"));
    QVERIFY(root.writeFile(storage("projL/plain.0007.pow"), "/RES\n-1.5\n"));
    const QString planted = root.path(storage(link));
    if (hard)
        QCOMPARE(::link(QFile::encodeName(root.path(target)).constData(), QFile::encodeName(planted).constData()), 0);
    else
        QVERIFY(QFile::link(root.path(target), planted));
    auto restore = qScopeGuard([&] {
        QFile::remove(planted);
        QDir(root.path("/outside")).removeRecursively();
    });
    const bool followed = false;
    const QString stick = root.path("/mnt/usbflash1");
    // the general copy of an export in the same second goes to the same folder
    QVERIFY(QDir(stick + "/storage_KPV-420_24071").removeRecursively());
    const QStringList before = filesBelow(stick);

    QCOMPARE(command(":STOR:DATA:EXP", format), QString());
    QTRY_COMPARE_WITH_TIMEOUT(value("/STOR_DATA_EXP_BUSY"), QVariant(false), 10000);
    QCOMPARE(value("/STOR_DATA_EXP_ERR").toBool(), !followed);
    const QByteArray log = root.readFile("/var/log/MeasSYSTEM.log");
    const QByteArray refusal = hard ? "Not exported, a file of 2 names (hard links): " : "Not exported, a link: ";
    QVERIFY2(log.contains(refusal + planted.toUtf8()), refusal.constData());

    // The export ran (the project beside the link is on the stick), and nothing from outside
    // arrived, neither as a file nor as a row of the table.
    QStringList added;
    for (const QString &file : filesBelow(stick))
        if (!before.contains(file))
            added << file;
    QVERIFY2(!added.filter(format == "CSV" ? ".csv" : "projL/plain.0007.pow").isEmpty(), qPrintable(added.join(' ')));
    const QByteArray device = root.readFile("/norv/calibfs/ConfigFile_system.dat");
    const QString name = QFileInfo(link).fileName();
    const QByteArray row = "Fiber ID," + name.section('.', 0, 0).toUtf8() + ",";
    const bool resultFile = name.endsWith(".pow") || name.endsWith(".ktv");
    for (const QString &file : added) {
        const QByteArray content = root.readFile("/mnt/usbflash1/" + file);
        QVERIFY2(!content.contains(secret), qPrintable(file));
        QVERIFY2(content != device, qPrintable(file));
        if (file.endsWith(".csv") && resultFile)
            QVERIFY2(content.contains(row) == followed, qPrintable(file + "\n" + QString::fromUtf8(content)));
    }
    const QStringList copies = added.filter(QRegularExpression("/" + QRegularExpression::escape(name) + "(/|$)"));
    if (followed)
        QCOMPARE(copies.size(), 1);
    else
        QVERIFY2(copies.isEmpty(), qPrintable(copies.join(' ')));
}

// A stored file swapped back and forth between a file of its own and a link out of the storage
// while exports run (the check of a path and the copy of it are one step, on one descriptor):
// no export carries what is outside, neither as a file nor in the table.
void tst_MeasSystemSticks::exportCarriesNothingOfALinkSwappedMeanwhile()
{
    const QByteArray secret = "OUTSIDE-THE-STORAGE";
    QVERIFY(root.writeFile("/outside/secret.pow", "/SECRET\n" + secret + "\n"));
    QVERIFY(root.writeFile(storage("projR/keep.0001.pow"), "/RES\n1\n"));
    const QByteArray swapped = QFile::encodeName(root.path(storage("projR/swap.0001.pow")));
    const QByteArray outside = QFile::encodeName(root.path("/outside/secret.pow"));
    std::atomic<bool> stop{false};
    std::thread flipper([&] {
        const QByteArray asFile = swapped + ".file";
        const QByteArray asLink = swapped + ".link";
        for (unsigned n = 0; !stop; ++n) {
            if (n % 2) {
                QFile file(QFile::decodeName(asFile));
                if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    file.write("/RES\n2\n");
                file.close();
                ::rename(asFile.constData(), swapped.constData());
            } else {
                ::unlink(asLink.constData());
                if (::symlink(outside.constData(), asLink.constData()) == 0)
                    ::rename(asLink.constData(), swapped.constData());
            }
        }
    });
    auto end = qScopeGuard([&] {
        stop = true;
        if (flipper.joinable())
            flipper.join();
        for (const QByteArray &name : {swapped, swapped + ".file", swapped + ".link"})
            ::unlink(name.constData());
        QDir(root.path("/outside")).removeRecursively();
    });
    const QString stick = root.path("/mnt/usbflash1");
    QVERIFY(QDir(stick + "/storage_KPV-420_24071").removeRecursively());
    const QStringList before = filesBelow(stick);
    for (int i = 0; i < 40; ++i) {
        QCOMPARE(command(":STOR:DATA:EXP", i % 2 ? "CSV" : "GEN"), QString());
        QTRY_COMPARE_WITH_TIMEOUT(value("/STOR_DATA_EXP_BUSY"), QVariant(false), 10000);
    }
    stop = true;
    flipper.join();
    int exported = 0;
    for (const QString &file : filesBelow(stick)) {
        if (before.contains(file))
            continue;
        QVERIFY2(!root.readFile("/mnt/usbflash1/" + file).contains(secret), qPrintable(file));
        exported += file.endsWith("projR/keep.0001.pow");
    }
    QVERIFY(exported > 0);
}

void tst_MeasSystemSticks::importWritesNothingThroughLinks_data()
{
    QTest::addColumn<QString>("projectLink"); // what the storage's project folder "Lnk" is a link to
    QTest::addColumn<bool>("hardLinkOnStick");
    QTest::newRow("project folder, absolute link") << "abs" << false;
    QTest::newRow("project folder, relative link") << "../../../../outside" << false;
    QTest::newRow("stick file, hard link to a file outside") << "" << true;
}

// Nothing is written through a link of the storage that leads out of it, and a file of the stick
// that is another name of a file outside (a hard link) is not taken: the import counts them as
// not copied and does not restart.
void tst_MeasSystemSticks::importWritesNothingThroughLinks()
{
    QFETCH(QString, projectLink);
    QFETCH(bool, hardLinkOnStick);
    QVERIFY(QDir().mkpath(root.path("/outside")));
    QVERIFY(root.writeFile("/outside/secret.pnm", "/SECRET\n1\n"));
    const QString linked = root.path(storage("Lnk"));
    auto restore = qScopeGuard([&] {
        QFile::remove(linked);
        QDir(root.path("/outside")).removeRecursively();
        QDir(root.path("/mnt/usbflash1/imp")).removeRecursively();
        QDir(root.path(storage("Hrd"))).removeRecursively();
    });
    if (!projectLink.isEmpty()) {
        QVERIFY(QFile::link(projectLink == "abs" ? root.path("/outside") : projectLink, linked));
        QVERIFY(QFileInfo(linked + "/secret.pnm").exists());
        QVERIFY(root.writeFile("/mnt/usbflash1/imp/Lnk/Wout.000001.pnm", "/POW\n1\n"));
    }
    if (hardLinkOnStick) {
        QVERIFY(QDir().mkpath(root.path("/mnt/usbflash1/imp/Hrd")));
        QCOMPARE(::link(QFile::encodeName(root.path("/outside/secret.pnm")).constData(),
                        QFile::encodeName(root.path("/mnt/usbflash1/imp/Hrd/Hard.000001.pnm")).constData()),
                 0);
    }
    const QStringList outsideBefore = filesBelow(root.path("/outside"));
    QCOMPARE(importWithPon("/imp"), QString(memoryError));
    QCOMPARE(filesBelow(root.path("/outside")), outsideBefore);
    QVERIFY(!QFileInfo::exists(root.path(storage("Hrd/Hard.000001.pnm"))));
    QVERIFY(!toolLog().contains("reboot"));
}

void tst_MeasSystemSticks::serveUpdate(const QByteArray &info)
{
    served.clear();
    served.insert("/archive/update.info", info);
}

void tst_MeasSystemSticks::updateCheckComparesComponents_data()
{
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("status");
    QTest::newRow("same version other spelling") << "V2.18.0" << "UPDATE_CHK_CURR";
    QTest::newRow("ten is newer than two") << "V10.0" << "UPDATE_CHK_NEW";
    QTest::newRow("later minor") << "V02.18.10" << "UPDATE_CHK_NEW";
    QTest::newRow("older with more digits") << "V2.9.9" << "UPDATE_CHK_OLD";
}

void tst_MeasSystemSticks::updateCheckComparesComponents()
{
    QFETCH(QString, offered);
    QFETCH(QString, status);
    serveUpdate("comment\n[version]\n" + offered.toUtf8() + "\n[name]\npkg.7z\n");
    QCOMPARE(command(":DEV:SW:UPD", "DEV_SW_CHECK"), QString());
    QTRY_COMPARE_WITH_TIMEOUT(value("/DEV_SW_UPD_BUSY"), QVariant(false), 10000);
    QCOMPARE(plain(BusReply::value(call("/DEV_SW_UPD_STAT", "getString"))).toString(), status);
    QCOMPARE(plain(BusReply::value(call("/DEV_SW_UPD_ERR", "getString"))).toString(), QString("UPDATE_NO_ERROR"));
}

// A real 7z package holding install.sh.
QByteArray tst_MeasSystemSticks::makePackage()
{
    QTemporaryDir work;
    QFile payload(work.filePath("install.sh"));
    if (!payload.open(QIODevice::WriteOnly))
        return QByteArray();
    payload.write("echo new software\n");
    payload.close();
    QProcess zip;
    zip.start("7za", {"a", work.filePath("pkg.7z"), work.filePath("install.sh")});
    if (!zip.waitForFinished(30000) || zip.exitCode() != 0)
        return QByteArray();
    QFile archive(work.filePath("pkg.7z"));
    return archive.open(QIODevice::ReadOnly) ? archive.readAll() : QByteArray();
}

void tst_MeasSystemSticks::updateFetchesChecksUnpacksAndReboots()
{
    const QByteArray bytes = makePackage();
    QVERIFY(!bytes.isEmpty());
    serveUpdate("[version]\nV02.19.00\n[name]\npkg.7z\n");
    served.insert("/archive/pkg.7z", bytes);
    served.insert("/archive/pkg.7z.sha256", QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + "  pkg.7z\n");
    clearToolLog();
    QCOMPARE(command(":DEV:SW:UPD", "DEV_SW_UPDATE"), QString());
    QTRY_COMPARE_WITH_TIMEOUT(value("/DEV_SW_UPD_BUSY"), QVariant(false), 20000);
    QCOMPARE(plain(BusReply::value(call("/DEV_SW_UPD_STAT", "getString"))).toString(), QString("UPDATE_RDY"));
    QCOMPARE(root.readFile("/mnt/usbflash1/install.sh"), QByteArray("echo new software\n"));
    QTRY_VERIFY(toolLog().contains("reboot"));
    QFile::remove(root.path("/mnt/usbflash1/install.sh"));
}

void tst_MeasSystemSticks::updateRefusesBadPackage_data()
{
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<bool>("rightSum");
    const QByteArray archive = makePackage();
    QVERIFY(!archive.isEmpty());
    // A gzip stream of "x" whose trailer claims 3 GiB unpacked: listed, never unpacked.
    QByteArray huge = QByteArray::fromHex("1f8b0800000000000003ab00008316dc8c01000000");
    huge.replace(huge.size() - 4, 4, QByteArray::fromHex("000000c0"));
    QTest::newRow("wrong checksum") << QByteArray("not the archive") << false;
    QTest::newRow("one byte, no archive") << QByteArray("x") << true;
    QTest::newRow("truncated archive") << archive.left(archive.size() / 2) << true;
    QTest::newRow("unpacks to 3 GiB") << huge << true;
}

void tst_MeasSystemSticks::updateRefusesBadPackage()
{
    QFETCH(QByteArray, package);
    QFETCH(bool, rightSum);
    serveUpdate("[version]\nV02.19.00\n[name]\npkg.7z\n");
    served.insert("/archive/pkg.7z", package);
    served.insert("/archive/pkg.7z.sha256",
                  (rightSum ? QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex() : QByteArray(64, 'a'))
                      + "  pkg.7z\n");
    clearToolLog();
    QCOMPARE(command(":DEV:SW:UPD", "DEV_SW_UPDATE"), QString());
    QTRY_COMPARE_WITH_TIMEOUT(value("/DEV_SW_UPD_BUSY"), QVariant(false), 20000);
    QCOMPARE(plain(BusReply::value(call("/DEV_SW_UPD_STAT", "getString"))).toString(), QString("UPDATE_ERROR"));
    QCOMPARE(plain(BusReply::value(call("/DEV_SW_UPD_ERR", "getString"))).toString(), QString("UPDATE_PKG_INVALID"));
    QVERIFY(!QFile::exists(root.path("/mnt/usbflash1/pkg.7z")));
    QVERIFY(!QFile::exists(root.path("/mnt/usbflash1/pkg")));
    QVERIFY(!toolLog().contains("reboot"));
}

void tst_MeasSystemSticks::updateInformationFaults_data()
{
    QTest::addColumn<QByteArray>("info");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("error");
    QTest::newRow("command in small letters") << QByteArray("[version]\nV3\n") << "dev_sw_check" << "UPDATE_CMD_NVAL";
    QTest::newRow("version line last") << QByteArray("[name]\npkg.7z\n[version]") << "DEV_SW_CHECK" << "UPDATE_NO_VERS";
    QTest::newRow("name with a folder") << QByteArray("[version]\nV3\n[name]\n../pkg.7z\n") << "DEV_SW_UPDATE" << "UPDATE_NO_NAME";
    QTest::newRow("no information file") << QByteArray() << "DEV_SW_CHECK" << "UPDATE_NO_INFO";
}

void tst_MeasSystemSticks::updateInformationFaults()
{
    QFETCH(QByteArray, info);
    QFETCH(QString, command);
    QFETCH(QString, error);
    served.clear();
    if (!info.isEmpty())
        serveUpdate(info);
    QCOMPARE(this->command(":DEV:SW:UPD", command), QString());
    QTRY_COMPARE_WITH_TIMEOUT(value("/DEV_SW_UPD_BUSY"), QVariant(false), 10000);
    QCOMPARE(plain(BusReply::value(call("/DEV_SW_UPD_STAT", "getString"))).toString(), QString("UPDATE_ERROR"));
    QCOMPARE(plain(BusReply::value(call("/DEV_SW_UPD_ERR", "getString"))).toString(), error);
}

// A password in the server URL is used for the downloads but shows in no read, change signal
// or log line.
void tst_MeasSystemSticks::updateServerPasswordStaysHidden()
{
    const QString plainUrl = QString("http://127.0.0.1:%1/archive/").arg(http.serverPort());
    const QString secretUrl = QString("http://user:S3cret@127.0.0.1:%1/archive/").arg(http.serverPort());
    const QString shownUrl = QString("http://user:********@127.0.0.1:%1/archive/").arg(http.serverPort());
    SignalTexts changes("/DEV_UPD_SERVER_NAME", "setupChanged");
    QVERIFY(plain(BusReply::value(call("/DEV_UPD_SERVER_NAME", "setValue", {secretUrl}))).toBool());
    auto restore = qScopeGuard([&] { call("/DEV_UPD_SERVER_NAME", "setValue", {plainUrl}); });
    QCOMPARE(value("/DEV_UPD_SERVER_NAME").toString(), shownUrl);
    QTRY_COMPARE(changes.texts, QStringList{shownUrl});
    serveUpdate("[version]\nV02.18.00\n");
    QCOMPARE(command(":DEV:SW:UPD", "DEV_SW_CHECK"), QString());
    QTRY_COMPARE_WITH_TIMEOUT(value("/DEV_SW_UPD_BUSY"), QVariant(false), 10000);
    QCOMPARE(plain(BusReply::value(call("/DEV_SW_UPD_STAT", "getString"))).toString(), QString("UPDATE_CHK_CURR"));
    const QByteArray log = root.readFile("/var/log/MeasSYSTEM.log");
    QVERIFY(log.contains(shownUrl.toUtf8()));
    QVERIFY(!log.contains("S3cret"));
}

void tst_MeasSystemSticks::toolRunsFromProgramDirectory()
{
    QVERIFY(root.writeFile("/norv/bin/mytool", "#!/bin/sh\necho \"$PWD $*\" > \"$INSTR_ROOT/var/tmp/tool.out\"\n"));
    QVERIFY(QFile::setPermissions(root.path("/norv/bin/mytool"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QCOMPARE(command(":EXEC:SW:TOOL", "mytool one 'two"), QString());
    QTRY_COMPARE_WITH_TIMEOUT(value("/EXEC_SW_TOOL_BUSY"), QVariant(false), 10000);
    QCOMPARE(root.readFile("/var/tmp/tool.out"), (root.path("/norv/bin") + " one 'two\n").toUtf8());
    QFile::remove(root.path("/var/tmp/tool.out"));
    QCOMPARE(command(":EXEC:SW:TOOL", "../norv/bin/mytool x"), QString());
    QTRY_COMPARE_WITH_TIMEOUT(value("/EXEC_SW_TOOL_BUSY"), QVariant(false), 10000);
    QVERIFY(!QFile::exists(root.path("/var/tmp/tool.out")));
    QCOMPARE(command(":EXEC:SW:TOOL", ""), QString(memoryError));
}

void tst_MeasSystemSticks::bluetoothDongleFollowsMarkerAndSwitch()
{
    QVERIFY(root.writeFile("/norv/bin/GUIRemoteBluez", "#!/bin/sh\necho GUIRemoteBluez >> \"$INSTR_ROOT/var/log/systemtools.log\"\n"));
    QVERIFY(QFile::setPermissions(root.path("/norv/bin/GUIRemoteBluez"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QStringList stop{"killall hci0", "hciconfig hci0 noscan", "killall pairing_agent", "killall GUIRemoteBluez"};
    QVERIFY(call("/BLTH_ENAB", "setValue", {false}).type() != QDBusMessage::ErrorMessage);
    QTRY_COMPARE(value("/BLTH_ADPT_AVLB"), QVariant(false));
    clearToolLog();
    // Plugged while Bluetooth is off: nothing starts.
    QVERIFY(root.writeFile("/var/tmp/blueth/usbbluez1", ""));
    QTest::qWait(200);
    QCOMPARE(toolLog(), QStringList());
    QCOMPARE(value("/BLTH_ADPT_AVLB"), QVariant(false));
    // Switched on: both programs start.
    QVERIFY(call("/BLTH_ENAB", "setValue", {true}).type() != QDBusMessage::ErrorMessage);
    QTRY_COMPARE(value("/BLTH_ADPT_AVLB").toBool(), true);
    const auto started = [this] {
        QStringList lines = toolLog();
        lines.sort();
        return lines;
    };
    QTRY_COMPARE(started(), QStringList({"GUIRemoteBluez", "pairing_agent"}));
    // Pulled: the four stop commands in their order.
    clearToolLog();
    QFile::remove(root.path("/var/tmp/blueth/usbbluez1"));
    QTRY_COMPARE(value("/BLTH_ADPT_AVLB"), QVariant(false));
    QTRY_COMPARE(toolLog(), stop);
    // Switched off without programs: no command.
    clearToolLog();
    QVERIFY(call("/BLTH_ENAB", "setValue", {false}).type() != QDBusMessage::ErrorMessage);
    QTest::qWait(200);
    QCOMPARE(toolLog(), QStringList());
    // A dongle in the other slot, announced by the second marker, is a dongle as well.
    QVERIFY(root.writeFile("/var/tmp/blueth/usbbluez2", ""));
    QVERIFY(call("/BLTH_ENAB", "setValue", {true}).type() != QDBusMessage::ErrorMessage);
    QTRY_COMPARE(value("/BLTH_ADPT_AVLB").toBool(), true);
    QTRY_COMPARE(started(), QStringList({"GUIRemoteBluez", "pairing_agent"}));
    clearToolLog();
    QFile::remove(root.path("/var/tmp/blueth/usbbluez2"));
    QTRY_COMPARE(value("/BLTH_ADPT_AVLB"), QVariant(false));
    QTRY_COMPARE(toolLog(), stop);
}

QTEST_GUILESS_MAIN(tst_MeasSystemSticks)
#include "tst_meassystemsticks.moc"
