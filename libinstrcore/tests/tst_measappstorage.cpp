#include "commandstubs.h"
#include "jsonformatter.h"
#include "messagecapture.h"
#include "remotecommandparser.h"
#include "resultreply.h"
#include "servicename.h"
#include "setupboolmeasstat.h"
#include "setupcomponentmanager.h"
#include "setupstring.h"
#include "standinclient.h"
#include "storageelemsmap.h"
#include "storeroom.h"
#include "tempinstrumentroot.h"
#include "testapp.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>
#include <QUrl>

#include <unistd.h>
#include <QTest>
#include <QSignalSpy>

// The storage area, the result-file header and readers, and the store, rename and delete
// commands, with "df" and "sync" stood in for.
class tst_MeasAppStorage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void diskFree_data();
    void diskFree();
    void spaceQueries_data();
    void spaceQueries();
    void countAndSize_onlyOwnSuffix();
    void namesSync_storageDisabled();
    void importSignal_refreshesMap();
    void header_resourcesAndLabel_data();
    void header_resourcesAndLabel();
    void header_fields();
    void readResultFile_data();
    void readResultFile();
    void readSelection();
    void read_replyOverBusLimitIsRefused();
    void numbering_data();
    void numbering();
    void leadingZeros_data();
    void leadingZeros();
    void storeWrite_storesAndAnnounces();
    void storeWrite_refusals();
    void storeWrite_everyStoreBooked_data();
    void storeWrite_everyStoreBooked();
    void storeWrite_noRoomForAFile();
    void storeWrite_refusedSecondKeepsFirst();
    void storeWrite_labelsAndNotesRoundTrip_data();
    void storeWrite_labelsAndNotesRoundTrip();
    void storeWrite_labelsStoredBeforeStayReadable();
    void storeImmediate_renamedLabelsReadBack_data();
    void storeImmediate_renamedLabelsReadBack();
    void storeImmediate_andRenameWithDependents();
    void storeImmediate_renameWaitsForBusyStore();
    void storeImmediate_renameWithNothingToRename();
    void storeImmediate_t1ktvResources();
    void storeImmediate_renameIsWholeOrNothing();
    void journal_interruptedStoresSettledAtStart_data();
    void journal_interruptedStoresSettledAtStart();
    void journal_junkLoggedBoundedAndEscaped();
    void delete_single();
    void typedLabel_staysInItsProject_data();
    void typedLabel_staysInItsProject();
    void delete_resultFirst();
    void delete_multiple_data();
    void delete_multiple();
    void delete_multipleReportsFailure();
    void delete_all();
    void delete_allReportsFailure();
    void dependentFiles_stayInProject();

private:
    QString command(const QString &header, const QStringList &params = {});
    void dfReports(qlonglong totalKb, qlonglong usedKb, qlonglong availableKb);
    void writeResult(const QString &project, const QString &name, const QByteArray &content);
    QString project(const QString &name) const { return root.path("/norv/datafs/external/storage/" + name); }

    TempInstrumentRoot root;
    StandInClient standIn;
    CommandStubs stubs;
    TestApp *app = nullptr;
};

void tst_MeasAppStorage::initTestCase()
{
    RemoteCommandParser::setCommandTable(RemoteCommandSet);
    QVERIFY(root.mkpath("/var/log"));
    QVERIFY(root.mkpath("/var/tmp"));
    QVERIFY(standIn.start());
    stubs.add("sync");
}

void tst_MeasAppStorage::init()
{
    dfReports(100000, 1000, 99000);
    standIn.setQuiet("/PROJ_NAME", "", "P1");
    QDir(root.path("/norv/datafs/external/storage")).removeRecursively();
    QDir(root.path("/var/tmp")).removeRecursively();
    QVERIFY(root.mkpath("/norv/datafs/external/storage/P1"));
    QVERIFY(root.mkpath("/var/tmp"));
    app = new TestApp;
    app->initApp();
    app->storageElemsMap()->changeActDir("P1");
    app->storAvailable()->forceSetValue(true);
    standIn.clearCalls();
}

void tst_MeasAppStorage::cleanup()
{
    delete app;
    app = nullptr;
}

QString tst_MeasAppStorage::command(const QString &header, const QStringList &params)
{
    QStringList p = params;
    while (p.size() < 4)
        p << QString();
    return app->executeRemoteCommand(header, p.at(0), p.at(1), p.at(2), p.at(3));
}

void tst_MeasAppStorage::dfReports(qlonglong totalKb, qlonglong usedKb, qlonglong availableKb)
{
    const int percent = totalKb ? int(usedKb * 100 / totalKb) : 0;
    stubs.add("df", QString("Filesystem     1K-blocks  Used Available Use%% Mounted on\n"
                            "ubi2:data %1 %2 %3 %4% /norv/datafs\n")
                        .arg(totalKb).arg(usedKb).arg(availableKb).arg(percent).replace("%%", "%").toUtf8());
}

void tst_MeasAppStorage::writeResult(const QString &projectName, const QString &name, const QByteArray &content)
{
    QVERIFY(root.writeFile("/norv/datafs/external/storage/" + projectName + "/" + name, content));
}

void tst_MeasAppStorage::diskFree_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<int>("neededKb");
    QTest::addColumn<bool>("enough");
    const QByteArray head = "Filesystem 1K-blocks Used Available Use% Mounted on\n";
    QTest::newRow("300 available, 100 needed") << head + "ubi2:data 1000 700 300 70% /norv/datafs\n" << 100 << true;
    QTest::newRow("299 available, 100 needed") << head + "ubi2:data 1000 701 299 70% /norv/datafs\n" << 100 << false;
    QTest::newRow("no data file system") << head + "/dev/sda1 1000 1 999 1% /\n" << 100 << true;
    // Outside the instrument the file system that holds the path counts.
    QTest::newRow("no data file system, 299 available") << head + "tmpfs 1000 701 299 70% /tmp/root\n" << 100 << false;
    QTest::newRow("no data file system, no line") << head << 100 << true;
    QTest::newRow("unexpected layout") << head + "ubi2:data\n 1000 1 999 1% /norv/datafs extra\n" << 100 << false;
    QTest::newRow("available not a number") << head + "ubi2:data 1000 1 x 1% /norv/datafs\n" << 100 << false;
}

void tst_MeasAppStorage::diskFree()
{
    QFETCH(QByteArray, output);
    QFETCH(int, neededKb);
    QFETCH(bool, enough);
    stubs.add("df", output);
    stubs.clearCalls("df");
    MessageCapture capture;
    QCOMPARE(MeasApp::checkDiskFree("/norv/datafs/external/storage", neededKb), enough);
    QCOMPARE(stubs.calls("df"), (QList<QStringList>{QStringList{"-k", root.path("/norv/datafs/external/storage")}}));
    if (QByteArray(QTest::currentDataTag()).startsWith("299"))
        QCOMPARE(capture.matching("full. Usage:").size(), 1);
}

void tst_MeasAppStorage::spaceQueries_data()
{
    QTest::addColumn<qlonglong>("total");
    QTest::addColumn<qlonglong>("used");
    QTest::addColumn<qlonglong>("available");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("reply");
    QTest::newRow("mode 0") << 1000LL << 750LL << 250LL << "0" << "25.0";
    QTest::newRow("mode 1") << 1000LL << 740LL << 260LL << "1" << "74.0";
    QTest::newRow("mode 2, no result yet") << 4096LL << 2048LL << 2048LL << "2" << "419";
    QTest::newRow("mode 3") << 1000LL << 0LL << 1000LL << "3" << "0";
    QTest::newRow("mode 4") << 1000LL << 0LL << 1000LL << "4" << "Parser Error: -100";
    QTest::newRow("mode -1") << 1000LL << 0LL << 1000LL << "-1" << "Parser Error: -100";
}

void tst_MeasAppStorage::spaceQueries()
{
    QFETCH(qlonglong, total);
    QFETCH(qlonglong, used);
    QFETCH(qlonglong, available);
    QFETCH(QString, mode);
    QFETCH(QString, reply);
    dfReports(total, used, available);
    QCOMPARE(command(":STOR:RSLT:SPCE:SIZE?", {mode}), reply);
}

void tst_MeasAppStorage::countAndSize_onlyOwnSuffix()
{
    writeResult("P1", "a.000001.tap", "12345");
    writeResult("P2", "b.000001.tap", "123");
    writeResult("P2", ".hidden.000001.tap", "1");
    writeResult("P1", "c.000001.pow", "1234567");
    QCOMPARE(command(":STOR:RSLT:CNT?"), QString("3"));
    QCOMPARE(command(":STOR:RSLT:SIZE?"), QString("9"));
    dfReports(10000, 0, 10000);
    QCOMPARE(command(":STOR:RSLT:SPCE:SIZE?", {"3"}), QString("3"));
    QCOMPARE(command(":STOR:RSLT:SPCE:SIZE?", {"2"}), QString::number(10000LL * 1024 / 3));
}

void tst_MeasAppStorage::namesSync_storageDisabled()
{
    QCOMPARE(command(":STOR:NAMES:SYNC"), QString());
    delete app;
    app = new TestApp;
    app->storage = false;
    app->initApp();
    QCOMPARE(command(":STOR:NAMES:SYNC"), QString("Parser Error: -100"));
}

void tst_MeasAppStorage::importSignal_refreshesMap()
{
    QSignalSpy changes(app->storageElemsMap(), SIGNAL(setupChanged(QString, int, int, QStringList)));
    writeResult("P1", "Imported%20A.000001.tap", "x");
    standIn.emitSystemSignal("importPictureACMComplete");
    QTRY_COMPARE(changes.size(), 1);
    QCOMPARE(changes.first(), (QVariantList{"add", 0, 1, QStringList{"Imported A.000001"}}));
}

void tst_MeasAppStorage::header_resourcesAndLabel_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("resources");
    QTest::addColumn<QString>("resourcesLine");
    QTest::addColumn<QString>("label");
    QTest::newRow("path") << ".pow" << "/x/default/Fiber1.000003.pow" << "\"Fiber1.000003.pow\"" << "Fiber1";
    QTest::newRow("path, one dot") << ".pow" << "/x/default/Fiber1.pow" << "\"Fiber1.pow\"" << "";
    QTest::newRow("path, dotted label") << ".pow" << "/x/default/A.B.000007.pow" << "\"A.B.000007.pow\"" << "A.B";
    // The file name holds the label in its file-name form.
    QTest::newRow("path, label decoded") << ".pow" << "/x/A%20B%2C%22.000001.pow" << "\"A%20B%2C%22.000001.pow\"" << "A B,\"";
    QTest::newRow("list, decoded from suffix entry")
        << ".t1ktv" << "\"A%20B.000001.t1ktv\",\"A%20B.000001.png\"" << "\"A%20B.000001.t1ktv\",\"A%20B.000001.png\""
        << "A B";
    QTest::newRow("list without suffix entry") << ".t1ktv" << "\"x.y.000001.png\",\"z.png\""
                                               << "\"x.y.000001.png\",\"z.png\"" << "x.y";
}

void tst_MeasAppStorage::header_resourcesAndLabel()
{
    QFETCH(QString, suffix);
    QFETCH(QString, resources);
    QFETCH(QString, resourcesLine);
    QFETCH(QString, label);
    const QString saved = MeasApp::storSuffix;
    MeasApp::storSuffix = suffix;
    QString text;
    QTextStream out(&text);
    app->writeResultFileHeader(out, "1.00", resources, false);
    MeasApp::storSuffix = saved;
    const QStringList lines = text.split('\n');
    QCOMPARE(lines.at(6), QString("RESOURCES"));
    QCOMPARE(lines.at(7), resourcesLine);
    QCOMPARE(lines.at(8), QString("LABEL"));
    QCOMPARE(lines.at(9), label);
}

void tst_MeasAppStorage::header_fields()
{
    standIn.setQuiet("/TEST_ID", "", "T-42");
    auto *note = qobject_cast<SetupString *>(SetupComponentManager::getInstance()->getSetupItemPtr("/STOR_NOTE"));
    QVERIFY(note);
    note->setValue("a, \"b\"");
    const QString noteLine = "\"a, \"b\"\"";
    app->m_headerTimestamp = "2020-01-02T03:04:05";
    QString text;
    QTextStream out(&text);
    app->writeResultFileHeader(out, "2.10", "/p/L.000001.tap", true);
    const QStringList lines = text.split('\n');
    QCOMPARE(lines.size(), 23);
    const QStringList keys{"APPNAME", "VERSION", "TIMESTAMP", "RESOURCES", "LABEL", "SERIALNUMBER", "CALIBRATED",
                           "/LOC_IDN_INFO", "/TEST_RSLT", "/STOR_NOTE", "/TEST_ID"};
    for (int i = 0; i < keys.size(); ++i)
        QCOMPARE(lines.at(2 * i), keys.at(i));
    QCOMPARE(lines.at(1), QString("tapp"));
    QCOMPARE(lines.at(3), QString("2.10"));
    QCOMPARE(lines.at(5), QString("2020-01-02T03:04:05"));
    QCOMPARE(lines.at(11), app->devData->getSerialNumber());
    QCOMPARE(lines.at(13), app->devData->getCalibrationDate());
    QCOMPARE(lines.at(15), app->devData->getIdnString(','));
    QVERIFY(lines.at(17).startsWith("0,PASS,"));
    QCOMPARE(lines.at(19), noteLine);
    QCOMPARE(lines.at(21), QString("T-42"));

    text.clear();
    app->writeResultFileHeader(out, "2.10", "/p/L.000001.tap", false);
    const QDateTime written = QDateTime::fromString(text.split('\n').at(5), Qt::ISODate);
    QVERIFY(written.isValid());
    QVERIFY(qAbs(written.secsTo(QDateTime::currentDateTime())) < 5);
}

void tst_MeasAppStorage::readResultFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reply");
    QTest::newRow("header form") << QByteArray("APPNAME\nbbpow\nRESOURCES\n\"x.000001.pow\"\nLABEL\nx\n")
                                 << "APPNAME,bbpow;RESOURCES,\"x.000001.pow\";LABEL,\"x\"";
    QTest::newRow("unquoted resources") << QByteArray("RESOURCES\na.pow,b.png\n") << "RESOURCES,\"a.pow\",\"b.png\"";
    QTest::newRow("trailing comma, key without value") << QByteArray("A\n1,2,\nB\n") << "A,1,2;B,";
    // The label and the note are one quoted field each, whatever they hold.
    QTest::newRow("label with separators and quotes")
        << QByteArray("RESOURCES\n\"L%3B1.000001.tap\"\nLABEL\nL;1,\"x\"\nSERIALNUMBER\n7\n")
        << "RESOURCES,\"L%3B1.000001.tap\";LABEL,\"L;1,\"\"x\"\"\";SERIALNUMBER,7";
    QTest::newRow("note as written today") << QByteArray("/STOR_NOTE\n\"a;b\"c,d\"\n/X\n1\n")
                                           << "/STOR_NOTE,\"a;b\"\"c,d\";/X,1";
    QTest::newRow("note without its quotes") << QByteArray("/STOR_NOTE\nplain\n") << "/STOR_NOTE,\"plain\"";
}

void tst_MeasAppStorage::readResultFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reply);
    writeResult("P1", "x.000001.tap", content);
    QCOMPARE(command(":STOR:RD?", {"P1", "x", "000001"}), reply);
    QCOMPARE(command(":STOR:RD?", {"P1", "x", "000002"}), QString("Parser Error: -100"));
}

void tst_MeasAppStorage::readSelection()
{
    writeResult("P1", "A%20B.000001.tap", "LABEL\nA B\nSERIALNUMBER\n123\nX\n1\n");
    const QString reply = command(":STOR:RD:SEL?", {"P1", "A B", "000001", "{\"LABEL\": 0, \"SERIALNUMBER\": 0, \"NOPE\": 0}"});
    QCOMPARE(JsonFormatter::getSettingsMap(reply), (QVariantMap{{"LABEL", "A B"}, {"SERIALNUMBER", "123"}}));
    QCOMPARE(JsonFormatter::getSettingsMap(command(":STOR:RD:SEL?", {"P1", "A B", "000001", "{\"NOPE\": 0}"})),
             QVariantMap());
    QCOMPARE(command(":STOR:RD:SEL?", {"P1", "Z", "000001", "{}"}), QString("Parser Error: -100"));
}

// A result file whose reply could not travel on the bus (over 128 MiB) is answered with the
// command error, without reading it into memory; the process keeps answering on the bus. A
// selection skips the large values it does not want.
void tst_MeasAppStorage::read_replyOverBusLimitIsRefused()
{
    const QString path = project("P1") + "/big.000001.tap";
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("LABEL\nbig\nBLOB\n") > 0);
        const QByteArray mebibyte(1024 * 1024, 'x');
        for (int i = 0; i < 129; ++i)
            QVERIFY(file.write(mebibyte) == mebibyte.size());
        QVERIFY(file.write("\nSERIALNUMBER\n123\n") > 0);
    }
    MessageCapture capture;
    QCOMPARE(command(":STOR:RD?", {"P1", "big", "000001"}), QString("Parser Error: -100"));
    QCOMPARE(capture.messages().filter("too large for a bus reply").size(), 1);
    QCOMPARE(command(":STOR:RD:SEL?", {"P1", "big", "000001", "{\"BLOB\": 0}"}), QString("Parser Error: -100"));
    QCOMPARE(JsonFormatter::getSettingsMap(command(":STOR:RD:SEL?", {"P1", "big", "000001",
                                                                     "{\"LABEL\": 0, \"SERIALNUMBER\": 0}"})),
             (QVariantMap{{"LABEL", "big"}, {"SERIALNUMBER", "123"}}));

    // Through the bus, from another connection: the answer arrives and the process stays.
    QDBusConnection other = settleOwnNames(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "readClient"));
    QDBusMessage m = QDBusMessage::createMethodCall("com.norv.wyx.app.tapp", "/MEAS_APPL_OBJ",
                                                    "com.norv.wyx.MeasApplInterface", "executeRemoteCommand");
    m.setArguments({":STOR:RD?", "P1", "big", "000001", ""});
    QCOMPARE(other.call(m, QDBus::BlockWithGui, 20000).arguments().value(0).toString(), QString("Parser Error: -100"));
    m.setArguments({":STOR:RD:SEL?", "P1", "big", "000001", "{\"SERIALNUMBER\": 0}"});
    QCOMPARE(JsonFormatter::getSettingsMap(other.call(m, QDBus::BlockWithGui, 20000).arguments().value(0).toString()),
             (QVariantMap{{"SERIALNUMBER", "123"}}));
    QDBusConnection::disconnectFromBus("readClient");
    QVERIFY(QFile::remove(path));
}

void tst_MeasAppStorage::numbering_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("label");
    QTest::addColumn<uint>("highest");
    QTest::newRow("gap") << QStringList{"Fiber1.000001.tap", "Fiber1.000004.tap"} << "Fiber1" << 4u;
    QTest::newRow("other labels") << QStringList{"Fiber1.pow", "Fiber10.000003.pow"} << "Fiber1" << 0u;
    QTest::newRow("dependent files count") << QStringList{"F.000002_scan.png", "F.000001.tap"} << "F" << 1u;
    QTest::newRow("none") << QStringList() << "F" << 0u;
}

void tst_MeasAppStorage::numbering()
{
    QFETCH(QStringList, files);
    QFETCH(QString, label);
    QFETCH(uint, highest);
    for (const QString &f : files)
        writeResult("P1", f, "x");
    QCOMPARE(MeasApp::getNextInternalId("P1", label), highest);
}

void tst_MeasAppStorage::leadingZeros_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("padded");
    QTest::newRow("7") << "7" << "000007";
    QTest::newRow("123456") << "123456" << "123456";
    QTest::newRow("1234567") << "1234567" << "1234567";
    QTest::newRow("empty") << "" << "00000";
}

void tst_MeasAppStorage::leadingZeros()
{
    QFETCH(QString, number);
    QFETCH(QString, padded);
    MeasApp::prependLeadingZeros(number);
    QCOMPARE(number, padded);
}

void tst_MeasAppStorage::storeWrite_storesAndAnnounces()
{
    writeResult("P1", "Fiber1.000004.tap", "x");
    app->storageElemsMap()->readStorageDir(false);
    QSignalSpy changes(app->storageElemsMap(), SIGNAL(setupChanged(QString, int, int, QStringList)));
    QCOMPARE(command(":STOR:WR", {"P1", "Fiber1"}), QString());
    QVERIFY(QFile::exists(project("P1/Fiber1.000005.tap")));
    QVERIFY(!app->storWriteBusy()->getValue());
    QVERIFY(!app->storFull()->getValue());
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.first().at(0).toString(), QString("add"));
    QCOMPARE(changes.first().at(3).toStringList(), QStringList{"Fiber1.000005"});
    // The link count follows the map.
    QTRY_VERIFY(!standIn.callsMatching("/STOR_LNK_CNT setValue").isEmpty());
}

// Whatever steps a program's store overrides, each result file it adds to the project is
// announced once: by the program (a result set), or by the framework once the store has ended.
void tst_MeasAppStorage::storeWrite_everyStoreBooked_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("announced"); // the announcements, in order
    QTest::addColumn<bool>("late");             // the framework announced what the program did not
    const QString one = "signal measResultsStored -> callNewResultsSaved(tapp, [%1], P1)";
    QTest::newRow("written, not announced") << "plain" << QStringList{one.arg("\"F.000001.tap\"")} << true;
    QTest::newRow("a result set") << "set" << QStringList{one.arg("\"F.000001.tap\"")} << false;
    QTest::newRow("two files, one announced")
        << "half" << QStringList{one.arg("\"F.000001.tap\""), one.arg("\"F.000002.tap\"")} << true;
    QTest::newRow("ends on a later tick") << "later" << QStringList{one.arg("\"F.000001.tap\"")} << true;
    QTest::newRow("refused") << "refused" << QStringList() << false;
}

void tst_MeasAppStorage::storeWrite_everyStoreBooked()
{
    QFETCH(QString, how);
    QFETCH(QStringList, announced);
    QFETCH(bool, late);
    writeResult("P1", "Other.000001.tap", "there before");
    const QString folder = project("P1/");
    app->storeHook = [&](TestApp *a) {
        if (how == "refused")
            return false;
        if (how == "set") {
            const QStringList stored = a->storeResultSet("P1", {folder + "F.000001.tap"}, [](int, const QString &path) {
                QFile file(path);
                return file.open(QIODevice::WriteOnly) && file.write("APPNAME\ntapp\n") > 0;
            });
            a->storWriteBusy()->forceSetValue(false);
            return !stored.isEmpty();
        }
        a->keepBusy = how == "later" || how == "half";
        const bool written = a->writeNow("/TAPP_VAL", "1");
        if (how == "half") {
            a->writeNow("/TAPP_VAL", "2");
            MeasApp::measResultsStored("tapp", {"F.000001.tap"}, "P1");
            a->storWriteBusy()->forceSetValue(false);
        }
        return written;
    };
    MessageCapture capture;
    QCOMPARE(command(":STOR:WR", {"P1", "F"}), how == "refused" ? QString("Parser Error: -100") : QString());
    if (how == "later") {
        QCoreApplication::processEvents();
        QVERIFY(standIn.callsMatching("measResultsStored").isEmpty());
        app->storWriteBusy()->forceSetValue(false);
    }
    // A mark sent after the store: once the system has it, every announcement of the store is in.
    QTimer::singleShot(0, [] { MeasApp::measResultsStored("tapp", {"mark"}, "Mark"); });
    QTRY_VERIFY(!standIn.callsMatching("Mark").isEmpty());
    QStringList calls = standIn.callsMatching("measResultsStored");
    calls.removeLast();
    QCOMPARE(calls, announced);
    QCOMPARE(capture.matching("was not announced by the application").size(), late ? 1 : 0);
}

void tst_MeasAppStorage::storeWrite_refusals()
{
    QSignalSpy busy(app->storWriteBusy(), SIGNAL(setupChanged(bool)));
    QCOMPARE(command(":STOR:WR", {"NoSuchProject", "F"}), QString("Parser Error: -100"));
    QCOMPARE(busy.size(), 2);
    QVERIFY(!app->storWriteBusy()->getValue());

    app->storeHook = [](TestApp *) { return false; };
    QCOMPARE(command(":STOR:WR", {"P1", "F"}), QString("Parser Error: -100"));
    QVERIFY(!app->storWriteBusy()->getValue());
    // A second store refused while the first still runs leaves the first one's flag set.
    app->storWriteBusy()->forceSetValue(true);
    QCOMPARE(command(":STOR:WR", {"P1", "F"}), QString("Parser Error: -100"));
    QVERIFY(app->storWriteBusy()->getValue());
    app->storWriteBusy()->forceSetValue(false);
    app->storeHook = nullptr;

    dfReports(1000, 801, 199);
    QCOMPARE(command(":STOR:WR", {"P1", "F"}), QString("Parser Error: -254"));
    QVERIFY(app->storFull()->getValue());
    QVERIFY(!app->storWriteBusy()->getValue());
    dfReports(1000, 0, 1000);
    QCOMPARE(command(":STOR:WR", {"P1", "F"}), QString());
    QVERIFY(!app->storFull()->getValue());

    app->storAvailable()->forceSetValue(false);
    const int stores = app->stores;
    QCOMPARE(command(":STOR:WR", {"P1", "F"}), QString("Parser Error: -100"));
    QCOMPARE(command(":STOR:IMM"), QString("Parser Error: -100"));
    QCOMPARE(app->stores, stores);
    QCOMPARE(command(":STOR:WR", {"../x", "F"}), QString("Parser Error: -220"));
}

// A store whose file finds no room (written to a device that is always full): the storage is
// full and the client is told so; the next store that finds room clears it.
void tst_MeasAppStorage::storeWrite_noRoomForAFile()
{
    if (!QFileInfo("/dev/full").isWritable())
        QSKIP("no /dev/full to write to");
    dfReports(1000, 0, 1000);
    app->storeHook = [](TestApp *) {
        QFile full("/dev/full");
        if (full.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && full.write("result") == 6)
            return true;
        StoreRoom::noteWriteError(full);
        return false;
    };
    QCOMPARE(command(":STOR:WR", {"P1", "F"}), QString("Parser Error: -254"));
    QVERIFY(app->storFull()->getValue());
    QVERIFY(!app->storWriteBusy()->getValue());
    // Another failure is no lack of room.
    app->storeHook = [](TestApp *) { return false; };
    QCOMPARE(command(":STOR:WR", {"P1", "F"}), QString("Parser Error: -100"));
    QVERIFY(!app->storFull()->getValue());
    app->storeHook = nullptr;
}

void tst_MeasAppStorage::storeWrite_refusedSecondKeepsFirst()
{
    // The first store is written on a later tick; a second one meanwhile is refused.
    bool pending = false;
    app->storeHook = [&pending](TestApp *) {
        if (pending)
            return false;
        pending = true;
        return true;
    };
    QCOMPARE(command(":STOR:WR", {"P1", "First"}), QString());
    QCOMPARE(command(":STOR:WR", {"P1", "Second"}), QString("Parser Error: -100"));
    // An immediate store refused the same way leaves the project store pending.
    QCOMPARE(command(":STOR:IMM"), QString("Parser Error: -100"));
    QVERIFY(app->storWriteBusy()->getValue());
    QVERIFY(app->writeNow("/TAPP_VAL", "1"));
    QCOMPARE(QFileInfo(app->lastWritten).fileName(), QString("First.000001.tap"));
    QVERIFY(!QFile::exists(project("P1/Second.000001.tap")));
    QVERIFY(!app->storWriteBusy()->getValue());
    app->storeHook = nullptr;
}

void tst_MeasAppStorage::storeWrite_labelsAndNotesRoundTrip_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("note");
    QTest::newRow("comma") << "F,1" << "F%2C1" << "a,b;c";
    QTest::newRow("space and ampersand") << "Site A&B" << "Site%20A%26B" << "say \"hi\"; then, go";
    QTest::newRow("percent") << "50%" << "50%25" << "";
    QTest::newRow("plain") << "Fiber_1.a" << "Fiber_1.a" << "\"";
    QTest::newRow("injected record") << "x" << "x" << "n;/TEST_RSLT,1,PASS;LABEL,y";
}

// What the store accepts is stored under the label's file-name form and read back, by label,
// with the same label and note; the reply splits only where the file has pairs.
void tst_MeasAppStorage::storeWrite_labelsAndNotesRoundTrip()
{
    QFETCH(QString, label);
    QFETCH(QString, fileName);
    QFETCH(QString, note);
    auto *noteSetting = qobject_cast<SetupString *>(SetupComponentManager::getInstance()->getSetupItemPtr("/STOR_NOTE"));
    QVERIFY(noteSetting);
    QVERIFY(noteSetting->setValue(note));
    QCOMPARE(command(":STOR:WR", {"P1", label}), QString());
    QCOMPARE(QFileInfo(app->lastWritten).fileName(), fileName + ".000001.tap");
    QCOMPARE(app->storageElemsMap()->getValues(), QStringList{label + ".000001"});
    const QString reply = command(":STOR:RD?", {"P1", label, "000001"});
    QMap<QString, QStringList> records;
    for (const QStringList &record : ResultReply::records(reply))
        records.insert(record.first(), record.mid(1));
    QCOMPARE(records.value("LABEL"), QStringList{label});
    QCOMPARE(records.value("/STOR_NOTE"), QStringList{note});
    QCOMPARE(records.value("/TEST_RSLT").value(1), QString("PASS"));
    QCOMPARE(records.value("/TAPP_VAL"), QStringList{"42"});
    QCOMPARE(ResultReply::records(reply).size(), 12);
    // The next one of the same label counts on.
    QCOMPARE(command(":STOR:WR", {"P1", label}), QString());
    QCOMPARE(QFileInfo(app->lastWritten).fileName(), fileName + ".000002.tap");
    QCOMPARE(command(":STOR:DEL", {"P1", label, "000001"}), QString());
    QVERIFY(!QFile::exists(project("P1/" + fileName + ".000001.tap")));
    noteSetting->setValue(QString());
}

void tst_MeasAppStorage::storeWrite_labelsStoredBeforeStayReadable()
{
    // Stored under the label as typed: read, counted and deleted by that label.
    writeResult("P1", "F,1.000003.tap", "LABEL\nF,1\n/STOR_NOTE\n\"old\"\n");
    QCOMPARE(command(":STOR:RD?", {"P1", "F,1", "000003"}), QString("LABEL,\"F,1\";/STOR_NOTE,\"old\""));
    QCOMPARE(command(":STOR:WR", {"P1", "F,1"}), QString());
    QCOMPARE(QFileInfo(app->lastWritten).fileName(), QString("F%2C1.000004.tap"));
    QCOMPARE(command(":STOR:DEL", {"P1", "F,1", "000003"}), QString());
    QVERIFY(!QFile::exists(project("P1/F,1.000003.tap")));
    // One whose typed label holds letters outside ASCII is listed and read under that label.
    const QString typed = QString::fromUtf8("Stra\xc3\x9f" "e \xe5\x85\x89");
    writeResult("P1", typed + ".000001.tap", "LABEL\n" + typed.toUtf8() + "\n");
    app->storageElemsMap()->readStorageDir(false);
    QVERIFY(app->storageElemsMap()->getValues().contains(typed + ".000001"));
    QCOMPARE(command(":STOR:RD?", {"P1", typed, "000001"}), "LABEL,\"" + typed + "\"");
    // Characters no file name may hold are refused with the parameter error; so is a label
    // whose file-name form is too long.
    for (const QString &refused : {QString("L;1"), QString("L\"1"), QString("a\nb"), QString(80, QChar(0x5149))})
        QCOMPARE(command(":STOR:WR", {"P1", refused}), QString("Parser Error: -220"));
    QCOMPARE(command(":STOR:WR", {"P1", QString(80, ',')}), QString("Parser Error: -220"));
    QVERIFY(!app->storWriteBusy()->getValue());
    // A note cannot hold a line break: the setting refuses it.
    auto *noteSetting = qobject_cast<SetupString *>(SetupComponentManager::getInstance()->getSetupItemPtr("/STOR_NOTE"));
    QVERIFY(!noteSetting->setValue("a\nb"));
}

void tst_MeasAppStorage::storeImmediate_renamedLabelsReadBack_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("semicolon") << "L;1" << "L%3B1";
    QTest::newRow("quote") << "L\"1" << "L%221";
    QTest::newRow("comma and quotes") << "\"a\",b" << "%22a%22%2Cb";
    QTest::newRow("letters outside ASCII") << QString::fromUtf8("R\xc3\xbc\xe5\x85\x89") << "R%C3%BC%E5%85%89";
}

// The Tier 1 way of storing: an immediate result renamed into a project under the user's label
// is read back by that label, with the label as one field and the pairs after it as they were.
void tst_MeasAppStorage::storeImmediate_renamedLabelsReadBack()
{
    QFETCH(QString, label);
    QFETCH(QString, fileName);
    QCOMPARE(command(":STOR:IMM"), QString());
    QCOMPARE(command(":STOR:IMM:REN", {"P1", label}), QString());
    QVERIFY(QFile::exists(project("P1/" + fileName + ".000001.tap")));
    QCOMPARE(app->storageElemsMap()->getValues(), QStringList{label + ".000001"});
    const QList<QStringList> records = ResultReply::records(command(":STOR:RD?", {"P1", label, "000001"}));
    QCOMPARE(records.size(), 12);
    QCOMPARE(records.at(3), (QStringList{"RESOURCES", fileName + ".000001.tap"}));
    QCOMPARE(records.at(4), (QStringList{"LABEL", label}));
    QCOMPARE(records.at(5), (QStringList{"SERIALNUMBER", app->devData->getSerialNumber()}));
    QCOMPARE(records.at(11), (QStringList{"/TAPP_VAL", "42"}));
}

void tst_MeasAppStorage::storeImmediate_andRenameWithDependents()
{
    // A leftover of an earlier immediate store goes first.
    QVERIFY(root.writeFile("/var/tmp/old_imm.000001.tap", "old"));
    app->storeHook = [this](TestApp *a) {
        const bool ok = a->writeNow("/TAPP_VAL", "1", "\"tapp_imm.000001.tap\",\"tapp_imm.000001_scan.png\"");
        root.writeFile("/var/tmp/tapp_imm.000001_scan.png", "png");
        return ok;
    };
    QCOMPARE(command(":STOR:IMM"), QString());
    QVERIFY(!QFile::exists(root.path("/var/tmp/old_imm.000001.tap")));
    QVERIFY(QFile::exists(root.path("/var/tmp/tapp_imm.000001.tap")));

    QVERIFY(root.mkpath("/norv/datafs/external/storage/Empty"));
    QCOMPARE(command(":STOR:IMM:REN", {"Empty", " Span 1 "}), QString());
    QVERIFY(QFile::exists(project("Empty/Span%201.000001.tap")));
    QVERIFY(QFile::exists(project("Empty/Span%201.000001_scan.png")));
    QVERIFY(!QFile::exists(root.path("/var/tmp/tapp_imm.000001.tap")));
    const QStringList lines = QString::fromUtf8(root.readFile("/norv/datafs/external/storage/Empty/Span%201.000001.tap")).split('\n');
    QCOMPARE(lines.at(7), QString("\"Span%201.000001.tap\",\"Span%201.000001_scan.png\""));
    QCOMPARE(lines.at(9), QString("Span 1"));
    QTRY_COMPARE(standIn.callsMatching("measResultsStored"),
                 QStringList{"signal measResultsStored -> callNewResultsSaved(tapp, [\"Span%201.000001.tap\"], Empty)"});

    // Nothing left to rename, a missing project: command error; too little space: the storage
    // is full. The files stay.
    QCOMPARE(command(":STOR:IMM:REN", {"Empty", "X"}), QString("Parser Error: -100"));
    QCOMPARE(command(":STOR:IMM"), QString());
    QCOMPARE(command(":STOR:IMM:REN", {"Missing", "X"}), QString("Parser Error: -100"));
    dfReports(1000, 900, 100);
    QCOMPARE(command(":STOR:IMM:REN", {"Empty", "X"}), QString("Parser Error: -254"));
    QVERIFY(app->storFull()->getValue());
    QVERIFY(QFile::exists(root.path("/var/tmp/tapp_imm.000001.tap")));
}

void tst_MeasAppStorage::storeImmediate_renameWaitsForBusyStore()
{
    app->keepBusy = true;
    QCOMPARE(command(":STOR:IMM"), QString());
    QVERIFY(app->storWriteBusy()->getValue());
    QCOMPARE(command(":STOR:IMM"), QString("Parser Error: -100"));
    QCOMPARE(command(":STOR:IMM:REN", {"P1", "First"}), QString());
    QCOMPARE(command(":STOR:IMM:REN", {"P1", "Second"}), QString());
    QVERIFY(!QFile::exists(project("P1/First.000001.tap")));
    app->storWriteBusy()->forceSetValue(false);
    QVERIFY(QFile::exists(project("P1/First.000001.tap")));
    QVERIFY(!QFile::exists(project("P1/Second.000001.tap")));
}

// While a store into a project runs and no immediate result exists, there is nothing a rename
// could wait for: it is refused at once, not answered as done.
void tst_MeasAppStorage::storeImmediate_renameWithNothingToRename()
{
    app->keepBusy = true;
    QCOMPARE(command(":STOR:WR", {"P1", "F"}), QString());
    QVERIFY(app->storWriteBusy()->getValue());
    QCOMPARE(command(":STOR:IMM:REN", {"P1", "First"}), QString("Parser Error: -100"));
    app->storWriteBusy()->forceSetValue(false);
    QVERIFY(!QFile::exists(project("P1/First.000001.tap")));
    // With an immediate result left from before, the rename waits for the running store.
    QVERIFY(root.writeFile("/var/tmp/tapp_imm.000001.tap", "APPNAME\ntapp\nRESOURCES\n\"tapp_imm.000001.tap\"\nLABEL\ntapp_imm\n"));
    QCOMPARE(command(":STOR:WR", {"P1", "G"}), QString());
    QCOMPARE(command(":STOR:IMM:REN", {"P1", "Second"}), QString());
    app->storWriteBusy()->forceSetValue(false);
    QVERIFY(QFile::exists(project("P1/Second.000001.tap")));
}

void tst_MeasAppStorage::storeImmediate_t1ktvResources()
{
    for (int i = 1; i <= 3; ++i)
        QVERIFY(root.writeFile(QString("/var/tmp/tapp_imm.00000%1.t1ktv").arg(i),
                               "APPNAME\ntapp\nRESOURCES\n\"x\"\nLABEL\nx\n"));
    QString name = "Link";
    const QStringList moved = MeasApp::moveImmediateResults(project("P1"),
                                                            MeasApp::immediateResultsAvailable(".t1ktv"), name, ".t1ktv");
    QCOMPARE(moved, (QStringList{"Link.000001.t1ktv", "Link.000002.t1ktv", "Link.000003.t1ktv"}));
    for (const QString &file : moved)
        QCOMPARE(QString::fromUtf8(root.readFile("/norv/datafs/external/storage/P1/" + file)).split('\n').at(3),
                 QString("\"Link.000001.t1ktv\",\"Link.000002.t1ktv\",\"Link.000003.t1ktv\""));
}

// A rename of which one immediate file cannot be read moves nothing: the immediate result stays
// as it is for another rename, and nothing of it reaches the project.
void tst_MeasAppStorage::storeImmediate_renameIsWholeOrNothing()
{
    QVERIFY(root.writeFile("/var/tmp/tapp_imm.000001.tap", "APPNAME\ntapp\nRESOURCES\n\"x\"\nLABEL\nx\n"));
    QVERIFY(QFile::link(root.path("/var/tmp/gone"), root.path("/var/tmp/tapp_imm.000002.tap")));
    QCOMPARE(command(":STOR:IMM:REN", {"P1", "N"}), QString("Parser Error: -100"));
    QVERIFY(QFile::exists(root.path("/var/tmp/tapp_imm.000001.tap")));
    QVERIFY(!QFile::exists(root.path("/norv/datafs/external/TAPP/ResultSet.journal")));
    QCOMPARE(QDir(project("P1")).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
    QVERIFY(QFile::remove(root.path("/var/tmp/tapp_imm.000002.tap")));
    QCOMPARE(command(":STOR:IMM:REN", {"P1", "N"}), QString());
    QCOMPARE(QDir(project("P1")).entryList(QDir::Files), QStringList{"N.000001.tap"});
}

void tst_MeasAppStorage::journal_interruptedStoresSettledAtStart_data()
{
    QTest::addColumn<QByteArray>("journal");
    QTest::addColumn<QStringList>("files");   // made before the start, below the instrument root
    QTest::addColumn<QStringList>("present"); // after it
    QTest::addColumn<QStringList>("absent");
    QTest::addColumn<QString>("logged");
    const QString p1 = "/norv/datafs/external/storage/P1/";
    const QByteArray rename = "move:\nP1\nresult tapp_imm.000001.tap M.000001.tap\nresult tapp_imm.000002.tap M.000002.tap\n"
                              "dependent tapp_imm.000001_a.png M.000001_a.png\n";
    QTest::newRow("set in a project, whole")
        << QByteArray("P1\nW.000001.tap\nW.000002.tap\n") << QStringList{p1 + "W.000001.tap", p1 + "W.000002.tap"}
        << QStringList{p1 + "W.000001.tap", p1 + "W.000002.tap"} << QStringList()
        << "the interrupted store of \"P1/W.000001.tap\" is complete (2 files); kept";
    QTest::newRow("set in a project, a file missing")
        << QByteArray("P1\nA.000001.tap\nA.000002.tap\n") << QStringList{p1 + "A.000001.tap", p1 + "A.000002.tap.Xy12Ab"}
        << QStringList() << QStringList{p1 + "A.000001.tap", p1 + "A.000002.tap.Xy12Ab"}
        << "(ERR) TestApp: the interrupted store of \"P1/A.000001.tap\" has 1 of 2 files; removed";
    QTest::newRow("immediate set, a file missing")
        << QByteArray("%2Fvar%2Ftmp\ntapp_imm.000001.tap\ntapp_imm.000002.tap\n")
        << QStringList{"/var/tmp/tapp_imm.000001.tap"} << QStringList() << QStringList{"/var/tmp/tapp_imm.000001.tap"}
        << "has 1 of 2 files; removed";
    QTest::newRow("rename with every result file in the project")
        << rename
        << QStringList{p1 + "M.000001.tap", p1 + "M.000002.tap", "/var/tmp/tapp_imm.000002.tap",
                       "/var/tmp/tapp_imm.000001_a.png"}
        << QStringList{p1 + "M.000001.tap", p1 + "M.000002.tap", p1 + "M.000001_a.png"}
        << QStringList{"/var/tmp/tapp_imm.000002.tap", "/var/tmp/tapp_imm.000001_a.png"}
        << "the interrupted rename to \"P1/M.000001.tap\" had moved every result file; finished";
    QTest::newRow("rename cut short")
        << rename
        << QStringList{p1 + "M.000001.tap", p1 + "M.000002.tap.part", "/var/tmp/tapp_imm.000001.tap",
                       "/var/tmp/tapp_imm.000002.tap", "/var/tmp/tapp_imm.000001_a.png"}
        << QStringList{"/var/tmp/tapp_imm.000001.tap", "/var/tmp/tapp_imm.000002.tap", "/var/tmp/tapp_imm.000001_a.png"}
        << QStringList{p1 + "M.000001.tap", p1 + "M.000002.tap.part"}
        << "(ERR) TestApp: the interrupted rename to \"P1/M.000001.tap\" was undone; the immediate result stays";
    // Journals that name anything else are refused and touch nothing.
    const QString refused = "(ERR) TestApp: store journal of an interrupted store refused";
    QTest::newRow("refused: a folder out of the storage")
        << QByteArray("..%2F..%2F..%2F..%2Foutside\nK.000001.tap\n") << QStringList{"/outside/K.000001.tap"}
        << QStringList{"/outside/K.000001.tap"} << QStringList() << refused;
    QTest::newRow("refused: a folder by its path") << QByteArray("%2Fetc\nK.000001.tap\n") << QStringList{"/etc/K.000001.tap"}
                                                  << QStringList{"/etc/K.000001.tap"} << QStringList() << refused;
    QTest::newRow("refused: a file out of the project")
        << QByteArray("P1\n..%2FP2%2FK.000001.tap\n") << QStringList{"/norv/datafs/external/storage/P2/K.000001.tap"}
        << QStringList{"/norv/datafs/external/storage/P2/K.000001.tap"} << QStringList() << refused;
    QTest::newRow("refused: another program's results") << QByteArray("P1\nX.000001.pnm\n") << QStringList{p1 + "X.000001.pnm"}
                                                        << QStringList{p1 + "X.000001.pnm"} << QStringList() << refused;
    QTest::newRow("refused: a rename from out of the immediate area")
        << QByteArray("move:\nP1\nresult ..%2Fetc%2Fx.tap M.000001.tap\n") << QStringList{"/etc/x.tap"}
        << QStringList{"/etc/x.tap"} << QStringList() << refused;
    QTest::newRow("refused: a line break in a name")
        << QByteArray("P1\nW%0A.000001.tap\n") << QStringList() << QStringList() << QStringList() << refused;
}

// What a store, a removal or a rename cut short left in the program's store journal is settled
// when the program starts again: whole or nothing, nothing outside its own results touched.
void tst_MeasAppStorage::journal_interruptedStoresSettledAtStart()
{
    QFETCH(QByteArray, journal);
    QFETCH(QStringList, files);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    QFETCH(QString, logged);
    delete app;
    app = nullptr;
    const QString journalFile = "/norv/datafs/external/TAPP/ResultSet.journal";
    QVERIFY(root.writeFile(journalFile, journal));
    for (const QString &file : files)
        QVERIFY(root.writeFile(file, "APPNAME\ntapp\n"));
    MessageCapture capture;
    app = new TestApp;
    app->initApp();
    QVERIFY(!QFile::exists(root.path(journalFile)));
    for (const QString &file : present)
        QVERIFY2(QFile::exists(root.path(file)), qPrintable(file));
    for (const QString &file : absent)
        QVERIFY2(!QFile::exists(root.path(file)), qPrintable(file));
    QVERIFY2(!capture.matching(logged).isEmpty(), qPrintable(capture.messages().join('\n')));
    if (QByteArray(QTest::currentDataTag()) == "set in a project, whole")
        QTRY_COMPARE(standIn.callsMatching("measResultsDeleted"),
                     QStringList{"signal measResultsDeleted -> callResultsDeleted(P1, tapp, [\"W.000001\"])"});
    for (const QString &file : files)
        QFile::remove(root.path(file));
}

// A journal of junk (100 KB of bytes that are no names) is refused with a log line that holds
// a bounded, escaped part of it.
void tst_MeasAppStorage::journal_junkLoggedBoundedAndEscaped()
{
    delete app;
    app = nullptr;
    QByteArray junk;
    for (int i = 0; i < 100 * 1024; ++i)
        junk += char((i * 131 + 7) % 256);
    QVERIFY(root.writeFile("/norv/datafs/external/TAPP/ResultSet.journal", junk));
    MessageCapture capture;
    app = new TestApp;
    app->initApp();
    const QStringList lines = capture.matching("store journal of an interrupted store refused");
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().size() < 3000, qPrintable(QString::number(lines.first().size())));
    QVERIFY(lines.first().contains("more bytes)"));
    for (const QChar c : lines.first())
        QVERIFY(c.unicode() >= 0x20 && c.unicode() < 0x7f);
    QVERIFY(!QFile::exists(root.path("/norv/datafs/external/TAPP/ResultSet.journal")));
}

void tst_MeasAppStorage::delete_single()
{
    writeResult("P1", "F.000001.tap", "RESOURCES\n\"F.000001.tap\",\"F.000001_a.png\",\"F.000001_b.png\"\n");
    writeResult("P1", "F.000001_a.png", "a");
    writeResult("P1", "F.000001_b.png", "b");
    writeResult("P2", "G%20H.000002.tap", "x");
    app->storageElemsMap()->readStorageDir(false);
    QSignalSpy changes(app->storageElemsMap(), SIGNAL(setupChanged(QString, int, int, QStringList)));
    MessageCapture capture;
    QCOMPARE(command(":STOR:DEL", {"P1", "F", "000001"}), QString());
    QVERIFY(!QFile::exists(project("P1/F.000001.tap")));
    QVERIFY(!QFile::exists(project("P1/F.000001_a.png")));
    QVERIFY(!QFile::exists(project("P1/F.000001_b.png")));
    QCOMPARE(capture.matching("Deleting").size(), 2);
    QCOMPARE(changes.size(), 1);
    // Another project than the active one: deleted and announced, the map stays.
    QCOMPARE(command(":STOR:DEL", {"P2", "G H", "000002"}), QString());
    QVERIFY(!QFile::exists(project("P2/G%20H.000002.tap")));
    QCOMPARE(changes.size(), 1);
    QTRY_COMPARE(standIn.callsMatching("measResultsDeleted").size(), 2);
    QCOMPARE(standIn.callsMatching("measResultsDeleted").last(),
             QString("signal measResultsDeleted -> callResultsDeleted(P2, tapp, [\"G%20H.000002\"])"));
    QCOMPARE(command(":STOR:DEL", {"P1", "F", "000001"}), QString("Parser Error: -100"));
}

// A label as typed may hold "/" (stored as "%2F"): the result of that name is looked for in its
// own project only, never at the path the label would make of it. Reading or deleting such a
// label leaves a file outside the project alone.
void tst_MeasAppStorage::typedLabel_staysInItsProject_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("outside"); // below the storage folder
    QTest::newRow("up one folder") << "../outside" << "outside.000001.tap";
    QTest::newRow("into another project") << "../P2/other" << "P2/other.000001.tap";
    QTest::newRow("down and up") << "x/../../outside" << "outside.000001.tap";
    QTest::newRow("stored form typed") << "..%2Foutside" << "outside.000001.tap";
}

void tst_MeasAppStorage::typedLabel_staysInItsProject()
{
    QFETCH(QString, label);
    QFETCH(QString, outside);
    writeResult(".", outside, "APPNAME\ntapp\nLABEL\noutside\n");
    QCOMPARE(command(":STOR:RD?", {"P1", label, "000001"}), QString("Parser Error: -100"));
    QCOMPARE(command(":STOR:DEL", {"P1", label, "000001"}), QString("Parser Error: -100"));
    QVERIFY(QFile::exists(project(outside)));
    QCOMPARE(ResultReply::resultFile(project("P1"), QString(QUrl::toPercentEncoding(label)), "000001", ".tap"),
             project("P1/") + QUrl::toPercentEncoding(label) + ".000001.tap");
}

// Makes a file impossible to remove or change (also for root) or undoes that; false when the
// file system or the rights do not allow it.
static bool setImmutable(const QString &path, bool on)
{
    QProcess chattr;
    chattr.start(QStringLiteral("chattr"), {on ? QStringLiteral("+i") : QStringLiteral("-i"), path});
    return chattr.waitForFinished(5000) && chattr.exitStatus() == QProcess::NormalExit
        && chattr.exitCode() == 0;
}

void tst_MeasAppStorage::delete_resultFirst()
{
    // A result whose file cannot be removed keeps its dependent files. Without write access to
    // the project the file cannot be removed; with rights that ignore directory permissions
    // (root) the file is made immutable instead.
    writeResult("P1", "R.000001.tap", "RESOURCES\n\"R.000001.tap\",\"R.000001_a.png\"\n");
    writeResult("P1", "R.000001_a.png", "a");
    const QString result = project("P1/R.000001.tap");
    const bool immutable = geteuid() == 0 && setImmutable(result, true);
    if (!immutable)
        QVERIFY(QFile::setPermissions(project("P1"), QFile::ReadOwner | QFile::ExeOwner));
    const QString reply = command(":STOR:DEL", {"P1", "R", "000001"});
    if (immutable)
        QVERIFY(setImmutable(result, false));
    else
        QFile::setPermissions(project("P1"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!QFile::exists(result))
        QSKIP("no way to make a file undeletable here");
    QCOMPARE(reply, QString("Parser Error: -100"));
    QVERIFY(QFile::exists(project("P1/R.000001_a.png")));
}

void tst_MeasAppStorage::delete_allReportsFailure()
{
    // A project that cannot be emptied is answered with the command error.
    writeResult("P1", "A.000001.tap", "x");
    writeResult("P1", "B.000001.tap", "x");
    const QString stuck = project("P1/B.000001.tap");
    if (geteuid() != 0 || !setImmutable(stuck, true))
        QSKIP("needs a file system and rights that can make a file immutable");
    const QString reply = command(":STOR:DEL:ALL", {"P1"});
    QVERIFY(setImmutable(stuck, false));
    QCOMPARE(reply, QString("Parser Error: -100"));
    QVERIFY(QFile::exists(stuck));
}

void tst_MeasAppStorage::delete_multiple_data()
{
    QTest::addColumn<QString>("labels");
    QTest::addColumn<QString>("numbers");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("two, empty number part dropped") << "\"A\",\"B C\"" << "000001,,000002" << ""
                                                    << QStringList{"D.000001.tap"};
    QTest::newRow("three numbers for two labels") << "\"A\",\"B C\"" << "000001,000002,000003"
                                                  << "Parser Error: -220"
                                                  << QStringList{"A.000001.tap", "B%20C.000002.tap", "D.000001.tap"};
    QTest::newRow("one missing, nothing deleted") << "\"A\",\"D\"" << "000001,000009" << "Parser Error: -100"
                                                  << QStringList{"A.000001.tap", "B%20C.000002.tap", "D.000001.tap"};
    QTest::newRow("number with path") << "\"A\"" << "../000001" << "Parser Error: -220"
                                      << QStringList{"A.000001.tap", "B%20C.000002.tap", "D.000001.tap"};
}

void tst_MeasAppStorage::delete_multiple()
{
    QFETCH(QString, labels);
    QFETCH(QString, numbers);
    QFETCH(QString, reply);
    QFETCH(QStringList, left);
    for (const char *f : {"A.000001.tap", "B%20C.000002.tap", "D.000001.tap"})
        writeResult("P1", f, "x");
    app->storageElemsMap()->readStorageDir(false);
    QCOMPARE(command(":STOR:DEL:MLTP", {"P1", labels, numbers}), reply);
    QStringList files = QDir(project("P1")).entryList(QDir::Files, QDir::Name);
    QCOMPARE(files, left);
    QCOMPARE(app->storageElemsMap()->count(), left.size());
}

void tst_MeasAppStorage::delete_multipleReportsFailure()
{
    // A "result" that is a directory cannot be removed as a file: reported, the others go.
    writeResult("P1", "A.000001.tap", "x");
    QVERIFY(root.mkpath("/norv/datafs/external/storage/P1/B.000001.tap"));
    QCOMPARE(command(":STOR:DEL:MLTP", {"P1", "\"A\",\"B\"", "000001,000001"}), QString("Parser Error: -100"));
    QVERIFY(!QFile::exists(project("P1/A.000001.tap")));
    QTRY_COMPARE(standIn.callsMatching("measResultsDeleted"),
                 QStringList{"signal measResultsDeleted -> callResultsDeleted(P1, tapp, [\"A.000001\"])"});
}

void tst_MeasAppStorage::delete_all()
{
    writeResult("P1", "A.000001.tap", "RESOURCES\n\"A.000001.tap\",\"A.000001_x.png\"\n");
    writeResult("P1", "A.000001_x.png", "x");
    writeResult("P1", ".h.000001.tap", "x");
    writeResult("P1", "O.000001.pow", "x");
    QCOMPARE(command(":STOR:DEL:ALL", {"P1"}), QString());
    // (the result's pictures go with it, as with :STOR:DEL)
    QCOMPARE(QDir(project("P1")).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{"O.000001.pow"}));
    QCOMPARE(command(":STOR:DEL:ALL", {"Missing"}), QString());
    QTRY_COMPARE(standIn.callsMatching("measResultsDeleted").size(), 2);
    QCOMPARE(standIn.callsMatching("measResultsDeleted").last(),
             QString("signal measResultsDeleted -> callResultsDeleted(Missing, tapp, [])"));

    QVERIFY(root.mkpath("/norv/datafs/external/storage/P1/Dir.000001.tap"));
    writeResult("P1", "B.000001.tap", "x");
    QCOMPARE(command(":STOR:DEL:ALL", {"P1"}), QString());
}

void tst_MeasAppStorage::dependentFiles_stayInProject()
{
    QVERIFY(root.writeFile("/norv/datafs/external/outside.png", "keep"));
    writeResult("P1", "E.000001.tap", "RESOURCES\n\"E.000001.tap\",\"../outside.png\",\"..\",\"E.000001_ok.png\"\n");
    writeResult("P1", "E.000001_ok.png", "x");
    MessageCapture capture;
    QCOMPARE(command(":STOR:DEL", {"P1", "E", "000001"}), QString());
    QVERIFY(QFile::exists(root.path("/norv/datafs/external/outside.png")));
    QVERIFY(!QFile::exists(project("P1/E.000001_ok.png")));
    QCOMPARE(capture.matching("refused").size(), 2);
}

QTEST_GUILESS_MAIN(tst_MeasAppStorage)
#include "tst_measappstorage.moc"
