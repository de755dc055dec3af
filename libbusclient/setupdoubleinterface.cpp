#include "setupdoubleinterface.h"

#include <QDBusMessage>
#include <QDebug>

#include <cmath>

SetupDoubleInterface::~SetupDoubleInterface() = default;

QDBusReply<bool> SetupDoubleInterface::setValue(double value)
{
    if (std::isnan(value)) {
        qDebug() << "SetupDoubleInterface::setValue(): Value is NaN!";
        // A reply made locally, shaped like the answer of a setting that refuses the value.
        QDBusMessage refusal = QDBusMessage::createMethodCall(service(), path(), interface(),
                                                              QStringLiteral("setValue"));
        return refusal.createReply(QVariantList{QVariant(false)});
    }
    return call(QDBus::Block, QStringLiteral("setValue"), QVariant(value));
}

void SetupDoubleInterface::setValueAsync(double value)
{
    if (std::isnan(value)) {
        qDebug() << "SetupDoubleInterface::setValueAsync(): Value is NaN!";
        return;
    }
    asyncCall(QStringLiteral("setValue"), QVariant(value));
}
