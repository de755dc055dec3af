#include "setupstring.h"

#include "setupmapitem.h"
#include "setupstringvalidator.h"

#include <QDebug>
#include <QTextStream>

SetupString::SetupString(const QString &name, bool changeable, bool saveable)
    : SetupComponent(name)
{
    new SetupStringAdaptor(this);
    setUpComponent("SetupString", QStringLiteral("String"), changeable, saveable);
}

SetupString::SetupString(const QString &name, const QString &text, bool changeable,
                         bool saveable)
    : SetupString(name, changeable, saveable)
{
    value = text;
    defaultValue = text;
    SetupString::updateHardware();
}

SetupString::~SetupString()
{
    delete validator;
}

bool SetupString::setValue(QString text)
{
    if (!writable(Q_FUNC_INFO))
        return false;
    return forceSetValue(text);
}

bool SetupString::forceSetValue(QString text)
{
    if (!isRelevant())
        return false;
    if (text == value)
        return true;
    if (validator && !validator->isValid(text))
        return false;
    // The setup file keeps a text on one line: a line break cannot be stored.
    if (!SettingsTypes::fitsOneLine(text))
        return false;
    assignAndPublish(value, text, &SetupString::setupChanged);
    return true;
}

void SetupString::emitSetupChanged()
{
    emit setupChanged(value);
}

void SetupString::initializeValues(QString text)
{
    value = text;
    defaultValue = text;
    updateHardware();
}

QString SetupString::getValue()
{
    return value;
}

QString SetupString::getString()
{
    return value;
}

void SetupString::store(QTextStream &stream)
{
    if (!saveable)
        return;
    // The entry is one line: a line break (only the process can set one, through
    // initializeValues) would split it and corrupt the file, so the value line ends there.
    QString line = value;
    const int lineEnd = line.indexOf(QRegExp(QStringLiteral("[\r\n]")));
    if (lineEnd >= 0)
        line.truncate(lineEnd);
    stream << getName() << Qt::endl;
    stream << line << Qt::endl;
}

void SetupString::restore(QString &valueStr)
{
    if (validator && !validator->isValid(valueStr))
        return;
    if (!changeable)
        return;
    if (valueStr.length() <= maxRestoreLength)
        value = valueStr;
    else
        qDebug() << "SetupString::restore() unable to restore " << valueStr;
    updateHardware();
}

void SetupString::setToDefault()
{
    resetToDefault(value, defaultValue, &SetupString::setupChanged);
}

void SetupString::slotUpdate(SetupComponent *setupComponent)
{
    logSlotUpdate(setupComponent);
}

bool SetupString::updateHardware()
{
    return sendToHardware(value);
}

// ---- SetupIp ----

SetupIp::SetupIp(const QString &name, const QString &text, bool changeable, bool saveable)
    : SetupString(name, changeable, saveable)
{
    initializeValues(isValueIpConform(text) ? text : QStringLiteral("0.0.0.0"));
}

bool SetupIp::isValueIpConform(QString text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    bool all = true;
    for (const QString &part : parts) {
        bool ok = false;
        const uint n = part.toUInt(&ok, 10);
        if (!ok || n > 255)
            all = false;
    }
    return all;
}

bool SetupIp::setValue(QString text)
{
    if (!isValueIpConform(text))
        return false;
    return SetupString::setValue(text);
}

bool SetupIp::forceSetValue(QString text)
{
    if (!isValueIpConform(text))
        return false;
    return SetupString::forceSetValue(text);
}

// ---- SetupListedString ----

SetupListedString::SetupListedString(const QString &name, const QString &text,
                                     SetupMapItem *listMap, bool changeable, bool saveable)
    : SetupString(name, changeable, saveable)
    , listMap(listMap)
{
    initializeValues(closestMatch(text));
}

bool SetupListedString::listIsEmpty()
{
    return !listMap || listMap->getMapSize() == 0;
}

QString SetupListedString::closestMatch(QString text)
{
    if (!listMap)
        return QString();
    return closestMatch(text, listMap->getAllKeys());
}

QString SetupListedString::closestMatch(const QString &text, const QStringList &keys)
{
    if (text.isEmpty())
        return QString();
    const QString upper = text.toUpper();
    for (const QString &key : keys)
        if (key == text)
            return key;
    for (const QString &key : keys)
        if (key.toUpper() == upper)
            return key;
    for (const QString &key : keys)
        if (key.contains(text))
            return key;
    for (const QString &key : keys)
        if (key.toUpper().contains(upper))
            return key;
    return QString();
}

bool SetupListedString::setValue(QString text)
{
    if (text.isEmpty())
        return listIsEmpty() ? SetupString::setValue(text) : false;
    const QString match = closestMatch(text);
    if (match.isEmpty())
        return false;
    return SetupString::setValue(match);
}

bool SetupListedString::forceSetValue(QString text)
{
    if (text.isEmpty())
        return listIsEmpty() ? SetupString::forceSetValue(text) : false;
    const QString match = closestMatch(text);
    if (match.isEmpty())
        return false;
    return SetupString::forceSetValue(match);
}

// ---- SetupStringAdaptor ----

SetupStringAdaptor::SetupStringAdaptor(QObject *parent)
    : QDBusAbstractAdaptor(parent)
{
    setAutoRelaySignals(true);
}

bool SetupStringAdaptor::setValue(const QString &val) { FORWARD_RESULT(bool, "setValue", Q_ARG(QString, val)); }
QString SetupStringAdaptor::getValue() { FORWARD_GUARDED(QString, "getValue"); }
QString SetupStringAdaptor::getString() { FORWARD_GUARDED(QString, "getString"); }
void SetupStringAdaptor::setToDefault() { FORWARD_VOID("setToDefault"); }
bool SetupStringAdaptor::isChangeable() { FORWARD_RESULT(bool, "isChangeable"); }
