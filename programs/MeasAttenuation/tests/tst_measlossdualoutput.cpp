#include "measprocessfixture.h"
#include "remotecommandinterface.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QProcess>
#include <QTest>

// The loss meter on a source with a single-mode and a multimode output (two outputs, four
// wavelengths): the enabled output follows the selection, and :CHG:ENAB:OUTP moves the selection
// to the other output's wavelengths.
class tst_MeasLossDualOutput : public QObject, public MeasProcessFixture
{
    Q_OBJECT

public:
    tst_MeasLossDualOutput()
        : MeasProcessFixture("loss")
    {
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void group_builtForTwoOutputs();
    void changeOutput_movesTheSelection();
    void selection_ofTheOtherOutput_isAlone();

private:
    RemoteCommandInterface *remote = nullptr;
};

void tst_MeasLossDualOutput::initTestCase()
{
    QVERIFY(prepareInstrument("4820"));
    MeasProcessTest::seedDualOutputSource();
    QVERIFY(startSystem("4820/1"));
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    QVERIFY(startProgram("MeasAttenuation"));
    remote = new RemoteCommandInterface("com.norv.wyx.app.loss", "/MEAS_APPL_OBJ", QDBusConnection::sessionBus());
}

void tst_MeasLossDualOutput::cleanupTestCase()
{
    delete remote;
    MeasProcessTest::stopProgram(process);
}

void tst_MeasLossDualOutput::group_builtForTwoOutputs()
{
    QCOMPARE(list("/SOUR_OUTP_WLEN"), (QVariantList{1, 1, 2, 2}));
    QCOMPARE(get("/SOUR_ENAB_OUTP", "getValue").toInt(), 1);
    QCOMPARE(get("/SOUR_ENAB_OUTP", "getMaxValue").toInt(), 2);
    QCOMPARE(list("/SOUR_ENAB_WLEN"), (QVariantList{true, false, false, false}));
    QCOMPARE(get("/SOUR_ENAB_WLEN_NUMB", "getValue").toInt(), 1);
    QCOMPARE(list("/SOUR_ENAB_AVLB_WLEN"), (QVariantList{true, true, false, false}));
    QCOMPARE(get("/SOUR_NAME_OUTP1", "getValue").toString(), QString("SM"));
    QCOMPARE(get("/SOUR_NAME_OUTP2", "getValue").toString(), QString("MM"));
}

void tst_MeasLossDualOutput::changeOutput_movesTheSelection()
{
    bool ok = false;
    QCOMPARE(remote->executeCommand(":CHG:ENAB:OUTP", {"2"}, &ok), QString());
    QVERIFY(ok);
    QVERIFY(waitFor([this] { return get("/SOUR_ENAB_OUTP", "getValue").toInt() == 2; }));
    QCOMPARE(list("/SOUR_ENAB_WLEN"), (QVariantList{false, false, true, false}));
    QCOMPARE(list("/SOUR_ENAB_AVLB_WLEN"), (QVariantList{false, false, true, true}));
    QVERIFY(waitFor([this] { return optics.selected() == QVector<bool>({false, false, true, false}); }));
    QCOMPARE(remote->executeCommand(":CHG:ENAB:OUTP", {"2"}, &ok), QString()); // already there
    QVERIFY(ok);
    remote->executeCommand(":CHG:ENAB:OUTP", {"3"}, &ok);
    QVERIFY(!ok);
    QCOMPARE(get("/SOUR_ENAB_OUTP", "getValue").toInt(), 2);
}

void tst_MeasLossDualOutput::selection_ofTheOtherOutput_isAlone()
{
    QVERIFY(get("/SOUR_ENAB_WLEN", "setValue", {QVariant::fromValue(QDBusVariant(true)), 3, 3}).toBool());
    QCOMPARE(list("/SOUR_ENAB_WLEN"), (QVariantList{false, false, true, true}));
    QCOMPARE(get("/SOUR_ENAB_WLEN_NUMB", "getValue").toInt(), 2);
    // wavelength 1 leaves on the other output: it is selected alone and the output follows
    QVERIFY(get("/SOUR_ENAB_WLEN", "setValue", {QVariant::fromValue(QDBusVariant(true)), 0, 0}).toBool());
    QCOMPARE(list("/SOUR_ENAB_WLEN"), (QVariantList{true, false, false, false}));
    QCOMPARE(get("/SOUR_ENAB_OUTP", "getValue").toInt(), 1);
    QCOMPARE(list("/SOUR_ENAB_AVLB_WLEN"), (QVariantList{true, true, false, false}));
}

QTEST_GUILESS_MAIN(tst_MeasLossDualOutput)
#include "tst_measlossdualoutput.moc"
