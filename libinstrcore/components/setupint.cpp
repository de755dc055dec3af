#include "setupint.h"

#include <QDebug>
#include <QTextStream>
#include <algorithm>

namespace {
int clampInt(int v, int minimum, int maximum)
{
    if (v < minimum)
        v = minimum;
    if (v > maximum)
        v = maximum;
    return v;
}
}

// ---- SetupInt ----

SetupInt::SetupInt(const QString &name, int value, int minimum, int maximum, int granularity,
                   bool changeable, bool saveable)
    : SetupComponent(name)
    , minValue(minimum)
    , maxValue(maximum)
    , granularity(granularity)
{
    if (value < minimum)
        value = minimum;
    else if (value > maximum)
        value = maximum;
    this->value = value;
    defaultValue = value;
    this->changeable = changeable;
    this->saveable = saveable;
    new SetupIntAdaptor(this);
    registerComponent("SetupInt");
    type = QStringLiteral("Int");
    SetupInt::updateHardware();
}

bool SetupInt::setValue(int newValue)
{
    if (!changeable)
        return false;
    return forceSetValue(newValue);
}

bool SetupInt::forceSetValue(int newValue)
{
    if (granularity != 0 && newValue % granularity != 0)
        return false;
    const bool enabled = isRelevant();
    newValue = clampInt(newValue, minValue, maxValue);
    if (newValue == value)
        return enabled;
    if (!enabled)
        return false;
    value = newValue;
    updateHardware();
    emit setupChanged(value);
    notifyObservers();
    return true;
}

int SetupInt::getMinValue() { return minValue; }
int SetupInt::getMaxValue() { return maxValue; }
int SetupInt::getValue() { return value; }
QString SetupInt::getString() { return QString::number(value, 10); }
int SetupInt::getGranularity() { return granularity; }

void SetupInt::store(QTextStream &stream)
{
    storeEntry(stream, value);
}

void SetupInt::restore(QString &valueStr)
{
    if (!changeable)
        return;
    bool ok = false;
    const int v = valueStr.toInt(&ok, 10);
    if (ok)
        value = v;
    else
        qDebug() << "SetupInt::restore() unable to restore " << valueStr;
    updateHardware();
}

void SetupInt::setToDefault()
{
    if (value == defaultValue || !changeable || inhibitDefault)
        return;
    value = defaultValue;
    updateHardware();
    emit setupChanged(value);
    notifyObservers();
}

void SetupInt::slotUpdate(SetupComponent *setupComponent)
{
    logSlotUpdate(setupComponent);
}

bool SetupInt::updateHardware()
{
    return sendToHardware(QString::number(value, 10));
}

// ---- SetupIntLimited ----

SetupIntLimited::SetupIntLimited(const QString &name, QList<int> &allowed, bool changeable,
                                 bool saveable)
    : SetupComponent(name)
    , allowedValues(allowed)
{
    std::stable_sort(allowedValues.begin(), allowedValues.end());
    if (allowedValues.isEmpty())
        allowedValues << 0;
    value = defaultValue = minValue = allowedValues.first();
    maxValue = allowedValues.last();
    this->changeable = changeable;
    this->saveable = saveable;
    new SetupIntAdaptor(this);
    registerComponent("SetupIntLimited");
    type = QStringLiteral("Int");
    SetupIntLimited::updateHardware();
}

bool SetupIntLimited::setValue(int newValue)
{
    if (!changeable)
        return false;
    return forceSetValue(newValue);
}

bool SetupIntLimited::forceSetValue(int newValue)
{
    const bool enabled = isRelevant();
    if (!allowedValues.contains(newValue) || !enabled)
        return false;
    if (newValue == value)
        return true;
    value = newValue;
    updateHardware();
    emit setupChanged(value);
    notifyObservers();
    return true;
}

int SetupIntLimited::getMinValue() { return minValue; }
int SetupIntLimited::getMaxValue() { return maxValue; }
int SetupIntLimited::getValue() { return value; }
QString SetupIntLimited::getString() { return QString::number(value, 10); }

void SetupIntLimited::store(QTextStream &stream)
{
    storeEntry(stream, value);
}

void SetupIntLimited::restore(QString &valueStr)
{
    if (!changeable)
        return;
    bool ok = false;
    const int v = valueStr.toInt(&ok, 10);
    if (ok && allowedValues.contains(v))
        value = v;
    else
        qDebug() << "SetupIntLimited::restore() unable to restore " << valueStr;
    updateHardware();
}

void SetupIntLimited::setToDefault()
{
    if (value == defaultValue || !changeable || inhibitDefault)
        return;
    value = defaultValue;
    updateHardware();
    emit setupChanged(value);
    notifyObservers();
}

void SetupIntLimited::slotUpdate(SetupComponent *setupComponent)
{
    logSlotUpdate(setupComponent);
}

bool SetupIntLimited::updateHardware()
{
    return sendToHardware(QString::number(value, 10));
}

// ---- SetupRangeValue ----

SetupRangeValue::SetupRangeValue(const QString &name, int value, int minimum, int maximum)
    : SetupComponent(name)
    , minValue(minimum)
    , maxValue(maximum)
{
    if (value < minimum)
        value = minimum;
    else if (value > maximum)
        value = maximum;
    this->value = value;
    defaultValue = value;
    new SetupIntAdaptor(this);
    registerComponent("SetupRangeValue");
    type = QStringLiteral("Int");
    SetupRangeValue::updateHardware();
}

bool SetupRangeValue::setValue(int newValue)
{
    newValue = clampInt(newValue, minValue, maxValue);
    if (newValue != value) {
        value = newValue;
        emit setupChanged(value);
        notifyObservers();
    }
    updateHardware();
    return true;
}

int SetupRangeValue::getMinValue() { return minValue; }
int SetupRangeValue::getMaxValue() { return maxValue; }
int SetupRangeValue::getValue() { return value; }
QString SetupRangeValue::getString() { return QString::number(value, 10); }
int SetupRangeValue::getGranularity() { return 0; }

void SetupRangeValue::store(QTextStream &)
{
}

void SetupRangeValue::restore(QString &)
{
}

void SetupRangeValue::setToDefault()
{
    if (value != defaultValue && !inhibitDefault) {
        value = defaultValue;
        emit setupChanged(value);
        notifyObservers();
    }
    updateHardware();
}

bool SetupRangeValue::updateHardware()
{
    return sendToHardware(QString::number(value, 10));
}

// ---- SetupIntAdaptor ----

SetupIntAdaptor::SetupIntAdaptor(QObject *parent)
    : QDBusAbstractAdaptor(parent)
{
    setAutoRelaySignals(true);
}

bool SetupIntAdaptor::setValue(int val) { FORWARD_RESULT(bool, "setValue", Q_ARG(int, val)); }
int SetupIntAdaptor::getValue() { FORWARD_RESULT(int, "getValue"); }
QString SetupIntAdaptor::getString() { FORWARD_RESULT(QString, "getString"); }
int SetupIntAdaptor::getMinValue() { FORWARD_RESULT(int, "getMinValue"); }
int SetupIntAdaptor::getMaxValue() { FORWARD_RESULT(int, "getMaxValue"); }
int SetupIntAdaptor::getGranularity() { FORWARD_RESULT(int, "getGranularity"); }
bool SetupIntAdaptor::isChangeable() { FORWARD_RESULT(bool, "isChangeable"); }
void SetupIntAdaptor::setToDefault() { FORWARD_VOID("setToDefault"); }
