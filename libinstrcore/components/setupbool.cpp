#include "setupbool.h"

#include <QDebug>
#include <QTextStream>

SetupBool::SetupBool(const QString &name, bool defaultValue, bool changeable, bool saveable)
    : SetupComponent(name)
    , value(defaultValue)
    , defaultValue(defaultValue)
{
    new SetupBoolAdaptor(this);
    setUpComponent("SetupBool", QStringLiteral("Bool"), changeable, saveable);
    SetupBool::updateHardware();
}

bool SetupBool::setValue(bool newValue)
{
    if (!writable(Q_FUNC_INFO) || !isRelevant())
        return false;
    return acceptValue(value, newValue, &SetupBool::setupChanged);
}

bool SetupBool::getValue()
{
    return value;
}

QString SetupBool::getString()
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

void SetupBool::store(QTextStream &stream)
{
    storeEntry(stream, value ? "1" : "0");
}

void SetupBool::restore(QString &valueStr)
{
    if (!changeable)
        return;
    value = valueStr != QLatin1String("0");
    updateHardware();
}

void SetupBool::setToDefault()
{
    resetToDefault(value, defaultValue, &SetupBool::setupChanged);
}

void SetupBool::slotUpdate(SetupComponent *setupComponent)
{
    logSlotUpdate(setupComponent);
}

bool SetupBool::updateHardware()
{
    return sendToHardware(value ? QStringLiteral("1") : QStringLiteral("0"));
}

SetupBoolAdaptor::SetupBoolAdaptor(QObject *parent)
    : QDBusAbstractAdaptor(parent)
{
    setAutoRelaySignals(true);
}

bool SetupBoolAdaptor::setValue(bool val)
{
    FORWARD_RESULT(bool, "setValue", Q_ARG(bool, val));
}

bool SetupBoolAdaptor::getValue()
{
    FORWARD_RESULT(bool, "getValue");
}

QString SetupBoolAdaptor::getString()
{
    FORWARD_RESULT(QString, "getString");
}

void SetupBoolAdaptor::setToDefault()
{
    FORWARD_VOID("setToDefault");
}

bool SetupBoolAdaptor::isChangeable()
{
    FORWARD_RESULT(bool, "isChangeable");
}
