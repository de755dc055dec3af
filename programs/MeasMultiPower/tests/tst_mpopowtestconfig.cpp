#include "testconfigmapmap.h"

#include <QSignalSpy>
#include <QTest>

// The MPO power meter's test configurations: the checks of single values, "default" that is
// never removed, the announced removal of the active configuration and the names taken.
class tst_MpoPowTestConfig : public QObject
{
    Q_OBJECT

private slots:
    void singleValues_data();
    void singleValues();
    void boundsAndEnums();
    void defaultStaysAndActiveRemovalIsAnnounced();
    void addAndCopy_data();
    void addAndCopy();
};

void tst_MpoPowTestConfig::singleValues_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("taken");
    const QString twelve = "TRUE,FALSE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE";
    QTest::newRow("limit -50") << "powLimit1" << QVariant(-50.0) << true;
    QTest::newRow("limit 3 as text") << "powLimit2" << QVariant("3") << true;
    QTest::newRow("limit -50.0001") << "powLimit1" << QVariant(-50.0001) << false;
    QTest::newRow("limit 3.0001") << "powLimit4" << QVariant(3.0001) << false;
    QTest::newRow("limit not a number") << "powLimit3" << QVariant("low") << false;
    QTest::newRow("limit NaN") << "powLimit3" << QVariant(qQNaN()) << false;
    QTest::newRow("fifth limit") << "powLimit5" << QVariant(-10.0) << false;
    QTest::newRow("selection of 12") << "evalSelection" << QVariant(twelve) << true;
    QTest::newRow("selection with an empty item") << "evalSelection" << QVariant(QString(twelve).replace(0, 5, "TRUE,,")) << true;
    QTest::newRow("selection of 11") << "evalSelection" << QVariant(twelve.section(',', 1)) << false;
    QTest::newRow("selection of 13") << "evalSelection" << QVariant(twelve + ",TRUE") << false;
    QTest::newRow("lower case item") << "evalSelection" << QVariant(QString(twelve).replace(0, 4, "true")) << false;
    QTest::newRow("trailing blank") << "evalSelection" << QVariant(QString(twelve).replace(0, 4, "TRUE ")) << false;
    QTest::newRow("description as number") << "description" << QVariant(42) << true;
    QTest::newRow("description with a line break") << "description" << QVariant("two\nlines") << false;
}

void tst_MpoPowTestConfig::singleValues()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(bool, taken);
    TestConfigMapMap list("/TEST_CFG_LIST", true, true);
    const QVariant before = list.getValue("default", key);
    QCOMPARE(list.setValue(QString("default"), key, value), taken);
    if (!taken)
        QCOMPARE(list.getValue("default", key), before);
}

void tst_MpoPowTestConfig::boundsAndEnums()
{
    TestConfigMapMap list("/TEST_CFG_LIST", true, true);
    QCOMPARE(list.getMin("x", "powLimit2").toDouble(), -50.0);
    QCOMPARE(list.getMax("x", "powLimit2").toDouble(), 3.0);
    QCOMPARE(list.getEnums("x", "powLimit2"), (QStringList{"-50", "3"}));
    QCOMPARE(list.getEnums("x", "evalSelection"), (QStringList{"FALSE", "TRUE"}));
    QVERIFY(!list.getMin("x", "description").isValid());
    QVERIFY(list.getEnums("x", "description").isEmpty());
}

void tst_MpoPowTestConfig::defaultStaysAndActiveRemovalIsAnnounced()
{
    TestConfigMapMap list("/TEST_CFG_LIST", true, true);
    QSignalSpy removed(&list, &TestConfigMapMap::activeTestConfigurationRemoved);
    QVERIFY(list.setValue(QString("default"), QString("powLimit1"), QVariant(-10.0)));
    QVERIFY(list.removeItem(QString("default")));
    QCOMPARE(list.getValue("default", "powLimit1").toDouble(), -25.0);
    QCOMPARE(removed.count(), 0);

    QVERIFY(list.addTestConfiguration("A"));
    QVERIFY(list.addTestConfiguration("B"));
    QCOMPARE(list.getValue("A").size(), 6);
    list.changeConfigSelection("A");
    list.removeItem(QString("B"));
    QCOMPARE(removed.count(), 0);
    list.removeItem(QString("A"));
    QCOMPARE(removed.count(), 1);
}

void tst_MpoPowTestConfig::addAndCopy_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("taken");
    QTest::newRow("plain") << "Site 7" << true;
    QTest::newRow("quotes and markup") << "a \"b\" <i>c</i>" << true;
    QTest::newRow("60 characters") << QString(60, 'x') << true;
    QTest::newRow("61 characters") << QString(61, 'x') << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank") << "  " << false;
    QTest::newRow("line break") << "a\nb" << false;
    QTest::newRow("existing") << "default" << false;
}

void tst_MpoPowTestConfig::addAndCopy()
{
    QFETCH(QString, name);
    QFETCH(bool, taken);
    TestConfigMapMap list("/TEST_CFG_LIST", true, true);
    QCOMPARE(list.addTestConfiguration(name), taken);
    QVERIFY(list.setValue(QString("default"), QString("powLimit2"), QVariant(-7.5)));
    if (name != "default") {
        list.removeItem(name);
        QCOMPARE(list.copyTestConfiguration("default", name), taken);
        if (taken)
            QCOMPARE(list.getValue(name, "powLimit2").toDouble(), -7.5);
    }
    QVERIFY(!list.copyTestConfiguration("missing", "X"));
}

QTEST_GUILESS_MAIN(tst_MpoPowTestConfig)
#include "tst_mpopowtestconfig.moc"
