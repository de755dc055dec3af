#include "setupboolmeasstat.h"

SetupBoolMeasStat::SetupBoolMeasStat(const QString &name, bool value)
    : SetupBool(name, value, false, false)
{
}

void SetupBoolMeasStat::store(QTextStream &)
{
}

void SetupBoolMeasStat::restore(QString &)
{
}

void SetupBoolMeasStat::setToDefault()
{
}

bool SetupBoolMeasStat::updateHardware()
{
    return true;
}

bool SetupBoolMeasStat::setValue(bool)
{
    return false;
}

void SetupBoolMeasStat::slotUpdate(SetupComponent *setupComponent)
{
    logSlotUpdate(setupComponent);
}

bool SetupBoolMeasStat::forceSetValue(bool newValue)
{
    if (!isRelevant())
        return false;
    if (newValue != value) {
        value = newValue;
        emit setupChanged(value);
        notifyObservers();
    }
    return true;
}
