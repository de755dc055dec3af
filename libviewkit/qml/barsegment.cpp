#include "barsegment.h"

#include "viewlog_p.h"

BarSegment::BarSegment(QObject *parent)
    : QObject(parent)
{
}

void BarSegment::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
}

void BarSegment::setLabel(const QString &label)
{
    if (label == m_label)
        return;
    m_label = label;
    emit labelChanged();
}

// Ranges and span factors are lengths: a negative one is refused. NaN is refused too, as it
// would make every bound and length of the bar undefined.
void BarSegment::setRange(double range)
{
    if (range == m_range)
        return;
    if (!(range >= 0)) {
        VIEW_WARNING() << "value has to be a greater or equal than 0.";
        return;
    }
    m_range = range;
    emit rangeChanged();
}

void BarSegment::setSpanFactor(double spanFactor)
{
    if (spanFactor == m_spanFactor)
        return;
    if (!(spanFactor >= 0)) {
        VIEW_WARNING() << "value has to be a greater or equal than 0.";
        return;
    }
    m_spanFactor = spanFactor;
    emit spanFactorChanged();
}
