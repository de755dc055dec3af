#include "componenttestsupport.h"
#include "setupint.h"

#include <QTest>

// One adaptor class serves several component classes whose slots sit at different places in
// their meta-objects. Each bus call must reach the slot of the called object's own class, also
// when calls to the classes alternate through the same adaptor method.
class tst_AdaptorForward : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void alternatingClasses_data();
    void alternatingClasses();
};

void tst_AdaptorForward::cleanup()
{
    SetupComponentManager::releaseInstance();
    ResultComponentManager::releaseInstance();
}

void tst_AdaptorForward::alternatingClasses_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariantList>("args");
    // Answers of /F_INT, /F_LIM, /F_RNG, then /F_INT again.
    QTest::addColumn<QVariantList>("answers");
    QTest::newRow("getValue") << "getValue" << QVariantList{} << QVariantList{4, 1310, 20, 4};
    QTest::newRow("getMinValue") << "getMinValue" << QVariantList{} << QVariantList{1, 1310, 10, 1};
    QTest::newRow("getMaxValue") << "getMaxValue" << QVariantList{} << QVariantList{64, 1550, 30, 64};
    // The limited kind has no grid slot: it answers the default.
    QTest::newRow("getGranularity") << "getGranularity" << QVariantList{} << QVariantList{2, 0, 0, 2};
    QTest::newRow("getString") << "getString" << QVariantList{}
                               << QVariantList{QString("4"), QString("1310"), QString("20"), QString("4")};
    // 1551 is off the integer's grid, not one of the limited kind's values and clamped by the
    // range value.
    QTest::newRow("setValue") << "setValue" << QVariantList{1551} << QVariantList{false, false, true, false};
}

void tst_AdaptorForward::alternatingClasses()
{
    QFETCH(QString, method);
    QFETCH(QVariantList, args);
    QFETCH(QVariantList, answers);
    ComponentFixture f;
    new SetupInt("/F_INT", 4, 1, 64, 2, true, true);
    QList<int> allowed{1550, 1310};
    new SetupIntLimited("/F_LIM", allowed, true, true);
    new SetupRangeValue("/F_RNG", 20, 10, 30);
    BusClient client;
    const QStringList paths{"/F_INT", "/F_LIM", "/F_RNG", "/F_INT"};
    for (int i = 0; i < paths.size(); ++i)
        QCOMPARE(client.value(paths.at(i), method, args), answers.at(i));
    if (method == QLatin1String("setValue")) {
        const QVariantList values{4, 1310, 30, 4};
        for (int i = 0; i < paths.size(); ++i)
            QCOMPARE(client.value(paths.at(i), "getValue"), values.at(i));
    }
}

QTEST_MAIN(tst_AdaptorForward)
#include "tst_adaptorforward.moc"
