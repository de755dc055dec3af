#ifndef CIRCULARPOWERINDICATOR_H
#define CIRCULARPOWERINDICATOR_H

#include "transparentcolor.h"
#include "viewkit_export.h"

#include <QQuickPaintedItem>

// A 240-degree gauge: a track with a gap at the bottom, the value as an arc from the track's
// left end clockwise, and optionally an inner ring marking the pass range between two limits.
class VIEWKIT_EXPORT CircularPowerIndicator : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(TransparentColor *background READ background CONSTANT)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(TransparentColor *failIndicator READ failIndicator CONSTANT)
    Q_PROPERTY(double lowerLimit READ lowerLimit WRITE setLowerLimit NOTIFY lowerLimitChanged)
    Q_PROPERTY(double upperLimit READ upperLimit WRITE setUpperLimit NOTIFY upperLimitChanged)
    Q_PROPERTY(double maxValue READ maxValue WRITE setMaxValue NOTIFY maxValueChanged)
    Q_PROPERTY(double minValue READ minValue WRITE setMinValue NOTIFY minValueChanged)
    Q_PROPERTY(TransparentColor *passIndicator READ passIndicator CONSTANT)
    Q_PROPERTY(bool showLimitIndicator READ showLimitIndicator WRITE setShowLimitIndicator NOTIFY showLimitIndicatorChanged)
    Q_PROPERTY(int strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY strokeWidthChanged)
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)

public:
    explicit CircularPowerIndicator(QQuickItem *parent = nullptr);

    TransparentColor *background() const { return m_background; }
    TransparentColor *failIndicator() const { return m_failIndicator; }
    TransparentColor *passIndicator() const { return m_passIndicator; }
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    double lowerLimit() const { return m_lowerLimit; }
    void setLowerLimit(double lowerLimit);
    double upperLimit() const { return m_upperLimit; }
    void setUpperLimit(double upperLimit);
    double maxValue() const { return m_maxValue; }
    void setMaxValue(double maxValue);
    double minValue() const { return m_minValue; }
    void setMinValue(double minValue);
    bool showLimitIndicator() const { return m_showLimitIndicator; }
    void setShowLimitIndicator(bool show);
    int strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(int strokeWidth);
    double value() const { return m_value; }
    void setValue(double value);

    void paint(QPainter *painter) override;

signals:
    void colorChanged();
    void lowerLimitChanged();
    void upperLimitChanged();
    void maxValueChanged();
    void minValueChanged();
    void showLimitIndicatorChanged();
    void strokeWidthChanged();
    void valueChanged();

public slots:
    void onBackgroundChanged();

private:
    void repaint();

    TransparentColor *m_background;
    TransparentColor *m_failIndicator;
    TransparentColor *m_passIndicator;
    QColor m_color;
    double m_lowerLimit = 0;
    double m_upperLimit = 1.0;
    double m_maxValue = 1.0;
    double m_minValue = 0;
    bool m_showLimitIndicator = false;
    int m_strokeWidth = 4;
    double m_value = 0.5;
};

#endif // CIRCULARPOWERINDICATOR_H
