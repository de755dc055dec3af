#include "setupaccesscode.h"

SetupAccessCode::SetupAccessCode(const QString &name)
    : SetupString(name, QStringLiteral("Unknown"), true, false)
{
}

bool SetupAccessCode::setValue(QString value)
{
    return forceSetValue(value);
}

bool SetupAccessCode::forceSetValue(QString value)
{
    emit codeEntered(value);
    value.fill(QLatin1Char(' '));
    return true;
}
