#include "classicguitest.h"
#include "commandstubs.h"
#include "dbusconnector.h"
#include "guimain.h"
#include "guitestitems.h"
#include "headmetertest.h"
#include "headmeterwindow.h"
#include "kerneldrvsimcontrol.h"
#include "messagecapture.h"
#include "standinclient.h"
#include "wyxdeclarativeview.h"
#include "xgrozidiveactioncontainer.h"
#include "xgrozidiveresultcontainer.h"
#include "xgrozidivesetupcontainer.h"
#include "xvfbtestmain.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QTest>

// The XGS-PON meter's window (GuiXgsMeter) against the real MeasXgsMeter on the simulated
// five-channel head: the slots of the default selection show the levels the process measures,
// the slot it does not measure shows none, and a built-in selection chosen in the window switches
// the head's channels. Grabs go to <build>/test-artifacts/guixgsmeterwindow/.
class tst_GuiXgsMeterWindow : public QObject,
                              private ClassicGuiTestState<XGROZIdiveActionContainer, XGROZIdiveSetupContainer, XGROZIdiveResultContainer>
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void measurementView_showsMeasuredSlots();
    void selection_switchesTheHead();

private:
    QVariant call(const QString &path, const QString &method, const QVariantList &args = {})
    {
        return GuiTest::callMeasApp(QStringLiteral("com.norv.wyx.app.xgpon"), path, method, args);
    }
    QString text(const QString &cell, const char *property = "text") const
    {
        QObject *found = GuiTest::findObject(m_main->view()->rootObject(), cell);
        return found ? found->property(property).toString() : QStringLiteral("<missing>");
    }
    void grab(const QString &name) { QVERIFY(HeadMeterWindow::grab(*this, name)); }

    CommandStubs m_stubs;
    KernelDriverSimulatorProcess m_sim;
    StandInClient m_standIn;
    QProcess m_meas;
};

namespace {
const double levels[] = {0, -12.5, -20.25, -15.0, -18.0, -9.75};
}

void tst_GuiXgsMeterWindow::initTestCase()
{
    QVERIFY(m_root.mkpath(QStringLiteral("/var/log")));
    QVERIFY(m_root.mkpath(QStringLiteral("/var/tmp")));
    QVERIFY(m_root.mkpath(QStringLiteral("/norv/datafs/external/storage/P1")));
    QCOMPARE(QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral(XGPONHEAD_SCRIPT), QStringLiteral("--root"),
                                                                    m_root.root(), QStringLiteral("--app"), QStringLiteral("xgpon")}),
             0);
    m_stubs.add(QStringLiteral("df"), QByteArray("Filesystem 1K-blocks Used Available Use% Mounted on\n"
                                                 "ubi2:data 100000 1000 99000 1% /norv/datafs\n"));
    m_stubs.add(QStringLiteral("sync"));
    QVERIFY(m_sim.start());
    QVERIFY(m_standIn.start());
    m_standIn.setQuiet(QStringLiteral("/PROJ_NAME"), QString(), QStringLiteral("P1"));
    m_standIn.call(QStringLiteral("/APP_ID_VSBL"), QStringLiteral("setValue"), {QStringLiteral("XGPON")});
    // Levels far apart, so that the upstream pair is not summed.
    for (int n = 1; n <= 5; ++n)
        QCOMPARE(HeadMeterTest::control(QStringLiteral("set power %1 %2").arg(n).arg(levels[n])), QStringLiteral("OK"));
    QCOMPARE(HeadMeterTest::control(QStringLiteral("set power 4 -50")), QStringLiteral("OK"));

    m_meas.setProcessChannelMode(QProcess::MergedChannels);
    m_meas.setStandardOutputFile(m_root.path(QStringLiteral("/var/log/MeasXgsMeter.log")));
    QVERIFY(MeasProcessTest::startProgram(m_meas, QStringLiteral("MeasXgsMeter")));
    QVERIFY(MeasProcessTest::waitUntilRunning(QStringLiteral("com.norv.wyx.app.xgpon")));
    QVERIFY(call(QStringLiteral("/UPST_FILT_CORR_ENAB"), QStringLiteral("setValue"), {false}).toBool());

    QVERIFY(HeadMeterWindow::open(*this, XGROZIdiveSetupContainer::applicationId(), QStringLiteral("XGROZidiveMainWindow"),
                                  QStringLiteral("xgponMeasurementView"), QStringLiteral("guixgsmeterwindow")));
}

void tst_GuiXgsMeterWindow::cleanupTestCase()
{
    HeadMeterWindow::close(*this, m_meas);
}

void tst_GuiXgsMeterWindow::measurementView_showsMeasuredSlots()
{
    // "XGPON + PON": slots 1, 2, 4, 5 in dBm as the process measures them; slot 3 none.
    for (int n : {1, 2, 5}) {
        const QString path = QStringLiteral("/POW_WLEN%1").arg(n);
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(call(path, QStringLiteral("getValue")).toDouble() - levels[n]) < 0.05, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(text(QStringLiteral("powerCell%1").arg(n)),
                                  QString::asprintf("%+06.2f", call(path, QStringLiteral("getValue")).toDouble()), 10000);
    }
    QCOMPARE(text(QStringLiteral("powerCell3")), QStringLiteral("--"));
    QCOMPARE(text(QStringLiteral("wavelengthCell4"), "wavelengthText"), QStringLiteral("1270 nm"));
    QCOMPARE(text(QStringLiteral("wavelengthCell5"), "wavelengthText"), QStringLiteral("1577 nm"));
    grab(QStringLiteral("01-measurement"));
}

void tst_GuiXgsMeterWindow::selection_switchesTheHead()
{
    m_setup->setWlenSelectionName(QStringLiteral("PON + Video"));
    QTRY_VERIFY_WITH_TIMEOUT(HeadMeterTest::control(QStringLiteral("state")).contains(QLatin1String(" enable=11100 ")), 10000);
    const QString path = QStringLiteral("/POW_WLEN3");
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(call(path, QStringLiteral("getValue")).toDouble() - levels[3]) < 0.05, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(text(QStringLiteral("powerCell3")),
                              QString::asprintf("%+06.2f", call(path, QStringLiteral("getValue")).toDouble()), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(text(QStringLiteral("powerCell5")), QStringLiteral("--"), 10000);
    grab(QStringLiteral("02-pon-video"));
    m_setup->setWlenSelectionName(QStringLiteral("XGPON + PON"));
}

// On an Xvfb display of the panel's size, where the window can be grabbed.
INSTR_XVFB_TEST_MAIN(tst_GuiXgsMeterWindow, QGuiApplication)

#include "tst_guixgsmeterwindow.moc"
