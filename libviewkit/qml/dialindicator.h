#ifndef DIALINDICATOR_H
#define DIALINDICATOR_H

#include "viewkit_export.h"

#include <QColor>
#include <QQuickPaintedItem>

// A 300-degree dial: a faint track with a gap at the bottom and the value as an arc from the
// track's left end clockwise.
class VIEWKIT_EXPORT DialIndicator : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(double maxValue READ maxValue WRITE setMaxValue NOTIFY maxValueChanged)
    Q_PROPERTY(double minValue READ minValue WRITE setMinValue NOTIFY minValueChanged)
    Q_PROPERTY(int strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY strokeWidthChanged)
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)

public:
    explicit DialIndicator(QQuickItem *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    double maxValue() const { return m_maxValue; }
    void setMaxValue(double maxValue);
    double minValue() const { return m_minValue; }
    void setMinValue(double minValue);
    int strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(int strokeWidth);
    double value() const { return m_value; }
    void setValue(double value);

    void paint(QPainter *painter) override;

signals:
    void colorChanged();
    void maxValueChanged();
    void minValueChanged();
    void strokeWidthChanged();
    void valueChanged();

private:
    void repaint();

    QColor m_color;
    double m_maxValue = 0;
    double m_minValue = 0;
    int m_strokeWidth = 4;
    double m_value = 0;
};

#endif // DIALINDICATOR_H
