#ifndef BARSEGMENT_H
#define BARSEGMENT_H

#include "viewkit_export.h"

#include <QColor>
#include <QObject>

// One segment of a SegmentedBar: its value range, colour and share of the bar's length.
class VIEWKIT_EXPORT BarSegment : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY labelChanged)
    Q_PROPERTY(double range READ range WRITE setRange NOTIFY rangeChanged)
    Q_PROPERTY(double spanFactor READ spanFactor WRITE setSpanFactor NOTIFY spanFactorChanged)

public:
    explicit BarSegment(QObject *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QString label() const { return m_label; }
    void setLabel(const QString &label);
    double range() const { return m_range; }
    void setRange(double range);
    double spanFactor() const { return m_spanFactor; }
    void setSpanFactor(double spanFactor);

signals:
    void colorChanged();
    void labelChanged();
    void rangeChanged();
    void spanFactorChanged();

private:
    QColor m_color;
    QString m_label = QStringLiteral("");
    double m_range = 0;
    double m_spanFactor = 0;
};

#endif // BARSEGMENT_H
