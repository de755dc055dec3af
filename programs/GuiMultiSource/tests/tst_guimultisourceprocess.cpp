#include "abstractpage.h"
#include "applicationwindow.h"
#include "mposourceseed.h"
#include "mapdatalistmodel.h"
#include "menuitem.h"
#include "mpoinstrument.h"
#include "mposourceviewadapter.h"
#include "qmlfixture.h"
#include "viewtestitems.h"
#include "style.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QSet>
#include <QTest>

#include <cmath>
#include <memory>

namespace {
const QString service = QStringLiteral("com.norv.wyx.app.mposource");
}

// The MPO source's GUI against the real MeasMultiSource on the simulated MPO optics: the light
// switched from the view lights the fiber the view shows, the stepping buttons move it, the sweep
// lights the enabled fibers one after another and the selection page's choice is what the
// process steps over. The views are kept as PNGs.
// Texts whose colour the source's main page prescribes: the caption colour of the radiation
// warning and the medium blue of the sweep state.
static QStringList prescribedColours()
{
    return {QStringLiteral("radiationText"), QStringLiteral("sweepText")};
}

class tst_GuiMultiSourceProcess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void bindings_everyComponentAnswers_data();
    void bindings_everyComponentAnswers();
    void light_litFiberIsTheSelectedOne();
    void stepping_movesTheLitFiber();
    void sweep_lightsTheFibersInTurn();
    void fiberSelection_steppingSkipsDisabledFibers();

private:
    // The fiber the optics model sees lit (1..12), 0 when dark.
    int litFiber() const;
    QQuickItem *find(const QString &name) const;
    void click(QQuickItem *target);
    void grab(const QString &name);
    AbstractPage *page() const { return m_window->currentPage(); }

    MpoInstrument m_unit;
    std::unique_ptr<QmlFixture> m_qml;
    MpoSourceViewAdapter *m_adapter = nullptr;
    std::unique_ptr<ApplicationWindow> m_window;
};

void tst_GuiMultiSourceProcess::initTestCase()
{
    QVERIFY2(m_unit.start(QStringLiteral(SEED_SCRIPT), "MeasMultiSource", "mposource",
                          // the single-mode output: the optics model lights source s on port
                          // bit s - 1, where the process puts the single-mode lasers
                          [] { seedMpoSourceDeviceData(false); }),
             qPrintable(m_unit.log()));

    m_qml.reset(new QmlFixture);
    StyleManager::style()->setTheme(Style::Light);
    m_adapter = new MpoSourceViewAdapter(service);
    m_adapter->notifyMeasAppReady(QStringLiteral("MPOSOURCE"));
    QCOMPARE(m_adapter->lightSourceListModel().size(), 2);
    QCOMPARE(m_adapter->fiberListModel()->rowCount(), 12);
    QString error;
    m_window.reset(ViewTest::showWindow(*m_qml, m_adapter, QUrl(QStringLiteral("qrc:/Qml/MultiSourceWindow.qml")), &error));
    QVERIFY2(m_window && error.isEmpty(), qPrintable(error));
}

void tst_GuiMultiSourceProcess::cleanupTestCase()
{
    m_window.reset();
    delete m_adapter;
    m_qml.reset();
    m_unit.stop();
}

int tst_GuiMultiSourceProcess::litFiber() const
{
    const MpoOpticsModel::Light light = m_unit.optics.transmitted();
    for (const QVector<double> &powers : light)
        for (int i = 0; i < powers.size(); ++i)
            if (std::isfinite(powers.at(i)))
                return i + 1;
    return 0;
}

QQuickItem *tst_GuiMultiSourceProcess::find(const QString &name) const
{
    return ViewTest::find(m_qml->window()->contentItem(), name);
}

void tst_GuiMultiSourceProcess::click(QQuickItem *target)
{
    QVERIFY(ViewTest::click(m_qml->window(), target));
}

void tst_GuiMultiSourceProcess::grab(const QString &name)
{
    const QStringList faults = ViewTest::grab(*m_qml, QStringLiteral("guimultisource-process-") + name, nullptr, true, {}, prescribedColours());
    QVERIFY2(faults.isEmpty(), qPrintable(name + ":\n" + faults.join('\n')));
}

// Every component the adapter binds is served by the process.
void tst_GuiMultiSourceProcess::bindings_everyComponentAnswers_data()
{
    QTest::addColumn<QString>("method");
    for (const char *path : {"/AUTO_LMBD", "/SOUR_ENAB_LSR", "/SOUR_ENAB_WLEN_NUMB", "/SOUR_FIB_SEL", "/SOUR_OUTP_NAME",
                             "/SOUR_POW_WLEN1", "/SOUR_POW_WLEN2"})
        QTest::newRow(path) << "getValue";
    for (const char *path : {"/AUTO_LMBD_MODE", "/SOUR_FIB_SEL_SWP_MODE", "/SOUR_TONE"})
        QTest::newRow(path) << "getString";
    for (const char *path : {"/SOUR_ENAB_WLEN", "/SOUR_FIB_SEL_LIST", "/SOUR_WLEN"})
        QTest::newRow(path) << "size";
}

void tst_GuiMultiSourceProcess::bindings_everyComponentAnswers()
{
    QFETCH(QString, method);
    QVERIFY(m_unit.get(QString::fromLatin1(QTest::currentDataTag()), method).isValid());
}

void tst_GuiMultiSourceProcess::light_litFiberIsTheSelectedOne()
{
    QCOMPARE(litFiber(), 0);
    const int fiber = m_adapter->selectedFiber();
    QVERIFY(fiber >= 1 && fiber <= 12);
    click(find("lightButton"));
    QTRY_VERIFY(m_adapter->lightSourceEngaged());
    QVERIFY(MeasProcessTest::waitFor([&] { return litFiber() == fiber; }, 10000));
    // the selected source shows as engaged
    QTRY_VERIFY(qobject_cast<LightSourceModelItem *>(m_adapter->lightSourceListModel().first())->engaged());
    QCOMPARE(find("fiberIndicator")->property("selectedFiber").toInt(), fiber);
    grab("lit");
}

void tst_GuiMultiSourceProcess::stepping_movesTheLitFiber()
{
    const int first = m_adapter->selectedFiber();
    click(find("rightButton"));
    QTRY_COMPARE(m_adapter->selectedFiber(), first % 12 + 1);
    QVERIFY(MeasProcessTest::waitFor([&] { return litFiber() == first % 12 + 1; }, 10000));
    QTRY_COMPARE(find("fiberIndicator")->property("selectedFiber").toInt(), first % 12 + 1);
    grab("stepped");
    click(find("leftButton"));
    QTRY_COMPARE(m_adapter->selectedFiber(), first);
    QVERIFY(MeasProcessTest::waitFor([&] { return litFiber() == first; }, 10000));
}

void tst_GuiMultiSourceProcess::sweep_lightsTheFibersInTurn()
{
    m_unit.get("/SOUR_FIB_SEL_SWP_DLY", "setValue", {100});
    click(find("sweepButton"));
    QTRY_COMPARE(m_adapter->sweepMode(), QString("SWEEP_FORWARD"));
    QTRY_VERIFY(find("leftButton")->property("isDisabled").toBool());
    // the lit fiber moves on; the view follows the process's current fiber
    QSet<int> seen;
    QVERIFY(MeasProcessTest::waitFor([&] {
        seen << litFiber();
        return seen.size() >= 4;
    }, 30000));
    QTRY_COMPARE(find("fiberIndicator")->property("isAutoSweepEnabled").toBool(), true);
    grab("sweep");
    click(find("sweepButton"));
    QTRY_COMPARE(m_adapter->sweepMode(), QString("OFF"));
    // at rest the lit fiber is the one the view shows
    QVERIFY(MeasProcessTest::waitFor([&] { return litFiber() == m_adapter->selectedFiber(); }, 10000));
}

void tst_GuiMultiSourceProcess::fiberSelection_steppingSkipsDisabledFibers()
{
    // the light off: fibers 2 and 3 left out on the selection page
    click(find("lightButton"));
    QTRY_VERIFY(!m_adapter->lightSourceEngaged());
    m_adapter->setSelectedFiber(1);
    QTRY_COMPARE(m_adapter->selectedFiber(), 1);
    m_window->pushPage("main.fiberselection", QUrl("qrc:/Qml/FiberSelectionPage.qml"));
    QTRY_COMPARE(page()->pageId(), QString("main.fiberselection"));
    QQuickItem *grid = find("fiberGrid");
    auto cell = [grid](int i) {
        QQuickItem *item = nullptr;
        QMetaObject::invokeMethod(grid, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, i));
        return item;
    };
    for (int i : {1, 2}) {
        QTRY_VERIFY(cell(i));
        click(cell(i));
        QTRY_VERIFY(cell(i) && !cell(i)->property("checked").toBool());
    }
    QCOMPARE(m_unit.get("/SOUR_FIB_SEL_LIST", "getValue", {0, 3}).toList(), (QVariantList{true, false, false, true}));
    grab("fiber-selection");
    m_window->popPage(1);
    QTRY_COMPARE(m_window->pageCount(), 1);
    // the main page's row shows the left-out fibers as disabled; stepping goes from 1 to 4
    QTRY_VERIFY(!m_adapter->fiberListModel()->data(m_adapter->fiberListModel()->index(1, 0),
                                                   m_adapter->fiberListModel()->roleNames().key("isEnabled")).toBool());
    click(find("lightButton"));
    QTRY_VERIFY(m_adapter->lightSourceEngaged());
    click(find("rightButton"));
    QTRY_COMPARE(m_adapter->selectedFiber(), 4);
    QVERIFY(MeasProcessTest::waitFor([&] { return litFiber() == 4; }, 10000));
    grab("skipped");
    click(find("lightButton"));
    QTRY_VERIFY(!m_adapter->lightSourceEngaged());
    QVERIFY(MeasProcessTest::waitFor([&] { return litFiber() == 0; }, 10000));
}

QML_TEST_MAIN(tst_GuiMultiSourceProcess)
#include "tst_guimultisourceprocess.moc"
