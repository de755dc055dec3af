#ifndef TRANSPARENTCOLOR_H
#define TRANSPARENTCOLOR_H

#include "viewkit_export.h"

#include <QColor>
#include <QObject>

// A colour with an opacity, set from QML as a grouped property of the item that owns it.
class VIEWKIT_EXPORT TransparentColor : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(double opacity READ opacity WRITE setOpacity NOTIFY opacityChanged)
    Q_PROPERTY(bool hasDefaultValues READ hasDefaultValues NOTIFY hasDefaultValuesChanged)

public:
    explicit TransparentColor(QObject *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity);
    bool hasDefaultValues() const { return m_hasDefaultValues; }

    // The colour to paint with: an unset colour paints black; the alpha comes from the opacity.
    QColor paintColor() const;

signals:
    void colorChanged();
    void opacityChanged();
    void hasDefaultValuesChanged();
    void changed();

private:
    QColor m_color;
    double m_opacity = 1.0;
    bool m_hasDefaultValues = true;
};

#endif // TRANSPARENTCOLOR_H
