#pragma once

#include "guimain.h"
#include "guitestitems.h"
#include "messagecapture.h"
#include "poncustomerresultcontainer.h"
#include "poncustomersetupcontainer.h"
#include "rozidiveactioncontainer.h"
#include "wyxdeclarativeview.h"

#include <QQuickItem>

#include <QSignalSpy>
#include <QTest>

#include <functional>

// What the container tests of both PON customer GUI builds check alike. A failed check ends the
// helper; the calling test ends with it (QTest marks the test failed).
namespace PonCustomerTest {

// Before the measurement process is on the bus: empty and zero readings, no threshold sets, the
// More menu's fixed entries, and "--" for every result.
inline void checkWithoutProcess()
{
    MessageCapture capture;
    ROZIdiveActionContainer actions;
    PONCustomerSetupContainer setup(&actions);
    PONCustomerResultContainer results(&setup);
    QCOMPARE(setup.thrsVendor(), QString());
    QCOMPARE(setup.wlenNumber(), 0);
    QCOMPARE(setup.referenceWlen1(), QStringLiteral("+00.00"));
    QVERIFY(setup.thrsSelectionModel().isEmpty());
    QCOMPARE(setup.moreMenuSelectionModel().size(), 3);
    QVERIFY(setup.storageModel().isEmpty());
    QCOMPARE(results.powerLevelWlen1(), QStringLiteral("--"));
    QCOMPARE(results.powerLevelDbmWlen2(), QStringLiteral("--"));
    QCOMPARE(results.thrsEvalWlen3(), QStringLiteral("--"));
    QVERIFY(capture.contains(QStringLiteral("PONCustomerResultContainer::powerLevelWlen1()")));
    QCOMPARE(actions.Abs2Ref(), false);
}

// `changeReference` changes a reference in the process: the More menu is rebuilt once, with new
// entries of the same fields.
inline void checkMoreMenuRebuilt(PONCustomerSetupContainer *setup, const std::function<void()> &changeReference)
{
    const QList<QObject *> before = setup->moreMenuSelectionModel();
    QSignalSpy more(setup, &PONCustomerSetupContainer::moreMenuSelectionModelChanged);
    changeReference();
    QTRY_COMPARE(more.count(), 1);
    const QList<QObject *> after = setup->moreMenuSelectionModel();
    QCOMPARE(after.size(), 3);
    const char *entries[][2] = {{"View Threshold Set", "186-ruler.png"},
                                {"Measurement Data", "33-cabinet.png"},
                                {"Info", "442-information-symbol1.png"}};
    for (int i = 0; i < 3; ++i) {
        QVERIFY(!before.contains(after.at(i)));
        QCOMPARE(after.at(i)->property("selectionName").toString(), QString::fromLatin1(entries[i][0]));
        QCOMPARE(after.at(i)->property("icon").toString(), QString::fromLatin1(entries[i][1]));
        QCOMPARE(after.at(i)->property("buttonType").toString(), QStringLiteral("more"));
    }
}

// The stored-result table's hide flags: property and setting path.
inline QList<QPair<QString, QString>> hideFlags()
{
    const char *const flags[][2] = {{"storageHideDbm", "/STOR_HIDE_DBM"}, {"storageHideDb", "/STOR_HIDE_DB"},
                                    {"storageHideRef", "/STOR_HIDE_REF"}, {"storageHideTime", "/STOR_HIDE_TIME"},
                                    {"storageHideWatt", "/STOR_HIDE_WATT"}, {"storageHideWlen", "/STOR_HIDE_WLEN"},
                                    {"storageHideThrsEval", "/STOR_HIDE_THRS_EVAL"}, {"storageHideThrsName", "/STOR_HIDE_THRS_NAME"},
                                    {"storageHideThrsOver", "/STOR_HIDE_THRS_OVER"}, {"storageHideThrsPass", "/STOR_HIDE_THRS_PASS"},
                                    {"storageHideThrsWarn", "/STOR_HIDE_THRS_WARN"}, {"storageHideLinkData", "/STOR_HIDE_LNK"}};
    QList<QPair<QString, QString>> list;
    for (const auto &flag : flags)
        list << qMakePair(QString::fromLatin1(flag[0]), QString::fromLatin1(flag[1]));
    return list;
}

// The unit shown beside a power is the container's own: set, it announces a change once.
inline void checkHeldUnit(PONCustomerSetupContainer *setup)
{
    QSignalSpy spy(setup, &PONCustomerSetupContainer::visiblePowerUnitWlen1Changed);
    setup->setVisiblePowerUnitWlen1("uW");
    setup->setVisiblePowerUnitWlen1("uW");
    QCOMPARE(spy.count(), 1);
    QCOMPARE(setup->visiblePowerUnitWlen1(), QStringLiteral("uW"));
}

// The warnings and errors among the captured messages.
inline QStringList warnings(const MessageCapture &capture)
{
    QStringList list;
    for (const auto &message : capture.typedMessages())
        if (message.first != QtDebugMsg && message.first != QtInfoMsg)
            list << message.second;
    return list;
}

// The build's window over the test's containers (offscreen), opened once into `main`.
inline void openWindow(GuiMain *&main, const QString &appId, PONCustomerSetupContainer *setup,
                       PONCustomerResultContainer *results, ROZIdiveActionContainer *actions)
{
    if (main)
        return;
    static char name[] = "poncustomertest";
    static char *argv[] = {name, nullptr};
    main = new GuiMain(1, argv, appId, true);
    main->initApp(QStringList());
    main->setContainers(setup, results, actions);
    main->startView(QStringLiteral("ROZIdiveMainWindow"));
    QCOMPARE(main->view()->status(), QQuickView::Ready);
    QObject *root = main->view()->rootObject();
    QTRY_VERIFY_WITH_TIMEOUT(GuiTest::findObject(root, QStringLiteral("ponMeasurementView")), 10000);
}

// The vendor entries the window's vendor menu shows.
inline QStringList shownVendors(QObject *menu)
{
    QStringList list;
    for (const QVariant &entry : menu->property("selectionModel").toList()) {
        const QVariantMap map = entry.toMap();
        if (map.value("visible").toBool())
            list << map.value("selectionName").toString();
    }
    return list;
}

// The location texts of the window's three wavelength rows.
inline void checkLocationTexts(QObject *root, const QStringList &texts)
{
    for (int n = 1; n <= 3; ++n) {
        QObject *row = GuiTest::findObject(root, QStringLiteral("wavelengthRow%1").arg(n));
        QVERIFY(row);
        QObject *cell = row->property("wavelengthCell").value<QObject *>();
        QCOMPARE(cell->property("locationText").toString(), texts.at(n - 1));
    }
}

} // namespace PonCustomerTest
