#include "mpotier1pair.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QTest>
#include <QUrl>

using MpoTest::waitFor;

// The source side's stores, which the receiver at the far end makes: the real MeasCertMultiSrc
// and MeasCertMulti on two simulated MPO instruments. Each store command of the source side is
// answered by what the receiver did with it: the label stored as the user typed it, a store
// that the receiver's held MCU keeps from being written shown busy, and a store the receiver
// never gets (the link silent, the receiver killed) answered as not made.
class tst_MpoTier1PartnerStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup() { receiver.peer.holdBusy(false); }
    void label_storedAsTyped_data();
    void label_storedAsTyped();
    void heldReceiverMcu_storeShownBusyUntilWritten();
    void silentLink_storeAnsweredNotMade();
    void receiverKilledInTheStore_notSaved();

private:
    QString store(const QString &header, const QStringList &params = {}) { return pair.sourceStore(header, params); }
    // The names of the receiver's project folder that start with `prefix`.
    QStringList projectFiles(const QString &prefix) const;
    QString log() const
    {
        return QStringLiteral("--- receiver\n%1\n--- source\n%2")
            .arg(QString::fromLocal8Bit(receiver.log(receiverApp).right(4000)),
                 QString::fromLocal8Bit(source.log(sourceApp).right(4000)));
    }
    bool sourceValue(const char *path) const { return source.value(sourceApp, QString::fromLatin1(path)).toBool(); }

    const QString &receiverApp = MpoTier1Pair::receiverApp;
    const QString &sourceApp = MpoTier1Pair::sourceApp;
    MpoTier1Pair pair;
    MpoUnit &receiver = pair.receiver;
    MpoUnit &source = pair.source;
};

QStringList tst_MpoTier1PartnerStore::projectFiles(const QString &prefix) const
{
    QStringList out;
    for (const QString &name : QDir(receiver.root() + "/norv/datafs/external/storage/Proj1").entryList(QDir::Files))
        if (name.startsWith(prefix))
            out << name;
    return out;
}

void tst_MpoTier1PartnerStore::initTestCase()
{
    QString error = pair.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    error = pair.bothIn("MeasIdle", 60000);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(QDir().mkpath(receiver.root() + "/norv/datafs/external/storage/Proj1"));
    // a reference over the trace cords alone, then a test over the link
    QVERIFY(pair.link->setLengthMetre(0.0));
    QVERIFY2(waitFor([&] { return source.command(sourceApp, ":SENS:ABS:TO:REF").isEmpty(); }, 20000), qPrintable(log()));
    QVERIFY2(waitFor([&] { return !receiver.value(receiverApp, "/SENS_ABS_TO_REF_BUSY").toBool()
                                  && !receiver.value(receiverApp, "/SENS_REF_INVL").toBool(); }, 40000),
             qPrintable(log()));
    error = pair.bothIn("MeasIdle");
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(pair.link->setLengthMetre(MpoTier1Pair::LinkMetre));
    QVERIFY2(pair.requestTest() && waitFor([&] { return pair.testDone(); }, 60000), qPrintable(log()));
    QVERIFY2(waitFor([&] { return sourceValue("/STOR_AVLB"); }, 10000), qPrintable(log()));
}

void tst_MpoTier1PartnerStore::cleanupTestCase()
{
    receiver.peer.holdBusy(false);
    pair.stop();
}

void tst_MpoTier1PartnerStore::label_storedAsTyped_data()
{
    QTest::addColumn<QString>("label");
    QTest::newRow("blank") << "Link A1";
    QTest::newRow("ampersand") << "A&B C1";
    QTest::newRow("percent") << "100% x1";
    QTest::newRow("encoded as typed") << "Link%20A1";
    QTest::newRow("quotes") << "O'Neil \"7\" 1";
    QTest::newRow("non-ASCII") << QString::fromUtf8("Faser Ü 1");
}

// Saved from the source side: the receiver stores the label as typed, in the file name form
// its own save gives it (percent-encoded once), and lists it so.
void tst_MpoTier1PartnerStore::label_storedAsTyped()
{
    QFETCH(QString, label);
    QVERIFY2(waitFor([&] { return !sourceValue("/STOR_WR_BUSY") && sourceValue("/STOR_AVLB"); }, 20000), qPrintable(log()));
    QString answer = store(":STOR:IMM");
    QVERIFY2(answer.isEmpty(), qPrintable(answer + '\n' + log()));
    QVERIFY2(waitFor([&] { return !sourceValue("/STOR_WR_BUSY"); }, 20000), qPrintable(log()));
    answer = store(":STOR:IMM:REN", {"Proj1", label});
    QVERIFY2(answer.isEmpty(), qPrintable(answer + '\n' + log()));
    QVERIFY2(waitFor([&] { return sourceValue("/AUTO_TEST_RSLT_SVD"); }, 10000), qPrintable(log()));

    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(label, QByteArray(), QByteArray("~")));
    const QStringList files = projectFiles(encoded + '.');
    QVERIFY2(files.size() == 1, qPrintable(QDir(receiver.root() + "/norv/datafs/external/storage/Proj1").entryList().join(" | ")));
    const QStringList names = receiver.call(receiverApp, "/STOR_NAMES", "getValues").toStringList();
    QVERIFY2(names.filter(QRegularExpression('^' + QRegularExpression::escape(label) + "\\.\\d+$")).size() == 1,
             qPrintable(names.join(" | ")));
    QFile file(receiver.root() + "/norv/datafs/external/storage/Proj1/" + files.first());
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    QCOMPARE(lines.value(lines.indexOf("LABEL") + 1), label);
}

// The receiver's MCU works on and on, so the set the source side asked for is not written:
// the source side shows its store busy (its save page waits), refuses the rename meanwhile, and
// once the set is written the rename stores it.
void tst_MpoTier1PartnerStore::heldReceiverMcu_storeShownBusyUntilWritten()
{
    QVERIFY2(waitFor([&] { return !sourceValue("/STOR_WR_BUSY") && sourceValue("/STOR_AVLB"); }, 20000), qPrintable(log()));
    receiver.peer.holdBusy(true);
    QCOMPARE(store(":STOR:IMM"), QString());
    QVERIFY2(sourceValue("/STOR_WR_BUSY"), qPrintable(log()));
    QTest::qWait(1500);
    QVERIFY2(sourceValue("/STOR_WR_BUSY") && receiver.value(receiverApp, "/STOR_WR_BUSY").toBool(), qPrintable(log()));
    QVERIFY(!store(":STOR:IMM:REN", {"Proj1", "Held"}).isEmpty());
    QVERIFY(projectFiles("Held.").isEmpty());
    receiver.peer.holdBusy(false);
    QVERIFY2(waitFor([&] { return !sourceValue("/STOR_WR_BUSY"); }, 20000), qPrintable(log()));
    QCOMPARE(store(":STOR:IMM:REN", {"Proj1", "Held"}), QString());
    QCOMPARE(projectFiles("Held.").size(), 1);
    QVERIFY2(waitFor([&] { return sourceValue("/AUTO_TEST_RSLT_SVD"); }, 10000), qPrintable(log()));
}

// Nothing passes the fiber link (the simulated MCUs and the link stopped): a store asked for
// then is not answered as taken; the link back, nothing was stored on its account.
void tst_MpoTier1PartnerStore::silentLink_storeAnsweredNotMade()
{
    QVERIFY2(waitFor([&] { return !sourceValue("/STOR_WR_BUSY") && sourceValue("/STOR_AVLB"); }, 20000), qPrintable(log()));
    const QStringList before = QDir(receiver.root() + "/var/tmp").entryList({"*.t1mfr"}, QDir::Files);
    for (const QString &name : before)
        QVERIFY(QFile::remove(receiver.root() + "/var/tmp/" + name));
    pair.fiber.setTransmitterProbe(FiberLinkRelay::A, [] { return false; });
    pair.fiber.setTransmitterProbe(FiberLinkRelay::B, [] { return false; });
    const QString answer = store(":STOR:IMM");
    MpoLink *joined = pair.link.get();
    pair.fiber.setTransmitterProbe(FiberLinkRelay::A, [joined] { return joined->carriesFiberLink(MpoLink::A); });
    pair.fiber.setTransmitterProbe(FiberLinkRelay::B, [joined] { return joined->carriesFiberLink(MpoLink::B); });
    QVERIFY2(answer.startsWith("Parser Error"), qPrintable(answer + '\n' + log()));
    const QString idle = pair.bothIn("MeasIdle", 120000);
    QVERIFY2(idle.isEmpty(), qPrintable(idle));
    QVERIFY2(waitFor([&] { return sourceValue("/INST_SYNC"); }, 30000), qPrintable(log()));
    QTest::qWait(2000);
    QVERIFY2(QDir(receiver.root() + "/var/tmp").entryList({"*.t1mfr"}, QDir::Files).isEmpty(), qPrintable(log()));
    QVERIFY(!sourceValue("/STOR_WR_BUSY"));
}

// The receiver killed (kill -9) while it holds the store the source side asked for (its MCU
// held): the source side's store is over, its rename refused, nothing stored; after the
// receiver's restart the source side does not report as saved a result it still offers.
void tst_MpoTier1PartnerStore::receiverKilledInTheStore_notSaved()
{
    QVERIFY2(waitFor([&] { return !sourceValue("/STOR_WR_BUSY") && sourceValue("/STOR_AVLB"); }, 20000), qPrintable(log()));
    receiver.peer.holdBusy(true);
    QCOMPARE(store(":STOR:IMM"), QString());
    QVERIFY2(sourceValue("/STOR_WR_BUSY"), qPrintable(log()));
    receiver.killProgram(receiverApp);
    receiver.peer.holdBusy(false);
    QVERIFY2(waitFor([&] { return !sourceValue("/STOR_WR_BUSY"); }, 40000), qPrintable(log()));
    QVERIFY(!store(":STOR:IMM:REN", {"Proj1", "Killed"}).isEmpty());
    QVERIFY(receiver.startProgram("MeasCertMulti", receiverApp));
    const QString idle = pair.bothIn("MeasIdle", 120000);
    QVERIFY2(idle.isEmpty(), qPrintable(idle));
    QVERIFY2(waitFor([&] { return sourceValue("/INST_SYNC"); }, 30000), qPrintable(log()));
    QVERIFY(!store(":STOR:IMM:REN", {"Proj1", "Killed"}).isEmpty());
    QVERIFY(projectFiles("Killed.").isEmpty());
    QVERIFY2(!sourceValue("/AUTO_TEST_RSLT_AVLB") || !sourceValue("/AUTO_TEST_RSLT_SVD"), qPrintable(log()));
}

QTEST_GUILESS_MAIN(tst_MpoTier1PartnerStore)
#include "tst_mpotier1partnerstore.moc"
