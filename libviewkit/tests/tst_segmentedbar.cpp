#include "artifactpath.h"
#include "barsegment.h"
#include "segmentedbar.h"

#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>
#include <QRegularExpression>
#include <QSignalSpy>

#include <limits>
#include <memory>

// The segmented bar, built from QML as the views build it, laid out and painted into an image.
namespace {

// A bar with base -50 and two segments: -50..-10 (red, span factor 10) and -10..0 (blue, span
// factor 1). On 200 pixels the segments are 181 and 18 pixels long.
const char *const twoSegmentBar = R"(
import QtQuick 2.15
import Quolm.Zel.Framework.Components 1.0
SegmentedBar {
    base: -50
    segments: [
        BarSegment { range: 40; spanFactor: 10; color: "#ff0000" },
        BarSegment { range: 10; spanFactor: 1; color: "#0000ff" }
    ]
}
)";

} // namespace

class tst_SegmentedBar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void layoutAndFill_data();
    void layoutAndFill();
    void completion_showsEmptyFillAtOrigin();
    void spanFactor_restretchesScale();
    void zeroSpanFactors_paintNothing();
    void equalValue_noSignalNoChange();
    void negativeRange_refusedWithWarning();
    void clearingSegments();

private:
    std::unique_ptr<SegmentedBar> create(double width, double height, const QString &extra = QString());
    QQmlEngine m_engine;
};

void tst_SegmentedBar::initTestCase()
{
    qmlRegisterType<SegmentedBar>("Quolm.Zel.Framework.Components", 1, 0, "SegmentedBar");
    qmlRegisterType<BarSegment>("Quolm.Zel.Framework.Components", 1, 0, "BarSegment");
}

std::unique_ptr<SegmentedBar> tst_SegmentedBar::create(double width, double height, const QString &extra)
{
    QString source = QString::fromLatin1(twoSegmentBar);
    source.replace(QStringLiteral("base: -50"), QStringLiteral("base: -50; width: %1; height: %2; %3")
                                                    .arg(width).arg(height).arg(extra));
    QQmlComponent component(&m_engine);
    component.setData(source.toUtf8(), QUrl());
    std::unique_ptr<SegmentedBar> bar(qobject_cast<SegmentedBar *>(component.create()));
    if (!bar)
        qWarning() << component.errors();
    return bar;
}

void tst_SegmentedBar::layoutAndFill_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("direction");
    QTest::addColumn<double>("origin");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("originPosition");
    QTest::addColumn<QRect>("fill0"); // red
    QTest::addColumn<QRect>("fill1"); // blue

    const int V = SegmentedBar::Vertical, H = SegmentedBar::Horizontal;
    const int N = SegmentedBar::Normal, I = SegmentedBar::Inverted;
    //                                      orient dir origin value  pos  orig  fill 0 / fill 1
    QTest::newRow("vertical, -5") << V << N << -50.0 << -5.0 << 10 << 200
        << QRect(0, 19, 10, 181) << QRect(0, 10, 10, 9);
    QTest::newRow("vertical, -10 on the boundary") << V << N << -50.0 << -10.0 << 19 << 200
        << QRect(0, 19, 10, 181) << QRect();
    QTest::newRow("vertical, above the scale") << V << N << -50.0 << 20.0 << 1 << 200
        << QRect(0, 19, 10, 181) << QRect(0, 1, 10, 18);
    QTest::newRow("vertical, below base from origin -30") << V << N << -30.0 << -80.0 << 200 << 110
        << QRect(0, 110, 10, 90) << QRect();
    QTest::newRow("vertical, value at origin") << V << N << -30.0 << -30.0 << 110 << 110
        << QRect() << QRect();
    QTest::newRow("vertical, origin above value") << V << N << -5.0 << -20.0 << 65 << 10
        << QRect(0, 19, 10, 45) << QRect(0, 10, 10, 9);
    QTest::newRow("vertical inverted, -5") << V << I << -50.0 << -5.0 << 190 << 0
        << QRect(0, 0, 10, 181) << QRect(0, 181, 10, 9);
    QTest::newRow("horizontal, -5") << H << N << -50.0 << -5.0 << 190 << 0
        << QRect(0, 0, 181, 10) << QRect(181, 0, 9, 10);
    QTest::newRow("horizontal inverted, -5") << H << I << -50.0 << -5.0 << 10 << 200
        << QRect(19, 0, 181, 10) << QRect(10, 0, 9, 10);
    QTest::newRow("horizontal, origin above value") << H << N << -5.0 << -20.0 << 135 << 190
        << QRect(136, 0, 45, 10) << QRect(181, 0, 9, 10);
    QTest::newRow("NaN value shows no fill") << V << N << -30.0 << std::numeric_limits<double>::quiet_NaN()
        << 110 << 110 << QRect() << QRect();
}

void tst_SegmentedBar::layoutAndFill()
{
    QFETCH(int, orientation);
    QFETCH(int, direction);
    QFETCH(double, origin);
    QFETCH(double, value);
    QFETCH(int, position);
    QFETCH(int, originPosition);
    QFETCH(QRect, fill0);
    QFETCH(QRect, fill1);

    const bool vertical = orientation == SegmentedBar::Vertical;
    auto bar = create(vertical ? 10 : 200, vertical ? 200 : 10,
                      QStringLiteral("orientation: SegmentedBar.%1; direction: SegmentedBar.%2")
                          .arg(QLatin1String(vertical ? "Vertical" : "Horizontal"))
                          .arg(QLatin1String(direction == SegmentedBar::Normal ? "Normal" : "Inverted")));
    QVERIFY(bar);
    bar->setOrigin(origin);
    bar->setValue(value);
    QCOMPARE(bar->range(), 50.0);
    QCOMPARE(bar->position(), position);
    QCOMPARE(bar->originPosition(), originPosition);

    QImage image(int(bar->width()), int(bar->height()), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        bar->paint(&painter);
    }
    const QString path = artifact(QStringLiteral("segmentedbar-") + fileName(QTest::currentDataTag()));
    image.save(path);

    const QRect fills[] = {fill0, fill1};
    for (int i = 0; i < 2; ++i) {
        if (fills[i].isEmpty())
            QVERIFY2(bar->fillRect(i).isEmpty(), qPrintable(QString::number(i)));
        else
            QCOMPARE(bar->fillRect(i), fills[i]);
    }
    // Every pixel: red inside the first fill, blue inside the second, nothing elsewhere.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb expected = fill0.contains(x, y) ? qRgb(255, 0, 0)
                                : fill1.contains(x, y) ? qRgb(0, 0, 255) : 0u;
            if (image.pixel(x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3 (see %4)").arg(x).arg(y)
                                     .arg(image.pixel(x, y), 8, 16, QLatin1Char('0')).arg(path)));
        }
    }
}

// Completion sets the value to the origin: a value written in QML before completion is replaced.
void tst_SegmentedBar::completion_showsEmptyFillAtOrigin()
{
    auto bar = create(10, 200, QStringLiteral("origin: -30; value: -5"));
    QVERIFY(bar);
    QCOMPARE(bar->value(), -30.0);
    QCOMPARE(bar->position(), 110);
    QCOMPARE(bar->originPosition(), 110);
}

void tst_SegmentedBar::spanFactor_restretchesScale()
{
    auto bar = create(10, 200, QStringLiteral("origin: -50"));
    QVERIFY(bar);
    bar->setValue(-10);
    QCOMPARE(bar->position(), 19);
    QQmlListReference segments(bar.get(), "segments");
    QCOMPARE(segments.count(), 2);
    qobject_cast<BarSegment *>(segments.at(1))->setSpanFactor(100);
    // Lengths 10/110 * 200 = 18 and 100/110 * 200 = 181: -10 now sits low on the bar.
    QCOMPARE(bar->position(), 182);
}

void tst_SegmentedBar::zeroSpanFactors_paintNothing()
{
    auto bar = create(10, 200, QStringLiteral("origin: -50"));
    QVERIFY(bar);
    QQmlListReference segments(bar.get(), "segments");
    for (int i = 0; i < segments.count(); ++i)
        qobject_cast<BarSegment *>(segments.at(i))->setSpanFactor(0);
    bar->setValue(-5);
    QCOMPARE(bar->position(), 200);
    QCOMPARE(bar->originPosition(), 200);
    QImage image(10, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    bar->paint(&painter);
    painter.end();
    QImage empty(10, 200, QImage::Format_ARGB32_Premultiplied);
    empty.fill(Qt::transparent);
    QCOMPARE(image, empty);
}

void tst_SegmentedBar::equalValue_noSignalNoChange()
{
    auto bar = create(10, 200, QStringLiteral("origin: -50"));
    QVERIFY(bar);
    bar->setValue(-5);
    QSignalSpy value(bar.get(), &SegmentedBar::valueChanged);
    QSignalSpy formatted(bar.get(), &SegmentedBar::formattedValueChanged);
    QSignalSpy position(bar.get(), &SegmentedBar::positionChanged);
    bar->setValue(-5);
    QCOMPARE(value.count(), 0);
    QCOMPARE(position.count(), 0);
    bar->setValue(-6);
    QCOMPARE(value.count(), 1);
    QCOMPARE(formatted.count(), 1);
    QCOMPARE(position.count(), 1);
}

void tst_SegmentedBar::negativeRange_refusedWithWarning()
{
    BarSegment segment;
    segment.setRange(4);
    QSignalSpy range(&segment, &BarSegment::rangeChanged);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
        R"(^\(WRN\) \[\d+\]  > void BarSegment::setRange\(double\): value has to be a greater or equal than 0\.$)")));
    segment.setRange(-1);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
        R"(^\(WRN\) \[\d+\]  > void BarSegment::setSpanFactor\(double\): value has to be a greater or equal than 0\.$)")));
    segment.setSpanFactor(-0.5);
    QCOMPARE(segment.range(), 4.0);
    QCOMPARE(segment.spanFactor(), 0.0);
    QCOMPARE(range.count(), 0);
}

// Cleared segments no longer drive the bar, and stay its children.
void tst_SegmentedBar::clearingSegments()
{
    auto bar = create(10, 200, QStringLiteral("origin: -50"));
    QVERIFY(bar);
    QQmlListReference segments(bar.get(), "segments");
    QPointer<BarSegment> first = qobject_cast<BarSegment *>(segments.at(0));
    QSignalSpy changed(bar.get(), &SegmentedBar::segmentsChanged);
    QSignalSpy range(bar.get(), &SegmentedBar::rangeChanged);
    segments.clear();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(segments.count(), 0);
    QCOMPARE(bar->range(), 0.0);
    QVERIFY(first);
    QCOMPARE(first->parent(), bar.get());
    first->setRange(30);
    QCOMPARE(range.count(), 0);
    bar->setValue(-5);
    QCOMPARE(bar->position(), 200);
}

QTEST_MAIN(tst_SegmentedBar)
#include "tst_segmentedbar.moc"
