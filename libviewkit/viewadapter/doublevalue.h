#ifndef DOUBLEVALUE_H
#define DOUBLEVALUE_H

#include "value.h"
#include "boundedcache_p.h"

class SetupDoubleInterface;

// A double setting with its bounds: typed (over SetupDoubleInterface) or map-bound.
class VIEWKIT_EXPORT DoubleValue : public Value
{
    Q_OBJECT
    Q_PROPERTY(double maxValue READ maxValue NOTIFY maxValueChanged)
    Q_PROPERTY(double minValue READ minValue NOTIFY minValueChanged)
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)

public:
    DoubleValue(SetupDoubleInterface *interface, QObject *parent = nullptr);
    DoubleValue(SetupMapMapItemInterface *setupMapMapItemInterface, QString primaryKey, QString secondaryKey,
       QObject *parent = nullptr);

    double maxValue();
    double minValue();
    double value();
    void setValue(const double &value);

signals:
    void maxValueChanged();
    void minValueChanged();
    void valueChanged();

protected:
    void emitChangedSignals() override;
    bool hasTypedInterface() const override;
    void resetCache() override;
    void updateCache() override;
    void updateValue(QVariant value) override;

private slots:
    void onSetupDoubleInterfaceChanged(double newValue);

private:
    SetupDoubleInterface *m_interface = nullptr;
    BoundedCache<double> m_cache;
};

#endif
