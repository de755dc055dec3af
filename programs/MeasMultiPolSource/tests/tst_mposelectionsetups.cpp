#include "mposelectionsetups.h"
#include "setupbool.h"

#include <QSignalSpy>
#include <QTest>

// The selection rules of the MPO source: one wavelength (at least one with auto-lambda), at
// least one enabled fiber, and a selected fiber that the list enables.
class tst_MpoSelectionSetups : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void wavelengthList_data();
    void wavelengthList();
    void wavelengthElement_selectsOneAndRefusesIndexesOutside();
    void fiberListRange_data();
    void fiberListRange();
    void restoredSelections_keepTheRules_data();
    void restoredSelections_keepTheRules();
    void selectedFiber_data();
    void selectedFiber();

private:
    SetupBool *m_autoLambda = nullptr;
    SetupArrayMpoWlenSel *m_wavelengths = nullptr;
    SetupArrayMpoFibSelList *m_fibers = nullptr;
    SetupIntMpoFibSel *m_fiber = nullptr;
};

void tst_MpoSelectionSetups::init()
{
    m_autoLambda = new SetupBool("/AUTO_LMBD", false, true, false);
    QVector<QVariant> defaults{true, false};
    m_wavelengths = new SetupArrayMpoWlenSel("/SOUR_ENAB_WLEN", 2, defaults, m_autoLambda);
    m_fibers = new SetupArrayMpoFibSelList("/SOUR_FIB_SEL_LIST", QVariant(true), 12);
    m_fiber = new SetupIntMpoFibSel("/SOUR_FIB_SEL", 1, 1, 12, 0, true, true, m_fibers);
}

void tst_MpoSelectionSetups::cleanup()
{
    delete m_fiber;
    delete m_fibers;
    delete m_wavelengths;
    delete m_autoLambda;
}

void tst_MpoSelectionSetups::wavelengthList_data()
{
    QTest::addColumn<bool>("autoLambda");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("one, auto off") << false << QVariantList{false, true} << true;
    QTest::newRow("both, auto off") << false << QVariantList{true, true} << false;
    QTest::newRow("none, auto off") << false << QVariantList{false, false} << false;
    QTest::newRow("both, auto on") << true << QVariantList{true, true} << true;
    QTest::newRow("none, auto on") << true << QVariantList{false, false} << false;
    QTest::newRow("three elements") << true << QVariantList{true, true, true} << false;
    QTest::newRow("not booleans") << false << QVariantList{1, 0} << false;
    QTest::newRow("empty") << true << QVariantList{} << false;
}

void tst_MpoSelectionSetups::wavelengthList()
{
    QFETCH(bool, autoLambda);
    QFETCH(QVariantList, values);
    QFETCH(bool, accepted);
    m_autoLambda->setValue(autoLambda);
    QCOMPARE(m_wavelengths->setValue(values), accepted);
    QCOMPARE(m_wavelengths->getValue(), accepted ? values : (QVariantList{true, false}));
}

void tst_MpoSelectionSetups::wavelengthElement_selectsOneAndRefusesIndexesOutside()
{
    QSignalSpy changed(m_wavelengths, SIGNAL(setupChanged()));
    QVERIFY(m_wavelengths->setValue(QVariant(true), 1, 1));
    QCOMPARE(m_wavelengths->getValue(), (QVariantList{false, true}));
    QCOMPARE(changed.count(), 1);
    // deselecting is no change; an index outside the two writes nothing
    QVERIFY(m_wavelengths->setValue(QVariant(false), 1, 1));
    QVERIFY(!m_wavelengths->setValue(QVariant(true), 2, 2));
    QVERIFY(!m_wavelengths->setValue(QVariant(true), -1, -1));
    QCOMPARE(m_wavelengths->getValue(), (QVariantList{false, true}));
    QCOMPARE(changed.count(), 1);
}

void tst_MpoSelectionSetups::fiberListRange_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("enabled");
    QTest::newRow("all twelve") << 0 << -1 << false << 12;
    QTest::newRow("one to eleven") << 0 << 10 << true << 1;
    QTest::newRow("last before first") << 3 << 0 << false << 12;
    QTest::newRow("first outside") << 12 << -1 << false << 12;
    QTest::newRow("negative first") << -1 << 2 << false << 12;
    QTest::newRow("last outside") << 2 << 12 << false << 12;
    QTest::newRow("one fiber") << 4 << 4 << true << 11;
}

void tst_MpoSelectionSetups::fiberListRange()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(bool, accepted);
    QFETCH(int, enabled);
    QCOMPARE(m_fibers->setValue(QVariant(false), first, last), accepted);
    int n = 0;
    for (const QVariant &v : m_fibers->getValue())
        n += v.toBool() ? 1 : 0;
    QCOMPARE(n, enabled);
}

void tst_MpoSelectionSetups::restoredSelections_keepTheRules_data()
{
    QTest::addColumn<QString>("wavelengths");
    QTest::addColumn<QVariantList>("wavelengthsAfter");
    QTest::addColumn<QString>("fibers");
    QTest::addColumn<int>("enabledAfter");
    QTest::newRow("valid") << "1,2,false,true" << QVariantList{false, true}
                           << "1,12,false,false,true,false,false,false,false,false,false,false,false,false" << 1;
    QTest::newRow("breaking the rules") << "1,2,true,true" << QVariantList{true, false}
                                        << "1,12,false,false,false,false,false,false,false,false,false,false,false,false"
                                        << 12;
    QTest::newRow("none selected") << "1,2,false,false" << QVariantList{true, false} << "1,12" << 12;
}

void tst_MpoSelectionSetups::restoredSelections_keepTheRules()
{
    QFETCH(QString, wavelengths);
    QFETCH(QVariantList, wavelengthsAfter);
    QFETCH(QString, fibers);
    QFETCH(int, enabledAfter);
    m_wavelengths->restore(wavelengths);
    QCOMPARE(m_wavelengths->getValue(), wavelengthsAfter);
    m_fibers->restore(fibers);
    int n = 0;
    for (const QVariant &v : m_fibers->getValue())
        n += v.toBool() ? 1 : 0;
    QCOMPARE(n, enabledAfter);
}

void tst_MpoSelectionSetups::selectedFiber_data()
{
    QTest::addColumn<int>("fiber");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("selected");
    QTest::newRow("enabled 7") << 7 << true << 7;
    QTest::newRow("disabled 5") << 5 << false << 1;
    QTest::newRow("0") << 0 << false << 1;
    QTest::newRow("13") << 13 << false << 1;
    QTest::newRow("-1") << -1 << false << 1;
    QTest::newRow("huge") << 2147483647 << false << 1;
}

void tst_MpoSelectionSetups::selectedFiber()
{
    QFETCH(int, fiber);
    QFETCH(bool, accepted);
    QFETCH(int, selected);
    QVERIFY(m_fibers->setValue(QVariant(false), 4, 4));
    QCOMPARE(m_fiber->setValue(fiber), accepted);
    QCOMPARE(m_fiber->getValue(), selected);
    QVERIFY(!m_fiber->isFibSelEnab(fiber) || accepted);
}

QTEST_MAIN(tst_MpoSelectionSetups)
#include "tst_mposelectionsetups.moc"
