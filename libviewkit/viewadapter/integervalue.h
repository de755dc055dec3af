#ifndef INTEGERVALUE_H
#define INTEGERVALUE_H

#include "value.h"
#include "boundedcache_p.h"

class SetupIntInterface;

// A int setting with its bounds: typed (over SetupIntInterface) or map-bound.
class VIEWKIT_EXPORT IntegerValue : public Value
{
    Q_OBJECT
    Q_PROPERTY(int maxValue READ maxValue NOTIFY maxValueChanged)
    Q_PROPERTY(int minValue READ minValue NOTIFY minValueChanged)
    Q_PROPERTY(int value READ value WRITE setValue NOTIFY valueChanged)

public:
    IntegerValue(SetupIntInterface *interface, QObject *parent = nullptr);
    IntegerValue(SetupMapMapItemInterface *setupMapMapItemInterface, QString primaryKey, QString secondaryKey,
       QObject *parent = nullptr);

    int maxValue();
    int minValue();
    int value();
    void setValue(const int &value);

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
    void onSetupIntInterfaceChanged(int newValue);

private:
    SetupIntInterface *m_interface = nullptr;
    BoundedCache<int> m_cache;
};

#endif
