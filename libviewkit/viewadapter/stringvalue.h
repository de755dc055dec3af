#ifndef STRINGVALUE_H
#define STRINGVALUE_H

#include "value.h"

class SetupStringInterface;

// A text-valued setting: typed (over SetupStringInterface) or map-bound.
class VIEWKIT_EXPORT StringValue : public Value
{
    Q_OBJECT
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged)

public:
    StringValue(SetupStringInterface *interface, QObject *parent = nullptr);
    StringValue(SetupMapMapItemInterface *setupMapMapItemInterface, QString primaryKey, QString secondaryKey,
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
    void onSetupStringInterfaceChanged(QString newValue);

private:
    SetupStringInterface *m_interface = nullptr;
    QString m_value;
};

#endif
