#include "guiwindowfixture.h"
#include "losstestactioncontainer.h"
#include "losstestresultcontainer.h"
#include "losstestsetupcontainer.h"
#include "measprocessfixture.h"
#include "xvfbtestmain.h"

#include <QApplication>
#include <QTest>

// The loss test GUI's window on a source with two outputs (single-mode 1310/1550 nm, multimode
// 850/1300 nm) against the real loss meter: the output markers and frames show, the marker of
// the output in use is opaque and the other dimmed, and a tap in a top corner moves the
// measurement to that output. Grabs go to <build>/test-artifacts/guiattenuationdual/.
class tst_GuiAttenuationDual : public QObject, public MeasProcessFixture
{
    Q_OBJECT

public:
    tst_GuiAttenuationDual()
        : MeasProcessFixture("loss")
    {
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void markers_showTheOutputInUse();
    void cornerTap_changesTheOutput_data();
    void cornerTap_changesTheOutput();
    void noQmlWarnings();

private:
    QObject *object(const QString &name) const { return m_window.object(name); }
    double markerOpacity(int output) const
    {
        return object(QStringLiteral("outputMarker%1").arg(output))->property("opacity").toDouble();
    }

    GuiWindowFixture<LossTestActionContainer, LossTestSetupContainer, LossTestResultContainer> m_window;
};

void tst_GuiAttenuationDual::initTestCase()
{
    QVERIFY(prepareInstrument("41, 4820"));
    stubs.add("df", "Filesystem 1K-blocks Used Available Use% Mounted on\nubi2:data 100000 1000 99000 1% /norv/datafs\n");
    MeasProcessTest::seedDualOutputSource();
    MeasProcessTest::seedMeterCalibration();
    QVERIFY(startSystem("4820/0815"));
    standIn.setQuiet("/APP_ID_VSBL", "", "LOSS");
    QVERIFY(startProgram("MeasAttenuation"));
    QVERIFY(m_window.open(QStringLiteral("LOSS"), QStringLiteral("LossTestMainWindow"), QStringLiteral("guiattenuationdual")));
    QTRY_VERIFY_WITH_TIMEOUT(m_window.shown("lossTestMeasurementView"), 5000);
}

void tst_GuiAttenuationDual::cleanupTestCase()
{
    m_window.close();
    MeasProcessTest::stopProgram(process);
}

void tst_GuiAttenuationDual::markers_showTheOutputInUse()
{
    QCOMPARE(m_window.setup->property("outputNumber").toInt(), 2);
    for (const char *name : {"outputMarker1", "outputMarker2", "output1Frame", "output2Frame"})
        QVERIFY2(m_window.shown(name), name);
    QCOMPARE(markerOpacity(1), 1.0);
    QCOMPARE(markerOpacity(2), 0.4);
    // four lasers: two by two, the left column on output 1
    for (int n = 1; n <= 4; ++n)
        QVERIFY(m_window.shown(QStringLiteral("laserLabel%1").arg(n)));
    const QString faults = m_window.grab("01-dual-output-1");
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
}

void tst_GuiAttenuationDual::cornerTap_changesTheOutput_data()
{
    QTest::addColumn<QString>("zone");
    QTest::addColumn<int>("output");
    QTest::addColumn<QVariantList>("selection");
    QTest::newRow("top right: output 2") << "output2Zone" << 2 << QVariantList{false, false, true, false};
    QTest::newRow("top right again: stays") << "output2Zone" << 2 << QVariantList{false, false, true, false};
    QTest::newRow("top left: output 1") << "output1Zone" << 1 << QVariantList{true, false, false, false};
}

void tst_GuiAttenuationDual::cornerTap_changesTheOutput()
{
    QFETCH(QString, zone);
    QFETCH(int, output);
    QFETCH(QVariantList, selection);
    QVERIFY(m_window.tap(zone));
    QTRY_COMPARE_WITH_TIMEOUT(get("/SOUR_ENAB_OUTP", "getValue").toInt(), output, 5000);
    QCOMPARE(list("/SOUR_ENAB_WLEN"), selection);
    QTRY_COMPARE(markerOpacity(output), 1.0);
    QCOMPARE(markerOpacity(3 - output), 0.4);
    QTRY_COMPARE(object(QStringLiteral("laserLabel%1").arg(output == 1 ? 1 : 3))->property("checked").toBool(), true);
    const QString faults = m_window.grab(QStringLiteral("02-dual-output-%1").arg(output));
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
}

void tst_GuiAttenuationDual::noQmlWarnings()
{
    const QStringList warnings = m_window.qmlWarnings();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
}

INSTR_XVFB_TEST_MAIN(tst_GuiAttenuationDual, QApplication)

#include "tst_guiattenuationdual.moc"
