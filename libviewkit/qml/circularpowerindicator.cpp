#include "circularpowerindicator.h"

#include "arcspan_p.h"

#include <QPainter>
#include <QPen>

CircularPowerIndicator::CircularPowerIndicator(QQuickItem *parent)
    : QQuickPaintedItem(parent)
    , m_background(new TransparentColor(this))
    , m_failIndicator(new TransparentColor(this))
    , m_passIndicator(new TransparentColor(this))
{
    setFlag(ItemHasContents, true);
    for (TransparentColor *c : {m_background, m_failIndicator, m_passIndicator})
        connect(c, &TransparentColor::changed, this, &CircularPowerIndicator::onBackgroundChanged);
}

void CircularPowerIndicator::repaint()
{
    update(QRect(0, 0, int(width()), int(height())));
}

void CircularPowerIndicator::onBackgroundChanged()
{
    repaint();
}

#define INDICATOR_SETTER(Type, setter, member, signal) \
    void CircularPowerIndicator::setter(Type v) \
    { \
        if (v == member) \
            return; \
        member = v; \
        repaint(); \
        emit signal(); \
    }
INDICATOR_SETTER(const QColor &, setColor, m_color, colorChanged)
INDICATOR_SETTER(double, setLowerLimit, m_lowerLimit, lowerLimitChanged)
INDICATOR_SETTER(double, setUpperLimit, m_upperLimit, upperLimitChanged)
INDICATOR_SETTER(double, setMaxValue, m_maxValue, maxValueChanged)
INDICATOR_SETTER(double, setMinValue, m_minValue, minValueChanged)
INDICATOR_SETTER(bool, setShowLimitIndicator, m_showLimitIndicator, showLimitIndicatorChanged)
INDICATOR_SETTER(int, setStrokeWidth, m_strokeWidth, strokeWidthChanged)
INDICATOR_SETTER(double, setValue, m_value, valueChanged)
#undef INDICATOR_SETTER

void CircularPowerIndicator::paint(QPainter *painter)
{
    const int s = m_strokeWidth;
    const QRectF arcRect(s / 2, s / 2, width() - s, height() - s);

    // The track takes the background's colour once the background is configured, the
    // indicator's own colour before; its alpha always comes from the background's opacity.
    QColor trackColor = m_background->hasDefaultValues() ? m_color : m_background->color();
    if (!trackColor.isValid())
        trackColor = Qt::black;
    trackColor.setAlphaF(qBound(0.0, m_background->opacity(), 1.0));
    const QColor valueColor = m_color.isValid() ? m_color : QColor(Qt::black);

    auto pen = [](const QColor &color, int width) {
        return QPen(QBrush(color), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    };
    const QPen trackPen = pen(trackColor, s);
    const QPen valuePen = pen(valueColor, s);
    const QPen failPen = pen(m_failIndicator->paintColor(), 4);
    const QPen passPen = pen(m_passIndicator->paintColor(), 4);

    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(trackPen);
    painter->drawArc(arcRect, -480, 3840);

    // An empty scale has no unit length: the value and the limits draw nothing.
    if (m_maxValue == m_minValue)
        return;
    const double l = 3840 / (m_maxValue - m_minValue);
    painter->setPen(valuePen);
    painter->drawArc(arcRect, 3360, arcSpan(-l * (m_value - m_minValue)));

    if (m_showLimitIndicator) {
        const QRect ring(14, 14, int(width() - 28), int(height() - 28));
        const int m = arcSpan(-l * (m_lowerLimit - m_minValue));
        painter->setPen(failPen);
        painter->drawArc(ring, 3392, m);
        painter->setPen(passPen);
        painter->drawArc(ring, m + 3360, arcSpan(-l * (m_upperLimit - m_lowerLimit)));
        painter->setPen(failPen);
        painter->drawArc(ring, -512, arcSpan(l * (m_maxValue - m_upperLimit)));
    }
}
