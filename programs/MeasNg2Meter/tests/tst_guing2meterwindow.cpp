#include "classicguitest.h"
#include "commandstubs.h"
#include "dbusconnector.h"
#include "guimain.h"
#include "guitestitems.h"
#include "headmetertest.h"
#include "headmeterwindow.h"
#include "kerneldrvsimcontrol.h"
#include "messagecapture.h"
#include "poncustomerresultcontainer.h"
#include "poncustomersetupcontainer.h"
#include "rozidiveactioncontainer.h"
#include "standinclient.h"
#include "textlayoutcheck.h"
#include "wyxdeclarativeview.h"
#include "xvfbtestmain.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QTest>

namespace {
const double levels[] = {0, -17.5, -21.25, -12.0, -23.5, -8.75};
}

// The NG-PON2 meter's window (GuiNg2Meter) against the real MeasNg2Meter on the simulated
// five-channel head: the three logical wavelengths of the view show the channels the PON type
// selects, through the process's logical-wavelength proxies. Grabs go to
// <build>/test-artifacts/guing2meterwindow/.
class tst_GuiNg2MeterWindow : public QObject,
                              private ClassicGuiTestState<ROZIdiveActionContainer, PONCustomerSetupContainer, PONCustomerResultContainer>
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void measurementView_followsPonType_data();
    void measurementView_followsPonType();

private:
    QVariant call(const QString &path, const QString &method, const QVariantList &args = {})
    {
        return GuiTest::callMeasApp(QStringLiteral("com.norv.wyx.app.ngpon2"), path, method, args);
    }
    QObject *object(const QString &name) const { return GuiTest::findObject(m_main->view()->rootObject(), name); }
    QString powerText(int n) const
    {
        QObject *cell = object(QStringLiteral("powerCell%1").arg(n));
        QObject *text = cell ? GuiTest::findObject(cell, QStringLiteral("powerText")) : nullptr;
        return text ? text->property("text").toString() : QString();
    }

    CommandStubs m_stubs;
    KernelDriverSimulatorProcess m_sim;
    StandInClient m_standIn;
    QProcess m_meas;
};

void tst_GuiNg2MeterWindow::initTestCase()
{
    QVERIFY(m_root.mkpath(QStringLiteral("/var/log")));
    QVERIFY(m_root.mkpath(QStringLiteral("/var/tmp")));
    QVERIFY(m_root.mkpath(QStringLiteral("/norv/datafs/external/storage/P1")));
    QCOMPARE(QProcess::execute(QStringLiteral("/usr/bin/python3"),
                               {QStringLiteral(XGPONHEAD_SCRIPT), QStringLiteral("--root"), m_root.root()}),
             0);
    m_stubs.add(QStringLiteral("df"), QByteArray("Filesystem 1K-blocks Used Available Use% Mounted on\n"
                                                 "ubi2:data 100000 1000 99000 1% /norv/datafs\n"));
    m_stubs.add(QStringLiteral("sync"));
    QVERIFY(m_sim.start());
    QVERIFY(m_standIn.start());
    m_standIn.setQuiet(QStringLiteral("/PROJ_NAME"), QString(), QStringLiteral("P1"));
    m_standIn.call(QStringLiteral("/APP_ID_VSBL"), QStringLiteral("setValue"), {QStringLiteral("NGPON2")});
    // A level of its own on each channel.
    for (int n = 1; n <= 5; ++n)
        QCOMPARE(HeadMeterTest::control(QStringLiteral("set power %1 %2").arg(n).arg(levels[n])), QStringLiteral("OK"));

    m_meas.setProcessChannelMode(QProcess::MergedChannels);
    m_meas.setStandardOutputFile(m_root.path(QStringLiteral("/var/log/MeasNg2Meter.log")));
    QVERIFY(MeasProcessTest::startProgram(m_meas, QStringLiteral("MeasNg2Meter")));
    QVERIFY(MeasProcessTest::waitUntilRunning(QStringLiteral("com.norv.wyx.app.ngpon2")));

    QVERIFY(HeadMeterWindow::open(*this, QStringLiteral("NGPON2"), QStringLiteral("ROZIdiveMainWindow"),
                                  QStringLiteral("ponMeasurementView"), QStringLiteral("guing2meterwindow")));
}

void tst_GuiNg2MeterWindow::cleanupTestCase()
{
    HeadMeterWindow::close(*this, m_meas);
}

void tst_GuiNg2MeterWindow::measurementView_followsPonType_data()
{
    QTest::addColumn<int>("ponType");
    QTest::addColumn<QList<int>>("channels"); // of logical wavelengths 1..3
    QTest::newRow("B-PON") << 0 << QList<int>{1, 2, 5};
    QTest::newRow("NG-PON2") << 2 << QList<int>{4, 3, 5};
}

// In absolute dBm the view shows each logical wavelength as the process measures its channel.
void tst_GuiNg2MeterWindow::measurementView_followsPonType()
{
    QFETCH(int, ponType);
    QFETCH(QList<int>, channels);
    QVERIFY(call(QStringLiteral("/THRS_PON_TYPE"), QStringLiteral("setValue"), {ponType}).toBool());
    QVERIFY(call(QStringLiteral("/SENS_MEAS_MODE"), QStringLiteral("setValue"), {0}).toBool());
    for (int k = 1; k <= 3; ++k) {
        const QString physical = QStringLiteral("/POW_DBM_WLEN%1").arg(channels[k - 1]);
        const int channel = channels[k - 1];
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(call(physical, QStringLiteral("getValue")).toDouble() - levels[channel]) < 0.05, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(powerText(k), QString::asprintf("%+06.2f", call(physical, QStringLiteral("getValue")).toDouble()),
                                  10000);
    }
    QVERIFY(HeadMeterWindow::grab(*this, QStringLiteral("measurement-") + QString::fromLatin1(QTest::currentDataTag())));
    // the location lines ("ONT -> US") and the descriptors ("PON Type: NG-PON2") fit their cells
    QStringList faults = TextLayoutCheck::screenFaults(m_main->view()->contentItem(), m_main->view()->grabWindow(), {QStringLiteral("cell_fiberID")},
                                                           TextLayoutCheck::frameworkLabels(), true);
    // a descriptor cell does not clip: its text must end inside it, not under the next cell
    for (QQuickItem *value : m_main->view()->contentItem()->findChildren<QQuickItem *>(QStringLiteral("descriptorValue"))) {
        QQuickItem *cell = value->parentItem() ? value->parentItem()->parentItem() : nullptr;
        if (!cell || !value->isVisible() || value->property("text").toString().isEmpty())
            continue;
        const QRectF box = cell->mapRectToScene(QRectF(0, 0, cell->width(), cell->height()));
        if (TextLayoutCheck::inkRect(value).right() > box.right())
            faults << QStringLiteral("\"%1\" runs out of its descriptor cell").arg(value->property("text").toString());
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// On an Xvfb display of the panel's size, where the window can be grabbed.
INSTR_XVFB_TEST_MAIN(tst_GuiNg2MeterWindow, QGuiApplication)

#include "tst_guing2meterwindow.moc"
