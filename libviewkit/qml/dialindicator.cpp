#include "dialindicator.h"

#include "arcspan_p.h"

#include <QPainter>
#include <QPen>

DialIndicator::DialIndicator(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setFlag(ItemHasContents, true);
}

void DialIndicator::repaint()
{
    update(QRect(0, 0, int(width()), int(height())));
}

#define DIAL_SETTER(Type, setter, member, signal) \
    void DialIndicator::setter(Type v) \
    { \
        if (v == member) \
            return; \
        member = v; \
        repaint(); \
        emit signal(); \
    }
DIAL_SETTER(const QColor &, setColor, m_color, colorChanged)
DIAL_SETTER(double, setMaxValue, m_maxValue, maxValueChanged)
DIAL_SETTER(double, setMinValue, m_minValue, minValueChanged)
DIAL_SETTER(int, setStrokeWidth, m_strokeWidth, strokeWidthChanged)
DIAL_SETTER(double, setValue, m_value, valueChanged)
#undef DIAL_SETTER

void DialIndicator::paint(QPainter *painter)
{
    const QRectF arcRect(1, 1, width() - 2, height() - 2);
    const QColor valueColor = m_color.isValid() ? m_color : QColor(Qt::black);
    QColor trackColor = valueColor;
    trackColor.setAlpha(50);

    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(QBrush(trackColor), m_strokeWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->drawArc(arcRect, -960, 4800);

    // An empty scale (the initial state) draws the faint track only.
    if (m_maxValue == m_minValue)
        return;
    painter->setPen(QPen(QBrush(valueColor), m_strokeWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->drawArc(arcRect, 3840, arcSpan(-(m_value - m_minValue) / (m_maxValue - m_minValue) * 300 * 16));
}
