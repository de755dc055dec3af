#include "mpotier1pair.h"
#include "storekill.h"

#include <QFile>
#include <QTest>

using MpoTest::waitFor;

// The MPO Tier 1 receiver killed in the middle of the immediate store of a test's result file,
// which the source side asks for: after the receiver's next start the result is whole or
// absent, and nothing half-written is left in the immediate area.
class tst_MpoTier1StoreKill : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void killedImmediateStore_wholeOrAbsent_data();
    void killedImmediateStore_wholeOrAbsent();

private:
    // The receiver killed and started again (with INSTR_STORE_STOP_AT=<stopAt> unless that is
    // empty), the pair synchronised and idle again. Empty, or what failed.
    QString restartReceiver(const QString &stopAt)
    {
        if (!stopAt.isEmpty())
            qputenv("INSTR_STORE_STOP_AT", stopAt.toUtf8());
        const QString failure = pair.killAndResync(receiver, [] { return true; });
        qunsetenv("INSTR_STORE_STOP_AT");
        return failure;
    }
    // A reference over the trace cords alone, then a test over the link, both asked for by the
    // source side and done on both sides.
    bool referenceAndTest()
    {
        if (!pair.link->setLengthMetre(0.0) || !source.command(sourceApp, ":SENS:ABS:TO:REF").isEmpty()
            || !waitFor([&] { return receiver.value(receiverApp, "/SENS_ABS_TO_REF_BUSY").toBool(); })
            || !waitFor([&] { return !receiver.value(receiverApp, "/SENS_ABS_TO_REF_BUSY").toBool(); }, 30000)
            || !pair.bothIn("MeasIdle").isEmpty() || !pair.link->setLengthMetre(MpoTier1Pair::LinkMetre))
            return false;
        return pair.requestTest() && waitFor([&] { return pair.testDone(); }, 60000);
    }
    QString immediate() const { return receiver.root() + "/var/tmp"; }
    QString label() const { return receiverApp + "_imm"; }
    QString log() const { return QString::fromLocal8Bit(receiver.log(receiverApp).right(4000)); }

    const QString &receiverApp = MpoTier1Pair::receiverApp;
    const QString &sourceApp = MpoTier1Pair::sourceApp;
    const QString suffix = QStringLiteral(".t1mfr");
    MpoTier1Pair pair;
    MpoUnit &receiver = pair.receiver;
    MpoUnit &source = pair.source;
};

void tst_MpoTier1StoreKill::initTestCase()
{
    const QString error = pair.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QString idle = pair.bothIn("MeasIdle", 60000);
    QVERIFY2(idle.isEmpty(), qPrintable(idle));
}

void tst_MpoTier1StoreKill::cleanupTestCase()
{
    pair.stop();
}

void tst_MpoTier1StoreKill::killedImmediateStore_wholeOrAbsent_data()
{
    QTest::addColumn<QString>("step"); // where the receiver is stopped and killed
    QTest::addColumn<bool>("whole");   // the result there after the restart (else absent)
    QTest::newRow("header written") << "result header" << false;
    QTest::newRow("file written") << "set file 1" << true;
}

void tst_MpoTier1StoreKill::killedImmediateStore_wholeOrAbsent()
{
    QFETCH(QString, step);
    QFETCH(bool, whole);
    for (const QString &name : StoreKill::labelFiles(immediate(), label()))
        QVERIFY(QFile::remove(immediate() + '/' + name));
    QString failure = restartReceiver(step);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY2(referenceAndTest(), qPrintable(log()));
    QVERIFY2(waitFor([&] { return pair.sourceStore(":STOR:IMM").isEmpty(); }, 20000), qPrintable(log()));
    QVERIFY2(StoreKill::waitUntilStopped(*receiver.program(receiverApp), 30000), qPrintable(log()));
    const QStringList atStop = StoreKill::labelFiles(immediate(), label());
    // Stopped in the middle of the file: what is being written has no result's name yet.
    if (step == "result header")
        QVERIFY2(StoreKill::resultNames(atStop, label(), suffix).isEmpty(), qPrintable(atStop.join(' ')));
    failure = restartReceiver(QString());
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    const QStringList names = StoreKill::labelFiles(immediate(), label());
    QVERIFY2(StoreKill::strayName(names, label(), suffix).isEmpty(), qPrintable(names.join(' ')));
    QCOMPARE(names.size(), whole ? 1 : 0);
    // A whole result is renamed into the project as any other; none, nothing is.
    const QString target = "Killed" + QString(QTest::currentDataTag()).remove(' ');
    QCOMPARE(receiver.command(receiverApp, ":STOR:IMM:REN", {"Proj1", target}).isEmpty(), whole);
    const QStringList renamed = StoreKill::labelFiles(receiver.root() + "/norv/datafs/external/storage/Proj1", target);
    QCOMPARE(renamed.size(), whole ? 1 : 0);
    QCOMPARE(StoreKill::resultNames(renamed, target, suffix).size(), renamed.size());
}

QTEST_GUILESS_MAIN(tst_MpoTier1StoreKill)
#include "tst_mpotier1storekill.moc"
