#include "messagecapture.h"
#include "meterhandover.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

// The start-up claim of the meter head and its bounded wait for the previous holder, on a holder
// name kept in the test as the driver keeps it.
class tst_MeterHandOver : public QObject
{
    Q_OBJECT

private slots:
    void claim_data();
    void claim();
};

void tst_MeterHandOver::claim_data()
{
    QTest::addColumn<QString>("holder");
    QTest::addColumn<int>("letsGoAfterMs"); // -1: never
    QTest::addColumn<bool>("atOnce");
    QTest::addColumn<bool>("timedOut");
    QTest::newRow("free") << QString() << -1 << true << false;
    QTest::newRow("own name") << "pon" << -1 << true << false;
    QTest::newRow("lets go in time") << "poncust" << 50 << false << false;
    QTest::newRow("never lets go") << "poncust" << -1 << false << true;
}

void tst_MeterHandOver::claim()
{
    QFETCH(QString, holder);
    QFETCH(int, letsGoAfterMs);
    QFETCH(bool, atOnce);
    QFETCH(bool, timedOut);
    QString name = holder;
    MeterHandOver handOver(QStringLiteral("PON"), [&name]() { return name; },
                           [&name](const QString &value) { name = value; });
    handOver.setLimits(2, 400);
    handOver.setLogPrefix(QStringLiteral("Meter"));
    QSignalSpy acquired(&handOver, &MeterHandOver::acquired);
    if (letsGoAfterMs >= 0)
        QTimer::singleShot(letsGoAfterMs, [&name]() { name.clear(); });
    MessageCapture capture;
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(handOver.claimAtStart(), atOnce);
    if (!atOnce) {
        QVERIFY(handOver.isWaiting());
        QCOMPARE(name, holder); // nothing written over the other meter's name while it waits
        QVERIFY(acquired.wait(10000));
        QCOMPARE(clock.elapsed() >= 400, timedOut);
    }
    QCOMPARE(name, QStringLiteral("pon"));
    QVERIFY(handOver.holdsHead());
    QVERIFY(!handOver.isWaiting());
    QCOMPARE(acquired.count(), atOnce ? 0 : 1);
    QCOMPARE(capture.contains(QStringLiteral("(ERR) Meter: holder \"poncust\" has not let go of the head within 400 ms; "
                                             "taking it over")),
             timedOut);
}

QTEST_GUILESS_MAIN(tst_MeterHandOver)
#include "tst_meterhandover.moc"
