#include "setupenum.h"

#include <QDebug>
#include <QTextStream>

SetupEnum::SetupEnum(const QString &name, int defaultValue, EnumStrTable const *table, int rows,
                     bool changeable, bool saveable)
    : SetupComponent(name)
    , value(defaultValue)
    , defaultValue(defaultValue)
{
    this->changeable = changeable;
    this->saveable = saveable;
    for (int i = 0; table && i < rows; ++i)
        textMap.insert(table[i].value, QString::fromLatin1(table[i].text));
    if (!textMap.isEmpty() && !textMap.contains(defaultValue))
        value = this->defaultValue = textMap.firstKey();
    qDebug() << "SetupEnum " << name << " provides: " << getValueList();
    new SetupEnumAdaptor(this);
    setUpComponent("SetupEnum", QStringLiteral("Enum"));
    SetupEnum::updateHardware();
}

bool SetupEnum::setInhibitList(QList<int> list)
{
    if (list.size() >= textMap.size() || list.contains(value) || list.contains(defaultValue))
        return false;
    inhibitList = list;
    return true;
}

bool SetupEnum::setValue(int val)
{
    if (!writable(Q_FUNC_INFO))
        return false;
    return forceSetValue(val);
}

bool SetupEnum::setValue(QString str)
{
    if (!writable(Q_FUNC_INFO))
        return false;
    return forceSetValue(str);
}

bool SetupEnum::forceSetValue(int val)
{
    if (!textMap.contains(val) || inhibitList.contains(val) || !isRelevant())
        return false;
    if (val == value)
        return true;
    takeValue(val);
    return true;
}

bool SetupEnum::forceSetValue(QString str)
{
    bool found = false;
    int val = 0;
    for (auto it = textMap.constBegin(); it != textMap.constEnd(); ++it) {
        if (it.value() == str) {
            val = it.key();
            found = true;
            break;
        }
    }
    if (!found || inhibitList.contains(val))
        return false;
    if (str == getString())
        return true;
    takeValue(val);
    return true;
}

void SetupEnum::takeValue(int newValue)
{
    value = newValue;
    publishChange([this] { emit setupChanged(value, getString()); });
}

QString SetupEnum::getValueList()
{
    QString list;
    for (auto it = textMap.constBegin(); it != textMap.constEnd(); ++it) {
        if (inhibitList.contains(it.key()))
            continue;
        list += QString::number(it.key()) + QLatin1Char(':') + it.value() + QLatin1Char(',');
    }
    list.chop(1);
    return list;
}

QString SetupEnum::getStringRepresentation(int val)
{
    return textMap.value(val);
}

int SetupEnum::getValue()
{
    return value;
}

QString SetupEnum::getString()
{
    if (!textMap.contains(value))
        textMap.insert(value, QString());
    return textMap.value(value);
}

int SetupEnum::getQuantity()
{
    int count = 0;
    for (auto it = textMap.constBegin(); it != textMap.constEnd(); ++it) {
        if (!inhibitList.contains(it.key()))
            ++count;
    }
    return count;
}

int SetupEnum::getMinValue()
{
    for (auto it = textMap.constBegin(); it != textMap.constEnd(); ++it) {
        if (!inhibitList.contains(it.key()))
            return it.key();
    }
    return 0;
}

int SetupEnum::getMaxValue()
{
    for (auto it = textMap.constEnd(); it != textMap.constBegin();) {
        --it;
        if (!inhibitList.contains(it.key()))
            return it.key();
    }
    return 0;
}

void SetupEnum::execute()
{
    if (!changeable || textMap.isEmpty())
        return;
    const QList<int> keys = textMap.keys();
    int pos = keys.indexOf(value);
    if (pos < 0)
        return;
    const int start = pos;
    do {
        pos = (pos + 1) % keys.size();
    } while (pos != start && inhibitList.contains(keys.at(pos)));
    if (pos == start)
        return;
    takeValue(keys.at(pos));
}

void SetupEnum::store(QTextStream &stream)
{
    storeEntry(stream, value);
}

void SetupEnum::restore(QString &valueStr)
{
    restoreNumber(valueStr, value, "SetupEnum", [this](int v) { return !inhibitList.contains(v); });
}

void SetupEnum::setToDefault()
{
    if (value == defaultValue || !changeable || inhibitDefault)
        return;
    takeValue(defaultValue);
}

bool SetupEnum::updateHardware()
{
    return sendToHardware(getString());
}

SetupEnumAdaptor::SetupEnumAdaptor(QObject *parent)
    : QDBusAbstractAdaptor(parent)
{
    setAutoRelaySignals(true);
}

bool SetupEnumAdaptor::setValue(int val) { FORWARD_RESULT(bool, "setValue", Q_ARG(int, val)); }
bool SetupEnumAdaptor::setValue(const QString &str) { FORWARD_RESULT(bool, "setValue", Q_ARG(QString, str)); }
int SetupEnumAdaptor::getQuantity() { FORWARD_RESULT(int, "getQuantity"); }
QString SetupEnumAdaptor::getValueList() { FORWARD_RESULT(QString, "getValueList"); }
int SetupEnumAdaptor::getValue() { FORWARD_RESULT(int, "getValue"); }
int SetupEnumAdaptor::getMinValue() { FORWARD_RESULT(int, "getMinValue"); }
int SetupEnumAdaptor::getMaxValue() { FORWARD_RESULT(int, "getMaxValue"); }
QString SetupEnumAdaptor::getString() { FORWARD_RESULT(QString, "getString"); }
QString SetupEnumAdaptor::getStringRepresentation(int val) { FORWARD_RESULT(QString, "getStringRepresentation", Q_ARG(int, val)); }
void SetupEnumAdaptor::execute() { FORWARD_VOID("execute"); }
void SetupEnumAdaptor::setToDefault() { FORWARD_VOID("setToDefault"); }
bool SetupEnumAdaptor::isChangeable() { FORWARD_RESULT(bool, "isChangeable"); }
