#include "artifactpath.h"
#include "circularpowerindicator.h"
#include "dialindicator.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QRegularExpression>
#include <QSignalSpy>

#include <cmath>
#include <limits>

// The arc gauges, painted into an image and probed at points on their arcs.
namespace {

// A point on a circle around (50, 50) at an angle in degrees (0 at three o'clock,
// counter-clockwise) and the colour expected there.
struct Probe {
    double degrees;
    double radius;
    QColor expected; // fully transparent: nothing painted
};
using Probes = QVector<Probe>;

const QColor none(0, 0, 0, 0);
const QColor red(255, 0, 0);
const QColor blue(0, 0, 255);
const QColor green(0, 160, 0);
const QColor orange(255, 128, 0);

QImage render(QQuickPaintedItem &item)
{
    QImage image(int(item.width()), int(item.height()), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    item.paint(&painter);
    return image;
}

QColor colorAt(const QImage &image, double degrees, double radius)
{
    const double rad = degrees * M_PI / 180.0;
    const int x = int(std::lround(50 + radius * std::cos(rad)));
    const int y = int(std::lround(50 - radius * std::sin(rad)));
    return image.pixelColor(qBound(0, x, image.width() - 1), qBound(0, y, image.height() - 1));
}

bool near(const QColor &actual, const QColor &expected)
{
    if (expected.alpha() == 0)
        return actual.alpha() < 10;
    return std::abs(actual.alpha() - expected.alpha()) <= 8 && std::abs(actual.red() - expected.red()) <= 10
        && std::abs(actual.green() - expected.green()) <= 10 && std::abs(actual.blue() - expected.blue()) <= 10;
}

void checkProbes(const QImage &image, const Probes &probes, const QString &name)
{
    for (const Probe &p : probes) {
        const QColor actual = colorAt(image, p.degrees, p.radius);
        QVERIFY2(near(actual, p.expected),
                 qPrintable(QStringLiteral("at %1 deg, r %2: %3 alpha %4, expected %5 alpha %6 (see %7)")
                                .arg(p.degrees).arg(p.radius).arg(actual.name()).arg(actual.alpha())
                                .arg(p.expected.name()).arg(p.expected.alpha()).arg(name)));
    }
}

QColor withAlpha(QColor c, int alpha)
{
    c.setAlpha(alpha);
    return c;
}

} // namespace

Q_DECLARE_METATYPE(Probe)

class tst_CircularIndicators : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software); }
    void powerIndicator_arcs_data();
    void powerIndicator_arcs();
    void powerIndicator_unsetColoursPaintBlack();
    void powerIndicator_limitColourChangeRepaints();
    void transparentColor_signals();
    void dial_arcs_data();
    void dial_arcs();
    void setters_equalValueIsNoChange();
};

void tst_CircularIndicators::powerIndicator_arcs_data()
{
    QTest::addColumn<double>("minValue");
    QTest::addColumn<double>("maxValue");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("showLimits");
    QTest::addColumn<Probes>("probes");

    // The track (blue, radius 48) runs from -30 deg over the top to 210 deg; the value (red)
    // clockwise from 210 deg; the limit ring (radius 36): fail (green) 212..164 and -32..16,
    // pass (orange) 162..18 for the limits 2 and 8 on the scale 0 to 10.
    QTest::newRow("half of 0..1") << 0.0 << 1.0 << 0.5 << false
        << Probes{{150, 48, red}, {100, 48, red}, {80, 48, blue}, {0, 48, blue}, {-25, 48, blue},
                  {270, 48, none}, {90, 36, none}};
    QTest::newRow("limits 2 and 8 on 0..10") << 0.0 << 10.0 << 5.0 << true
        << Probes{{190, 36, green}, {170, 36, green}, {150, 36, orange}, {90, 36, orange}, {25, 36, orange},
                  {10, 36, green}, {-25, 36, green}, {270, 36, none}, {150, 48, red}, {30, 48, blue}};
    QTest::newRow("value beyond the scale is not limited") << 0.0 << 1.0 << 2.0 << false
        << Probes{{150, 48, red}, {30, 48, red}, {270, 48, red}};
    QTest::newRow("value below the scale runs the other way") << 0.0 << 1.0 << -0.25 << false
        << Probes{{230, 48, red}, {150, 48, blue}};
    QTest::newRow("equal min and max: track only") << 1.0 << 1.0 << 5.0 << true
        << Probes{{150, 48, blue}, {30, 48, blue}, {270, 48, none}, {190, 36, none}, {90, 36, none}};
    QTest::newRow("NaN value: track only") << 0.0 << 1.0 << std::numeric_limits<double>::quiet_NaN() << false
        << Probes{{150, 48, blue}, {200, 48, blue}};
}

void tst_CircularIndicators::powerIndicator_arcs()
{
    QFETCH(double, minValue);
    QFETCH(double, maxValue);
    QFETCH(double, value);
    QFETCH(bool, showLimits);
    QFETCH(Probes, probes);

    CircularPowerIndicator indicator;
    indicator.setSize(QSizeF(100, 100));
    indicator.setColor(red);
    indicator.background()->setColor(blue);
    indicator.failIndicator()->setColor(green);
    indicator.passIndicator()->setColor(orange);
    indicator.setMinValue(minValue);
    indicator.setMaxValue(maxValue);
    indicator.setLowerLimit(2);
    indicator.setUpperLimit(8);
    indicator.setValue(value);
    indicator.setShowLimitIndicator(showLimits);

    const QImage image = render(indicator);
    const QString path = artifact(QStringLiteral("circularpowerindicator-") + fileName(QTest::currentDataTag()));
    image.save(path);
    checkProbes(image, probes, path);
}

// A new indicator: value 0.5 of 0..1, nothing configured, so track and value are black.
void tst_CircularIndicators::powerIndicator_unsetColoursPaintBlack()
{
    CircularPowerIndicator indicator;
    indicator.setSize(QSizeF(100, 100));
    QCOMPARE(indicator.value(), 0.5);
    QVERIFY(!indicator.color().isValid());
    QVERIFY(indicator.background()->hasDefaultValues());
    const QImage image = render(indicator);
    checkProbes(image, {{150, 48, Qt::black}, {30, 48, Qt::black}, {270, 48, none}, {90, 36, none}},
                QStringLiteral("(not saved)"));

    // A half-transparent background makes the track half-transparent, not the value.
    indicator.background()->setOpacity(0.5);
    checkProbes(render(indicator), {{150, 48, Qt::black}, {30, 48, withAlpha(Qt::black, 128)}},
                QStringLiteral("(not saved)"));
}

// Shown in a window: a new pass colour asks for a new frame, an unchanged one does not.
void tst_CircularIndicators::powerIndicator_limitColourChangeRepaints()
{
    QQuickWindow window;
    window.resize(100, 100);
    CircularPowerIndicator indicator(window.contentItem());
    indicator.setSize(QSizeF(100, 100));
    indicator.setShowLimitIndicator(true);
    indicator.passIndicator()->setColor(orange);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Let the first frames pass: quiet once 300 ms go by without one.
    QSignalSpy settle(&window, &QQuickWindow::afterRendering);
    for (int i = 0; i < 20 && settle.wait(300); ++i)
        settle.clear();

    QSignalSpy frames(&window, &QQuickWindow::afterRendering);
    indicator.passIndicator()->setColor(orange);
    QVERIFY(!frames.wait(300));
    indicator.passIndicator()->setColor(blue);
    QVERIFY(frames.wait(2000));
}

void tst_CircularIndicators::transparentColor_signals()
{
    TransparentColor color;
    QCOMPARE(color.opacity(), 1.0);
    QVERIFY(color.hasDefaultValues());
    QStringList order;
    connect(&color, &TransparentColor::colorChanged, this, [&] { order << "color"; });
    connect(&color, &TransparentColor::opacityChanged, this, [&] { order << "opacity"; });
    connect(&color, &TransparentColor::hasDefaultValuesChanged, this, [&] { order << "default"; });
    connect(&color, &TransparentColor::changed, this, [&] { order << "changed"; });

    color.setOpacity(1.0);
    QVERIFY(order.isEmpty());
    QVERIFY(color.hasDefaultValues());
    color.setOpacity(0.3);
    QVERIFY(!color.hasDefaultValues());
    color.setColor(red);
    QCOMPARE(order, QStringList({"opacity", "default", "changed", "color", "default", "changed"}));
}

void tst_CircularIndicators::dial_arcs_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<double>("minValue");
    QTest::addColumn<double>("maxValue");
    QTest::addColumn<double>("value");
    QTest::addColumn<Probes>("probes");

    // Radius 49: the faint track from -60 deg over the top to 240 deg, the value clockwise from
    // 240 deg; half of 0..1 ends at 90 deg.
    const QColor faintRed = withAlpha(red, 50);
    QTest::newRow("half of 0..1") << red << 0.0 << 1.0 << 0.5
        << Probes{{235, 49, red}, {180, 49, red}, {100, 49, red}, {80, 49, faintRed}, {-55, 49, faintRed},
                  {270, 49, none}};
    QTest::newRow("equal min and max: faint track only") << red << 0.0 << 0.0 << 0.5
        << Probes{{180, 49, faintRed}, {100, 49, faintRed}, {0, 49, faintRed}, {270, 49, none}};
    QTest::newRow("infinite value: faint track only") << red << 0.0 << 1.0 << std::numeric_limits<double>::infinity()
        << Probes{{180, 49, faintRed}};
    QTest::newRow("unset colour paints black") << QColor() << -10.0 << 10.0 << 0.0
        << Probes{{180, 49, Qt::black}, {45, 49, withAlpha(Qt::black, 50)}};
}

void tst_CircularIndicators::dial_arcs()
{
    QFETCH(QColor, color);
    QFETCH(double, minValue);
    QFETCH(double, maxValue);
    QFETCH(double, value);
    QFETCH(Probes, probes);

    DialIndicator dial;
    dial.setSize(QSizeF(100, 100));
    dial.setColor(color);
    dial.setMinValue(minValue);
    dial.setMaxValue(maxValue);
    dial.setValue(value);
    const QImage image = render(dial);
    const QString path = artifact(QStringLiteral("dialindicator-") + fileName(QTest::currentDataTag()));
    image.save(path);
    checkProbes(image, probes, path);
}

void tst_CircularIndicators::setters_equalValueIsNoChange()
{
    CircularPowerIndicator indicator;
    QSignalSpy value(&indicator, &CircularPowerIndicator::valueChanged);
    QSignalSpy stroke(&indicator, &CircularPowerIndicator::strokeWidthChanged);
    indicator.setValue(0.5);
    indicator.setStrokeWidth(4);
    QCOMPARE(value.count(), 0);
    QCOMPARE(stroke.count(), 0);
    indicator.setValue(0.7);
    QCOMPARE(value.count(), 1);

    DialIndicator dial;
    QSignalSpy dialMax(&dial, &DialIndicator::maxValueChanged);
    dial.setMaxValue(0);
    QCOMPARE(dialMax.count(), 0);
    dial.setMaxValue(3);
    QCOMPARE(dialMax.count(), 1);
}

QTEST_MAIN(tst_CircularIndicators)
#include "tst_circularindicators.moc"
