#include "segmentedbar.h"

#include <QPainter>

#include <cmath>

namespace {

// Truncation toward zero of a pixel coordinate; what no int can hold (NaN, infinities, from a
// NaN or infinite value, base or span factor) counts as 0 instead of being undefined.
int truncated(double v)
{
    if (!std::isfinite(v) || std::fabs(v) >= 2147483647.0)
        return 0;
    return int(v);
}

} // namespace

SegmentedBar::SegmentedBar(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setFlag(ItemHasContents, true);
    connect(this, &QQuickItem::heightChanged, this, &SegmentedBar::onComponentHeightChanged);
    connect(this, &QQuickItem::widthChanged, this, &SegmentedBar::onComponentWidthChanged);
}

SegmentedBar::~SegmentedBar()
{
    qDeleteAll(m_segments);
}

void SegmentedBar::repaint()
{
    update(QRect(0, 0, truncated(width()), truncated(height())));
}

void SegmentedBar::setBase(double base)
{
    if (base == m_base)
        return;
    m_base = base;
    updateSegments();
    repaint();
    emit baseChanged();
}

void SegmentedBar::setOrigin(double origin)
{
    if (origin == m_origin)
        return;
    m_origin = origin;
    updateSegments();
    repaint();
    emit originChanged();
}

void SegmentedBar::setDirection(Direction direction)
{
    if (direction == m_direction)
        return;
    m_direction = direction;
    updateSegments();
    repaint();
    emit directionChanged();
}

void SegmentedBar::setOrientation(Orientation orientation)
{
    if (orientation == m_orientation)
        return;
    m_orientation = orientation;
    updateSegments();
    repaint();
    emit orientationChanged();
}

void SegmentedBar::setValue(double value)
{
    if (value == m_value)
        return;
    m_value = value;
    updateValueSegmentIndex();
    updatePosition();
    repaint();
    emit valueChanged();
    emit formattedValueChanged();
}

void SegmentedBar::setLabel(const QString &label)
{
    if (label == m_label)
        return;
    m_label = label;
    emit labelChanged();
}

QQmlListProperty<BarSegment> SegmentedBar::segments()
{
    return QQmlListProperty<BarSegment>(this, nullptr, &SegmentedBar::appendItem, &SegmentedBar::itemCount,
                                        &SegmentedBar::itemAt, &SegmentedBar::clearItems);
}

void SegmentedBar::appendItem(QQmlListProperty<BarSegment> *list, BarSegment *segment)
{
    auto *bar = qobject_cast<SegmentedBar *>(list->object);
    if (!bar || !segment)
        return;
    auto *data = new SegmentData;
    data->segment = segment;
    segment->setParent(bar);
    connect(segment, &BarSegment::colorChanged, bar, &SegmentedBar::onSegmentColorChanged);
    connect(segment, &BarSegment::rangeChanged, bar, &SegmentedBar::onSegmentRangeChanged);
    connect(segment, &BarSegment::spanFactorChanged, bar, &SegmentedBar::onSegmentSpanFactorChanged);
    bar->m_segments.append(data);
    bar->updateSegments();
    emit bar->segmentsChanged();
}

int SegmentedBar::itemCount(QQmlListProperty<BarSegment> *list)
{
    auto *bar = qobject_cast<SegmentedBar *>(list->object);
    return bar ? bar->m_segments.size() : 0;
}

BarSegment *SegmentedBar::itemAt(QQmlListProperty<BarSegment> *list, int index)
{
    auto *bar = qobject_cast<SegmentedBar *>(list->object);
    if (!bar || index < 0 || index >= bar->m_segments.size())
        return nullptr;
    return bar->m_segments.at(index)->segment;
}

void SegmentedBar::clearItems(QQmlListProperty<BarSegment> *list)
{
    auto *bar = qobject_cast<SegmentedBar *>(list->object);
    if (!bar)
        return;
    for (SegmentData *data : qAsConst(bar->m_segments))
        disconnect(data->segment, nullptr, bar, nullptr);
    qDeleteAll(bar->m_segments);
    bar->m_segments.clear();
    bar->updateSegments();
    emit bar->segmentsChanged();
}

QRect SegmentedBar::fillRect(int i) const
{
    return i >= 0 && i < m_segments.size() ? m_segments.at(i)->fillRect : QRect();
}

void SegmentedBar::onComponentHeightChanged()
{
    updateSegments();
    repaint();
}

void SegmentedBar::onComponentWidthChanged()
{
    updateSegments();
    repaint();
}

void SegmentedBar::onSegmentColorChanged()
{
    repaint();
}

void SegmentedBar::onSegmentRangeChanged()
{
    updateSegments();
    repaint();
    emit rangeChanged();
}

void SegmentedBar::onSegmentSpanFactorChanged()
{
    updateSegments();
    repaint();
}

void SegmentedBar::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    setValue(m_origin);
    updateSegments();
    repaint();
}

void SegmentedBar::updateSegments()
{
    updateSegmentGeometry();
    updateOriginSegmentIndex();
    updateValueSegmentIndex();
    updateOriginPosition();
    updatePosition();
}

void SegmentedBar::updateSegmentGeometry()
{
    if (!isComponentComplete())
        return;
    m_range = 0;
    m_spanFactorSum = 0;
    for (const SegmentData *data : qAsConst(m_segments)) {
        m_range += data->segment->range();
        m_spanFactorSum += data->segment->spanFactor();
    }
    const int barLength = truncated(m_orientation == Vertical ? height() : width());
    double lower = m_base;
    for (SegmentData *data : qAsConst(m_segments)) {
        data->lowerBound = lower;
        data->upperBound = lower + data->segment->range();
        lower = data->upperBound;
        data->length = m_spanFactorSum == 0 ? 0 : truncated(data->segment->spanFactor() / m_spanFactorSum * barLength);
    }
}

double SegmentedBar::clampValueToRange(double value) const
{
    if (value > m_base + m_range)
        return m_base + m_range;
    if (value < m_base)
        return m_base;
    return value;
}

int SegmentedBar::segmentIndexOf(double value) const
{
    for (int i = 0; i < m_segments.size(); ++i) {
        if (m_segments.at(i)->lowerBound <= value && value <= m_segments.at(i)->upperBound)
            return i;
    }
    return 0;
}

// A NaN value shows as no value: it sits at the origin.
static double limitedValue(double value, double origin)
{
    return std::isnan(value) ? origin : value;
}

void SegmentedBar::updateOriginSegmentIndex()
{
    if (!isComponentComplete())
        return;
    m_originSegmentIndex = segmentIndexOf(clampValueToRange(m_origin));
}

void SegmentedBar::updateValueSegmentIndex()
{
    if (!isComponentComplete())
        return;
    m_valueSegmentIndex = segmentIndexOf(clampValueToRange(limitedValue(m_value, m_origin)));
}

// The position along the axis, in item coordinates, of a value limited to the scale.
double SegmentedBar::positionOf(double value, int segmentIndex) const
{
    double offset = 0;
    if (segmentIndex < m_segments.size()) {
        double rangeBefore = 0;
        for (int i = 0; i < segmentIndex; ++i) {
            offset += m_segments.at(i)->length;
            rangeBefore += m_segments.at(i)->segment->range();
        }
        const SegmentData *k = m_segments.at(segmentIndex);
        if (k->segment->range() != 0)
            offset += k->length / k->segment->range() * (value - m_base - rangeBefore);
    }
    const int p = truncated(offset);
    if (m_orientation == Vertical && m_direction == Normal)
        return height() - p;
    if (m_orientation == Horizontal && m_direction == Inverted)
        return width() - p;
    return p;
}

void SegmentedBar::updateOriginPosition()
{
    if (!isComponentComplete())
        return;
    m_originPosition = positionOf(clampValueToRange(m_origin), m_originSegmentIndex);
    emit originPositionChanged();
}

void SegmentedBar::updatePosition()
{
    if (!isComponentComplete())
        return;
    m_position = truncated(positionOf(clampValueToRange(limitedValue(m_value, m_origin)), m_valueSegmentIndex));
    emit positionChanged();
}

bool SegmentedBar::isValueLessThanOrigin() const
{
    return clampValueToRange(limitedValue(m_value, m_origin)) < clampValueToRange(m_origin);
}

void SegmentedBar::updatePaintGeometry()
{
    if (!isComponentComplete())
        return;
    const double v = clampValueToRange(limitedValue(m_value, m_origin));
    const double o = clampValueToRange(m_origin);
    double remaining = std::fabs(v - o);
    const bool vertical = m_orientation == Vertical;
    int cursor = truncated(m_originPosition);
    const int thickness = truncated(vertical ? width() : height());
    const bool downward = isValueLessThanOrigin();
    // Whether the fill rectangle lies before the cursor on the axis (and the cursor moves back).
    const bool normal = m_direction == Normal;
    const bool backward = vertical ? (normal != downward) : (normal == downward);

    const int count = m_segments.size();
    for (int step = 0; step < count; ++step) {
        const int i = downward ? count - 1 - step : step;
        SegmentData *data = m_segments.at(i);
        const bool takesPart = downward ? (i >= m_valueSegmentIndex && i <= m_originSegmentIndex)
                                        : (i >= m_originSegmentIndex && i <= m_valueSegmentIndex);
        if (!takesPart) {
            data->fillLength = 0;
            data->fillRect = QRect();
            continue;
        }
        double span = data->segment->range();
        if (i == m_originSegmentIndex)
            span = downward ? o - data->lowerBound : data->upperBound - o;
        double part;
        if (span < remaining) {
            part = span;
            remaining -= span;
        } else {
            part = remaining;
            remaining = 0;
        }
        const double range = data->segment->range();
        const int f = range == 0 ? 0 : truncated(data->length / range * part);
        data->fillLength = f;
        const int start = backward ? cursor - f : cursor;
        data->fillRect = vertical ? QRect(0, start, thickness, f) : QRect(start, 0, f, thickness);
        cursor = backward ? cursor - f : cursor + f;
    }
}

void SegmentedBar::paint(QPainter *painter)
{
    updatePaintGeometry();
    painter->setPen(Qt::NoPen);
    for (const SegmentData *data : qAsConst(m_segments)) {
        if (!data->fillRect.isEmpty())
            painter->fillRect(data->fillRect, data->segment->color());
    }
}
