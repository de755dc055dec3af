#include "abstractdialog.h"
#include "abstractmenu.h"
#include "abstractpage.h"
#include "applicationwindow.h"
#include "devdatamgrlaser.h"
#include "lasersourceviewadapter.h"
#include "measprocessfixture.h"
#include "qmlfixture.h"
#include "style.h"

#include <QDBusVariant>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QSet>
#include <QTest>

#include <cmath>
#include <memory>

// The laser source's views in a real QML engine, bound to the real laser source process in a
// simulated instrument with two outputs (1310/1550 nm single-mode, 850/1300 nm multimode): what
// the views do is read back from the process and from the MCU's optics model, and every view is
// kept as a PNG under the build folder's test artifacts.
class tst_GuiEmitter : public QObject, public MeasProcessFixture
{
    Q_OBJECT

public:
    tst_GuiEmitter()
        : MeasProcessFixture("laser")
    {
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void mainPage_showsTheActiveOutput();
    void outputIndicators_switchTheOutput();
    void sourceGrid_selectsWavelengths();
    void modeButton_stepsModulationAndIdentification();
    void levelDials_lightTheLaserAtThatLevel();
    void sourceSelectionPage_listsTheActiveOutput();
    void serialIdentification_showsTheActiveLaser();
    void adapter_ignoresIndicesOutsideTheSources();

private:
    AbstractPage *page() const { return m_window->currentPage(); }
    QQuickItem *item(const char *alias) const { return page()->property(alias).value<QQuickItem *>(); }
    QQuickItem *gridCell(QQuickItem *grid, int row) const;
    QStringList visibleWavelengths() const;
    void click(QQuickItem *target);
    void key(int k) { sendKey(m_qml->window(), k); }
    void triggerMenuItem(const QString &text);
    void acceptDialog(const QVariant &value);
    void toMainPage();
    QVariantList selection() const { return list("/SOUR_ENAB_WLEN"); }
    bool setSelection(const QVariantList &wanted);
    bool lit(int nm) const { return std::isfinite(optics.emittedDbm(nm)); }

    std::unique_ptr<QmlFixture> m_qml;
    LaserSourceViewAdapter *m_adapter = nullptr;
    std::unique_ptr<ApplicationWindow> m_window;
};

void tst_GuiEmitter::initTestCase()
{
    QVERIFY(prepareInstrument("4820"));
    {
        DevDataMgrLaser laser("/norv/calibfs/ConfigFile_laser.dat");
        laser.setValue("sourWlNumb", 4);
        laser.setValue("outNumb", 2);
        laser.setValue("wlOut1", 3);
        laser.setValue("wlOut2", 12);
        laser.setValue("mtOut1", 0);
        laser.setValue("mtOut2", 1);
        const int wavelengths[] = {1310, 1550, 850, 1300};
        for (int n = 1; n <= 4; ++n) {
            laser.setValue(qPrintable(QString("vSrcW%1").arg(n)), wavelengths[n - 1]);
            laser.setValue(qPrintable(QString("dacMinW%1").arg(n)), 400);
            laser.setValue(qPrintable(QString("dacMaxW%1").arg(n)), 4095);
            laser.setValue(qPrintable(QString("powValMinW%1").arg(n)), -13.0);
            laser.setValue(qPrintable(QString("powValMaxW%1").arg(n)), -3.0);
            laser.setValue(qPrintable(QString("srcALFW%1").arg(n)), 270.0 + n);
        }
        laser.setValue("measUpdTime", 400);
    }
    optics.setWavelengths({1310, 1550, 850, 1300});
    QVERIFY(startSystem("4820/2", QString()));
    QVERIFY(startProgram("MeasEmitter"));
    QCOMPARE(get("/SOUR_OUTP_NUMB", "getValue").toInt(), 2);

    m_qml.reset(new QmlFixture);
    StyleManager::style()->setTheme(Style::Light);
    m_adapter = new LaserSourceViewAdapter(service);
    m_adapter->notifyMeasAppReady(QStringLiteral("LASER"));
    m_qml->engine()->rootContext()->setContextProperty(QStringLiteral("viewAdapter"), m_adapter);
    QQmlComponent component(m_qml->engine(), QUrl(QStringLiteral("qrc:/EmitterWindow.qml")));
    m_window.reset(qobject_cast<ApplicationWindow *>(component.create()));
    QVERIFY2(m_window, qPrintable(component.errorString()));
    m_qml->show(m_window.get());
    m_window->forceActiveFocus();
    QTRY_COMPARE(m_window->pageCount(), 1);
}

void tst_GuiEmitter::cleanupTestCase()
{
    m_window.reset();
    delete m_adapter;
    m_qml.reset();
    MeasProcessTest::stopProgram(process);
}

QQuickItem *tst_GuiEmitter::gridCell(QQuickItem *grid, int row) const
{
    QQuickItem *cell = nullptr;
    QMetaObject::invokeMethod(grid, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, cell), Q_ARG(int, row));
    return cell;
}

QStringList tst_GuiEmitter::visibleWavelengths() const
{
    QStringList shown;
    QQuickItem *grid = item("sourceGrid");
    if (!grid->isVisible())
        return shown;
    for (int i = 0; i < grid->property("count").toInt(); ++i)
        if (QQuickItem *cell = gridCell(grid, i); cell && cell->isVisible())
            shown << cell->property("wavelength").toString();
    return shown;
}

void tst_GuiEmitter::click(QQuickItem *target)
{
    QVERIFY(target && target->isVisible());
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(m_qml->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

void tst_GuiEmitter::triggerMenuItem(const QString &text)
{
    AbstractMenu *menu = page()->menu();
    QVERIFY(menu);
    QTRY_VERIFY(menu->isClosed());
    key(Qt::Key_M);
    QTRY_VERIFY(menu->isOpen());
    for (int i = 0; i < 8 && (!menu->currentItem() || menu->currentItem()->property("text").toString() != text); ++i)
        key(Qt::Key_Right);
    QCOMPARE(menu->currentItem()->property("text").toString(), text);
    AbstractPage *from = page();
    key(Qt::Key_Return);
    // entries that open a page leave their menu to the page below; those that only switch
    // something leave it open: Back closes it
    if (page() == from && menu->isOpen() && !page()->isDialogOpen())
        key(Qt::Key_B);
}

// Chooses a value in the open selection dialog as its list does, then accepts it.
void tst_GuiEmitter::acceptDialog(const QVariant &value)
{
    QTRY_VERIFY(page()->isDialogOpen());
    AbstractDialog *dialog = page()->dialog();
    QVERIFY(dialog);
    dialog->setProperty("newValue", value);
    dialog->accept();
    QTRY_VERIFY(!page()->isDialogOpen());
    // the menu the dialog was opened from stays open under it until Back closes it
    if (page()->menu()->isOpen())
        key(Qt::Key_B);
    QTRY_VERIFY(page()->menu()->isClosed());
}

void tst_GuiEmitter::toMainPage()
{
    // every page above the main page (popPage() without a page id pops nothing: looping on it
    // until one page is left never ends)
    m_window->popPage(1);
    QTRY_COMPARE(m_window->pageCount(), 1);
    page()->forceActiveFocus();
    if (page()->menu()->isOpen())
        key(Qt::Key_B);
    QTRY_VERIFY(page()->menu()->isClosed());
}

bool tst_GuiEmitter::setSelection(const QVariantList &wanted)
{
    for (int i = 0; i < wanted.size(); ++i)
        get("/SOUR_ENAB_WLEN", "setValue", {QVariant::fromValue(QDBusVariant(wanted.at(i))), i, i});
    return waitFor([&] { return selection() == wanted; });
}

void tst_GuiEmitter::mainPage_showsTheActiveOutput()
{
    QCOMPARE(m_adapter->outputCount(), 2);
    QCOMPARE(m_adapter->activeOutput(), 1);
    QCOMPARE(item("output1Indicator")->property("name").toString(), QString("SM"));
    QCOMPARE(item("output2Indicator")->property("name").toString(), QString("MM"));
    QVERIFY(item("output2Indicator")->isVisible());
    QVERIFY(item("output1Indicator")->property("active").toBool());
    QVERIFY(!item("output2Indicator")->property("active").toBool());
    QVERIFY(!item("emptyState")->isVisible());
    QTRY_COMPARE(visibleWavelengths(), (QStringList{"1310", "1550"}));
    // the sorted list: output 1 before output 2, by wavelength within an output
    QStringList sorted;
    for (QObject *source : m_adapter->lightSourceListModelSortedByOutput())
        sorted << source->property("wavelength").toString();
    QCOMPARE(sorted, (QStringList{"1310", "1550", "850", "1300"}));
    QCOMPARE(m_adapter->lightSourceListModelOutput1().first()->property("section").toString(),
             QString("SM - Output"));
    m_qml->grab(QStringLiteral("emitter-main"));
}

void tst_GuiEmitter::outputIndicators_switchTheOutput()
{
    click(item("output2Indicator"));
    QVERIFY(waitFor([this] { return get("/SOUR_ENAB_OUTP", "getValue").toInt() == 2; }));
    QTRY_VERIFY(item("output2Indicator")->property("active").toBool());
    QTRY_COMPARE(visibleWavelengths(), (QStringList{"850", "1300"}));
    m_qml->grab(QStringLiteral("emitter-main-output2"));

    // the same through the menu's output dialog
    triggerMenuItem(QStringLiteral("Output Selection"));
    QCOMPARE(page()->dialog()->property("dialogId").toString(), QString("OUTPUT"));
    m_qml->grab(QStringLiteral("emitter-output-dialog"));
    acceptDialog(1);
    QVERIFY(waitFor([this] { return get("/SOUR_ENAB_OUTP", "getValue").toInt() == 1; }));
    QTRY_COMPARE(visibleWavelengths(), (QStringList{"1310", "1550"}));
}

void tst_GuiEmitter::sourceGrid_selectsWavelengths()
{
    QVERIFY(setSelection({true, false, false, false}));
    QQuickItem *grid = item("sourceGrid");
    QTRY_VERIFY(gridCell(grid, 0) && gridCell(grid, 0)->property("checked").toBool());
    QVERIFY(!item("modeBadge")->isVisible());
    // the last selected source stays selected
    click(gridCell(grid, 0));
    QTest::qWait(300);
    QCOMPARE(selection(), (QVariantList{true, false, false, false}));
    click(gridCell(grid, 1));
    QVERIFY(waitFor([this] { return selection() == QVariantList{true, true, false, false}; }));
    QTRY_VERIFY(gridCell(grid, 1)->property("checked").toBool());
    QCOMPARE(get("/SOUR_ENAB_WLEN_NUMB", "getValue").toInt(), 2);
    QTRY_VERIFY(item("modeBadge")->isVisible());
    click(gridCell(grid, 0));
    QVERIFY(waitFor([this] { return selection() == QVariantList{false, true, false, false}; }));
    QTRY_VERIFY(!gridCell(grid, 0)->property("checked").toBool());
    QTRY_VERIFY(!item("modeBadge")->isVisible());
}

void tst_GuiEmitter::modeButton_stepsModulationAndIdentification()
{
    auto tone = [this] { return get("/SOUR_TONE", "getString").toString(); };
    auto identification = [this] { return get("/AUTO_LMBD", "getValue").toBool(); };
    QVERIFY(setSelection({true, false, false, false}));
    QQuickItem *mode = item("modeButton");
    // from wherever it starts to continuous wave without identification
    if (identification()) {
        click(mode);
        QVERIFY(waitFor([&] { return !identification() && tone() == "CW"; }));
    }
    while (tone() != "CW") {
        click(mode);
        QTest::qWait(200);
    }
    QTRY_COMPARE(mode->property("text").toString(), QString("CW"));

    struct Step { const char *tone; const char *text; bool identification; };
    const Step steps[] = {{"270Hz", "270 Hz", false}, {"1kHz", "1 kHz", false}, {"2kHz", "2 kHz", false},
                          {"CW", "", true}, {"CW", "CW", false}};
    for (const Step &step : steps) {
        click(mode);
        QVERIFY2(waitFor([&] { return tone() == step.tone && identification() == step.identification; }), step.text);
        QTRY_COMPARE(mode->property("text").toString(), QString(step.text));
        QCOMPARE(mode->property("iconFile").toString().isEmpty(), !step.identification);
        if (step.identification)
            m_qml->grab(QStringLiteral("emitter-main-autolambda"));
    }

    // the light carries the chosen modulation into the fiber
    triggerMenuItem(QStringLiteral("Modulation"));
    QCOMPARE(page()->dialog()->property("dialogId").toString(), QString("MODULATION"));
    m_qml->grab(QStringLiteral("emitter-modulation-dialog"));
    acceptDialog(QStringLiteral("1 kHz"));
    QVERIFY(waitFor([&] { return tone() == "1kHz"; }));
    click(item("lightButton"));
    QVERIFY(waitFor([this] { return lit(1310) && std::abs(optics.emittedModulationHz(1310) - 1000.0) < 1.0; }));
    QTRY_VERIFY(item("lightButton")->property("engaged").toBool());
    click(item("lightButton"));
    QVERIFY(waitFor([this] { return !lit(1310); }));

    // identification on through the menu, and a modulation switches it off again
    triggerMenuItem(QStringLiteral("Auto-λ"));
    QCOMPARE(page()->dialog()->property("value").toString(), QString("OFF"));
    m_qml->grab(QStringLiteral("emitter-autolambda-dialog"));
    acceptDialog(QStringLiteral("Multi"));
    QVERIFY(waitFor([&] { return identification() && tone() == "CW"; }));
    QCOMPARE(get("/AUTO_LMBD_MODE", "getString").toString(), QString("Multi"));
    m_adapter->setModulationMode(QStringLiteral("270 Hz"));
    QVERIFY(waitFor([&] { return !identification() && tone() == "270Hz"; }));
    m_adapter->setModulationMode(QStringLiteral("5 kHz"));
    QTest::qWait(200);
    QCOMPARE(tone(), QString("270Hz"));
    m_adapter->setModulationMode(QStringLiteral("CW"));
    QVERIFY(waitFor([&] { return tone() == "CW"; }));
}

void tst_GuiEmitter::levelDials_lightTheLaserAtThatLevel()
{
    toMainPage();
    QVERIFY(get("/AUTO_LMBD", "getValue").toBool() == false);
    QVERIFY(get("/SOUR_POW_WLEN1", "setValue", {-8.5}).toBool());
    triggerMenuItem(QStringLiteral("Level Adjustment"));
    QTRY_COMPARE(page()->pageId(), QString("main.outputlevelsetting"));
    QQuickItem *grid = page()->property("grid1").value<QQuickItem *>();
    QTRY_VERIFY(gridCell(grid, 0));
    QQuickItem *dial = gridCell(grid, 0);
    QTRY_COMPARE(dial->property("source").value<QObject *>()->property("level").toString(), QString("-08.50"));
    QVERIFY(!page()->property("tabView").value<QQuickItem *>()->property("tabPages").toList().isEmpty());
    QCOMPARE(page()->property("tabView").value<QQuickItem *>()->property("tabPages").toList().size(), 2);
    dial->forceActiveFocus();
    key(Qt::Key_Return);
    QTRY_VERIFY(dial->property("isSelected").toBool());
    QTRY_VERIFY(gridCell(grid, 1) && gridCell(grid, 1)->property("isDimmed").toBool());
    key(Qt::Key_Up);    // fine: -8.49
    QVERIFY(waitFor([this] { return std::abs(get("/SOUR_POW_WLEN1", "getValue").toDouble() + 8.49) < 1e-6; }));
    QTRY_COMPARE(dial->property("source").value<QObject *>()->property("level").toString(), QString("-08.49"));
    key(Qt::Key_Right); // coarse: -7.49
    QVERIFY(waitFor([this] { return std::abs(get("/SOUR_POW_WLEN1", "getValue").toDouble() + 7.49) < 1e-6; }));
    QTRY_COMPARE(dial->property("source").value<QObject *>()->property("level").toString(), QString("-07.49"));
    key(Qt::Key_Left);  // coarse: -8.49
    QTRY_COMPARE(dial->property("source").value<QObject *>()->property("level").toString(), QString("-08.49"));
    key(Qt::Key_Down);  // fine: back to -8.50
    QVERIFY(waitFor([this] { return std::abs(get("/SOUR_POW_WLEN1", "getValue").toDouble() + 8.50) < 1e-6; }));
    m_qml->grab(QStringLiteral("emitter-levels"));
    key(Qt::Key_B);
    QTRY_VERIFY(!dial->property("isSelected").toBool());

    // the laser lit at the set level
    toMainPage();
    click(item("lightButton"));
    QVERIFY(waitFor([this] { return lit(1310); }));
    QVERIFY2(std::abs(optics.emittedDbm(1310) + 8.5) < 0.3, qPrintable(QString::number(optics.emittedDbm(1310))));
    QVERIFY(!lit(1550) && !lit(850) && !lit(1300));
    QTRY_VERIFY(item("lightButton")->property("engaged").toBool());
    QTRY_VERIFY(gridCell(item("sourceGrid"), 0)->property("engaged").toBool());
    m_qml->grab(QStringLiteral("emitter-main-lit"));
    click(item("lightButton"));
    QVERIFY(waitFor([this] { return !lit(1310); }));
}

void tst_GuiEmitter::sourceSelectionPage_listsTheActiveOutput()
{
    toMainPage();
    QVERIFY(setSelection({true, false, false, false}));
    m_adapter->setAutoLambdaEnabled(true);
    QVERIFY(waitFor([this] { return get("/AUTO_LMBD", "getValue").toBool(); }));
    triggerMenuItem(QStringLiteral("Source Selection"));
    QTRY_COMPARE(page()->pageId(), QString("main.sourceselection"));
    QVERIFY(page()->titleText().endsWith(QStringLiteral("Select source(s)")));
    // only the sources of the active output, each with its switch; a click toggles it (several
    // sources need identification on)
    QQuickItem *list = nullptr;
    for (QQuickItem *child : page()->findChildren<QQuickItem *>(QStringLiteral("sourceList")))
        list = child;
    QVERIFY(list);
    QTRY_COMPARE(list->property("count").toInt(), 2);
    QTRY_VERIFY(gridCell(list, 0) && gridCell(list, 1));
    QCOMPARE(gridCell(list, 0)->property("caption").toString(), QString("Source - 1310 nm"));
    QCOMPARE(gridCell(list, 0)->property("text").toString(), QString("Selected"));
    QCOMPARE(gridCell(list, 1)->property("text").toString(), QString("Deselected"));
    m_qml->grab(QStringLiteral("emitter-sourceselection"));
    click(gridCell(list, 1));
    QVERIFY(waitFor([this] { return selection() == QVariantList{true, true, false, false}; }));
    QTRY_COMPARE(gridCell(list, 1)->property("text").toString(), QString("Selected"));
    toMainPage();
    m_adapter->setAutoLambdaEnabled(false);
    QVERIFY(waitFor([this] { return !get("/AUTO_LMBD", "getValue").toBool(); }));
}

void tst_GuiEmitter::serialIdentification_showsTheActiveLaser()
{
    toMainPage();
    m_adapter->setAutoLambdaEnabled(true);
    QVERIFY(waitFor([this] { return get("/AUTO_LMBD", "getValue").toBool(); }));
    QVERIFY(setSelection({true, true, false, false}));
    // with two sources the mode button toggles multi and serial
    QTRY_VERIFY(item("modeBadge")->isVisible());
    const QString before = get("/AUTO_LMBD_MODE", "getString").toString();
    click(item("modeButton"));
    QVERIFY(waitFor([&] { return get("/AUTO_LMBD_MODE", "getString").toString() != before; }));
    if (get("/AUTO_LMBD_MODE", "getString").toString() != "Serial")
        click(item("modeButton"));
    QVERIFY(waitFor([&] { return get("/AUTO_LMBD_MODE", "getString").toString() == "Serial"; }));
    QTRY_COMPARE(item("modeBadge")->property("text").toString(), QString("S"));

    click(item("lightButton"));
    QQuickItem *grid = item("sourceGrid");
    QSet<int> seen;
    bool grabbed = false;
    QString last;
    const bool cycled = waitFor([&] {
        const int active = get("/SER_MODE_ACT_LSR", "getValue").toInt();
        const bool first = gridCell(grid, 0)->property("engaged").toBool();
        const bool second = gridCell(grid, 1)->property("engaged").toBool();
        last = QString("active %1, engaged %2 %3, lit %4 %5").arg(active).arg(first).arg(second).arg(lit(1310)).arg(lit(1550));
        // never both engaged in the view; the engaged one is the one the process names. The optics
        // model lights every laser of a running sequence at once (it answers "T1R" with the one
        // lit now but keeps no time slots), so the light is checked as the sequence's lasers.
        if (first && second)
            return false;
        if (!lit(1310) || !lit(1550) || lit(850) || lit(1300))
            return false;
        if (active == 1 && first)
            seen << 1;
        if (active == 2 && second)
            seen << 2;
        if (!grabbed && !seen.isEmpty()) {
            m_qml->grab(QStringLiteral("emitter-main-serial"));
            grabbed = true;
        }
        return seen.size() == 2;
    }, 30000);
    QVERIFY2(cycled, qPrintable(last));
    click(item("lightButton"));
    QVERIFY(waitFor([this] { return !get("/SOUR_ENAB_LSR", "getValue").toBool(); }));
    // identification off keeps one source of the active output selected
    m_adapter->setAutoLambdaEnabled(false);
    QVERIFY(waitFor([this] { return selection() == QVariantList{true, false, false, false}; }));
}

void tst_GuiEmitter::adapter_ignoresIndicesOutsideTheSources()
{
    const double level = get("/SOUR_POW_WLEN1", "getValue").toDouble();
    const QVariantList before = selection();
    for (int index : {-1, 4, 100}) {
        m_adapter->setLightSourceLevel(index, -5.0);
        m_adapter->toggleLightSourceSelection(index);
    }
    QCOMPARE(get("/SOUR_POW_WLEN1", "getValue").toDouble(), level);
    QCOMPARE(selection(), before);
}

// On an Xvfb display of the panel's size: the offscreen platform draws no pixels to grab.
QML_TEST_MAIN(tst_GuiEmitter)
#include "tst_guiemitter.moc"
