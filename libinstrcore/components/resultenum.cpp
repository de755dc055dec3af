#include "resultenum.h"

#include "measstamp.h"

#include <QDebug>

ResultEnum::ResultEnum(const QString &name, EnumStrTable const *table, int rows)
    : ResultComponent(name)
{
    for (int i = 0; table && i < rows; ++i)
        textMap.insert(table[i].value, QString::fromLatin1(table[i].text));
    qDebug() << "Result values for " << name;
    for (auto it = textMap.constBegin(); it != textMap.constEnd(); ++it)
        qDebug() << "Key: " << it.key() << " has value: " << it.value();
    new ResultEnumAdaptor(this);
    setUpComponent("ResultEnum", QStringLiteral("Enum"));
}

QList<QVariant> ResultEnum::getValueComp()
{
    return {QVariant(value), QVariant(getString()), QVariant(int(status)), QVariant(timeStamp)};
}

void ResultEnum::takeValue(int newValue)
{
    timeStamp = MeasStamp::measTimestamp;
    value = newValue;
    status = IN_RANGE;
}

void ResultEnum::setValue(int newValue)
{
    if (textMap.contains(newValue))
        takeValue(newValue);
}

void ResultEnum::setValue(QString str)
{
    for (auto it = textMap.constBegin(); it != textMap.constEnd(); ++it) {
        if (it.value() == str) {
            takeValue(it.key());
            return;
        }
    }
}

int ResultEnum::getValue()
{
    return value;
}

QString ResultEnum::getString()
{
    if (!textMap.contains(value))
        textMap.insert(value, QString());
    return textMap.value(value);
}

ResultEnumAdaptor::ResultEnumAdaptor(QObject *parent)
    : QDBusAbstractAdaptor(parent)
{
    setAutoRelaySignals(true);
}

int ResultEnumAdaptor::getValue() { FORWARD_RESULT(int, "getValue"); }
QList<QVariant> ResultEnumAdaptor::getValueComp() { FORWARD_RESULT(QList<QVariant>, "getValueComp"); }
QString ResultEnumAdaptor::getString() { FORWARD_RESULT(QString, "getString"); }
