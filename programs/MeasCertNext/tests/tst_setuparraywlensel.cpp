#include "componenttestsupport.h"
#include "messagecapture.h"
#include "setuparraywlensel.h"
#include "setupbool.h"

#include <QSignalSpy>
#include <QTest>
#include <QSignalSpy>

namespace {
QBitArray bits(const QString &pattern)
{
    QBitArray b(pattern.size());
    for (int i = 0; i < pattern.size(); ++i)
        b.setBit(i, pattern.at(i) == QLatin1Char('1'));
    return b;
}

QString pattern(SetupArrayWlenSel &s)
{
    QString out;
    for (const QVariant &v : s.getValue())
        out += v.toBool() ? QLatin1Char('1') : QLatin1Char('0');
    return out;
}

QVector<QVariant> values(const QString &pattern)
{
    QVector<QVariant> out;
    for (QChar c : pattern)
        out << QVariant(c == QLatin1Char('1'));
    return out;
}

// Four positions selected as `before` ("1000": position 0), in multi or single selection.
struct SelectionFixture
{
    SelectionFixture(bool multi, const QString &before)
        : sel("/T_ENAB_WLEN", false, 4, values(before), &mode)
    {
        mode.setValue(multi);
    }
    ComponentFixture components;
    SetupBool mode{"/T_AUTO_LMBD", true, true, false};
    SetupArrayWlenSel sel;
};

// The selection after a write: `after`, with one change signal naming the positions of
// `changed`, or none when that is empty.
void compareOutcome(SetupArrayWlenSel &sel, const QSignalSpy &spy, const QString &after, const QString &changed)
{
    QCOMPARE(pattern(sel), after);
    QCOMPARE(sel.getSelection(), bits(after));
    QCOMPARE(spy.count(), changed.isEmpty() ? 0 : 1);
    if (!changed.isEmpty())
        QCOMPARE(sel.getChangedSelection(), bits(changed));
}
}

class tst_SetupArrayWlenSel : public QObject
{
    Q_OBJECT

private slots:
    // One row per change, starting from a selection, in single (mode off) or multi selection.
    void forceSetValue_rules_data()
    {
        QTest::addColumn<bool>("multi");
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("value");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("changed");
        //                                          multi  before  value  start end accepted after  changed
        QTest::newRow("single: move to 2")       << false << "1000" << true  << 2 << 2  << true  << "0010" << "1010";
        QTest::newRow("single: last stays")      << false << "1000" << false << 0 << 0  << false << "1000" << "";
        QTest::newRow("single: all four")        << false << "1000" << true  << 0 << -1 << false << "1000" << "";
        QTest::newRow("single: same again")      << false << "1000" << true  << 0 << 0  << true  << "1000" << "";
        QTest::newRow("multi: all four")         << true  << "1000" << true  << 0 << 3  << true  << "1111" << "0111";
        QTest::newRow("left over two, off")      << false << "1100" << false << 1 << 1  << true  << "1100" << "";
        // Single selection after multi selection: two selected and one switched on again gives
        // n = 2, and the exchange rule deselects both.
        QTest::newRow("left over two, on")       << false << "1100" << true  << 1 << 1  << true  << "0000" << "1100";
        QTest::newRow("left over four, one on")  << false << "1111" << true  << 1 << 1  << false << "1111" << "";
        QTest::newRow("start beyond")            << true  << "1000" << true  << 4 << 4  << false << "1000" << "";
        QTest::newRow("end below -1")            << true  << "1000" << true  << 0 << -2 << false << "1000" << "";
        QTest::newRow("end before start")        << true  << "1000" << true  << 2 << 1  << false << "1000" << "";
    }
    void forceSetValue_rules()
    {
        QFETCH(bool, multi);
        QFETCH(QString, before);
        QFETCH(bool, value);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(bool, accepted);
        QFETCH(QString, after);
        QFETCH(QString, changed);
        SelectionFixture f(multi, before);
        QCOMPARE(pattern(f.sel), before);
        QSignalSpy spy(&f.sel, SIGNAL(setupChanged()));
        MessageCapture capture;
        QCOMPARE(f.sel.setValue(QVariant(value), start, end), accepted);
        compareOutcome(f.sel, spy, after, changed);
        if (QByteArray(QTest::currentDataTag()).contains("four") && !accepted)
            QVERIFY(!capture.matching("To much selected wavelength: ").isEmpty());
    }

    // The whole selection written at once: the same rules decide, and the positions it changed
    // are the ones the driver switches.
    void overrideValues_rules_data()
    {
        QTest::addColumn<bool>("multi");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("list");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("changed");
        //                                          multi  before   list    accepted after   changed
        QTest::newRow("single: one moves")       << false << "1000" << "0010" << true  << "0010" << "1010";
        QTest::newRow("single: two")             << false << "1000" << "1010" << false << "1000" << "";
        QTest::newRow("single: none")            << false << "1000" << "0000" << false << "1000" << "";
        QTest::newRow("multi: two swapped")      << true  << "1100" << "0011" << true  << "0011" << "1111";
        QTest::newRow("multi: one of two off")   << true  << "1100" << "1000" << true  << "1000" << "0100";
        QTest::newRow("multi: none")             << true  << "1000" << "0000" << true  << "0000" << "1000";
        QTest::newRow("multi: same")             << true  << "1100" << "1100" << true  << "1100" << "";
        QTest::newRow("too short")               << true  << "1100" << "101"  << false << "1100" << "";
        QTest::newRow("too long")                << true  << "1100" << "10100" << false << "1100" << "";
    }
    void overrideValues_rules()
    {
        QFETCH(bool, multi);
        QFETCH(QString, before);
        QFETCH(QString, list);
        QFETCH(bool, accepted);
        QFETCH(QString, after);
        QFETCH(QString, changed);
        SelectionFixture f(multi, before);
        QSignalSpy spy(&f.sel, SIGNAL(setupChanged()));
        // the array's list form, as the bus and the block command call it
        SetupArrayItem &array = f.sel;
        QCOMPARE(array.setValue(values(list).toList()), accepted);
        compareOutcome(f.sel, spy, after, changed);
    }

    void unavailablePosition_selectedAlone()
    {
        ComponentFixture fixture;
        SetupBool mode("/T_AUTO_LMBD", true, true, false);
        SetupArrayItem avail("/T_AVLB", QVariant(true), 4, false, false);
        avail.forceSetValue(QVariant(false), 3, 3);
        QVector<QVariant> defaults{true, true, false, false};
        SetupArrayWlenSel sel("/T_ENAB_WLEN", false, 4, defaults, &mode);
        sel.setAvailabilitySetup(&avail);
        QVERIFY(sel.setValue(QVariant(true), 3, 3));
        QCOMPARE(pattern(sel), QString("0001"));
        QVERIFY(!sel.setValue(QVariant(1), 0, 0)); // not a bool
        // as a whole list: alone it is taken, with another wavelength it is refused
        SetupArrayItem &array = sel;
        QVERIFY(array.setValue(QVariantList{true, true, false, false}));
        QVERIFY(!array.setValue(QVariantList{true, false, false, true}));
        QCOMPARE(pattern(sel), QString("1100"));
        QVERIFY(array.setValue(QVariantList{false, false, false, true}));
        QCOMPARE(sel.getChangedSelection(), bits("1101"));
        QVERIFY(!array.setValue(QVariantList{1, 0, 0, 0}));
    }

    void modeOff_withNothingSelected_selectsFirst()
    {
        ComponentFixture fixture;
        SetupBool mode("/T_AUTO_LMBD", true, true, false);
        SetupArrayWlenSel sel("/T_ENAB_WLEN", false, 4, &mode);
        QCOMPARE(sel.getFirstSelectedWavelength(), 1);
        mode.setValue(false);
        QCOMPARE(pattern(sel), QString("1000"));
        QCOMPARE(sel.getChangedSelection(), bits("1000"));
        QVERIFY(sel.setValue(QVariant(true), 0, 3) == false);
        // several selected positions stay when the mode goes off
        mode.setValue(true);
        QVERIFY(sel.setValue(QVariant(true), 0, 3));
        mode.setValue(false);
        QCOMPARE(sel.getNumberOfSelected(), 4);
    }

    void applySelectionMask_keepsCount()
    {
        ComponentFixture fixture;
        SetupBool mode("/T_AUTO_LMBD", true, true, false);
        QVector<QVariant> two{true, true, false, false};
        SetupArrayWlenSel sel("/T_ENAB_WLEN", false, 4, two, &mode);
        sel.setSelectionMasks(0b0110, 0b1001);
        QVERIFY(sel.applySelectionMask(2));
        QCOMPARE(pattern(sel), QString("1001"));
        QVERIFY(sel.setValue(QVariant(false), 3, 3));
        QVERIFY(sel.applySelectionMask(1));
        QCOMPARE(pattern(sel), QString("0100"));
        QVERIFY(sel.isSelected(1));
        QVERIFY(!sel.isSelected(7));
        QCOMPARE(sel.getFirstSelectedWavelength(), 2);
    }

    void restore_followsValues()
    {
        ComponentFixture fixture;
        SetupBool mode("/T_AUTO_LMBD", true, true, false);
        SetupArrayWlenSel sel("/T_ENAB_WLEN", true, 4, &mode);
        QString line = QString("%1,4,false,true,false,true").arg(int(QVariant::Bool));
        sel.restore(line);
        QCOMPARE(sel.getSelection(), bits("0101"));
        sel.setToDefault();
        QCOMPARE(sel.getSelection(), bits("1111"));
    }
};

QTEST_MAIN(tst_SetupArrayWlenSel)
#include "tst_setuparraywlensel.moc"
