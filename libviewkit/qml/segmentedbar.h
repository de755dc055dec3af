#ifndef SEGMENTEDBAR_H
#define SEGMENTEDBAR_H

#include "barsegment.h"
#include "viewkit_export.h"

#include <QList>
#include <QQmlListProperty>
#include <QQuickPaintedItem>
#include <QRect>

// A bar filled from an origin value to the current value over consecutive segments, each with
// its own value range, colour and share of the bar's length.
class VIEWKIT_EXPORT SegmentedBar : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(double base READ base WRITE setBase NOTIFY baseChanged)
    Q_PROPERTY(Direction direction READ direction WRITE setDirection NOTIFY directionChanged)
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY labelChanged)
    Q_PROPERTY(Orientation orientation READ orientation WRITE setOrientation NOTIFY orientationChanged)
    Q_PROPERTY(double origin READ origin WRITE setOrigin NOTIFY originChanged)
    Q_PROPERTY(int originPosition READ originPosition NOTIFY originPositionChanged)
    Q_PROPERTY(int position READ position NOTIFY positionChanged)
    Q_PROPERTY(double range READ range NOTIFY rangeChanged)
    Q_PROPERTY(QQmlListProperty<BarSegment> segments READ segments NOTIFY segmentsChanged)
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)

public:
    enum Direction { Inverted = 0, Normal = 1 };
    Q_ENUM(Direction)
    enum Orientation { Horizontal = 0, Vertical = 1 };
    Q_ENUM(Orientation)

    explicit SegmentedBar(QQuickItem *parent = nullptr);
    ~SegmentedBar() override;

    double base() const { return m_base; }
    void setBase(double base);
    Direction direction() const { return m_direction; }
    void setDirection(Direction direction);
    QString label() const { return m_label; }
    void setLabel(const QString &label);
    Orientation orientation() const { return m_orientation; }
    void setOrientation(Orientation orientation);
    double origin() const { return m_origin; }
    void setOrigin(double origin);
    int originPosition() const { return int(m_originPosition); }
    int position() const { return m_position; }
    double range() const { return m_range; }
    QQmlListProperty<BarSegment> segments();
    double value() const { return m_value; }
    void setValue(double value);

    void paint(QPainter *painter) override;

    // The fill rectangle of segment i as of the last paint (empty when it is not filled).
    QRect fillRect(int i) const;

protected:
    void componentComplete() override;

signals:
    void baseChanged();
    void directionChanged();
    void labelChanged();
    void orientationChanged();
    void originChanged();
    void originPositionChanged();
    void positionChanged();
    void rangeChanged();
    void segmentsChanged();
    void valueChanged();
    void formattedValueChanged();

private slots:
    void onComponentHeightChanged();
    void onComponentWidthChanged();
    void onSegmentColorChanged();
    void onSegmentRangeChanged();
    void onSegmentSpanFactorChanged();

private:
    struct SegmentData {
        BarSegment *segment;
        int fillLength = 0;
        QRect fillRect;
        int length = 0;
        double upperBound = 0;
        double lowerBound = 0;
    };

    static void appendItem(QQmlListProperty<BarSegment> *list, BarSegment *segment);
    static int itemCount(QQmlListProperty<BarSegment> *list);
    static BarSegment *itemAt(QQmlListProperty<BarSegment> *list, int index);
    static void clearItems(QQmlListProperty<BarSegment> *list);

    void repaint();
    void updateSegments();
    void updateSegmentGeometry();
    void updateOriginSegmentIndex();
    void updateValueSegmentIndex();
    void updateOriginPosition();
    void updatePosition();
    void updatePaintGeometry();
    double clampValueToRange(double value) const;
    bool isValueLessThanOrigin() const;
    int segmentIndexOf(double value) const;
    double positionOf(double value, int segmentIndex) const;

    QList<SegmentData *> m_segments;
    double m_base = 0;
    Direction m_direction = Normal;
    QString m_label = QStringLiteral("");
    Orientation m_orientation = Vertical;
    double m_origin = 0;
    double m_originPosition = 0;
    int m_position = 0;
    double m_range = 0;
    double m_value = 0;
    double m_spanFactorSum = 0;
    int m_originSegmentIndex = 0;
    int m_valueSegmentIndex = 0;
};

#endif // SEGMENTEDBAR_H
