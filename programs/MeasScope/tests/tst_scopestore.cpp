// The microscope's stores on the real programs against the probe emulator: a store killed at each
// of its files is whole or absent after the next start, and a later store under the label writes
// every file of its own; pictures that belong to no result are removed at start; a store without
// room says the storage is full.
#include "commandstubs.h"
#include "scopeprocesstest.h"
#include "smallfilesystem.h"
#include "storekill.h"
#include "tests/iecprofiles.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QScopeGuard>
#include <QThread>

#include <atomic>

namespace {
const QString storage = QStringLiteral("/norv/datafs/external/storage/P1/");
// What one tested capture stores beside its result file, and the volatile file each is made of.
const QList<QPair<QString, QString>> storedPictures = {{".hm.jpg", "Snapshot.hm.jpg"},
                                                       {".lm.jpg", "Snapshot.lm.jpg"},
                                                       {".pfr.xml", "PassFailResult.pfr.xml"},
                                                       {".fmap.pgm.gz", "FeatureMap.fmap.pgm.gz"}};

QStringList storedSet(const QString &base, const QString &suffix)
{
    QStringList names;
    for (const auto &picture : storedPictures)
        names << base + picture.first;
    names << base + suffix;
    names.sort();
    return names;
}
} // namespace

class tst_ScopeStore : public ScopeProcessTest
{
    Q_OBJECT

private slots:
    void init() { setUpInstrument(); }
    void cleanup() { tearDownInstrument(); }

    void storeKilledAtEachFile_data();
    void storeKilledAtEachFile();
    void restartedProgramStoresItsOwnMap_data();
    void restartedProgramStoresItsOwnMap();
    void strayPicturesGoAtStart();
    void storeWithoutRoom();
    void storeIntoAFullFileSystem_data();
    void storeIntoAFullFileSystem();
    void storeAskedInLiveIsMadeOrTold_data();
    void storeAskedInLiveIsMadeOrTold();
    void storeNamesTheProfileJudgedWith_data();
    void storeNamesTheProfileJudgedWith();
    void profileChangedDuringTheTest_data() { storeNamesTheProfileJudgedWith_data(); }
    void profileChangedDuringTheTest();
    void freezeStoresNothing_data() { deleteAllTakesEachResultsPictures_data(); }
    void freezeStoresNothing();
    void deleteAllTakesEachResultsPictures_data();
    void deleteAllTakesEachResultsPictures();

private:
    bool startFor(const QString &program, const QString &appId, const QString &device, const QString &stopAt = QString())
    {
        m_process.setProcessEnvironment(StoreKill::stoppingAt(stopAt));
        const bool started = startScope(program, appId, device, appId);
        m_process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        return started && waitFor([&] { return get("/MICR_CON").toBool() && get("/FRAM_SEQ_NUMB").toInt() > 2; });
    }
    // A test of the face under the probe; its verdict.
    bool test(const QByteArray &face, bool *passes)
    {
        if (!m_peer->setFace(face) || !get("/MICR_OPER_MODE", "setValue", {QString("Test")}).toBool())
            return false;
        if (!waitFor([&] { return !get("/INSP_BUSY").toBool() && resultStatus("/INSP_PASS") == 1; })) {
            qWarning() << "no verdict: /INSP_ERR" << get("/INSP_ERR").toBool() << "/INSP_ERR_CODE"
                       << get("/INSP_ERR_CODE").toString();
            return false;
        }
        *passes = result("/INSP_PASS").toList().value(0).toBool();
        return true;
    }
    QStringList labelFiles(const QString &label) { return StoreKill::labelFiles(m_root->path(storage), label); }
    int listed(const QString &label)
    {
        return get("/STOR_NAMES", "getValues").toStringList().filter(QRegularExpression("^" + label + "\\.")).size();
    }
    // The stored result `base` holds the files of the capture on show (the volatile folder of
    // `appId`), each of them, and names them.
    void checkOwnFiles(const QString &base, const QString &appId, const QString &suffix)
    {
        for (const auto &picture : storedPictures) {
            const QByteArray made = m_root->readFile("/var/tmp/" + appId.toLower() + "/" + picture.second);
            QVERIFY2(!made.isEmpty(), qPrintable(picture.second));
            QVERIFY2(m_root->readFile(storage + base + picture.first) == made, qPrintable(base + picture.first));
        }
        const QString resources = resultLines(storage + base + suffix).value("RESOURCES");
        for (const auto &picture : storedPictures)
            QVERIFY2(resources.contains("\"" + base + picture.first + "\""), qPrintable(resources));
        // The map is the one of the stored verdict, not of an earlier capture.
        const QString disagreement = mapDisagreement(m_root->readFile(storage + base + ".fmap.pgm.gz"),
                                                     m_root->readFile(storage + base + ".pfr.xml"));
        QVERIFY2(disagreement.isEmpty(), qPrintable(disagreement));
    }
};

void tst_ScopeStore::storeKilledAtEachFile_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("appId");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("whole");
    // The files in the order written: high and low magnification, pass/fail text, feature map,
    // result file.
    const QString razedu = QStringLiteral("/dev/ttyACM_RAZEDU_1");
    QTest::newRow("journal written") << "MeasScope" << "RAZEDU" << razedu << "set journal" << false;
    for (int n = 1; n <= 4; ++n)
        QTest::newRow(qPrintable(QStringLiteral("picture %1 written").arg(n))) << "MeasScope" << "RAZEDU" << razedu
                                                                               << QStringLiteral("set file %1").arg(n) << false;
    QTest::newRow("result file half written") << "MeasScope" << "RAZEDU" << razedu << "result header" << false;
    QTest::newRow("result file written") << "MeasScope" << "RAZEDU" << razedu << "set file 5" << true;
    QTest::newRow("announced") << "MeasScope" << "RAZEDU" << razedu << "set announced" << true;
    QTest::newRow("ZOV: picture 2 written") << "MeasScopeAlt" << "ZOV" << "/dev/ttyACM_ZOV_3" << "set file 2" << false;
}

// A tested capture stored as "Mix", the program killed at a step of that store and started
// again: the result is there with all its files or not at all, and nothing of it is left. Then
// another face, failing, stored as "Mix": every file of that result is its own.
void tst_ScopeStore::storeKilledAtEachFile()
{
    QFETCH(QString, program);
    QFETCH(QString, appId);
    QFETCH(QString, device);
    QFETCH(QString, step);
    QFETCH(bool, whole);
    const QString suffix = appId == "ZOV" ? ".zov" : ".razedu";
    QVERIFY(m_root->mkpath(storage));
    m_standIn->setQuiet("/PROJ_NAME", QString(), "P1");
    QVERIFY(startFor(program, appId, device, step));
    bool passes = false;
    QVERIFY(test("sm-clean", &passes));
    QVERIFY(passes);
    // Not waited for: the program stops before it answers.
    QDBusMessage store = QDBusMessage::createMethodCall(m_service, "/MEAS_APPL_OBJ", "com.norv.wyx.MeasApplInterface",
                                                        "executeRemoteCommand");
    store.setArguments({":STOR:WR", "P1", "Mix", QString(), QString()});
    QDBusConnection::sessionBus().asyncCall(store);
    QVERIFY2(StoreKill::waitUntilStopped(m_process), qPrintable("not stopped at " + step));
    const QStringList atStop = labelFiles("Mix");
    m_process.kill();
    QVERIFY(m_process.waitForFinished(10000));

    QVERIFY(startFor(program, appId, QString()));
    QCOMPARE(labelFiles("Mix"), whole ? storedSet("Mix.000001", suffix) : QStringList());
    QVERIFY2(!QFile::exists(m_root->path("/norv/datafs/external/" + appId + "/ResultSet.journal")), qPrintable(atStop.join(' ')));
    QCOMPARE(listed("Mix"), whole ? 1 : 0);
    if (!whole)
        QVERIFY(m_standIn->callsMatching("measResultsStored").filter("Mix").isEmpty());

    QVERIFY(test("sm-b-pit-6", &passes));
    QVERIFY(!passes);
    QCOMPARE(command(":STOR:WR", {"P1", "Mix"}), QString());
    const QString id = whole ? "Mix.000002" : "Mix.000001";
    QVERIFY(waitFor([&] { return QFile::exists(m_root->path(storage + id + suffix)) && !get("/STOR_WR_BUSY").toBool(); }));
    checkOwnFiles(id, appId, suffix);
    QCOMPARE(resultLines(storage + id + suffix).value("/INSP_PASS"), QString("FALSE"));
    QCOMPARE(labelFiles("Mix"), (whole ? storedSet("Mix.000001", suffix) : QStringList()) + storedSet(id, suffix));
    QVERIFY(waitFor([&] { return listed("Mix") == (whole ? 2 : 1); }, 10000));
}

void tst_ScopeStore::restartedProgramStoresItsOwnMap_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("appId");
    QTest::addColumn<QString>("device");
    QTest::addColumn<bool>("killed");
    QTest::newRow("RAZEDU killed") << "MeasScope" << "RAZEDU" << "/dev/ttyACM_RAZEDU_1" << true;
    QTest::newRow("RAZEDU stopped") << "MeasScope" << "RAZEDU" << "/dev/ttyACM_RAZEDU_1" << false;
    QTest::newRow("ZOV killed") << "MeasScopeAlt" << "ZOV" << "/dev/ttyACM_ZOV_3" << true;
}

// A test failing in zone A, the program killed (or stopped) in Test mode and started again, then
// a test failing in zone B stored: its map is that test's, with the pit in zone B.
void tst_ScopeStore::restartedProgramStoresItsOwnMap()
{
    QFETCH(QString, program);
    QFETCH(QString, appId);
    QFETCH(QString, device);
    QFETCH(bool, killed);
    const QString suffix = appId == "ZOV" ? ".zov" : ".razedu";
    QVERIFY(m_root->mkpath(storage));
    m_standIn->setQuiet("/PROJ_NAME", QString(), "P1");
    QVERIFY(startFor(program, appId, device));
    bool passes = true;
    QVERIFY(test("sm-a-pit", &passes));
    QVERIFY(!passes);
    const QByteArray before = m_root->readFile("/var/tmp/" + appId.toLower() + "/FeatureMap.fmap.pgm.gz");
    QVERIFY(!before.isEmpty());
    if (killed)
        m_process.kill();
    else
        m_process.terminate();
    QVERIFY(m_process.waitForFinished(10000));

    QVERIFY(startFor(program, appId, QString()));
    QVERIFY(test("sm-b-pit-6", &passes));
    QVERIFY(!passes);
    QCOMPARE(command(":STOR:WR", {"P1", "StaleMap"}), QString());
    QVERIFY(waitFor([&] { return QFile::exists(m_root->path(storage + "StaleMap.000001" + suffix)) && !get("/STOR_WR_BUSY").toBool(); }));
    QVERIFY(m_root->readFile(storage + "StaleMap.000001.fmap.pgm.gz") != before);
    checkOwnFiles("StaleMap.000001", appId, suffix);
}

// Pictures of a result whose result file never came (a store of an earlier version killed) go at
// start; those beside a result of either program, and those a store of the other program is
// writing (its journal names them), stay. A store under the label then writes its own.
void tst_ScopeStore::strayPicturesGoAtStart()
{
    QVERIFY(m_root->mkpath(storage));
    const QStringList strays = {"Old.000001.hm.jpg", "Old.000001.lm.jpg", "Old.000001.pfr.xml", "Old.000001.fmap.pgm.gz",
                                "Old.000001.fmap.pgm"};
    const QStringList kept = {"Kept.000001.hm.jpg", "Kept.000001.razedu", "Alt.000001.lm.jpg", "Alt.000001.zov",
                              "Busy.000001.hm.jpg", "notes.txt", "Old.000001.thm.jpg"};
    for (const QString &name : strays + kept)
        QVERIFY(m_root->writeFile(storage + name, "stale " + name.toUtf8()));
    QVERIFY(m_root->writeFile("/norv/datafs/external/ZOV/ResultSet.journal", "P1\nBusy.000001.hm.jpg\nBusy.000001.zov\n"));
    m_standIn->setQuiet("/PROJ_NAME", QString(), "P1");
    QVERIFY(startFor("MeasScope", "RAZEDU", "/dev/ttyACM_RAZEDU_1"));
    QStringList left = QDir(m_root->path(storage)).entryList(QDir::Files, QDir::Name);
    QStringList expected = kept;
    expected.sort();
    QCOMPARE(left, expected);

    bool passes = false;
    QVERIFY(test("sm-clean", &passes));
    QCOMPARE(command(":STOR:WR", {"P1", "Old"}), QString());
    QVERIFY(waitFor([&] { return QFile::exists(m_root->path(storage + "Old.000001.razedu")) && !get("/STOR_WR_BUSY").toBool(); }));
    checkOwnFiles("Old.000001", "RAZEDU", ".razedu");
}

// A store with too little room: the storage is full, and the client is told so.
void tst_ScopeStore::storeWithoutRoom()
{
    CommandStubs stubs;
    QVERIFY(stubs.isValid());
    QVERIFY(m_root->mkpath(storage));
    m_standIn->setQuiet("/PROJ_NAME", QString(), "P1");
    QVERIFY(startFor("MeasScope", "RAZEDU", "/dev/ttyACM_RAZEDU_1"));
    bool passes = false;
    QVERIFY(test("sm-clean", &passes));
    stubs.add("df", "Filesystem 1K-blocks Used Available Use% Mounted on\n"
                    "ubi2:data 100000 99900 100 99% /norv/datafs\n");
    QCOMPARE(command(":STOR:WR", {"P1", "Full"}), QString("Parser Error: -254"));
    QVERIFY(get("/STOR_FULL").toBool());
    QVERIFY(!get("/STOR_WR_BUSY").toBool());
    QVERIFY(labelFiles("Full").isEmpty());
    // Room again: stored, and the storage is no longer full.
    stubs.add("df", "Filesystem 1K-blocks Used Available Use% Mounted on\n"
                    "ubi2:data 100000 1000 99000 1% /norv/datafs\n");
    QCOMPARE(command(":STOR:WR", {"P1", "Full"}), QString());
    QVERIFY(!get("/STOR_FULL").toBool());
    QVERIFY(QFile::exists(m_root->path(storage + "Full.000001.razedu")));
}

void tst_ScopeStore::storeIntoAFullFileSystem_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("appId");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("size");
    QTest::newRow("RAZEDU :STOR:WR") << "MeasScope" << "RAZEDU" << "/dev/ttyACM_RAZEDU_1" << ":STOR:WR" << "40k";
    QTest::newRow("RAZEDU :STOR:IMM:REN") << "MeasScope" << "RAZEDU" << "/dev/ttyACM_RAZEDU_1" << ":STOR:IMM:REN" << "40k";
    QTest::newRow("ZOV :STOR:WR") << "MeasScopeAlt" << "ZOV" << "/dev/ttyACM_ZOV_3" << ":STOR:WR" << "40k";
    // Room for the files, not for the reserve (600 KB) on the project's own file system.
    QTest::newRow("RAZEDU :STOR:WR, 400 KB") << "MeasScope" << "RAZEDU" << "/dev/ttyACM_RAZEDU_1" << ":STOR:WR" << "400k";
    QTest::newRow("RAZEDU :STOR:IMM:REN, 400 KB") << "MeasScope" << "RAZEDU" << "/dev/ttyACM_RAZEDU_1" << ":STOR:IMM:REN" << "400k";
    QTest::newRow("ZOV :STOR:WR, 400 KB") << "MeasScopeAlt" << "ZOV" << "/dev/ttyACM_ZOV_3" << ":STOR:WR" << "400k";
}

// The project's folder on a file system of 40 KB, or of 400 KB, below the reserve (the real df,
// no stand-in): a tested capture stored there finds no room. The answer says the storage is full, /STOR_FULL says so, nothing
// of the result is left and the store is free again.
void tst_ScopeStore::storeIntoAFullFileSystem()
{
    QFETCH(QString, program);
    QFETCH(QString, appId);
    QFETCH(QString, device);
    QFETCH(QString, header);
    QFETCH(QString, size);
    QVERIFY(m_root->mkpath(storage));
    const QString folder = m_root->path(storage);
    const SmallFileSystem small(folder, size);
    if (!small.isMounted())
        QSKIP(qPrintable("no small file system over the project's folder: " + small.error()));
    m_standIn->setQuiet("/PROJ_NAME", QString(), "P1");
    QVERIFY(startFor(program, appId, device));
    bool passes = false;
    QVERIFY(test("sm-clean", &passes));
    QCOMPARE(command(header, {"P1", "Full"}), QString("Parser Error: -254"));
    QVERIFY(get("/STOR_FULL").toBool());
    QVERIFY(!get("/STOR_WR_BUSY").toBool());
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    QVERIFY(!QFile::exists(m_root->path("/norv/datafs/external/" + appId + "/ResultSet.journal")));
    QCOMPARE(listed("Full"), 0);
}

void tst_ScopeStore::storeAskedInLiveIsMadeOrTold_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("appId");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("meanwhile");
    QTest::newRow("RAZEDU, another application visible") << "MeasScope" << "RAZEDU" << "/dev/ttyACM_RAZEDU_1" << "visible";
    QTest::newRow("ZOV, another application visible") << "MeasScopeAlt" << "ZOV" << "/dev/ttyACM_ZOV_3" << "visible";
    QTest::newRow("RAZEDU, system process killed") << "MeasScope" << "RAZEDU" << "/dev/ttyACM_RAZEDU_1" << "system killed";
    QTest::newRow("RAZEDU, probe unplugged") << "MeasScope" << "RAZEDU" << "/dev/ttyACM_RAZEDU_1" << "unplugged";
    QTest::newRow("ZOV, module unplugged") << "MeasScopeAlt" << "ZOV" << "/dev/ttyACM_ZOV_3" << "unplugged";
}

// A store asked for in Live is taken on before its capture: it is made when the capture ends,
// also when another application came to the front meanwhile; when it cannot be made, the log
// says so and the store is free again.
void tst_ScopeStore::storeAskedInLiveIsMadeOrTold()
{
    QFETCH(QString, program);
    QFETCH(QString, appId);
    QFETCH(QString, device);
    QFETCH(QString, meanwhile);
    const QString suffix = appId == "ZOV" ? ".zov" : ".razedu";
    QVERIFY(m_root->mkpath(storage));
    m_standIn->setQuiet("/PROJ_NAME", QString(), "P1");
    QVERIFY(startFor(program, appId, device));
    QCOMPARE(get("/MICR_OPER_MODE", "getString").toString(), QString("Live"));
    QCOMPARE(command(":STOR:WR", {"P1", "InLive"}), QString());
    if (meanwhile == "system killed")
        m_standIn->kill();
    else if (meanwhile == "unplugged")
        QVERIFY(QFile::remove(m_root->path(device)));
    else
        m_standIn->call("/APP_ID_VSBL", "setValue", {QString("SYSTEM")});
    QVERIFY(waitFor([&] { return !get("/STOR_WR_BUSY").toBool() && !get("/FRZE_BUSY").toBool(); }));
    const bool made = QFile::exists(m_root->path(storage + "InLive.000001" + suffix));
    if (meanwhile == "visible")
        QVERIFY2(made, qPrintable(logged("InLive").join('\n')));
    if (made)
        QCOMPARE(labelFiles("InLive").size(), 3);
    else
        QVERIFY2(!logged("asked for in Live is not made").isEmpty(), qPrintable(logged("InLive").join('\n')));
}

void tst_ScopeStore::storeNamesTheProfileJudgedWith_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("appId");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("store");
    QTest::newRow("RAZEDU, STOR:WR") << "MeasScope" << "RAZEDU" << "/dev/ttyACM_RAZEDU_1" << ":STOR:WR";
    QTest::newRow("RAZEDU, STOR:IMM:REN") << "MeasScope" << "RAZEDU" << "/dev/ttyACM_RAZEDU_1" << ":STOR:IMM:REN";
    QTest::newRow("ZOV, STOR:WR") << "MeasScopeAlt" << "ZOV" << "/dev/ttyACM_ZOV_3" << ":STOR:WR";
    QTest::newRow("ZOV, STOR:IMM:REN") << "MeasScopeAlt" << "ZOV" << "/dev/ttyACM_ZOV_3" << ":STOR:IMM:REN";
}

// A tested result stored, the profile changed with the result still on show, the result stored
// again: both records are the same (the profile, tip and centring it was judged with, its zones
// and verdict), not the profile chosen since.
void tst_ScopeStore::storeNamesTheProfileJudgedWith()
{
    QFETCH(QString, program);
    QFETCH(QString, appId);
    QFETCH(QString, device);
    QFETCH(QString, store);
    const QString suffix = appId == "ZOV" ? ".zov" : ".razedu";
    const QString other = QStringLiteral("MM PC IEC 61300-3-35");
    QVERIFY(m_root->mkpath(storage));
    QVERIFY(m_root->writeFile(commonProfiles + "iec-mm.pro", iecprofiles::Mm()));
    m_standIn->setQuiet("/PROJ_NAME", QString(), "P1");
    QVERIFY(startFor(program, appId, device));
    const QString judgedWith = get("/INSP_PRF_NAME").toString();
    QVERIFY(judgedWith != other);
    bool passes = true;
    QVERIFY(test("sm-b-pit-6", &passes));
    QVERIFY(!passes);
    auto storeAs = [&](const QString &label) {
        const QString file = storage + label + ".000001" + suffix;
        return command(store, {"P1", label}).isEmpty()
               && waitFor([&] { return QFile::exists(m_root->path(file)) && !get("/STOR_WR_BUSY").toBool(); });
    };
    QVERIFY(storeAs("Before"));
    QVERIFY(get("/INSP_PRF_NAME", "setValue", {other}).toBool());
    QVERIFY(waitFor([&] { return get("/INSP_PRF_NAME").toString() == other; }));
    QCOMPARE(get("/MICR_OPER_MODE", "getString").toString(), QString("Test"));
    QVERIFY(storeAs("After"));

    const QMap<QString, QString> before = resultLines(storage + "Before.000001" + suffix);
    const QMap<QString, QString> after = resultLines(storage + "After.000001" + suffix);
    QCOMPARE(before.value("/INSP_PRF_NAME"), judgedWith);
    QCOMPARE(before.value("/INSP_PASS"), QString("FALSE"));
    QVERIFY2(before.value("/INSP_ZONE_A").contains("OUTER_DIAMETER_UM"), qPrintable(before.value("/INSP_ZONE_A")));
    // The verdict line ends with the time of its store.
    auto withoutTime = [](const QString &key, const QString &value) {
        return key == "/TEST_RSLT" ? value.section(',', 0, -2) : value;
    };
    QStringList changed;
    for (auto it = before.constBegin(); it != before.constEnd(); ++it)
        if (it.key().startsWith('/') && withoutTime(it.key(), after.value(it.key())) != withoutTime(it.key(), it.value()))
            changed << it.key() + ": " + after.value(it.key()) + " is not " + it.value();
    QVERIFY2(changed.isEmpty(), qPrintable(changed.join('\n')));
}

// The profile changed over the bus while the probe judges a test (its answer held half-way):
// every file of the stored result names the profile the verdict was judged with, the pass/fail
// document as the result file, not the profile chosen since.
void tst_ScopeStore::profileChangedDuringTheTest()
{
    QFETCH(QString, program);
    QFETCH(QString, appId);
    QFETCH(QString, device);
    QFETCH(QString, store);
    const QString suffix = appId == "ZOV" ? ".zov" : ".razedu";
    const QString other = QStringLiteral("MM PC IEC 61300-3-35");
    QVERIFY(m_root->mkpath(storage));
    QVERIFY(m_root->writeFile(commonProfiles + "iec-mm.pro", iecprofiles::Mm()));
    m_standIn->setQuiet("/PROJ_NAME", QString(), "P1");
    QVERIFY(startFor(program, appId, device));
    const QString judgedWith = get("/INSP_PRF_NAME").toString();
    QVERIFY(judgedWith != other);
    QVERIFY(m_peer->setFace("sm-b-pit-6"));
    QVERIFY(get("/MICR_OPER_MODE", "setValue", {QString("Test")}).toBool());
    QVERIFY(waitFor([&] { return get("/INSP_BUSY").toBool(); }, 30000));
    // Taken while the probe still judges the face.
    QVERIFY(get("/INSP_PRF_NAME", "setValue", {other}).toBool());
    QVERIFY(get("/INSP_BUSY").toBool());
    QCOMPARE(get("/INSP_PRF_NAME").toString(), other);
    QVERIFY(waitFor([&] { return !get("/INSP_BUSY").toBool() && resultStatus("/INSP_PASS") == 1; }));
    QCOMPARE(result("/INSP_PASS").toList().value(0).toBool(), false);
    QCOMPARE(command(store, {"P1", "Midway"}), QString());
    const QString base = storage + "Midway.000001";
    QVERIFY(waitFor([&] { return QFile::exists(m_root->path(base + suffix)) && !get("/STOR_WR_BUSY").toBool(); }));
    QCOMPARE(resultLines(base + suffix).value("/INSP_PRF_NAME"), judgedWith);
    const QString document = QString::fromUtf8(m_root->readFile(base + ".pfr.xml"));
    const QString name = QRegularExpression("<Profile_Name>([^<]*)</Profile_Name>").match(document).captured(1);
    const QString file = QRegularExpression("<Profile_File>([^<]*)</Profile_File>").match(document).captured(1);
    QCOMPARE(name, judgedWith);
    QVERIFY2(file.startsWith("/norv/datafs/external/RAZEDU/settings/profiles/") && !file.endsWith("iec-mm.pro"), qPrintable(file));
}

void tst_ScopeStore::deleteAllTakesEachResultsPictures_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("appId");
    QTest::addColumn<QString>("device");
    QTest::newRow("RAZEDU") << "MeasScope" << "RAZEDU" << "/dev/ttyACM_RAZEDU_1";
    QTest::newRow("ZOV") << "MeasScopeAlt" << "ZOV" << "/dev/ttyACM_ZOV_3";
}

// The whole project deleted (:STOR:DEL:ALL): each result goes with its pictures, pass/fail
// document and map, as a single deletion takes them; another program's files stay.
void tst_ScopeStore::deleteAllTakesEachResultsPictures()
{
    QFETCH(QString, program);
    QFETCH(QString, appId);
    QFETCH(QString, device);
    const QString suffix = appId == "ZOV" ? ".zov" : ".razedu";
    QVERIFY(m_root->mkpath(storage));
    QVERIFY(m_root->writeFile(storage + "Other.000001.tap", "RESOURCES\n\"Other.000001.tap\"\n"));
    m_standIn->setQuiet("/PROJ_NAME", QString(), "P1");
    QVERIFY(startFor(program, appId, device));
    bool passes = false;
    QVERIFY(test("sm-clean", &passes));
    for (const QString &label : {QStringLiteral("A"), QStringLiteral("B")}) {
        QCOMPARE(command(":STOR:IMM:REN", {"P1", label}), QString());
        QVERIFY(waitFor([&] { return QFile::exists(m_root->path(storage + label + ".000001" + suffix)) && !get("/STOR_WR_BUSY").toBool(); }));
        QCOMPARE(labelFiles(label), storedSet(label + ".000001", suffix));
    }
    QCOMPARE(command(":STOR:DEL:ALL", {"P1"}), QString());
    QCOMPARE(QDir(m_root->path(storage)).entryList(QDir::Files | QDir::Hidden), QStringList{"Other.000001.tap"});
    QCOMPARE(listed("A") + listed("B"), 0);
}

// The live image frozen over the bus (Freeze) is no capture: nothing can be stored (/STOR_AVLB
// false), and a store under a name is refused with an error and writes nothing, by either
// command; back in Live the storage is available again.
void tst_ScopeStore::freezeStoresNothing()
{
    QFETCH(QString, program);
    QFETCH(QString, appId);
    QFETCH(QString, device);
    QVERIFY(m_root->mkpath(storage));
    m_standIn->setQuiet("/PROJ_NAME", QString(), "P1");
    QVERIFY(startFor(program, appId, device));
    QVERIFY(get("/STOR_AVLB").toBool());
    QVERIFY(get("/MICR_OPER_MODE", "setValue", {QString("Freeze")}).toBool());
    QVERIFY(waitFor([&] { return get("/MICR_OPER_MODE", "getString").toString() == "Freeze"; }));
    QVERIFY(waitFor([&] { return !get("/STOR_AVLB").toBool(); }, 10000));
    for (const QString &store : {QStringLiteral(":STOR:WR"), QStringLiteral(":STOR:IMM:REN")}) {
        const QString answer = command(store, {"P1", "Frozen"});
        QVERIFY2(answer.startsWith("Parser Error"), qPrintable(store + ": " + answer));
        QVERIFY(!get("/STOR_WR_BUSY").toBool());
    }
    QCOMPARE(QDir(m_root->path(storage)).entryList(QDir::Files), QStringList());
    QCOMPARE(listed("Frozen"), 0);
    QVERIFY(get("/MICR_OPER_MODE", "setValue", {QString("Live")}).toBool());
    QVERIFY(waitFor([&] { return get("/STOR_AVLB").toBool(); }, 20000));
}

QTEST_GUILESS_MAIN(tst_ScopeStore)
#include "tst_scopestore.moc"
