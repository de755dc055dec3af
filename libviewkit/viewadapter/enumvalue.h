#ifndef ENUMVALUE_H
#define ENUMVALUE_H

#include "value.h"

class SetupEnumInterface;

// A text-valued setting: typed (over SetupEnumInterface) or map-bound.
class VIEWKIT_EXPORT EnumValue : public Value
{
    Q_OBJECT
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged)

public:
    EnumValue(SetupEnumInterface *interface, QObject *parent = nullptr);
    EnumValue(SetupMapMapItemInterface *setupMapMapItemInterface, QString primaryKey, QString secondaryKey,
       QObject *parent = nullptr);

    QString value();
    void setValue(const QString &value);

signals:
    void valueChanged();

protected:
    void emitChangedSignals() override;
    bool hasTypedInterface() const override;
    void resetCache() override;
    void updateCache() override;
    void updateValue(QVariant value) override;

private slots:
    void onSetupEnumInterfaceChanged(int newValue, QString newString);

private:
    SetupEnumInterface *m_interface = nullptr;
    QString m_value;
};

#endif
