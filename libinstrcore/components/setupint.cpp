#include "setupint.h"

#include <QDebug>
#include <QTextStream>
#include <algorithm>

// ---- SetupInt ----

SetupInt::SetupInt(const QString &name, int value, int minimum, int maximum, int granularity,
                   bool changeable, bool saveable)
    : SetupComponent(name)
    , value(startValue(value, minimum, maximum))
    , defaultValue(this->value)
    , minValue(minimum)
    , maxValue(maximum)
    , granularity(granularity)
{
    new SetupIntAdaptor(this);
    setUpComponent("SetupInt", QStringLiteral("Int"), changeable, saveable);
    SetupInt::updateHardware();
}

bool SetupInt::setValue(int newValue)
{
    if (!writable(Q_FUNC_INFO))
        return false;
    return forceSetValue(newValue);
}

bool SetupInt::forceSetValue(int newValue)
{
    if (granularity != 0 && newValue % granularity != 0)
        return false;
    return setClamped(newValue, minValue, maxValue, value,
                      [this](int v) { assignAndPublish(value, v, &SetupInt::setupChanged); });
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
    restoreNumber(valueStr, value, "SetupInt");
}

void SetupInt::setToDefault()
{
    resetToDefault(value, defaultValue, &SetupInt::setupChanged);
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
    new SetupIntAdaptor(this);
    setUpComponent("SetupIntLimited", QStringLiteral("Int"), changeable, saveable);
    SetupIntLimited::updateHardware();
}

bool SetupIntLimited::setValue(int newValue)
{
    if (!writable(Q_FUNC_INFO))
        return false;
    return forceSetValue(newValue);
}

bool SetupIntLimited::forceSetValue(int newValue)
{
    const bool enabled = isRelevant();
    if (!allowedValues.contains(newValue) || !enabled)
        return false;
    return acceptValue(value, newValue, &SetupIntLimited::setupChanged);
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
    restoreNumber(valueStr, value, "SetupIntLimited", [this](int v) { return allowedValues.contains(v); });
}

void SetupIntLimited::setToDefault()
{
    resetToDefault(value, defaultValue, &SetupIntLimited::setupChanged);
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
    , value(startValue(value, minimum, maximum))
    , defaultValue(this->value)
    , minValue(minimum)
    , maxValue(maximum)
{
    new SetupIntAdaptor(this);
    setUpComponent("SetupRangeValue", QStringLiteral("Int"), true, true);
    SetupRangeValue::updateHardware();
}

bool SetupRangeValue::setValue(int newValue)
{
    newValue = clampToLimits(newValue, minValue, maxValue);
    if (refusable) {
        // The driver gets the range first: one it refuses leaves the setting as it was, and the
        // refusal is the answer.
        const int old = value;
        value = newValue;
        if (!updateHardware() && hwDriver) {
            value = old;
            return false;
        }
        if (value != old) {
            emit setupChanged(value);
            notifyObservers();
        }
        return true;
    }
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
