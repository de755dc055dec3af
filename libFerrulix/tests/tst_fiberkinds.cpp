// Fiber kinds between number and text, and the nominal cladding radius by microscope and
// sensor.
#include "profiles/nominaldimensions.h"
#include "runtime/productid.h"

#include <QTest>

class tst_FiberKinds : public QObject {
    Q_OBJECT

private slots:
    void names()
    {
        const char* names[] = {"Simplex", "Ribbon", "Jewel", "Ball Lens", "Custom", "E2000", "Flat Lens", "SFP", ""};
        for (int k = 0; k <= 8; ++k) {
            CFiberKindType kind(static_cast<FiberKindType>(k));
            QCOMPARE(static_cast<const char*>(kind), names[k]);
        }
    }

    void put_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("kind");
        QTest::newRow("Simplex") << QByteArray("Simplex") << 0 << 0;
        QTest::newRow("Lens Element") << QByteArray("Lens Element") << 0 << 3;
        QTest::newRow("Flat Lens gives the ball lens") << QByteArray("Flat Lens") << 0 << 3;
        QTest::newRow("SFP") << QByteArray("SFP") << 0 << 7;
        QTest::newRow("FlatLens") << QByteArray("FlatLens") << 1 << 2;
        QTest::newRow("lower case") << QByteArray("simplex") << 1 << 2;
    }
    void put()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, result);
        QFETCH(int, kind);
        CFiberKindType k(FiberKindJewel);
        QCOMPARE(k.Put(text.constData()), result);
        QCOMPARE(int(FiberKindType(k)), kind);
        // a kind-6 value shown and parsed back becomes kind 3
        CFiberKindType flat(FiberKindFlatLens);
        CFiberKindType parsed;
        parsed.Put(static_cast<const char*>(flat));
        QCOMPARE(int(FiberKindType(parsed)), 3);
    }

    void spread()
    {
        double s = 0;
        QCOMPARE(CNominalDimensions::GetNominalRadiusStandardDeviation(10, &s), 1);
        QCOMPARE(s, 1.0);
        CNominalDimensions::GetNominalRadiusStandardDeviation(40, &s);
        QCOMPARE(s, 2.0);
    }

    void nominal_data()
    {
        QTest::addColumn<double>("diameter");
        QTest::addColumn<QByteArray>("microscope");
        QTest::addColumn<QByteArray>("magnification");
        QTest::addColumn<QByteArray>("sensor");
        QTest::addColumn<double>("radius");
        QTest::addColumn<double>("spread");
        QTest::addColumn<int>("result");
        QTest::newRow("Tarsel-B high") << 125.0 << QByteArray("Tarsel-B") << QByteArray("High") << QByteArray("MT9V022") << 106.0 << 2 * (0.1 * 53.0) << 0;
        QTest::newRow("Vantor five megapixel") << 125.0 << QByteArray("Vantor") << QByteArray("High") << QByteArray("UI148x-M") << 0.0 << 0.0 << 1;
        QTest::newRow("Tarsel-B 250") << 250.0 << QByteArray("Tarsel-B") << QByteArray("High") << QByteArray("MT9V022") << 212.0 << 4 * (0.1 * 53.0) << 0;
        QTest::newRow("diameter 0") << 0.0 << QByteArray("Kestro") << QByteArray("Low") << QByteArray("") << 0.0 << 0.0 << 1;
        QTest::newRow("Tarsel-C MT9V022") << 125.0 << QByteArray("Tarsel-C") << QByteArray("Low") << QByteArray("MT9V022") << 96.5 << 9.65 << 0;
        QTest::newRow("Vantor MT9V022") << 125.0 << QByteArray("Vantor") << QByteArray("Low") << QByteArray("MT9V022") << 80.0 << 8.0 << 0;
        QTest::newRow("PELK") << 125.0 << QByteArray("PELK") << QByteArray("Low") << QByteArray("") << 53.5 << 9.814954576223638 << 0;
        QTest::newRow("Kestro five megapixel") << 125.0 << QByteArray("Kestro") << QByteArray("Low") << QByteArray("UI148x-M") << 140.0 << 14.0 << 0;
    }
    void nominal()
    {
        QFETCH(double, diameter);
        QFETCH(QByteArray, microscope);
        QFETCH(QByteArray, magnification);
        QFETCH(QByteArray, sensor);
        QFETCH(double, radius);
        QFETCH(double, spread);
        QFETCH(int, result);
        double r = -1, s = -1;
        QCOMPARE(CNominalDimensions::GetNominalDimensions(diameter, "dev", microscope, magnification, sensor, &r, &s), result);
        QCOMPARE(r, radius);
        QCOMPARE(s, spread);
        double only = -1;
        CNominalDimensions::GetNominalDimensions(diameter, "dev", microscope, magnification, sensor, &only, nullptr);
        QCOMPARE(only, radius);
    }
};

QTEST_APPLESS_MAIN(tst_FiberKinds)
#include "tst_fiberkinds.moc"
