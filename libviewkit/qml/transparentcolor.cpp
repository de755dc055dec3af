#include "transparentcolor.h"

TransparentColor::TransparentColor(QObject *parent)
    : QObject(parent)
{
}

void TransparentColor::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    m_hasDefaultValues = false;
    emit colorChanged();
    emit hasDefaultValuesChanged();
    emit changed();
}

void TransparentColor::setOpacity(double opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    m_hasDefaultValues = false;
    emit opacityChanged();
    emit hasDefaultValuesChanged();
    emit changed();
}

QColor TransparentColor::paintColor() const
{
    QColor c = m_color.isValid() ? m_color : QColor(Qt::black);
    c.setAlphaF(qBound(0.0, m_opacity, 1.0));
    return c;
}
