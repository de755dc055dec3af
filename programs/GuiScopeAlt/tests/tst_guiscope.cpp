// The microscope GUI against the real MeasScope (and MeasScopeAlt) on the probe emulator and the
// system stand-in: the live view shows the emulator's end face through the shared segment, a
// capture in Test mode brings the tested view with the verdict of the standard's table for a
// scripted pit and scratch and the overlay rings and defects where the emulator drew them, a result stored
// through the fiber-id dialog is listed, viewed with its overlay, reported and deleted. Every view
// is grabbed to <build>/test-artifacts/guiscope/.
#include "classicguitest.h"
#include "dbusconnector.h"
#include "guimain.h"
#include "guitestitems.h"
#include "liveimagesegment.h"
#include "measprocessfixture.h"
#include "messagecapture.h"
#include "microscopeactioncontainer.h"
#include "microscoperesultcontainer.h"
#include "microscopesetupcontainer.h"
#include "overlayintegrator.h"
#include "pfrxmlreader.h"
#include "probepeer.h"
#include "razeduimageprovider.h"
#include "standinclient.h"
#include "smallfilesystem.h"
#include "storekill.h"
#include "storageelement.h"
#include "tempinstrumentroot.h"
#include "testtempfolder.h"
#include "textlayoutcheck.h"
#include "tests/endfacefixtures.h"
#include "tests/iecprofiles.h"
#include "wyxdeclarativeview.h"
#include "xvfbtestmain.h"

#include <QDBusVariant>
#include <QQmlContext>
#include <QElapsedTimer>
#include <QDir>
#include <cmath>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMap>
#include <QProcess>
#include <QScopeGuard>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBoundaryFinder>
#include <QThread>
#include <QTest>

#include <functional>
#include <memory>
#include <thread>

#include <signal.h>

namespace {
const QString profiles = QStringLiteral("/norv/datafs/external/RAZEDU/settings/profiles/");
const QString project = QStringLiteral("default");
const QString storage = QStringLiteral("/norv/datafs/external/storage/default/");

// The end face's fiber stands out from the ferrule around it: the pixels that differ from the
// ferrule's (taken at the right edge) lie around the given centre.
bool discNear(const QImage &shot, const QRect &area, QPointF centre)
{
    const int ferrule = qGray(shot.pixel(area.right() - 4, area.center().y()));
    QPointF sum;
    int count = 0;
    // The left part holds the focus bar and the magnification hint.
    for (int y = area.top() + 60; y < area.bottom() - 20; ++y)
        for (int x = area.left() + 50; x < area.right() - 20; ++x)
            if (qAbs(qGray(shot.pixel(x, y)) - ferrule) > 20)
                sum += QPointF(x, y), ++count;
    if (count < 50)
        return false;
    const QPointF found = sum / count;
    qDebug() << "fiber at" << found << "of" << count << "pixels, centre" << centre;
    return std::hypot(found.x() - centre.x(), found.y() - centre.y()) < 12;
}

// The colour of a feature's pixels in the overlay: failing red, passing chip or scratch yellow,
// passing dirt blue.
QColor featureColour(const FEATURE &feature)
{
    if (!feature.passes)
        return QColor(255, 0, 0);
    return feature.kind == 2 || (feature.kind == 1 && feature.isChip) ? QColor(255, 255, 0) : QColor(0, 0, 255);
}

// The feature-map codes of 2 and more (feature labels) with their pixel counts.
QMap<int, int> mapLabels(const QByteArray &map)
{
    QMap<int, int> labels;
    const auto *bytes = reinterpret_cast<const uchar *>(map.constData());
    for (int k = 0; k + 1 < map.size(); k += 2) {
        const int code = bytes[k] | bytes[k + 1] << 8;
        if (code >= 2)
            ++labels[code];
    }
    return labels;
}

const QByteArray scriptedDefects = "disc:0:-40:7;scratch:-30:20:40:2:60:-50";

// Where the emulator drew a point of its scripted defects (micrometres from the fiber centre, y
// upward) in the low-magnification still (1.48 um a pixel).
QPointF inLowStill(double xUM, double yUM)
{
    const endfacefixtures::Face face = endfacefixtures::SmFace("scripted");
    return QPointF(face.cx + xUM / 1.48, face.cy - yUM / 1.48);
}

// A pixel of about the colour (an antialiased line of one pixel half covers its pixels) within
// two pixels of the point.
bool colourNear(const QImage &image, QPointF point, QColor colour)
{
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const QColor c = image.pixelColor(point.toPoint() + QPoint(dx, dy));
            if (qMax(qAbs(c.red() - colour.red()), qMax(qAbs(c.green() - colour.green()), qAbs(c.blue() - colour.blue()))) <= 110)
                return true;
        }
    return false;
}

bool reddish(QColor c)
{
    return c.red() > 150 && c.green() < 100 && c.blue() < 100;
}

} // namespace

class tst_GuiScope : public QObject, private ClassicGuiTestState<MicroScopeActionContainer, MicroScopeSetupContainer, MicroScopeResultContainer>
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void storedValues_data();
    void storedValues();
    void evalTypeParameters_data();
    void evalTypeParameters();

    void liveView_showsTheEndFace();
    void setupContainer_followsTheProcess();
    void liveView_menusAndKeys();
    void capture_testedViewWithVerdictAndOverlay();
    void store_throughFiberIdDialog();
    void store_underATypedUsedLabel();
    void store_intoAFullFileSystem();
    void store_countListStaysAboveTheButtons();
    void storageView_viewReportAndDelete();
    void storageModel_refusedActions_data();
    void storageModel_refusedActions();
    void freeze_frozenViewAndBack();
    void store_fromTheLiveView();
    void test_droppedByAnUnplug_data();
    void test_droppedByAnUnplug();
    void measurementProcessGone_noticeAndBack();
    void processStartedAnew_showsTheViewOfItsMode();
    void store_cutByAKillSaysNothingStored();
    void store_dialogOfAGoneProcess_data();
    void store_dialogOfAGoneProcess();
    void unplugged_notConnectedPanel();
    void probeFault_notConnectedPanel_data();
    void probeFault_notConnectedPanel();
    void capture_cleanFaceShowsNoFeatures();
    void capture_withoutProfileNamesTheCause_data();
    void capture_withoutProfileNamesTheCause();
    void zov_liveTestStoreAndList();
    void zov_unpluggedHintAndNoAdapters();

private:
    bool startScope(const QString &program, const QString &appId, const QString &device);
    bool startGui(const QString &appId);
    void stopGui();
    QVariant get(const QString &path, const QString &method = QStringLiteral("getValue"), const QVariantList &args = {})
    {
        return MeasProcessTest::call(m_service, path, method, args);
    }
    QObject *object(const QString &name) const { return GuiTest::findObject(m_main->view()->rootObject(), name); }
    QQuickItem *item(const QString &name) const { return GuiTest::findItem(m_main->view()->rootObject(), name); }
    QObject *shownView() const
    {
        return m_main->view()->rootObject()->property("currentView").value<QObject *>();
    }
    // The name of the view in front; empty while it loads.
    QString shownName() const { return shownView() ? shownView()->objectName() : QString(); }
    QImage grab(const QString &name);
    // No text of the shown window runs out of its box, is cut short or overlaps another.
    void checkTexts()
    {
        const QStringList faults = TextLayoutCheck::faults(m_main->view()->contentItem(), {QStringLiteral("cell_fiberID")});
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }
    void key(int key) { QTest::keyClick(m_main->view(), Qt::Key(key)); }
    // The not-connected panel's text lies wholly in its box, and the box below the picture.
    void checkPanelLayout()
    {
        QQuickItem *text = item("notConnectedText");
        QQuickItem *box = item("notConnectedBox");
        QQuickItem *frame = item("probeFrame");
        QVERIFY(text && box && frame);
        const QRectF t = text->mapRectToScene(QRectF(0, 0, text->width(), text->property("contentHeight").toReal()));
        const QRectF b = box->mapRectToScene(box->boundingRect());
        const QRectF f = frame->mapRectToScene(frame->boundingRect());
        const QString shown = QStringLiteral("text %1,%2 %3x%4 box %5,%6 %7x%8 picture frame bottom %9")
                                  .arg(t.x()).arg(t.y()).arg(t.width()).arg(t.height())
                                  .arg(b.x()).arg(b.y()).arg(b.width()).arg(b.height()).arg(f.bottom());
        QVERIFY2(t.top() >= b.top() && t.bottom() <= b.bottom() && t.right() <= b.right(), qPrintable(shown));
        QVERIFY2(f.bottom() <= b.top() + 0.5, qPrintable(shown));
        QVERIFY2(text->property("truncated").toBool() == false, qPrintable(shown));
    }
    void waitForTestDone();
    // The probe goes into the fault mode: its initialisation fails, and the live view shows the
    // text of a probe that is not there; out of it, the probe is connected again.
    void checkProbeFault(ProbePeer::Fault fault, const QString &text, bool whileConnected = false);
    // The result stored through the fiber-id dialog, from the tested view.
    void storeAs(const QString &fiberId);

    TestTempFolder m_tmp;
    std::unique_ptr<StandInClient> m_standIn;
    std::unique_ptr<ProbePeer> m_peer;
    QProcess m_scope;
    QString m_service;
    QString m_appId;
};

bool tst_GuiScope::startScope(const QString &program, const QString &appId, const QString &device)
{
    m_service = QStringLiteral("com.norv.wyx.app.") + appId.toLower();
    m_appId = appId;
    m_standIn->setQuiet("/APP_ID_VSBL", QString(), appId);
    if (!m_peer->linkAs(device))
        return false;
    m_scope.setProcessChannelMode(QProcess::MergedChannels);
    m_scope.setStandardOutputFile(m_root.path(QStringLiteral("/var/log/") + program + QStringLiteral(".log")));
    if (!MeasProcessTest::startProgram(m_scope, program) || !MeasProcessTest::waitUntilRunning(m_service))
        return false;
    return MeasProcessTest::waitFor([&] { return get("/MICR_CON").toBool() && get("/FRAM_SEQ_NUMB").toInt() > 2; }, 30000);
}

bool tst_GuiScope::startGui(const QString &appId)
{
    m_actions = new MicroScopeActionContainer(appId);
    m_setup = new MicroScopeSetupContainer(appId, m_actions);
    m_results = new MicroScopeResultContainer(appId, m_setup);
    static char name[] = "tst_guiscope";
    static char *argv[] = {name, nullptr};
    m_main = new GuiMain(1, argv, appId, true);
    if (!m_main->initApp(QStringList()))
        return false;
    m_main->setContainers(m_setup, m_results, m_actions);
    m_main->addImageProvider(QStringLiteral("razeduimageprovider"), new RAzeduImageProvider(appId == QLatin1String("ZOV")));
    m_main->startView(QStringLiteral("MicroScopeMainWindow"));
    if (m_main->view()->status() != QQuickView::Ready)
        return false;
    m_main->view()->requestActivate();
    if (!QTest::qWaitForWindowActive(m_main->view()))
        return false;
    return MeasProcessTest::waitFor([&] { return item("microScopeView") && item("microScopeView")->isVisible(); }, 10000);
}

// The view goes before the containers it binds to.
void tst_GuiScope::stopGui()
{
    if (m_main)
        delete m_main->view();
    delete m_main;
    delete m_results;
    delete m_setup;
    delete m_actions;
    m_main = nullptr;
    m_results = nullptr;
    m_setup = nullptr;
    m_actions = nullptr;
}

QImage tst_GuiScope::grab(const QString &name)
{
    const QImage image = m_main->view()->grabWindow();
    if (!image.isNull())
        image.save(m_artifacts + QLatin1Char('/') + name + QStringLiteral(".png"));
    return image;
}

void tst_GuiScope::waitForTestDone()
{
    QVERIFY(MeasProcessTest::waitFor([&] { return get("/MICR_OPER_MODE", "getString").toString() == "Test"; }, 10000));
    // The zone count of this test: its status is valid (the value of an earlier one stays).
    auto zones = [&] {
        const QVariantList comp = get("/INSP_ZONE_NUMB", "getValueComp").toList();
        return comp.size() >= 2 && comp.at(comp.size() - 2).toInt() != 0 ? comp.value(0).toInt() : 0;
    };
    QVERIFY2(MeasProcessTest::waitFor([&] { return !get("/INSP_BUSY").toBool() && zones() > 0; }, 90000),
             m_root.readFile(QStringLiteral("/var/log/MeasScope.log")).right(3000).constData());
}

void tst_GuiScope::initTestCase()
{
    // The segment keys live in the temporary folder: this test's own for it and the programs.
    QVERIFY(m_tmp.isValid());
    for (const char *dir : {"/var/log", "/var/tmp", "/dev", "/sys/bus/platform/devices/wyx-usb", "/norv/lib",
                            "/brellis/storage/Scope/PassFail", "/norv/datafs/external/storage/default"})
        QVERIFY(m_root.mkpath(dir));
    QVERIFY(QFile::link(FERRULIX_LIB, m_root.path("/norv/lib/libFerrulix.so")));
    QVERIFY(QFile::link(SENSITIVITY_XML, m_root.path("/brellis/storage/Scope/PassFail/Sensitivity.xml")));
    QVERIFY(m_root.writeFile(profiles + "iec-sm-upc.pro", iecprofiles::SmUpc()));
    m_standIn = std::make_unique<StandInClient>();
    QVERIFY(m_standIn->start());
    m_standIn->setQuiet(QStringLiteral("/PROJ_LIST"), project,
                        QVariantMap{{QStringLiteral("idPrefix"), QStringLiteral("Fiber")},
                                    {QStringLiteral("idIndex"), 7},
                                    {QStringLiteral("autoInc"), false}});
    m_peer = std::make_unique<ProbePeer>();
    QVERIFY(m_peer->start());
    // A 7 um pit in zone B, 40 um from the centre: zone B fails by the standard's table; a dark
    // scratch of 2 um in zone B, which the table lets pass.
    QVERIFY(m_peer->setDefects(scriptedDefects));
    QVERIFY(startScope(QStringLiteral("MeasScope"), QStringLiteral("RAZEDU"), QStringLiteral("/dev/ttyACM_RAZEDU_1")));

    m_artifacts = QString::fromLocal8Bit(qgetenv("INSTR_BUILD_DIR")) + QStringLiteral("/test-artifacts/guiscope");
    QDir(m_artifacts).removeRecursively();
    QVERIFY(QDir().mkpath(m_artifacts));
    m_capture = new MessageCapture(true);
    QVERIFY(startGui(QStringLiteral("RAZEDU")));
}

void tst_GuiScope::cleanupTestCase()
{
    stopGui();
    delete m_capture;
    MeasProcessTest::stopProgram(m_scope);
    m_peer.reset();
    m_standIn.reset();
    DBusConnector::releaseInstance();
    // (the program killed and started again by the test left its segments)
    QVERIFY(m_tmp.release());
}

// ---- container tables ------------------------------------------------------------------------

void tst_GuiScope::storedValues_data()
{
    QTest::addColumn<QString>("answer");
    // passStat, inspErr, inspPrfName, inspTipName, operMode, offsetX, zones, zone A, zone B, timeStamp set,
    // the zones without a verdict
    QTest::addColumn<QStringList>("row");
    QTest::newRow("tested") << "APPNAME,razedu;TIMESTAMP,2026-12-17T14:35:07;/INSP_PASS,TRUE;/INSP_ZONE_NUMB,4;"
                               "/INSP_PASS_ZONE_A,TRUE;/INSP_PASS_ZONE_B,FALSE;/MICR_OPER_MODE,Test"
                            << QStringList{"PASS", "--", "--", "--", "Test", "--", "4", "true", "false", "true", "CD"};
    QTest::newRow("fail, error") << "/INSP_PASS,FALSE;/INSP_ERR,TRUE;/OFFS_X,-40"
                                 << QStringList{"FAIL", "ERROR", "--", "--", "--", "-40", "0", "false", "false", "false", ""};
    QTest::newRow("other words") << "/INSP_PASS,true;/INSP_ERR,FALSE;/INSP_ZONE_NUMB,four;/INSP_PASS_ZONE_A,1"
                                 << QStringList{"--", "--", "--", "--", "--", "--", "0", "false", "false", "false", ""};
    // Names hold all text after the first comma; a semicolon ends an item whatever it is.
    QTest::newRow("commas in names") << "/INSP_PRF_NAME,IEC, SM, UPC;/INSP_TIP_NAME,LC,APC"
                                     << QStringList{"--", "--", "IEC, SM, UPC", "LC,APC", "--", "--", "0", "false", "false", "false", ""};
    QTest::newRow("later item wins, item without value") << "/INSP_PRF_NAME,A;/INSP_PRF_NAME,B;/INSP_TIP_NAME"
                                                         << QStringList{"--", "--", "B", "", "--", "--", "0", "false", "false", "false", ""};
    // A zone of a judged test stored as "--" has no verdict: it is neither passed nor failed.
    QTest::newRow("zone D not judged") << "/INSP_PASS,TRUE;/INSP_ZONE_NUMB,4;/INSP_PASS_ZONE_A,TRUE;/INSP_PASS_ZONE_B,TRUE;"
                                          "/INSP_PASS_ZONE_C,FALSE;/INSP_PASS_ZONE_D,--;/INSP_PASS_ZONE_E,--"
                                       << QStringList{"PASS", "--", "--", "--", "--", "--", "4", "true", "true", "false", "D"};
}

void tst_GuiScope::storedValues()
{
    QFETCH(QString, answer);
    QFETCH(QStringList, row);
    bool formatRead = false;
    std::unique_ptr<StorageElement> element(MicroScopeSetupContainer::rowFromRecord(
        "F.1", "000003", answer, [&] { formatRead = true; return qMakePair(QStringLiteral("DD.MM.YYYY"), true); }));
    QVERIFY(element);
    QCOMPARE(element->fiberID(), QStringLiteral("F.1"));
    QCOMPARE(element->internalID(), QStringLiteral("000003"));
    const QStringList got{element->passStat(), element->inspErr(), element->inspPrfName(), element->inspTipName(),
                          element->operMode(), element->offsetX(), QString::number(element->zones()),
                          element->zoneA() ? "true" : "false", element->zoneB() ? "true" : "false",
                          formatRead ? "true" : "false", element->unjudgedZones()};
    QCOMPARE(got, row);
    QCOMPARE(element->timeStamp() == QLatin1String("--"), !formatRead);
    QVERIFY(!element->selected());
    QVERIFY(!MicroScopeSetupContainer::rowFromRecord("F", "1", QString(), [] { return qMakePair(QString(), true); }));
}

void tst_GuiScope::evalTypeParameters_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("parameters");
    QTest::newRow("one dot") << "F.7" << QStringList{"P1", "F", "7"};
    QTest::newRow("dots in the fiber id") << "A.B.C.7" << QStringList{"P1", "A.B.C", "7"};
    QTest::newRow("no dot") << "F7" << QStringList{"P1", "F7"};
}

void tst_GuiScope::evalTypeParameters()
{
    QFETCH(QString, name);
    QFETCH(QStringList, parameters);
    QCOMPARE(MicroScopeActionContainer::evalTypeParameters("P1", name), parameters);
}

// ---- against the process ---------------------------------------------------------------------

// Frames of the emulator reach the view through the shared segment: the cladding disc is bright
// at the centre of the grabbed window, the ferrule dark at its edge, and new frames keep coming.
void tst_GuiScope::liveView_showsTheEndFace()
{
    QObject *live = object("microScopeView");
    QVERIFY(live);
    QTRY_VERIFY_WITH_TIMEOUT(live->property("liveIdx").toInt() > 2, 20000);
    const int before = live->property("liveIdx").toInt();
    QTRY_VERIFY_WITH_TIMEOUT(live->property("liveIdx").toInt() > before + 3, 20000);
    // Provider names in image addresses are host names: the address keeps them in small letters.
    QVERIFY(object("fiberImage")->property("source").toString().startsWith("image://razeduimageprovider/liveImage."));
    QQuickItem *image = item("fiberImage");
    QTRY_VERIFY(image->property("status").toInt() == 1); // Image.Ready
    const QImage shot = grab("01-live");
    QCOMPARE(shot.size(), QSize(320, 240));
    const QPointF centre = image->mapToScene(QPointF(image->width() / 2, image->height() / 2));
    QVERIFY2(discNear(shot, image->mapRectToScene(image->boundingRect()).toRect(), centre), "the cladding disc at the centre");
    QCOMPARE(object("notConnectedPanel")->property("opacity").toReal(), 0.0);
    checkTexts();
    // The focus bar follows the process's focus measure.
    QTRY_COMPARE(object("fqmBar")->property("value").toInt(), m_results->focusQuality());
}

void tst_GuiScope::setupContainer_followsTheProcess()
{
    QCOMPARE(m_setup->appID(), QStringLiteral("RAZEDU"));
    QCOMPARE(m_setup->operMode(), QStringLiteral("Live"));
    QVERIFY(m_setup->scopeConnected());
    QVERIFY(!m_setup->scopeBad());
    QCOMPARE(m_setup->profileName(), QStringLiteral("SM PC IEC 61300-3-35"));
    // The profile menu: one entry per name of the process, value and name the key.
    QStringList names;
    for (QObject *entry : m_setup->profileSelectionModel()) {
        QCOMPARE(entry->property("buttonType").toString(), QStringLiteral("enumEntry"));
        QCOMPARE(entry->property("value").toString(), entry->property("selectionName").toString());
        names << entry->property("value").toString();
    }
    QVERIFY2(names.contains("SM PC IEC 61300-3-35"), qPrintable(names.join(',')));
    // Writes go to the process, which answers with its change signal; the container keeps nothing.
    QSignalSpy magnification(m_setup, &MicroScopeSetupContainer::scopeHighMagnChanged);
    m_setup->setScopeHighMagn(true);
    QTRY_VERIFY(magnification.count() >= 1);
    QVERIFY(get("/MAGN_HIGH").toBool());
    QTRY_VERIFY(m_peer->isHighMagnification());
    m_setup->setScopeHighMagn(false);
    QTRY_VERIFY(!get("/MAGN_HIGH").toBool());
    QSignalSpy offset(m_setup, &MicroScopeSetupContainer::offsetXChanged);
    m_setup->setOffsetX(10000); // clamped by the process
    QTRY_VERIFY(offset.count() >= 1);
    QVERIFY(m_setup->offsetX() <= 160);
    m_setup->setOffsetX(0);
    QTRY_COMPARE(m_setup->offsetX(), 0);
    // Local values announce a change only.
    QSignalSpy chosen(m_setup, &MicroScopeSetupContainer::selectedMeasurementsChanged);
    m_setup->setSelectedMeasurements({"a.1", "b.2"});
    m_setup->setSelectedMeasurements({"a.1", "b.2"});
    QCOMPARE(chosen.count(), 1);
    QSignalSpy index(m_setup, &MicroScopeSetupContainer::selectedMeasurementIndexChanged);
    m_setup->setSelectedMeasurementIndex(0);
    QCOMPARE(index.count(), 0);
    // Results and commands.
    QCOMPARE(m_actions->RAzeduInfo(), QStringLiteral("Scope Probe, SIM000001, 1.4.2"));
    QVERIFY(!m_actions->testedElement(project, "missing.000001"));
}

void tst_GuiScope::liveView_menusAndKeys()
{
    QObject *live = object("microScopeView");
    QCOMPARE(live->property("button4Text").toString(), QStringLiteral("Tip"));
    // The probe information, split from the process's answer.
    QObject *info = object("scopeInfoDialog");
    QVERIFY(QMetaObject::invokeMethod(info, "open"));
    QCOMPARE(info->property("model").toString(), QStringLiteral("Scope Probe"));
    QCOMPARE(info->property("serialNumber").toString(), QStringLiteral(" SIM000001"));
    QCOMPARE(info->property("softwareVersion").toString().trimmed(), QStringLiteral("1.4.2"));
    grab("02-info");
    QVERIFY(QMetaObject::invokeMethod(info, "close"));
    // The profile menu lists the process's profiles with the current one marked.
    QVERIFY(QMetaObject::invokeMethod(live, "openProfileMenu"));
    QObject *menu = object("listMenu");
    QCOMPARE(menu->property("status").toString(), QStringLiteral("open"));
    QCOMPARE(menu->property("selectedValue").toString(), QStringLiteral("SM PC IEC 61300-3-35"));
    grab("03-profile-menu");
    QVERIFY(QMetaObject::invokeMethod(menu, "close"));
    // With Auto Center on the arrows only show the hint; off, they move the picture.
    m_setup->setAutoCenter(true);
    QTRY_VERIFY(m_setup->autoCenter());
    item("microScopeView")->forceActiveFocus();
    key(Qt::Key_Right);
    QCOMPARE(object("autoCenterHint")->property("status").toString(), QStringLiteral("open"));
    grab("04-autocenter-hint");
    QVERIFY(QMetaObject::invokeMethod(object("autoCenterHint"), "close"));
    QCOMPARE(m_setup->offsetX(), 0);
    m_setup->setAutoCenter(false);
    QTRY_VERIFY(!m_setup->autoCenter());
    item("microScopeView")->forceActiveFocus();
    key(Qt::Key_Right);
    QTRY_COMPARE(m_setup->offsetX(), 50);
    m_setup->setOffsetX(0);
    QTRY_COMPARE(m_setup->offsetX(), 0);
}

// Freeze: the frozen view shows the snapshot without overlay, at high magnification the whole
// picture scrolled to the process's offsets; B goes back to Live.
void tst_GuiScope::freeze_frozenViewAndBack()
{
    // From the storage table back to the live view, as its back key does.
    QVERIFY(QMetaObject::invokeMethod(m_main->view()->rootObject(), "switchView", Q_ARG(QVariant, 0),
                                      Q_ARG(QVariant, QStringLiteral("Microscope View"))));
    QTRY_COMPARE(shownName(), QStringLiteral("microScopeView"));
    m_setup->setOffsetX(40);
    m_setup->setOffsetY(-20);
    QTRY_COMPARE(m_setup->offsetY(), -20);
    QVERIFY(QMetaObject::invokeMethod(object("microScopeView"), "button2Click"));
    QVERIFY(MeasProcessTest::waitFor([&] { return get("/MICR_OPER_MODE", "getString").toString() == "Snapshot"; }, 10000));
    QVERIFY(MeasProcessTest::waitFor([&] { return !get("/FRZE_BUSY").toBool(); }, 60000));
    QTRY_COMPARE_WITH_TIMEOUT(shownName(), QStringLiteral("microScopeFrozenView"), 10000);
    QObject *frozen = shownView();
    QTRY_VERIFY(frozen->property("lastImageId").toString().contains("image.lowMagn.noOverlay.QVGA."));
    QQuickItem *image = item("microScopeFrozenView")->findChild<QQuickItem *>("fiberImage");
    QTRY_COMPARE(image->property("status").toInt(), 1);
    grab("05a-frozen");
    m_setup->setScopeHighMagn(true);
    QTRY_VERIFY(frozen->property("lastImageId").toString().contains("image.lowMagn.noOverlay.VGA."));
    QQuickItem *scroller = item("microScopeFrozenView")->findChild<QQuickItem *>("scroller");
    QCOMPARE(scroller->property("contentX").toInt(), 200);
    QCOMPARE(scroller->property("contentY").toInt(), 100);
    grab("05b-frozen-high");
    m_setup->setScopeHighMagn(false);

    // Stored, the snapshot is no tested result: the table opens it in the frozen stored viewer.
    storeAs(QStringLiteral("Snap1"));
    QVERIFY(!m_actions->testedElement(project, "Snap1.000001"));
    QVERIFY(QMetaObject::invokeMethod(m_main->view()->rootObject(), "switchSubView", Q_ARG(QVariant, 0)));
    QTRY_COMPARE(shownName(), QStringLiteral("microScopeStorageSubView"));
    QTRY_COMPARE(object("storageTable")->property("count").toInt(), 1);
    QVERIFY(QMetaObject::invokeMethod(shownView(), "showMeasurements"));
    QTRY_COMPARE(shownName(), QStringLiteral("microScopeStorageFrozenSubView"));
    QTRY_VERIFY(shownView()->property("lastImageId").toString().contains(
        "storedImage.lowMagn.noOverlay.QVGA.\"default\".\"Snap1.000001\"."));
    QTRY_COMPARE(item("microScopeStorageFrozenSubView")->findChild<QQuickItem *>("fiberImage")->property("status").toInt(), 1);
    grab("05c-stored-frozen");
    QVERIFY(QMetaObject::invokeMethod(m_main->view()->rootObject(), "switchView", Q_ARG(QVariant, 1),
                                      Q_ARG(QVariant, QStringLiteral("Frozen View"))));
    QTRY_COMPARE(shownName(), QStringLiteral("microScopeFrozenView"));
    qobject_cast<QQuickItem *>(frozen)->forceActiveFocus();
    key(Qt::Key_B);
    QVERIFY(MeasProcessTest::waitFor([&] { return get("/MICR_OPER_MODE", "getString").toString() == "Live"; }, 10000));
    QTRY_COMPARE(shownName(), QStringLiteral("microScopeView"));
    m_setup->setOffsetX(0);
    m_setup->setOffsetY(0);
    QTRY_VERIFY(m_setup->offsetX() == 0 && m_setup->offsetY() == 0);
}

// Return with the device button on Test: the process tests the capture, the tested view shows the
// standard's verdicts for the scripted pit (zone B fails) in its frame and table, and the overlay
// draws the zone rings at the profile's diameters and the pit where the emulator drew it.
void tst_GuiScope::capture_testedViewWithVerdictAndOverlay()
{
    m_setup->setDevButton(QStringLiteral("Test"));
    QTRY_COMPARE(m_setup->devButton(), QStringLiteral("Test"));
    m_setup->setOverlayShow(false);
    m_setup->setInspTableShow(false);
    QTRY_VERIFY(!m_setup->overlayShow() && !m_setup->inspTableShow());
    item("microScopeView")->forceActiveFocus();
    key(Qt::Key_Return);
    waitForTestDone();
    QTRY_COMPARE_WITH_TIMEOUT(shownName(), QStringLiteral("microScopeTestedView"), 10000);
    QObject *tested = shownView();
    QObject *table = tested->property("inspectionTable").value<QObject *>();
    QTRY_COMPARE_WITH_TIMEOUT(table->property("zones").toInt(), 4, 10000);
    QCOMPARE(table->property("summaryOk").toBool(), false);
    const QList<bool> zones{table->property("zoneAOk").toBool(), table->property("zoneBOk").toBool(),
                            table->property("zoneCOk").toBool()};
    QCOMPARE(zones, (QList<bool>{true, false, true}));
    // Zone D was not inspected (the probe's high-magnification still): "--", neither PASS nor FAIL.
    QCOMPARE(table->property("unjudgedZones").toString(), QStringLiteral("D"));
    QCOMPARE(object("zoneVerdict3")->property("text").toString(), QStringLiteral("--"));
    QCOMPARE(object("zoneVerdict1")->property("text").toString(), QStringLiteral("FAIL"));
    QCOMPARE(object("imageFrame")->property("border").value<QObject *>()->property("color").value<QColor>(), QColor("red"));
    QTRY_VERIFY2(tested->property("lastImageId").toString().contains("image.lowMagn.noOverlay.QVGA."),
                 qPrintable(tested->property("lastImageId").toString()));
    grab("05-tested");
    checkTexts();

    // Overlay, then the table too.
    QVERIFY(QMetaObject::invokeMethod(tested, "stepOverlay"));
    QTRY_VERIFY(m_setup->overlayShow());
    QTRY_VERIFY(tested->property("lastImageId").toString().contains("image.lowMagn.overlay.QVGA."));
    QQuickItem *shown = item("microScopeTestedView")->findChild<QQuickItem *>("fiberImage");
    QTRY_COMPARE(shown->property("status").toInt(), 1);
    const QImage overlayShot = grab("06-tested-overlay");
    QVERIFY(QMetaObject::invokeMethod(tested, "stepOverlay"));
    QTRY_VERIFY(m_setup->inspTableShow());
    QTRY_COMPARE(table->property("opacity").toReal(), 1.0);
    grab("07-tested-overlay-table");
    checkTexts();
    m_setup->setScopeHighMagn(true);
    QTRY_VERIFY(tested->property("lastImageId").toString().contains("image.lowMagn.overlay.VGA."));
    QQuickItem *shownHigh = item("microScopeTestedView")->findChild<QQuickItem *>("fiberHighMagnImage");
    QTRY_COMPARE(shownHigh->property("status").toInt(), 1);
    const QImage highShot = grab("08-tested-high");
    m_setup->setScopeHighMagn(false);

    // The overlay of the capture itself, composed from the process's volatile files.
    RAzeduImageProvider provider(false);
    const QImage overlay = provider.requestPixmap("image.lowMagn.overlay.VGA.1", nullptr, QSize()).toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(overlay.size(), QSize(640, 480));
    overlay.save(m_artifacts + "/09-capture-overlay-vga.png");
    PfrXmlReader reader;
    const PFR_DATA pfr = reader.readFromFile(m_root.path("/var/tmp/razedu/PassFailResult.pfr.xml"));
    QVERIFY(pfr.valid);
    QVERIFY(pfr.magnLow.valid && pfr.magnLow.umPerPixel > 0);
    QCOMPARE(pfr.zones.size(), 4);
    const QPointF centre(pfr.magnLow.xGlassPix, pfr.magnLow.yGlassPix);
    const float scale = pfr.magnLow.umPerPixel;
    // Each zone ring at its diameter: a dark pixel on it left of the centre.
    for (const ZONE &zone : pfr.zones) {
        const int x = qRound(centre.x() - zone.outerDiameterUM / 2 / scale);
        if (x < 2)
            continue;
        bool dark = false;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                dark = dark || qGray(overlay.pixel(x + dx, qRound(centre.y()) + dy)) < 60;
        QVERIFY2(dark, qPrintable(QStringLiteral("ring of zone %1 (%2 um)").arg(zone.name).arg(zone.outerDiameterUM)));
    }
    QCOMPARE(pfr.zones.at(1).outerDiameterUM, 115.f);
    // The probe's own inspection found the scripted pit: a failing particle of about its area
    // (7 um across) in its summary and, labelled in its feature map, in its report.
    int particles = 0;
    for (const FEATURE &feature : pfr.features) {
        if (feature.kind != 1)
            continue;
        ++particles;
        QVERIFY(!feature.passes);
        QVERIFY2(feature.areaUM2 > 15 && feature.areaUM2 < 80, qPrintable(QString::number(feature.areaUM2)));
    }
    QCOMPARE(particles, 2);

    // The map's labels reach the integrator's colour list: every labelled pixel of the capture's
    // overlay carries its feature's class colour.
    OverlayIntegrator integrator;
    QVERIFY(integrator.enterAllNeededFilesFromDir(m_root.path("/var/tmp/razedu"), "*"));
    const QMap<int, int> labels = mapLabels(integrator.featureMap());
    QCOMPARE(labels.size(), 1);
    const FEATURE *pit = nullptr;
    for (const FEATURE &feature : integrator.pfrData().features)
        if (feature.label == labels.firstKey())
            pit = &feature;
    QVERIFY2(pit, qPrintable(QString::number(labels.firstKey())));
    QVERIFY(pit->kind == 1 && !pit->isChip && !pit->passes);
    QCOMPARE(featureColour(*pit), QColor(255, 0, 0));
    // Some 7 um / 1.48 um across: about 17 pixels of the low-magnification map.
    QVERIFY2(labels.first() >= 8 && labels.first() <= 40, qPrintable(QString::number(labels.first())));
    const auto *codes = reinterpret_cast<const uchar *>(integrator.featureMap().constData());
    for (int k = 0; k < 640 * 480; ++k) {
        if ((codes[2 * k] | codes[2 * k + 1] << 8) == pit->label)
            QCOMPARE(overlay.pixelColor(k % 640, k / 640), featureColour(*pit));
    }
    // Where the emulator drew the pit: red in the overlay, in the tested view at low magnification
    // (the QVGA picture filling the view) and at high magnification (the VGA picture scrolled).
    const QPointF drawn = inLowStill(0, -40);
    QCOMPARE(overlay.pixelColor(drawn.toPoint()), QColor(255, 0, 0));
    const QPoint inView = shown->mapToScene(QPointF(drawn.x() / 2 * shown->width() / 320, drawn.y() / 2 * shown->height() / 240)).toPoint();
    QVERIFY2(reddish(overlayShot.pixelColor(inView)), qPrintable(overlayShot.pixelColor(inView).name()));
    const QPoint inHigh = shownHigh->mapToScene(drawn).toPoint();
    QCOMPARE(highShot.pixelColor(inHigh), QColor(255, 0, 0));
    // Away from the pit the view keeps the end face's grey.
    const QColor beside = highShot.pixelColor(inHigh + QPoint(0, 12));
    QVERIFY2(qAbs(beside.red() - beside.blue()) < 20, qPrintable(beside.name()));

    // The scratch, found by the probe's inspection, is drawn in its colour across the middle of the
    // scratch the emulator drew (30 um left of and 20 um above the centre), not mirrored below.
    const FEATURE *scratch = nullptr;
    for (const FEATURE &feature : integrator.pfrData().features)
        if (feature.kind == 2)
            scratch = &feature;
    QVERIFY(scratch);
    QCOMPARE(scratch->label, 0);
    const QPointF scratchMiddle = inLowStill(-30, 20);
    QVERIFY2(colourNear(overlay, scratchMiddle, featureColour(*scratch)), "the scratch where it was drawn");
    QVERIFY(!colourNear(overlay, inLowStill(-30, -20), featureColour(*scratch)));
    QVERIFY2(colourNear(highShot, shownHigh->mapToScene(scratchMiddle), featureColour(*scratch)), "the scratch in the view");
}

// S in the live view: the process freezes the picture for the store, its mode change brings the
// frozen view to the front, and the save dialog opened meanwhile still takes Return.
void tst_GuiScope::store_fromTheLiveView()
{
    QTRY_COMPARE(shownName(), QStringLiteral("microScopeView"));
    QVERIFY(MeasProcessTest::waitFor([&] { return get("/MICR_OPER_MODE", "getString").toString() == "Live"; }, 10000));
    QTRY_VERIFY_WITH_TIMEOUT(m_setup->storageAvailable(), 10000);
    QObject *store = object("saveDataInputDialog");
    const int before = m_setup->storageModel().size();
    item("microScopeView")->forceActiveFocus();
    key(Qt::Key_S);
    QTRY_COMPARE(store->property("status").toString(), QStringLiteral("open"));
    QTRY_COMPARE_WITH_TIMEOUT(m_setup->operMode(), QStringLiteral("Snapshot"), 10000);
    QVERIFY(MeasProcessTest::waitFor([&] { return !get("/FRZE_BUSY").toBool(); }, 60000));
    QTRY_COMPARE(shownName(), QStringLiteral("microScopeFrozenView"));
    QTRY_VERIFY(!m_setup->imgFrzeBusy());
    QCOMPARE(store->property("status").toString(), QStringLiteral("open"));
    grab("05d-save-from-live");
    key(Qt::Key_Return);
    QVERIFY2(MeasProcessTest::waitFor([&] { return m_setup->storageModel().size() == before + 1; }, 30000),
             qPrintable(QDir(m_root.path(storage)).entryList(QDir::Files).join(' ')));
    QTRY_COMPARE_WITH_TIMEOUT(object("busyDialog")->property("status").toString(), QStringLiteral("closed"), 15000);
    m_setup->setOperMode(QStringLiteral("Live"));
    QTRY_COMPARE(shownName(), QStringLiteral("microScopeView"));
}

void tst_GuiScope::test_droppedByAnUnplug_data()
{
    QTest::addColumn<bool>("unplugged");
    QTest::addColumn<QString>("reason");
    QTest::newRow("unplugged") << true << "Digital Probe not connected via USB";
    QTest::newRow("stops answering") << false << "Digital Probe does not answer";
}

// A test whose probe is unplugged (or stops answering) while it runs is dropped, and the screen
// says so; no test error is left behind, and no view keeps a status bar over its picture.
void tst_GuiScope::test_droppedByAnUnplug()
{
    QFETCH(bool, unplugged);
    QFETCH(QString, reason);
    QTRY_COMPARE(shownName(), QStringLiteral("microScopeView"));
    QVERIFY(MeasProcessTest::waitFor([&] { return get("/MICR_CON").toBool() && get("/MICR_OPER_MODE", "getString").toString() == "Live"; }, 30000));
    m_setup->setOperMode(QStringLiteral("Test"));
    QTRY_COMPARE_WITH_TIMEOUT(shownName(), QStringLiteral("microScopeTestedView"), 10000);
    QObject *tested = shownView();
    if (unplugged)
        QVERIFY(QFile::remove(m_root.path("/dev/ttyACM_RAZEDU_1")));
    else
        m_peer->setFault(ProbePeer::Fault::Silent);
    QVERIFY(MeasProcessTest::waitFor([&] { return !get("/MICR_CON").toBool() && !get("/INSP_BUSY").toBool(); }, 60000));
    QVERIFY(!get("/INSP_ERR").toBool());
    QTRY_COMPARE_WITH_TIMEOUT(shownName(), QStringLiteral("microScopeView"), 10000);
    QObject *message = object("messageDialog");
    QTRY_COMPARE(message->property("status").toString(), QStringLiteral("open"));
    // The message names what the panel says of the probe, also while it is set up again, until
    // it is found not to answer (or unplugged).
    QStringList disagreements;
    QVERIFY2(MeasProcessTest::waitFor([&] {
        const QString text = message->property("messageText").toString();
        const QString panel = object("notConnectedText")->property("text").toString();
        if (text != QStringLiteral("The test was dropped:\n") + panel)
            disagreements << text + QStringLiteral(" / ") + panel;
        return text == QStringLiteral("The test was dropped:\n") + reason;
    }, 60000), qPrintable(message->property("messageText").toString()));
    QVERIFY2(disagreements.isEmpty(), qPrintable(disagreements.join('\n')));
    QCOMPARE(object("testErrorDialog")->property("status").toString(), QStringLiteral("closed"));
    grab("16-test-dropped");
    checkTexts();
    QVERIFY(QMetaObject::invokeMethod(message, "ok"));
    QTRY_COMPARE(message->property("status").toString(), QStringLiteral("closed"));
    QVERIFY(!item("microScopeView")->findChild<QQuickItem *>("statusBar")->isVisible());
    QVERIFY(!qobject_cast<QQuickItem *>(tested)->findChild<QQuickItem *>("statusBar")->isVisible());
    // Plugged in again (answering again), the next test shows its picture where it belongs.
    if (unplugged)
        QVERIFY(m_peer->linkAs(QStringLiteral("/dev/ttyACM_RAZEDU_1")));
    else
        m_peer->setFault(ProbePeer::Fault::None);
    QVERIFY(MeasProcessTest::waitFor([&] { return get("/MICR_CON").toBool(); }, 60000));
    const int frames = get("/FRAM_SEQ_NUMB").toInt();
    QVERIFY(MeasProcessTest::waitFor([&] { return get("/FRAM_SEQ_NUMB").toInt() > frames + 3; }, 30000));
    m_setup->setOperMode(QStringLiteral("Test"));
    waitForTestDone();
    QTRY_COMPARE_WITH_TIMEOUT(shownName(), QStringLiteral("microScopeTestedView"), 10000);
    QVERIFY(!qobject_cast<QQuickItem *>(tested)->findChild<QQuickItem *>("statusBar")->isVisible());
    grab("16-test-after-drop");
    m_setup->setOperMode(QStringLiteral("Live"));
    QTRY_COMPARE(shownName(), QStringLiteral("microScopeView"));
}

// The measurement process killed during a test: the busy state goes, the screen says the
// application stopped; the process started again learns that the instrument is up, and the
// screen takes it up again.
void tst_GuiScope::measurementProcessGone_noticeAndBack()
{
    QTRY_COMPARE(shownName(), QStringLiteral("microScopeView"));
    QVERIFY(MeasProcessTest::waitFor([&] { return get("/MICR_CON").toBool(); }, 30000));
    get("/MICR_QDBG_FILT", "setValue", {(1 << 12) | (1 << 30)});
    m_setup->setOperMode(QStringLiteral("Test"));
    QTRY_COMPARE_WITH_TIMEOUT(shownName(), QStringLiteral("microScopeTestedView"), 10000);
    QTRY_VERIFY(m_setup->imgTestBusy());
    // Over the window, not part of the view.
    QQuickItem *notice = GuiTest::findItem(m_main->view()->contentItem(), QStringLiteral("measAppNotice"));
    QVERIFY(notice);
    QVERIFY(!notice->isVisible());
    const QString state = QStringLiteral("busy %1, mode %2, connected %3, error %4, message %5: %6")
                              .arg(get("/INSP_BUSY").toBool())
                              .arg(get("/MICR_OPER_MODE", "getString").toString())
                              .arg(get("/MICR_CON").toBool())
                              .arg(get("/INSP_ERR").toBool())
                              .arg(object("messageDialog")->property("status").toString(),
                                   object("messageDialog")->property("messageText").toString());
    QVERIFY2(get("/INSP_BUSY").toBool() && object("messageDialog")->property("status").toString() == QLatin1String("closed"),
             qPrintable(state + QLatin1Char('\n') + QString::fromLocal8Bit(m_root.readFile(QStringLiteral("/var/log/MeasScope.log")).right(4000))));
    m_scope.kill();
    QVERIFY(m_scope.waitForFinished(10000));
    QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), 10000);
    QTRY_VERIFY(!m_setup->imgTestBusy());
    QTRY_VERIFY(!shownView()->property("busy").toBool());
    QCOMPARE(GuiTest::findItem(notice, QStringLiteral("measAppNoticeTitle"))->property("text").toString(),
             QStringLiteral("Measurement application stopped"));
    grab("17-process-gone");
    checkTexts();

    // Started again after the instrument's start-up: nobody tells it so.
    m_standIn->setQuiet("/INST_STRT_CMPL", QString(), true);
    m_scope.setStandardOutputFile(m_root.path(QStringLiteral("/var/log/MeasScope-again.log")));
    QVERIFY(MeasProcessTest::startProgram(m_scope, QStringLiteral("MeasScope")));
    QVERIFY(MeasProcessTest::waitFor([&] { return get("/MICR_CON").toBool() && get("/FRAM_SEQ_NUMB").toInt() > 2; }, 60000));
    QTRY_VERIFY_WITH_TIMEOUT(!notice->isVisible(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(shownName(), QStringLiteral("microScopeView"), 10000);
    QTRY_COMPARE(object("notConnectedPanel")->property("opacity").toReal(), 0.0);
    QObject *live = shownView();
    const int shown = live->property("liveIdx").toInt();
    QTRY_VERIFY_WITH_TIMEOUT(live->property("liveIdx").toInt() > shown + 3, 20000);
    grab("17-process-back");
    m_standIn->setQuiet("/INST_STRT_CMPL", QString(), false);
}

// A process started anew shows the view of its mode: the window that learns of the going only
// once the new process answers reads its mode as before (Live, no change of it), and still
// leaves the stored results' table for the live view when the process runs again.
void tst_GuiScope::processStartedAnew_showsTheViewOfItsMode()
{
    QTRY_COMPARE(shownName(), QStringLiteral("microScopeView"));
    QCOMPARE(m_setup->operMode(), QStringLiteral("Live"));
    QObject *watcher = qvariant_cast<QObject *>(m_main->view()->rootContext()->contextProperty(QStringLiteral("measAppWatcher")));
    QVERIFY(watcher && watcher->property("running").toBool());
    QVERIFY(QMetaObject::invokeMethod(m_main->view()->rootObject(), "switchSubView", Q_ARG(QVariant, 0)));
    QTRY_COMPARE(shownName(), QStringLiteral("microScopeStorageSubView"));
    QSignalSpy modes(m_setup, &MicroScopeSetupContainer::operModeChanged);
    // (as the watcher tells it: the process runs again, its values announced before)
    QVERIFY(QMetaObject::invokeMethod(watcher, "runningChanged", Q_ARG(bool, true)));
    QTRY_COMPARE_WITH_TIMEOUT(shownName(), QStringLiteral("microScopeView"), 10000);
    QCOMPARE(modes.count(), 0);
    QQuickItem *focused = m_main->view()->activeFocusItem();
    QVERIFY(focused);
    bool inLive = false;
    for (QQuickItem *at = focused; at && !inLive; at = at->parentItem())
        inLive = at == shownView();
    QVERIFY2(inLive, qPrintable(focused->objectName()));
}

// The measurement process killed while it writes a store asked for from the screen: no answer
// came, and the screen says nothing was stored ("Stored" is not shown); the process's notice
// tells it stopped. Started again, it has removed the store, and the screen says it could not
// be saved.
void tst_GuiScope::store_cutByAKillSaysNothingStored()
{
    QTRY_COMPARE(shownName(), QStringLiteral("microScopeView"));
    QObject *store = object("saveDataInputDialog");
    QQuickItem *notice = GuiTest::findItem(m_main->view()->contentItem(), QStringLiteral("measAppNotice"));
    QVERIFY(notice);
    m_scope.kill();
    QVERIFY(m_scope.waitForFinished(10000));
    m_standIn->setQuiet("/INST_STRT_CMPL", QString(), true);
    const auto restore = qScopeGuard([&] { m_standIn->setQuiet("/INST_STRT_CMPL", QString(), false); });
    m_scope.setProcessEnvironment(StoreKill::stoppingAt(QStringLiteral("set file 2")));
    m_scope.setStandardOutputFile(m_root.path(QStringLiteral("/var/log/MeasScope-cut.log")));
    QVERIFY(MeasProcessTest::startProgram(m_scope, QStringLiteral("MeasScope")));
    m_scope.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    QVERIFY(MeasProcessTest::waitFor([&] { return get("/MICR_CON").toBool() && get("/FRAM_SEQ_NUMB").toInt() > 2; }, 60000));
    QTRY_VERIFY_WITH_TIMEOUT(!notice->isVisible(), 10000);
    m_setup->setOperMode(QStringLiteral("Test"));
    waitForTestDone();
    QTRY_COMPARE_WITH_TIMEOUT(shownName(), QStringLiteral("microScopeTestedView"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(m_setup->storageAvailable(), 10000);
    qobject_cast<QQuickItem *>(shownView())->forceActiveFocus();
    key(Qt::Key_S);
    QTRY_COMPARE(store->property("status").toString(), QStringLiteral("open"));
    const QString label = store->property("label").toString();
    const QStringList before = StoreKill::labelFiles(m_root.path(storage), label);
    // The save waits for the process's answer: the process stops at its second file and is
    // killed there, from beside the screen.
    const qint64 pid = m_scope.processId();
    bool stopped = false;
    std::thread killer([pid, &stopped] {
        for (int i = 0; i < 600 && !stopped; ++i) {
            stopped = StoreKill::isStopped(pid);
            if (!stopped)
                QThread::msleep(50);
        }
        ::kill(pid_t(pid), SIGKILL);
    });
    key(Qt::Key_Return);
    killer.join();
    QVERIFY2(stopped, m_root.readFile(QStringLiteral("/var/log/MeasScope-cut.log")).right(3000).constData());
    // Its end may have been seen already while the screen waited.
    QVERIFY(m_scope.state() == QProcess::NotRunning || m_scope.waitForFinished(10000));
    QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), 10000);
    // Given the time the summary would take, it does not come.
    QElapsedTimer watched;
    watched.start();
    while (watched.elapsed() < 3000) {
        QVERIFY2(!(store->property("summary").toBool() && store->property("status").toString() == QLatin1String("open")),
                 qPrintable(store->property("titleText").toString()));
        QTest::qWait(100);
    }
    grab("17-store-cut");
    // Started again: the store cut short is gone.
    m_scope.setStandardOutputFile(m_root.path(QStringLiteral("/var/log/MeasScope-after-cut.log")));
    QVERIFY(MeasProcessTest::startProgram(m_scope, QStringLiteral("MeasScope")));
    QVERIFY(MeasProcessTest::waitFor([&] { return get("/MICR_CON").toBool() && get("/FRAM_SEQ_NUMB").toInt() > 2; }, 60000));
    QTRY_VERIFY_WITH_TIMEOUT(!notice->isVisible(), 10000);
    QCOMPARE(StoreKill::labelFiles(m_root.path(storage), label), before);
    // Now that the process runs again the screen tells what became of the store: not saved.
    QObject *message = object("messageDialog");
    QTRY_COMPARE_WITH_TIMEOUT(message->property("status").toString(), QStringLiteral("open"), 10000);
    QCOMPARE(message->property("messageText").toString(), QStringLiteral("Measurement couldn't be saved!"));
    QVERIFY(QMetaObject::invokeMethod(message, "ok"));
    QTRY_COMPARE(message->property("status").toString(), QStringLiteral("closed"));
    QTRY_COMPARE_WITH_TIMEOUT(shownName(), QStringLiteral("microScopeView"), 10000);
}

void tst_GuiScope::store_dialogOfAGoneProcess_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("held");
    QTest::addColumn<bool>("told");
    QTest::newRow("save dialog") << "save" << "" << true;
    QTest::newRow("fiber-id dialog") << "fiber id" << "" << true;
    QTest::newRow("save dialog after the fiber id") << "save after fiber id" << "" << true;
    QTest::newRow("summary of a store") << "summary" << "" << false;
    // The window held (a loaded instrument) from before the kill until the process started anew
    // runs: it learns of both at once, the new process's Live mode closing the dialog first, and
    // the Return pressed meanwhile comes after them (or before them: the save is asked of the
    // new process, which has nothing to store).
    QTest::newRow("save dialog, window held, Return after the restart") << "save" << "Return after" << true;
    QTest::newRow("save dialog, window held, Return before the kill") << "save" << "Return before" << true;
}

// A store dialog open when the measurement process goes away (the capture on show goes with it):
// the dialog closes and the screen says once that nothing was saved, at once while the process is
// gone, or, to a window that learns of the going only with the new process there, once that one
// runs (a key pressed while it was held does not answer the message). The summary of a store
// made is no store: nothing is said.
void tst_GuiScope::store_dialogOfAGoneProcess()
{
    QFETCH(QString, dialog);
    QFETCH(QString, held);
    QFETCH(bool, told);
    const QString notSaved = QStringLiteral("Measurement couldn't be saved!");
    QObject *store = object("saveDataInputDialog");
    QObject *fiberLoader = object("fiberIDInputDialog");
    QObject *message = object("messageDialog");
    // The process started again is not told the instrument is up.
    m_standIn->setQuiet("/INST_STRT_CMPL", QString(), true);
    const auto restore = qScopeGuard([&] { m_standIn->setQuiet("/INST_STRT_CMPL", QString(), false); });
    // A row that failed leaves the process running, no dialog open and the live view for the next.
    const auto recover = qScopeGuard([&] {
        if (!QTest::currentTestFailed())
            return;
        if (m_scope.state() == QProcess::NotRunning && MeasProcessTest::startProgram(m_scope, QStringLiteral("MeasScope")))
            MeasProcessTest::waitFor([&] { return get("/MICR_CON").toBool() && get("/FRAM_SEQ_NUMB").toInt() > 2; }, 60000);
        QTest::qWait(1500);
        QMetaObject::invokeMethod(store, "close");
        QMetaObject::invokeMethod(fiberLoader, "close");
        QMetaObject::invokeMethod(message, "ok");
        m_setup->setOperMode(QStringLiteral("Live"));
        QTest::qWait(1000);
        QMetaObject::invokeMethod(message, "ok");
    });
    QTRY_COMPARE(shownName(), QStringLiteral("microScopeView"));
    QVERIFY(MeasProcessTest::waitFor([&] { return get("/MICR_CON").toBool() && get("/MICR_OPER_MODE", "getString").toString() == "Live"; }, 30000));
    QTRY_VERIFY_WITH_TIMEOUT(m_setup->storageAvailable(), 10000);
    QQuickItem *notice = GuiTest::findItem(m_main->view()->contentItem(), QStringLiteral("measAppNotice"));
    QVERIFY(store && fiberLoader && message && notice);
    auto storeOpen = [&] {
        return store->property("status").toString() == QLatin1String("open")
               || fiberLoader->property("dialogStatus").toString() == QLatin1String("open");
    };
    if (dialog == QLatin1String("summary")) {
        QVERIFY(QMetaObject::invokeMethod(m_main->view()->rootObject(), "showSaveDataViewDialog"));
        QTRY_COMPARE(store->property("status").toString(), QStringLiteral("open"));
    } else {
        item("microScopeView")->forceActiveFocus();
        key(Qt::Key_S);
        QTRY_COMPARE(store->property("status").toString(), QStringLiteral("open"));
        // The process freezes the live picture for the store.
        QTRY_COMPARE_WITH_TIMEOUT(shownName(), QStringLiteral("microScopeFrozenView"), 10000);
        QVERIFY(MeasProcessTest::waitFor([&] { return !get("/FRZE_BUSY").toBool(); }, 60000));
        QTRY_VERIFY(!m_setup->imgFrzeBusy());
        if (dialog != QLatin1String("save")) {
            QVERIFY(QMetaObject::invokeMethod(m_main->view()->rootObject(), "showFiberIDInput"));
            QTRY_COMPARE(fiberLoader->property("dialogStatus").toString(), QStringLiteral("open"));
        }
        if (dialog == QLatin1String("save after fiber id")) {
            QVERIFY(QMetaObject::invokeMethod(fiberLoader->property("item").value<QObject *>(), "ok"));
            QTRY_COMPARE(store->property("status").toString(), QStringLiteral("open"));
        }
        QVERIFY(storeOpen());
    }
    QSignalSpy shown(message, SIGNAL(opened()));
    m_scope.setStandardOutputFile(m_root.path(QStringLiteral("/var/log/MeasScope-dialog.log")), QIODevice::Append);
    auto postKey = [&](Qt::Key k) {
        QCoreApplication::postEvent(m_main->view(), new QKeyEvent(QEvent::KeyPress, k, Qt::NoModifier));
        QCoreApplication::postEvent(m_main->view(), new QKeyEvent(QEvent::KeyRelease, k, Qt::NoModifier));
    };
    if (!held.isEmpty()) {
        // Held: from here no event of the window is handled until the new process runs (the bus
        // is asked with blocking calls).
        if (held == QLatin1String("Return before"))
            postKey(Qt::Key_Return);
        m_scope.kill();
        QVERIFY(m_scope.waitForFinished(10000));
        QVERIFY(MeasProcessTest::startProgram(m_scope, QStringLiteral("MeasScope")));
        QElapsedTimer since;
        since.start();
        while (get("/MEAS_APPL_OBJ", "getMeasApplicationStatus").toString() != QLatin1String("Running")
               || get("/MICR_OPER_MODE", "getString").toString() != QLatin1String("Live")) {
            QVERIFY2(since.elapsed() < 60000, m_root.readFile(QStringLiteral("/var/log/MeasScope-dialog.log")).right(3000).constData());
            QThread::msleep(50);
        }
        if (held == QLatin1String("Return after"))
            postKey(Qt::Key_Return);
    } else {
        m_scope.kill();
        QVERIFY(m_scope.waitForFinished(10000));
        QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), 10000);
        if (told) {
            // At once, while the process is gone.
            QTRY_COMPARE_WITH_TIMEOUT(message->property("status").toString(), QStringLiteral("open"), 10000);
            QCOMPARE(message->property("messageText").toString(), notSaved);
            QVERIFY(!storeOpen());
            QVERIFY(notice->isVisible());
            grab("17-store-dialog-process-gone");
        }
        QVERIFY(MeasProcessTest::startProgram(m_scope, QStringLiteral("MeasScope")));
    }
    QVERIFY(MeasProcessTest::waitFor([&] { return get("/MICR_CON").toBool() && get("/FRAM_SEQ_NUMB").toInt() > 2; }, 60000));
    QTRY_VERIFY_WITH_TIMEOUT(!notice->isVisible(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!storeOpen(), 10000);
    if (told) {
        QTRY_COMPARE_WITH_TIMEOUT(message->property("status").toString(), QStringLiteral("open"), 10000);
        QCOMPARE(message->property("messageText").toString(), notSaved);
    }
    // Given the time a second word would take (a store judged a moment after the restart), none
    // comes: the one shown stays (no key answered it), and none follows its OK.
    QElapsedTimer watched;
    watched.start();
    while (watched.elapsed() < 3000) {
        QCOMPARE(shown.count(), told ? 1 : 0);
        QTest::qWait(100);
    }
    if (told) {
        QCOMPARE(message->property("status").toString(), QStringLiteral("open"));
        QVERIFY(QMetaObject::invokeMethod(message, "ok"));
        QTRY_COMPARE(message->property("status").toString(), QStringLiteral("closed"));
        watched.restart();
        while (watched.elapsed() < 2000) {
            QCOMPARE(shown.count(), 1);
            QTest::qWait(100);
        }
    }
    QCOMPARE(m_setup->operMode(), QStringLiteral("Live"));
    QTRY_COMPARE_WITH_TIMEOUT(shownName(), QStringLiteral("microScopeView"), 10000);
}

void tst_GuiScope::storeAs(const QString &fiberId)
{
    QTRY_VERIFY_WITH_TIMEOUT(m_setup->storageAvailable(), 10000);
    QObject *store = object("saveDataInputDialog");
    QObject *fiberLoader = object("fiberIDInputDialog");
    QVERIFY(store && fiberLoader);
    qobject_cast<QQuickItem *>(shownView())->forceActiveFocus();
    key(Qt::Key_S);
    QTRY_COMPARE(store->property("status").toString(), QStringLiteral("open"));
    QVERIFY(QMetaObject::invokeMethod(m_main->view()->rootObject(), "showFiberIDInput"));
    QTRY_COMPARE(fiberLoader->property("dialogStatus").toString(), QStringLiteral("open"));
    QObject *fiberDialog = fiberLoader->property("item").value<QObject *>();
    fiberDialog->setProperty("inputText", fiberId);
    grab("10-fiber-id");
    QVERIFY(QMetaObject::invokeMethod(fiberDialog, "ok"));
    QTRY_COMPARE(store->property("status").toString(), QStringLiteral("open"));
    QTRY_COMPARE(store->property("label").toString(), fiberId);
    const int before = m_setup->storageModel().size();
    key(Qt::Key_Return);
    const bool added = MeasProcessTest::waitFor([&] { return m_setup->storageModel().size() == before + 1; }, 30000);
    QVERIFY2(added, qPrintable(QDir(m_root.path(storage)).entryList(QDir::Files).join(' ') + " / "
                               + m_actions->ReadStorage({project, fiberId, "000001"})));
    QTRY_COMPARE_WITH_TIMEOUT(store->property("status").toString(), QStringLiteral("closed"), 15000);
    QVERIFY(!m_setup->storageWriteBusy());
    QTRY_COMPARE_WITH_TIMEOUT(object("busyDialog")->property("status").toString(), QStringLiteral("closed"), 5000);
}

void tst_GuiScope::store_throughFiberIdDialog()
{
    QCOMPARE(shownName(), QStringLiteral("microScopeTestedView"));
    storeAs(QStringLiteral("Port.A7"));
    // The stored file set in the project.
    QStringList files = QDir(m_root.path(storage)).entryList({"Port.A7.*"}, QDir::Files);
    files.sort();
    QCOMPARE(files, (QStringList{"Port.A7.000001.fmap.pgm.gz", "Port.A7.000001.hm.jpg", "Port.A7.000001.lm.jpg",
                                 "Port.A7.000001.pfr.xml", "Port.A7.000001.razedu"}));
    StorageElement *row = qobject_cast<StorageElement *>(m_setup->storageModel().last());
    QVERIFY(row);
    QCOMPARE(row->fiberID(), QStringLiteral("Port.A7"));
    QCOMPARE(row->internalID(), QStringLiteral("000001"));
    QCOMPARE(row->passStat(), QStringLiteral("FAIL"));
    QCOMPARE(row->inspPrfName(), QStringLiteral("SM PC IEC 61300-3-35"));
    QCOMPARE(row->operMode(), QStringLiteral("Test"));
    QCOMPARE(row->zones(), 4);
    QCOMPARE((QList<bool>{row->zoneA(), row->zoneB(), row->zoneC()}), (QList<bool>{true, false, true}));
    QCOMPARE(row->unjudgedZones(), QStringLiteral("D"));
    QVERIFY(row->timeStamp() != QLatin1String("--"));
    QVERIFY(m_actions->testedElement(project, "Port.A7.000001"));
}

// A fiber id typed in the save dialog that already holds a result (a re-test of the fiber) is
// stored as typed, under the label's next number: the keys S, a touch on the label, the id
// typed, Return, Return.
void tst_GuiScope::store_underATypedUsedLabel()
{
    QCOMPARE(shownName(), QStringLiteral("microScopeTestedView"));
    QVERIFY(QFile::exists(m_root.path(storage + "Port.A7.000001.razedu")));
    QTRY_VERIFY_WITH_TIMEOUT(m_setup->storageAvailable(), 10000);
    QObject *store = object("saveDataInputDialog");
    QObject *fiberLoader = object("fiberIDInputDialog");
    qobject_cast<QQuickItem *>(shownView())->forceActiveFocus();
    key(Qt::Key_S);
    QTRY_COMPARE(store->property("status").toString(), QStringLiteral("open"));
    QQuickItem *labelText = store->findChild<QQuickItem *>(QStringLiteral("labelText"));
    QVERIFY(labelText);
    QTest::mouseClick(m_main->view(), Qt::LeftButton, {}, labelText->mapToScene(QPointF(labelText->width() / 2, labelText->height() / 2)).toPoint());
    QTRY_COMPARE(fiberLoader->property("dialogStatus").toString(), QStringLiteral("open"));
    QObject *fiberDialog = fiberLoader->property("item").value<QObject *>();
    for (int i = fiberDialog->property("inputText").toString().size(); i > 0; --i)
        key(Qt::Key_Backspace);
    for (const char c : QByteArray("Port.A7"))
        QTest::keyClick(m_main->view(), c);
    QCOMPARE(fiberDialog->property("inputText").toString(), QStringLiteral("Port.A7"));
    key(Qt::Key_Return);
    QTRY_COMPARE(store->property("status").toString(), QStringLiteral("open"));
    // What was typed stays, also after the project's change came back.
    QTRY_COMPARE(labelText->property("text").toString(), QStringLiteral("Port.A7"));
    QTest::qWait(1000);
    QCOMPARE(labelText->property("text").toString(), QStringLiteral("Port.A7"));
    grab("10b-used-label-typed");
    const int before = m_setup->storageModel().size();
    key(Qt::Key_Return);
    QVERIFY(MeasProcessTest::waitFor([&] { return m_setup->storageModel().size() == before + 1; }, 30000));
    QVERIFY(QFile::exists(m_root.path(storage + "Port.A7.000002.razedu")));
    // The summary tells what was stored.
    QTRY_VERIFY_WITH_TIMEOUT(store->property("summary").toBool() && store->property("status").toString() == QLatin1String("open"), 15000);
    QCOMPARE(labelText->property("text").toString(), QStringLiteral("Port.A7"));
    QTRY_COMPARE_WITH_TIMEOUT(store->property("status").toString(), QStringLiteral("closed"), 15000);
    // The tests after this one find the one result of before.
    m_actions->DeleteStorage({project, QStringLiteral("Port.A7"), QStringLiteral("000002")});
    QVERIFY(MeasProcessTest::waitFor([&] { return m_setup->storageModel().size() == before; }, 15000));
}

// The project's folder on a file system of 40 KB: the save finds no room, and the screen says
// the storage is full (no "Stored"); nothing is left of it.
void tst_GuiScope::store_intoAFullFileSystem()
{
    QCOMPARE(shownName(), QStringLiteral("microScopeTestedView"));
    const QString folder = m_root.path(storage);
    const int stored = m_setup->storageModel().size();
    {
        const SmallFileSystem small(folder, "40k");
        if (!small.isMounted())
            QSKIP(qPrintable("no small file system over the project's folder: " + small.error()));
        QTRY_VERIFY_WITH_TIMEOUT(m_setup->storageAvailable(), 10000);
        QObject *store = object("saveDataInputDialog");
        QObject *message = object("messageDialog");
        qobject_cast<QQuickItem *>(shownView())->forceActiveFocus();
        key(Qt::Key_S);
        QTRY_COMPARE(store->property("status").toString(), QStringLiteral("open"));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(message->property("status").toString(), QStringLiteral("open"), 15000);
        QCOMPARE(message->property("messageText").toString(),
                 QStringLiteral("Measurement couldn't be saved! Storage is full. Please delete old data before storing again."));
        QVERIFY(!store->property("summary").toBool() || store->property("status").toString() != QLatin1String("open"));
        QVERIFY(get("/STOR_FULL").toBool());
        grab("10c-storage-full");
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
        key(Qt::Key_Return);
        QTRY_COMPARE(message->property("status").toString(), QStringLiteral("closed"));
    }
    // The folder's own files again (the small file system hid them): listed once more.
    QCOMPARE(get("/MEAS_APPL_OBJ", "executeRemoteCommand", {":STOR:NAMES:SYNC", QString(), QString(), QString(), QString()}).toString(),
             QString());
    QVERIFY(MeasProcessTest::waitFor([&] { return m_setup->storageModel().size() == stored; }, 15000));
}

// The table lists the stored inspection; View Selected opens the tested viewer with the stored
// overlay; the report carries the integrated overlay; Delete Selected removes the files.
// Results of many applications under the label: the dialog's list of them ends above its
// buttons and scrolls.
void tst_GuiScope::store_countListStaysAboveTheButtons()
{
    const QStringList ids{"LOSS", "PON", "PONCUST", "LASER", "WATTAGE", "REFLECT", "POWERPLUS", "ATTENUATION", "EMITTER"};
    for (const QString &id : ids)
        m_standIn->call("/STOR_LNK_CNT", "setValue", {id, QVariant::fromValue(QDBusVariant(2))});
    const auto forget = qScopeGuard([&] {
        for (const QString &id : ids)
            m_standIn->call("/STOR_LNK_CNT", "removeItem", {id});
        m_setup->updateLinkDataCountModel();
    });
    m_setup->updateLinkDataCountModel();
    QTRY_VERIFY(m_setup->linkDataCountModel().size() >= ids.size());
    QTRY_VERIFY_WITH_TIMEOUT(m_setup->storageAvailable(), 10000);
    QObject *store = object("saveDataInputDialog");
    qobject_cast<QQuickItem *>(shownView())->forceActiveFocus();
    key(Qt::Key_S);
    QTRY_COMPARE(store->property("status").toString(), QStringLiteral("open"));
    QQuickItem *list = item("storedCountList");
    QVERIFY(list);
    QTRY_VERIFY(list->property("count").toInt() >= ids.size());
    QQuickItem *ok = nullptr;
    for (QQuickItem *child : qobject_cast<QQuickItem *>(store)->findChildren<QQuickItem *>())
        if (child->property("buttonText").toString() == QLatin1String("OK"))
            ok = child;
    QVERIFY(ok);
    const QRectF listRect = list->mapRectToScene(list->boundingRect());
    const QRectF okRect = ok->mapRectToScene(ok->boundingRect());
    grab("10a-save-counts");
    QVERIFY2(listRect.bottom() <= okRect.top(), qPrintable(QStringLiteral("list ends at %1, the buttons begin at %2")
                                                              .arg(listRect.bottom()).arg(okRect.top())));
    QVERIFY(list->property("interactive").toBool());
    // The dialog's own texts: none runs out of its box or over another (the view behind the
    // dialog is covered by it).
    const QStringList faults = TextLayoutCheck::faults(qobject_cast<QQuickItem *>(store));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    key(Qt::Key_B);
    QTRY_COMPARE(store->property("status").toString(), QStringLiteral("closed"));
}

void tst_GuiScope::storageView_viewReportAndDelete()
{
    m_setup->setStorageHideTime(false);
    QObject *live = object("microScopeView");
    m_setup->setOperMode(QStringLiteral("Live"));
    QTRY_COMPARE(shownView(), live);
    QVERIFY(QMetaObject::invokeMethod(live, "moreMenuSelectionClickedHandler", Q_ARG(QVariant, 1), Q_ARG(QVariant, QString())));
    QTRY_COMPARE(shownName(), QStringLiteral("microScopeStorageSubView"));
    QObject *list = shownView();
    QObject *table = object("storageTable");
    QTRY_COMPARE(table->property("count").toInt(), m_setup->storageModel().size());
    QVERIFY(object("header_inspTipName"));
    QCOMPARE(object("header_inspTipName")->property("text").toString(), QStringLiteral("Tip"));
    grab("11-storage");
    checkTexts();

    const int failedPictures = m_capture->matching("RAzeduImageProvider::requestPixmap").size();
    QVERIFY(QMetaObject::invokeMethod(list, "showMeasurements"));
    QTRY_COMPARE(shownName(), QStringLiteral("microScopeStorageTestedSubView"));
    QObject *viewer = shownView();
    QCOMPARE(m_setup->selectedMeasurements(), QStringList{"Port.A7.000001"});
    QTRY_VERIFY(viewer->property("lastImageId").toString().contains(
        "storedImage.lowMagn.overlay.QVGA.\"default\".\"Port.A7.000001\"."));
    QObject *verdict = viewer->property("inspectionTable").value<QObject *>();
    QCOMPARE(verdict->property("zones").toInt(), 4);
    QCOMPARE(verdict->property("zoneBOk").toBool(), false);
    QQuickItem *image = item("microScopeStorageTestedSubView")->findChild<QQuickItem *>("fiberImage");
    QTRY_COMPARE(image->property("status").toInt(), 1);
    grab("12-stored-tested");
    checkTexts();
    m_setup->setScopeHighMagn(true);
    QTRY_VERIFY(viewer->property("lastImageId").toString().contains(".VGA."));
    QQuickItem *high = item("microScopeStorageTestedSubView")->findChild<QQuickItem *>("fiberHighMagnImage");
    QTRY_COMPARE(high->property("status").toInt(), 1);
    QCOMPARE(high->property("sourceSize").toSize(), QSize(640, 480));
    // The stored overlay has the pit red where the emulator drew it, as the capture's had.
    const QImage storedHigh = grab("13-stored-tested-high");
    QCOMPARE(storedHigh.pixelColor(high->mapToScene(inLowStill(0, -40)).toPoint()), QColor(255, 0, 0));
    m_setup->setScopeHighMagn(false);
    // Every stored picture came from the stored result, none is a picture handed out before.
    QCOMPARE(m_capture->matching("RAzeduImageProvider::requestPixmap").size(), failedPictures);

    // The report of the stored result: its analysed pictures are the integrated overlays.
    m_setup->generateHTMLReport(QStringLiteral("Scope1"));
    const QString report = m_root.path("/norv/datafs/external/RAZEDU/reports/Scope1/");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(report + "index.html"), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(report + "Port.A7.000001.tlm.jpg"), 20000);
    const QImage analysed(report + "Port.A7.000001.tlm.jpg");
    const QImage plain(report + "Port.A7.000001.lm.jpg");
    QCOMPARE(analysed.size(), QSize(640, 480));
    QVERIFY(analysed != plain);
    const QColor pitInReport = analysed.pixelColor(inLowStill(0, -40).toPoint());
    QVERIFY2(reddish(pitInReport), qPrintable(pitInReport.name()));
    QFile page(report + "index.html");
    QVERIFY(page.open(QIODevice::ReadOnly));
    QVERIFY(page.readAll().contains("Port.A7.000001.thm.jpg"));

    // Back to the table and delete the highlighted result.
    item("microScopeStorageTestedSubView")->forceActiveFocus();
    key(Qt::Key_B);
    QTRY_COMPARE(shownView(), list);
    const int before = m_setup->storageModel().size();
    QVERIFY(QMetaObject::invokeMethod(list, "button4Click"));
    QTRY_COMPARE_WITH_TIMEOUT(m_setup->storageModel().size(), before - 1, 15000);
    // The stored set goes, and nothing of it stays: the viewer and the report unpacked its
    // feature map in memory, not beside it.
    QTRY_COMPARE(QDir(m_root.path(storage)).entryList({"Port.A7.000001.*"}, QDir::Files), QStringList());
    grab("14-storage-after-delete");
    // The table was reached back from the viewer: its own back key leaves the stored results
    // for the live view it was opened from, not for the viewer again.
    qobject_cast<QQuickItem *>(list)->forceActiveFocus();
    key(Qt::Key_B);
    QTRY_COMPARE(shownName(), QStringLiteral("microScopeView"));
    QVERIFY(QMetaObject::invokeMethod(shownView(), "closeOnScreenMenu"));
}

void tst_GuiScope::storageModel_refusedActions_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("count");
    QTest::newRow("del past the end") << "del" << 0 << 5;
    QTest::newRow("negative index") << "del" << -1 << 1;
    QTest::newRow("unknown action") << "move" << 0 << 0;
}

void tst_GuiScope::storageModel_refusedActions()
{
    QFETCH(QString, action);
    QFETCH(int, index);
    QFETCH(int, count);
    const QList<QObject *> before = m_setup->storageModel();
    QSignalSpy changed(m_setup, &SetupContainer::storageModelChanged);
    m_setup->updateStorageModel(action, index, count, {"x.000001"});
    QCOMPARE(m_setup->storageModel(), before);
    QCOMPARE(changed.count(), 0);
}

// Unplugged, the live view shows the probe's picture and state instead of the image, and its
// capture and menu buttons are off; plugged in again, the image is back.
void tst_GuiScope::unplugged_notConnectedPanel()
{
    QTRY_COMPARE(shownName(), QStringLiteral("microScopeView"));
    QObject *live = shownView();
    // Back from the storage table, the more menu it was reached through opens again: closed here.
    QVERIFY(QMetaObject::invokeMethod(live, "closeOnScreenMenu"));
    QVERIFY(QFile::remove(m_root.path("/dev/ttyACM_RAZEDU_1")));
    QVERIFY(MeasProcessTest::waitFor([&] { return !get("/MICR_DET").toBool(); }, 30000));
    QTRY_COMPARE(object("notConnectedPanel")->property("opacity").toReal(), 1.0);
    QCOMPARE(object("fiberImage")->property("opacity").toReal(), 0.0);
    QCOMPARE(object("notConnectedText")->property("text").toString(), QStringLiteral("Digital Probe not connected via USB"));
    QVERIFY(live->property("button1Disabled").toBool());
    QVERIFY(live->property("disableOnScreenMenuProperty").toBool());
    grab("15-not-connected");
    checkTexts();
    checkPanelLayout();
    // At start-up the soft keys stay on (no connection was lost): the view is shorter, and the
    // panel's text still fits its box below the picture.
    live->setProperty("disableOnScreenMenuProperty", false);
    QTRY_VERIFY(item("notConnectedBox")->height() > 0);
    QTest::qWait(200);
    grab("15-not-connected-softkeys");
    checkPanelLayout();
    live->setProperty("disableOnScreenMenuProperty", true);
    QVERIFY(m_peer->linkAs(QStringLiteral("/dev/ttyACM_RAZEDU_1")));
    QVERIFY(MeasProcessTest::waitFor([&] { return get("/MICR_CON").toBool(); }, 30000));
    QTRY_COMPARE(object("notConnectedPanel")->property("opacity").toReal(), 0.0);
    QVERIFY(!live->property("disableOnScreenMenuProperty").toBool());
}

void tst_GuiScope::checkProbeFault(ProbePeer::Fault fault, const QString &text, bool whileConnected)
{
    QTRY_COMPARE(shownName(), QStringLiteral("microScopeView"));
    QVERIFY(MeasProcessTest::waitFor([&] { return get("/MICR_CON").toBool(); }, 60000));
    QTRY_COMPARE(object("notConnectedPanel")->property("opacity").toReal(), 0.0);
    auto healthy = qScopeGuard([&] { m_peer->setFault(ProbePeer::Fault::None); });
    if (whileConnected) {
        // The probe breaks while it is in use: it is dropped and its new initialisation fails.
        m_peer->setFault(fault);
        QVERIFY(MeasProcessTest::waitFor([&] { return !get("/MICR_CON").toBool(); }, 30000));
    } else {
        // Unplugged, and plugged in again with the fault: its initialisation fails.
        const QString device = m_appId == QLatin1String("ZOV") ? QStringLiteral("/dev/ttyACM_ZOV_3") : QStringLiteral("/dev/ttyACM_RAZEDU_1");
        QVERIFY(QFile::remove(m_root.path(device)));
        QVERIFY(MeasProcessTest::waitFor([&] { return !get("/MICR_DET").toBool(); }, 30000));
        m_peer->setFault(fault);
        QVERIFY(m_peer->linkAs(device));
    }
    QVERIFY(MeasProcessTest::waitFor([&] { return get("/MICR_BAD").toBool() && get("/MICR_DET").toBool(); }, 60000));
    QTRY_COMPARE(object("notConnectedPanel")->property("opacity").toReal(), 1.0);
    QTRY_COMPARE(object("notConnectedText")->property("text").toString(), text);
    QVERIFY(!object("busyIcon")->property("visible").toBool());
    grab(QStringLiteral("15-probe-fault-") + (QTest::currentDataTag() ? QString::fromLatin1(QTest::currentDataTag()) : m_appId));
    checkTexts();
    // Return asks for a test: the process takes none without its probe, nothing of a capture
    // before comes back as a new result, and the user is told why.
    const QString volatileDir = m_root.path(QStringLiteral("/var/tmp/") + m_appId.toLower());
    const QStringList pictures = QDir(volatileDir).entryList(QDir::Files);
    item("microScopeView")->forceActiveFocus();
    key(Qt::Key_Return);
    QObject *dialog = object("notConnectedDialog");
    QTRY_COMPARE(dialog->property("status").toString(), QStringLiteral("open"));
    QVERIFY2(dialog->property("infoText").toString().contains(text), qPrintable(dialog->property("infoText").toString()));
    grab(QStringLiteral("15-probe-fault-test-") + (QTest::currentDataTag() ? QString::fromLatin1(QTest::currentDataTag()) : m_appId));
    QTest::qWait(1500);
    QCOMPARE(get("/MICR_OPER_MODE", "getString").toString(), QStringLiteral("Live"));
    QVERIFY(!get("/INSP_BUSY").toBool());
    QCOMPARE(shownName(), QStringLiteral("microScopeView"));
    QVERIFY(QMetaObject::invokeMethod(dialog, "close"));
    QTRY_COMPARE(dialog->property("status").toString(), QStringLiteral("closed"));
    // Nothing to store either: the save key (S) does not bring the frozen view with the capture
    // before, which it does only while storage is available.
    QVERIFY(!get("/STOR_AVLB").toBool());
    QTRY_VERIFY(!m_setup->property("storageAvailable").toBool());
    QCOMPARE(QDir(volatileDir).entryList(QDir::Files), pictures);
    healthy.dismiss();
    m_peer->setFault(ProbePeer::Fault::None);
    QVERIFY(MeasProcessTest::waitFor([&] { return get("/MICR_CON").toBool() && !get("/MICR_BAD").toBool(); }, 60000));
    QTRY_COMPARE(object("notConnectedPanel")->property("opacity").toReal(), 0.0);
    // Its live frames flow again.
    const int frames = get("/FRAM_SEQ_NUMB").toInt();
    QVERIFY(MeasProcessTest::waitFor([&] { return get("/FRAM_SEQ_NUMB").toInt() > frames + 3; }, 30000));
}

void tst_GuiScope::probeFault_notConnectedPanel_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<bool>("whileConnected");
    QTest::newRow("crash") << int(ProbePeer::Fault::Crash) << false;
    QTest::newRow("silent") << int(ProbePeer::Fault::Silent) << false;
    QTest::newRow("bad-end") << int(ProbePeer::Fault::BadEndMarker) << false;
    QTest::newRow("crash while connected") << int(ProbePeer::Fault::Crash) << true;
    QTest::newRow("silent while connected") << int(ProbePeer::Fault::Silent) << true;
    // A probe that hands out its frames a few bytes at a time answers nothing in time: it is not
    // connected, and it comes back once it answers again.
    QTest::newRow("dribble") << int(ProbePeer::Fault::Dribble) << false;
    QTest::newRow("dribble while connected") << int(ProbePeer::Fault::Dribble) << true;
}

// A probe whose initialisation fails is no probe being initialised: the panel says it does not
// answer, without the busy icon.
void tst_GuiScope::probeFault_notConnectedPanel()
{
    QFETCH(int, fault);
    QFETCH(bool, whileConnected);
    checkProbeFault(ProbePeer::Fault(fault), QStringLiteral("Digital Probe does not answer"), whileConnected);
}

// A clean face: the emulator labels nothing in its map, and neither the capture's overlay nor
// the tested view shows a feature colour.
void tst_GuiScope::capture_cleanFaceShowsNoFeatures()
{
    QTRY_COMPARE(shownName(), QStringLiteral("microScopeView"));
    const QString pfrFile = m_root.path("/var/tmp/razedu/PassFailResult.pfr.xml");
    const QString mapFile = m_root.path("/var/tmp/razedu/FeatureMap.fmap.pgm.gz");
    QVERIFY(!QFile::exists(pfrFile)); // removed on the way back to Live
    // Plugged in again by the test before, the probe is ready once its live frames flow.
    const int frames = get("/FRAM_SEQ_NUMB").toInt();
    QVERIFY(MeasProcessTest::waitFor([&] { return get("/FRAM_SEQ_NUMB").toInt() > frames + 2; }, 30000));
    QVERIFY(m_peer->setFace("sm-clean"));
    // The scripted pit comes back for the tests after this one, whatever happens here.
    const auto restore = qScopeGuard([&] {
        m_setup->setOperMode(QStringLiteral("Live"));
        m_peer->setDefects(scriptedDefects);
    });
    m_setup->setOverlayShow(true);
    m_setup->setInspTableShow(false);
    m_setup->setOperMode(QStringLiteral("Test"));
    const bool tested = MeasProcessTest::waitFor([&] { return QFile::exists(pfrFile) && QFile::exists(mapFile) && !get("/INSP_BUSY").toBool(); }, 90000);
    QVERIFY2(tested, qPrintable(QDir(m_root.path("/var/tmp/razedu")).entryList(QDir::Files).join(' ') + " / mode "
                                + get("/MICR_OPER_MODE", "getString").toString() + ", error " + get("/INSP_ERR").toString()));
    QTRY_COMPARE_WITH_TIMEOUT(shownName(), QStringLiteral("microScopeTestedView"), 10000);
    QObject *table = shownView()->property("inspectionTable").value<QObject *>();
    QTRY_VERIFY_WITH_TIMEOUT(table->property("summaryOk").toBool(), 10000);
    QTRY_VERIFY(shownView()->property("lastImageId").toString().contains("image.lowMagn.overlay.QVGA."));
    QQuickItem *shown = item("microScopeTestedView")->findChild<QQuickItem *>("fiberImage");
    QTRY_COMPARE(shown->property("status").toInt(), 1);
    const QImage shot = grab("16-tested-clean");

    OverlayIntegrator integrator;
    QVERIFY(integrator.enterAllNeededFilesFromDir(m_root.path("/var/tmp/razedu"), "*"));
    QVERIFY(mapLabels(integrator.featureMap()).isEmpty());
    for (const FEATURE &feature : integrator.pfrData().features)
        QVERIFY(feature.kind != 1);
    RAzeduImageProvider provider(false);
    const QImage overlay = provider.requestPixmap("image.lowMagn.overlay.VGA.1", nullptr, QSize()).toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(overlay.size(), QSize(640, 480));
    overlay.save(m_artifacts + "/16-capture-overlay-clean.png");
    const QList<QColor> features{QColor(255, 0, 0), QColor(0, 0, 255), QColor(200, 255, 200)};
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            QVERIFY2(!features.contains(overlay.pixelColor(x, y)), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
    const QRect area = shown->mapRectToScene(shown->boundingRect()).toRect().intersected(shot.rect());
    for (int y = area.top() + 20; y <= area.bottom() - 20; ++y)
        for (int x = area.left() + 20; x <= area.right() - 20; ++x)
            QVERIFY2(!reddish(shot.pixelColor(x, y)), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));

    m_setup->setOperMode(QStringLiteral("Live"));
    QTRY_COMPARE_WITH_TIMEOUT(shownName(), QStringLiteral("microScopeView"), 10000);
}

void tst_GuiScope::capture_withoutProfileNamesTheCause_data()
{
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<bool>("heldUp");
    QTest::addColumn<QString>("message");
    const QString notLoaded = QStringLiteral("Test Error:\nThe profile could not be loaded.\nPlease choose one in the Profile menu.");
    QTest::newRow("no profile chosen") << true << false << "Test Error:\nNo inspection profile is chosen.\nPlease choose one in the Profile menu.";
    QTest::newRow("a profile that does not load") << false << false << notLoaded;
    // The process is busy for a moment only: the GUI, held up meanwhile, takes the change to
    // busy and back after the test has ended.
    QTest::newRow("a profile that does not load, the GUI held up") << false << true << notLoaded;
}

// Without a profile, or with one whose file no longer loads, there is no verdict: the tested view
// says why and its table shows none (the probe may still hold the profile it was given before).
void tst_GuiScope::capture_withoutProfileNamesTheCause()
{
    QFETCH(bool, deleted);
    QFETCH(bool, heldUp);
    QFETCH(QString, message);
    QTRY_COMPARE(shownName(), QStringLiteral("microScopeView"));
    const int frames = get("/FRAM_SEQ_NUMB").toInt();
    QVERIFY(MeasProcessTest::waitFor([&] { return get("/FRAM_SEQ_NUMB").toInt() > frames + 2; }, 30000));
    const QByteArray profile = m_root.readFile(profiles + "iec-sm-upc.pro");
    auto command = [&](const QString &header, const QString &name, const QString &content) {
        return get(QStringLiteral("/MEAS_APPL_OBJ"), QStringLiteral("executeRemoteCommand"), {header, name, content, QString(), QString()}).toString();
    };
    const QString written = QStringLiteral("#h:%1,%2").arg(profile.size()).arg(QString::fromLatin1(profile.toHex()));
    if (deleted)
        QCOMPARE(command(":INSP:PRF:DEL", "iec-sm-upc.pro", QString()), QString());
    else
        QVERIFY(m_root.writeFile(profiles + "iec-sm-upc.pro", "not a profile"));
    auto restore = qScopeGuard([&] {
        m_setup->setOperMode(QStringLiteral("Live"));
        if (deleted)
            command(":INSP:PRF:WR", "iec-sm-upc.pro", written);
        else
            m_root.writeFile(profiles + "iec-sm-upc.pro", profile);
    });
    if (deleted)
        QTRY_COMPARE_WITH_TIMEOUT(m_setup->profileName(), QString(), 10000);
    m_setup->setOperMode(QStringLiteral("Test"));
    // Held up: no event is handled until the process has ended the test.
    auto wait = [&](const std::function<bool()> &condition, int ms) {
        if (!heldUp)
            return MeasProcessTest::waitFor(condition, ms);
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > ms)
                return false;
            QThread::msleep(20);
        }
        return true;
    };
    QVERIFY(wait([&] { return get("/MICR_OPER_MODE", "getString").toString() == "Test"; }, 10000));
    QVERIFY(wait([&] { return !get("/INSP_BUSY").toBool() && get("/INSP_ERR").toBool(); }, 90000));
    QTRY_COMPARE_WITH_TIMEOUT(shownName(), QStringLiteral("microScopeTestedView"), 10000);
    QObject *dialog = object("testErrorDialog");
    QTRY_COMPARE_WITH_TIMEOUT(dialog->property("status").toString(), QStringLiteral("open"), 10000);
    QCOMPARE(dialog->property("infoText").toString(), message);
    // No verdict behind the dialog either, as on the bus.
    QObject *table = shownView()->property("inspectionTable").value<QObject *>();
    QCOMPARE(table->property("zones").toInt(), 0);
    QCOMPARE(GuiTest::findObject(table, "inspectionSummaryText")->property("text").toString(), QStringLiteral("--"));
    QCOMPARE(get("/INSP_PASS", "getString").toString(), QStringLiteral("--"));
    grab(deleted ? "17-tested-without-profile" : "17-tested-profile-not-loaded");
    checkTexts();
    QVERIFY(QMetaObject::invokeMethod(dialog, "close"));
    QTRY_COMPARE_WITH_TIMEOUT(shownName(), QStringLiteral("microScopeView"), 10000);
    // The profile written back is chosen again.
    restore.dismiss();
    if (deleted)
        QCOMPARE(command(":INSP:PRF:WR", "iec-sm-upc.pro", written), QString());
    else
        QVERIFY(m_root.writeFile(profiles + "iec-sm-upc.pro", profile));
    QVERIFY(MeasProcessTest::waitFor([&] { return m_setup->profileName() == QStringLiteral("SM PC IEC 61300-3-35"); }, 10000));
}

// The same flow for the adapter microscope: its own process, segment and emulator.
void tst_GuiScope::zov_liveTestStoreAndList()
{
    stopGui();
    MeasProcessTest::stopProgram(m_scope);
    QVERIFY(startScope(QStringLiteral("MeasScopeAlt"), QStringLiteral("ZOV"), QStringLiteral("/dev/ttyACM_ZOV_3")));
    QVERIFY(startGui(QStringLiteral("ZOV")));
    QObject *live = object("microScopeView");
    QCOMPARE(live->property("button4Text").toString(), QStringLiteral("Adapter"));
    QTRY_VERIFY_WITH_TIMEOUT(live->property("liveIdx").toInt() > 3, 20000);
    QQuickItem *image = item("fiberImage");
    QTRY_VERIFY(image->property("status").toInt() == 1);
    const QImage shot = grab("20-zov-live");
    const QPointF centre = image->mapToScene(QPointF(image->width() / 2, image->height() / 2));
    QVERIFY2(discNear(shot, image->mapRectToScene(image->boundingRect()).toRect(), centre), "the cladding disc at the centre");

    m_setup->setOperMode(QStringLiteral("Test"));
    waitForTestDone();
    QTRY_COMPARE_WITH_TIMEOUT(shownName(), QStringLiteral("microScopeTestedView"), 10000);
    QObject *table = shownView()->property("inspectionTable").value<QObject *>();
    QTRY_COMPARE_WITH_TIMEOUT(table->property("zones").toInt(), 4, 10000);
    QCOMPARE(table->property("zoneBOk").toBool(), false);
    m_setup->setOverlayShow(true);
    QTRY_VERIFY(shownView()->property("lastImageId").toString().contains("overlay"));
    grab("21-zov-tested");
    storeAs(QStringLiteral("Z1"));
    QVERIFY(QFile::exists(m_root.path(storage + "Z1.000001.zov")));
    QVERIFY(QFile::exists(m_root.path(storage + "Z1.000001.pfr.xml")));
    m_setup->setOperMode(QStringLiteral("Live"));
    QTRY_COMPARE(shownView(), live);
    QVERIFY(QMetaObject::invokeMethod(live, "moreMenuSelectionClickedHandler", Q_ARG(QVariant, 1), Q_ARG(QVariant, QString())));
    QTRY_COMPARE(shownName(), QStringLiteral("microScopeStorageSubView"));
    QVERIFY(object("header_inspTipName"));
    QCOMPARE(object("header_inspTipName")->property("text").toString(), QStringLiteral("Adapter"));
    QTRY_VERIFY(object("storageTable")->property("count").toInt() >= 1);
    grab("22-zov-storage");
    QVERIFY(QMetaObject::invokeMethod(shownView(), "showMeasurements"));
    QTRY_COMPARE(shownName(), QStringLiteral("microScopeStorageTestedSubView"));
    QTRY_VERIFY(shownView()->property("lastImageId").toString().contains("storedImage.lowMagn.overlay."));
    QTRY_COMPARE(item("microScopeStorageTestedSubView")->findChild<QQuickItem *>("fiberImage")->property("status").toInt(), 1);
    grab("23-zov-stored-tested");
    QVERIFY(m_capture->matching("requestPixmap (\"storedImage").isEmpty());

    // A module whose initialisation fails: the panel says it does not answer, not that it is
    // being initialised.
    QVERIFY(QMetaObject::invokeMethod(m_main->view()->rootObject(), "switchView", Q_ARG(QVariant, 0),
                                      Q_ARG(QVariant, QStringLiteral("Microscope View"))));
    checkProbeFault(ProbePeer::Fault::BadEndMarker, QStringLiteral("Microscope module does not answer"));
}

// The module unplugged reads "not connected" (not the initialising text); the Auto Center hint
// keeps each "->" whole on its line; a module without calibrations has no adapters, and the
// Adapter menu, pressed, says so.
void tst_GuiScope::zov_unpluggedHintAndNoAdapters()
{
    QTRY_COMPARE_WITH_TIMEOUT(shownName(), QStringLiteral("microScopeView"), 10000);
    QObject *live = shownView();
    QVERIFY(QMetaObject::invokeMethod(live, "closeOnScreenMenu"));
    const QList<ProbePeer::Calibration> calibrations = m_peer->calibrations();
    m_peer->setCalibrations({});
    const auto restore = qScopeGuard([&] { m_peer->setCalibrations(calibrations); });
    QVERIFY(QFile::remove(m_root.path("/dev/ttyACM_ZOV_3")));
    QVERIFY(MeasProcessTest::waitFor([&] { return !get("/MICR_DET").toBool() && !get("/MICR_CON").toBool(); }, 30000));
    QTRY_COMPARE(object("notConnectedPanel")->property("opacity").toReal(), 1.0);
    QTRY_COMPARE(object("notConnectedText")->property("text").toString(), QStringLiteral("Microscope module not connected"));
    grab("24-zov-not-connected");
    checkPanelLayout();
    QVERIFY(m_peer->linkAs(QStringLiteral("/dev/ttyACM_ZOV_3")));
    QVERIFY(MeasProcessTest::waitFor([&] { return get("/MICR_CON").toBool(); }, 60000));
    QTRY_COMPARE(object("notConnectedPanel")->property("opacity").toReal(), 0.0);
    QCOMPARE(get("/INSP_TIP_NAMES", "getAllKeys").toStringList(), QStringList());

    // The hint, by an arrow key with auto-centring on.
    m_setup->setAutoCenter(true);
    QTRY_VERIFY(m_setup->autoCenter());
    item("microScopeView")->forceActiveFocus();
    key(Qt::Key_Right);
    QObject *hint = object("autoCenterHint");
    QCOMPARE(hint->property("status").toString(), QStringLiteral("open"));
    QQuickItem *hintText = nullptr;
    for (QQuickItem *child : qobject_cast<QQuickItem *>(hint)->findChildren<QQuickItem *>())
        if (child->property("text").toString().contains(QStringLiteral("Auto Center")))
            hintText = child;
    QVERIFY(hintText);
    // No line may break inside an arrow, whatever the font and the width: the text offers no
    // break opportunity between its "-" and its ">".
    const QString shown = hintText->property("text").toString();
    QVERIFY(shown.contains(QLatin1Char('>')));
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, shown);
    for (int p = breaks.toNextBoundary(); p > 0 && p < shown.size(); p = breaks.toNextBoundary()) {
        QString before = shown.left(p), after = shown.mid(p);
        before.remove(QChar(0x2060));
        after.remove(QChar(0x2060));
        QVERIFY2(!(before.endsWith(QLatin1Char('-')) && after.startsWith(QLatin1Char('>'))),
                 qPrintable(QStringLiteral("a line may break at %1: \"%2|%3\"").arg(p).arg(shown.left(p), shown.mid(p))));
    }
    grab("25-zov-autocenter-hint");
    checkTexts();
    QVERIFY(QMetaObject::invokeMethod(hint, "close"));
    m_setup->setAutoCenter(false);
    QTRY_VERIFY(!m_setup->autoCenter());

    // The Adapter button, pressed.
    QQuickItem *adapter = nullptr;
    std::function<void(QQuickItem *)> find = [&](QQuickItem *from) {
        for (QQuickItem *child : from->childItems()) {
            if (child->isVisible() && child->property("buttonText").toString() == QLatin1String("Adapter"))
                adapter = child;
            find(child);
        }
    };
    find(qobject_cast<QQuickItem *>(live));
    QVERIFY(adapter);
    QTest::mouseClick(m_main->view(), Qt::LeftButton, {}, adapter->mapToScene(QPointF(adapter->width() / 2, adapter->height() / 2)).toPoint());
    QQuickItem *menu = GuiTest::findItem(qobject_cast<QQuickItem *>(live), QStringLiteral("listMenu"));
    QVERIFY(menu);
    QTRY_COMPARE(menu->property("status").toString(), QStringLiteral("open"));
    QQuickItem *empty = GuiTest::findItem(menu, QStringLiteral("listMenuEmptyText"));
    QVERIFY(empty);
    QTRY_VERIFY2(empty->isVisible(), qPrintable(QStringLiteral("%1 rows, text \"%2\"")
                                                    .arg(menu->property("selectionModel").toList().size())
                                                    .arg(empty->property("text").toString())));
    QCOMPARE(empty->property("text").toString(), QStringLiteral("No adapters available for selected profile"));
    grab("26-zov-no-adapters");
    checkTexts();
    key(Qt::Key_B);
    QTRY_COMPARE(menu->property("status").toString(), QStringLiteral("closed"));
}

INSTR_XVFB_TEST_MAIN(tst_GuiScope, QGuiApplication)
#include "tst_guiscope.moc"
