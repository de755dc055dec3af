#include "setuprelevance.h"

SetupRelevance::SetupRelevance(bool enableValue, QObject *parent)
    : QObject(parent)
    , enableValue(enableValue)
{
}

void SetupRelevance::setEnableValue(bool value)
{
    if (value == enableValue)
        return;
    enableValue = value;
    emit enableChanged(value);
}

bool SetupRelevance::getEnableValue()
{
    return enableValue;
}
