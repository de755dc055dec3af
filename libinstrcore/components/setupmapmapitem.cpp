#include "setupmapmapitem.h"

#include "jsonformatter.h"
#include "setupstringvalidator.h"

#include <QDebug>
#include <QJsonDocument>
#include <QTextStream>
#include <cmath>

SetupMapMapItem::SetupMapMapItem(const QString &name, bool changeable, bool saveable)
    : SetupComponent(name)
{
    this->changeable = changeable;
    this->saveable = saveable;
    registerSetupMapMap();
}

SetupMapMapItem::SetupMapMapItem(const QString &name, SettingsMapMap &defaults, bool changeable,
                                 bool saveable)
    : SetupComponent(name)
    , value(defaults)
    , defaultMap(defaults)
{
    this->changeable = changeable;
    this->saveable = saveable;
    registerSetupMapMap();
}

void SetupMapMapItem::registerSetupMapMap()
{
    new SetupMapMapItemAdaptor(this);
    setUpComponent("SetupMapMapItem", QStringLiteral("MapMapItem"));
    updateHardware();
}

// ---- reading ----

SettingsMapMap SetupMapMapItem::getValue()
{
    return value;
}

SettingsMap SetupMapMapItem::getValue(QString primaryKey)
{
    return value.value(primaryKey);
}

QVariant SetupMapMapItem::getValue(QString primaryKey, QString secondKey)
{
    return value.value(primaryKey).value(secondKey);
}

QString SetupMapMapItem::getStringValue(QString primaryKey, QString secondKey)
{
    return getValue(primaryKey, secondKey).toString();
}

SettingsStringMap SetupMapMapItem::getStringMap(QString primaryKey)
{
    SettingsStringMap texts;
    const SettingsMap inner = value.value(primaryKey);
    for (auto it = inner.constBegin(); it != inner.constEnd(); ++it)
        texts.insert(it.key(), it.value().toString());
    return texts;
}

QVariant::Type SetupMapMapItem::getValueType(QString primaryKey, QString secondKey)
{
    return getValue(primaryKey, secondKey).type();
}

QStringList SetupMapMapItem::getAllKeys()
{
    return value.keys();
}

QStringList SetupMapMapItem::getAllKeys(QString primaryKey)
{
    return value.value(primaryKey).keys();
}

bool SetupMapMapItem::isKeyAvailable(QString key)
{
    return value.contains(key);
}

int SetupMapMapItem::getMapSize()
{
    return value.size();
}

int SetupMapMapItem::size()
{
    return value.size();
}

QVariant SetupMapMapItem::getMin(QString, QString secondKey)
{
    const QList<QVariant> list = validators.value(secondKey);
    const QString rule = list.value(0).toString();
    if (list.size() == 3 && (rule == QLatin1String("Integer") || rule == QLatin1String("Double")))
        return list.at(1);
    return QVariant();
}

QVariant SetupMapMapItem::getMax(QString, QString secondKey)
{
    const QList<QVariant> list = validators.value(secondKey);
    const QString rule = list.value(0).toString();
    if (list.size() == 3 && (rule == QLatin1String("Integer") || rule == QLatin1String("Double")))
        return list.at(2);
    return QVariant();
}

QStringList SetupMapMapItem::getEnums(QString, QString secondKey)
{
    QStringList texts;
    const QList<QVariant> list = validators.value(secondKey);
    for (int i = 1; i < list.size(); ++i)
        texts << list.at(i).toString();
    return texts;
}

QList<QVariant> SetupMapMapItem::getValidator(QString secondKey)
{
    return validators.value(secondKey);
}

// ---- validation ----

bool SetupMapMapItem::isNewValueValid(QString &secondKey, QVariant &newValue, SettingsMap &inner)
{
    if (validators.isEmpty())
        return true;
    if (!secondKey.isEmpty())
        return checkSingleItem(secondKey, newValue);
    for (auto it = inner.constBegin(); it != inner.constEnd(); ++it) {
        if (!checkSingleItem(it.key(), it.value()))
            return false;
    }
    return true;
}

bool SetupMapMapItem::checkSingleItem(QString secondKey, QVariant newValue)
{
    auto found = validators.constFind(secondKey);
    if (found == validators.constEnd()) {
        qDebug() << "No check rule for secondKey: " << logged(secondKey);
        return true;
    }
    const QList<QVariant> &list = found.value();
    bool passed = false;
    if (!list.isEmpty()) {
        const QString rule = list.first().toString();
        if (rule == QLatin1String("Integer")) {
            if (list.size() == 3) {
                bool ok1 = false, ok2 = false, ok3 = false;
                const int lo = list.at(1).toInt(&ok1);
                const int hi = list.at(2).toInt(&ok2);
                const int v = newValue.toInt(&ok3);
                passed = ok1 && ok2 && ok3 && lo <= v && v <= hi;
            }
        } else if (rule == QLatin1String("Double")) {
            if (list.size() == 3) {
                bool ok1 = false, ok2 = false, ok3 = false;
                const double lo = list.at(1).toDouble(&ok1);
                const double hi = list.at(2).toDouble(&ok2);
                const double v = newValue.toDouble(&ok3);
                passed = ok1 && ok2 && ok3 && lo <= v && v <= hi;
            }
        } else if (rule == QLatin1String("Enum")) {
            const QString text = newValue.toString();
            for (int i = 1; i < list.size() && !passed; ++i)
                passed = list.at(i).toString() == text;
        } else if (rule == QLatin1String("String")) {
            if (list.size() == 2) {
                auto *validator = static_cast<SetupStringValidator *>(list.at(1).value<void *>());
                passed = validator && validator->isValid(newValue.toString());
            }
        } else {
            qDebug() << "SetupMapMapItem::checkSingleItem(): don't know how to handle type: "
                     << rule;
        }
    }
    if (passed)
        return true;
    const QVariant shown = newValue.type() == QVariant::String ? QVariant(logged(newValue.toString())) : newValue;
    qDebug() << "SetupMapMapItem::checkSingleItem(): Key " << logged(secondKey)
             << " can't be set to new value: " << shown;
    qDebug() << "New value: " << shown;
    for (const QVariant &element : list)
        qDebug() << " -> " << element;
    return false;
}

void SetupMapMapItem::setValidator(QHash<QString, QList<QVariant>> const &newValidators)
{
    validators = newValidators;
    emit setupBoundsChanged();
}

void SetupMapMapItem::setValidator(QString secondKey, QList<QVariant> list)
{
    validators.insert(secondKey, list);
    emit setupBoundsChanged();
}

// ---- changes ----

void SetupMapMapItem::announce(const QString &primaryKey, const QString &secondKey,
                               const QVariant &newValue, bool deleted)
{
    emit setupChanged();
    emit setupChangedPart(primaryKey, secondKey, newValue, deleted);
    emit setupChangedPart(primaryKey, secondKey, QDBusVariant(newValue), deleted);
}

bool SetupMapMapItem::updateMap(bool deleted, QString &primaryKey, QString &secondKey,
                                QVariant &newValue, SettingsMap &inner)
{
    // The setup file keeps the whole map on one line: a line break in a key or a value text
    // would split the entry and lose it, and the entries after it, at the next start.
    if (!SettingsTypes::isPlainKey(primaryKey) || !SettingsTypes::fitsOneLine(inner)) {
        qDebug() << "SetupMapMapItem::updateMap():" << name << "refuses a control character in the entry of a key of"
                 << primaryKey.size() << "characters";
        return false;
    }
    if (!admitsEntry(primaryKey, inner))
        return false;
    if (!isNewValueValid(secondKey, newValue, inner))
        return false;
    auto it = value.constFind(primaryKey);
    if (it != value.constEnd() && it.value() == inner)
        return true;
    value.insert(primaryKey, inner);
    updateHardware();
    if (notificationOn) {
        announce(primaryKey, secondKey, newValue, deleted);
        notifyObservers();
    }
    return true;
}

bool SetupMapMapItem::setValue(QString primaryKey, QString secondKey, QVariant newValue)
{
    if (!changeable)
        return false;
    SettingsMap inner = value.value(primaryKey);
    inner.insert(secondKey, newValue);
    return updateMap(false, primaryKey, secondKey, newValue, inner);
}

bool SetupMapMapItem::setValue(QString primaryKey, QString secondKey, QString newValue)
{
    return setValue(primaryKey, secondKey, QVariant(newValue));
}

bool SetupMapMapItem::setValue(QString primaryKey, SettingsMap inner)
{
    if (!changeable)
        return false;
    return SetupMapMapItem::forceSetValue(primaryKey, inner);
}

bool SetupMapMapItem::forceSetValue(QString primaryKey, SettingsMap inner)
{
    QString noKey;
    QVariant zero(0);
    return updateMap(false, primaryKey, noKey, zero, inner);
}

bool SetupMapMapItem::setValue(QString primaryKey, SettingsStringMap texts)
{
    SettingsMap inner;
    for (auto it = texts.constBegin(); it != texts.constEnd(); ++it)
        inner.insert(it.key(), QVariant(it.value()));
    return setValue(primaryKey, inner);
}

bool SetupMapMapItem::setValue(SettingsMapMap newMap)
{
    if (!changeable)
        return false;
    return forceSetValue(newMap);
}

bool SetupMapMapItem::forceSetValue(SettingsMapMap newMap)
{
    // Every inner map is checked before anything changes: a refused one leaves the setting as
    // it was instead of emptied and partly refilled.
    QString noKey;
    QVariant zero(0);
    for (auto it = newMap.begin(); it != newMap.end(); ++it) {
        if (!acceptsEntry(it.key(), it.value()))
            return false;
    }

    const bool notifyState = notificationOn;
    notificationOn = false;
    const SettingsMapMap previous = value;
    bool changed = false;
    if (!value.isEmpty()) {
        value.clear();
        changed = true;
    }
    bool result = false;
    for (auto it = newMap.begin(); it != newMap.end(); ++it) {
        QString primaryKey = it.key();
        result = updateMap(false, primaryKey, noKey, zero, it.value());
        if (!result) {
            // A derived setting refused an inner map after all: put the old value back.
            value = previous;
            notificationOn = notifyState;
            return false;
        }
        changed = true;
    }
    notificationOn = notifyState;
    if (notificationOn && changed) {
        announce(QString(), QString(), QVariant(0), false);
        notifyObservers();
    }
    return result;
}

void SetupMapMapItem::forceSetMap(SettingsMapMap &newMap)
{
    value = newMap;
    updateHardware();
    if (notificationOn) {
        emit setupChanged();
        notifyObservers();
    }
}

int SetupMapMapItem::removeItem(QString primaryKey)
{
    if (!changeable)
        return 0;
    return forceRemoveItem(primaryKey);
}

int SetupMapMapItem::forceRemoveItem(QString primaryKey)
{
    if (!value.remove(primaryKey))
        return 0;
    updateHardware();
    if (notificationOn) {
        announce(primaryKey, QString(), QVariant(0), true);
        emit mapEntryRemoved(primaryKey);
        notifyObservers();
    }
    return 1;
}

int SetupMapMapItem::removeItem(QString primaryKey, QString secondaryKey)
{
    if (!changeable)
        return 0;
    return forceRemoveItem(primaryKey, secondaryKey);
}

int SetupMapMapItem::forceRemoveItem(QString primaryKey, QString secondKey)
{
    auto it = value.find(primaryKey);
    if (it == value.end() || !it.value().contains(secondKey))
        return 0;
    it.value().remove(secondKey);
    updateHardware();
    if (notificationOn) {
        announce(primaryKey, secondKey, QVariant(0), true);
        notifyObservers();
    }
    return 1;
}

void SetupMapMapItem::forceClearMap(bool notifyNow)
{
    if (value.isEmpty())
        return;
    value.clear();
    if (notifyNow) {
        announce(QString(), QString(), QVariant(0), true);
        notifyObservers();
    }
}

void SetupMapMapItem::setToDefault()
{
    // (by its size: a default map written over the bus may hold any number of entries)
    qDebug() << "Default Map:" << name << "of" << defaultMap.size() << "entries";
    if (!changeable || inhibitDefault)
        return;
    value = defaultMap;
    updateHardware();
    if (notificationOn) {
        announce(QString(), QString(), QVariant(0), false);
        notifyObservers();
    }
}

bool SetupMapMapItem::acceptsEntry(const QString &primaryKey, SettingsMap &inner)
{
    if (!SettingsTypes::isPlainKey(primaryKey) || !SettingsTypes::fitsOneLine(inner)) {
        qDebug() << "SetupMapMapItem:" << name << "refuses a control character in the entry of a key of"
                 << primaryKey.size() << "characters";
        return false;
    }
    if (!admitsEntry(primaryKey, inner))
        return false;
    QString noKey;
    QVariant zero(0);
    return isNewValueValid(noKey, zero, inner);
}

bool SetupMapMapItem::admitsEntry(const QString &, SettingsMap &)
{
    return true;
}

QString SetupMapMapItem::logged(const QString &text)
{
    if (text.size() <= 64)
        return text;
    return QStringLiteral("(a text of %1 characters)").arg(text.size());
}

bool SetupMapMapItem::setDefaultMap(SettingsMapMap newDefault)
{
    // The default map becomes the value on a reset: it passes the checks of setValue, and a
    // setting that is not changeable keeps its default.
    if (!changeable)
        return false;
    for (auto it = newDefault.begin(); it != newDefault.end(); ++it) {
        if (!acceptsEntry(it.key(), it.value()))
            return false;
    }
    defaultMap = newDefault;
    return true;
}

bool SetupMapMapItem::setDefaultMap(QString primaryKey, SettingsMap inner)
{
    if (!changeable || !acceptsEntry(primaryKey, inner))
        return false;
    if (!defaultMap.contains(primaryKey))
        qDebug() << "Setup " << name << " add key " << logged(primaryKey) << " to default map.";
    defaultMap.insert(primaryKey, inner);
    return true;
}

bool SetupMapMapItem::mergeFromDefaultMap()
{
    if (defaultMap.isEmpty())
        return false;
    const QStringList keys = defaultMap.keys();
    for (const QString &key : keys)
        mergeFromDefaultMap(key);
    return true;
}

bool SetupMapMapItem::mergeFromDefaultMap(QString primaryKey)
{
    if (!changeable)
        return false;
    auto def = defaultMap.constFind(primaryKey);
    if (def == defaultMap.constEnd())
        return false;
    SettingsMap inner = value.value(primaryKey);
    for (auto it = def.value().constBegin(); it != def.value().constEnd(); ++it) {
        if (!inner.contains(it.key()))
            inner.insert(it.key(), it.value());
    }
    if (!acceptsEntry(primaryKey, inner))
        return false;
    value.insert(primaryKey, inner);
    return true;
}

void SetupMapMapItem::notification(bool on)
{
    notificationOn = on;
    if (on)
        emit setupChanged();
}

void SetupMapMapItem::notify()
{
    announce(QString(), QString(), QVariant(0), false);
    notifyObservers();
}

void SetupMapMapItem::setKeyExpr(QStringList expr)
{
    keyExpr = expr;
}

void SetupMapMapItem::setSortOrder(SetupMapMapItem::t_MapSortType order)
{
    sortOrder = order;
}

bool SetupMapMapItem::updateHardware()
{
    return true;
}

void SetupMapMapItem::slotUpdate(SetupComponent *setupComponent)
{
    logSlotUpdate(setupComponent);
}

// ---- text forms ----

QString SetupMapMapItem::innerText(const SettingsMap &inner) const
{
    QString text;
    for (auto it = inner.constBegin(); it != inner.constEnd(); ++it) {
        text += QLatin1String("{\"") + it.key();
        if (it.value().type() == QVariant::String)
            text += QLatin1String("\",\"") + it.value().toString() + QLatin1String("\"},");
        else
            text += QLatin1String("\",") + it.value().toString() + QLatin1String("},");
    }
    return text;
}

QString SetupMapMapItem::getString(QString primaryKey)
{
    QString text = innerText(value.value(primaryKey));
    text.chop(1);
    return text;
}

QString SetupMapMapItem::getString()
{
    if (value.isEmpty())
        return QString();
    QString text;
    for (auto it = value.constBegin(); it != value.constEnd(); ++it)
        text += QLatin1String("{\"") + it.key() + QLatin1String("\",") + innerText(it.value());
    text.chop(1);
    text += QLatin1Char('}');
    return text;
}

SettingsStringMap SetupMapMapItem::parseMapString(QString text)
{
    SettingsStringMap result;
    const QString inner = text.mid(2, text.length() - 4);
    const QStringList pieces = inner.split(QStringLiteral("\"},{\""));
    for (const QString &piece : pieces) {
        const QStringList parts = piece.split(QStringLiteral("\",\""));
        if (parts.size() >= 2)
            result.insert(parts.at(0), parts.at(1));
    }
    return result;
}

QString SetupMapMapItem::parseMapStringField(QString key, QString text)
{
    const QStringList pieces = text.split(QLatin1String("{\"") + key + QLatin1String("\",\""));
    if (pieces.size() < 2)
        return QString();
    const QString piece = pieces.at(1);
    const int end = piece.indexOf(QLatin1String("\"}"));
    return end >= 0 ? piece.left(end) : piece;
}

void SetupMapMapItem::store(QTextStream &stream)
{
    if (!saveable)
        return;
    QString line = QString::number(value.size()) + QLatin1Char(',');
    int group = 0;
    for (auto it = value.constBegin(); it != value.constEnd(); ++it, ++group)
        appendFieldGroup(line, it.key(), it.value(), group == value.size() - 1);
    stream << getName() << Qt::endl;
    stream << line << Qt::endl;
}

void SetupMapMapItem::restore(QString &valueStr)
{
    if (!changeable)
        return;
    const QStringList pieces = valueStr.split(QLatin1Char(','));
    bool ok = false;
    const int n = pieces.value(0).toInt(&ok, 10);
    if (!ok) {
        qDebug("SetupMapMapItem::restore() unable to fetch number of primaryKeys!");
        return;
    }
    value.clear();
    int i = 1;
    bool conversionError = false;
    for (int group = 0; group < n; ++group) {
        if (i + 1 >= pieces.size()) {
            // The counts promise more than the line holds: keep what was read.
            qDebug("SetupMapMapItem::restore() unable to convert countSecond!");
            return;
        }
        const QString primaryKey = unescapeField(pieces.at(i));
        const int m = pieces.at(i + 1).toInt(&ok, 10);
        if (!ok) {
            qDebug("SetupMapMapItem::restore() unable to convert countSecond!");
            return;
        }
        SettingsMap inner;
        int p = i + 2;
        for (int e = 0; e < m; ++e, p += 3) {
            if (p + 2 >= pieces.size()) {
                qDebug("SetupMapMapItem::restore() unable to convert type!");
                return;
            }
            const QString secondKey = unescapeField(pieces.at(p));
            const QString text = unescapeField(pieces.at(p + 1));
            const int typeCode = pieces.at(p + 2).toInt(&ok, 10);
            if (!ok) {
                qDebug("SetupMapMapItem::restore() unable to convert type!");
                return;
            }
            bool converted = true;
            const QVariant entry = entryFromText(typeCode, text, BOOL_AS_TEXT, converted);
            if (entry.isValid())
                inner.insert(secondKey, entry);
            else
                qDebug("SetupMapMapItem::restore() unknown data type!");
            if (!converted)
                conversionError = true;
        }
        value.insert(primaryKey, inner);
        i += 2 + 3 * (m < 1 ? 0 : m);
    }
    if (conversionError)
        qDebug("SetupMapMapItem::restore() data conversion Error!");
    updateHardware();
}

// ---- SetupMapMapItemAdaptor ----

SetupMapMapItemAdaptor::SetupMapMapItemAdaptor(QObject *parent)
    : QDBusAbstractAdaptor(parent)
{
    SettingsTypes::registerTypes();
    setAutoRelaySignals(true);
}

bool SetupMapMapItemAdaptor::toMapMap(const SettingsMap &received, SettingsMapMap &out)
{
    for (auto it = received.constBegin(); it != received.constEnd(); ++it) {
        const QString json = it.value().toString();
        if (!QJsonDocument::fromJson(json.toUtf8()).isObject())
            return false;
        out.insert(it.key(), JsonFormatter::getSettingsMap(json));
    }
    return true;
}

bool SetupMapMapItemAdaptor::setValue(const QString &primaryKey, const SettingsMap &value)
{
    FORWARD_RESULT(bool, "setValue", Q_ARG(QString, primaryKey), Q_ARG(SettingsMap, value));
}

bool SetupMapMapItemAdaptor::setValue(const QString &primaryKey, const QString &secondKey,
                                      const QDBusVariant &newValue)
{
    FORWARD_RESULT(bool, "setValue", Q_ARG(QString, primaryKey), Q_ARG(QString, secondKey),
                   Q_ARG(QVariant, newValue.variant()));
}

bool SetupMapMapItemAdaptor::setValue(const QString &primaryKey, const QString &secondKey,
                                      const QString &newValue)
{
    FORWARD_RESULT(bool, "setValue", Q_ARG(QString, primaryKey), Q_ARG(QString, secondKey),
                   Q_ARG(QString, newValue));
}

bool SetupMapMapItemAdaptor::setValue(const SettingsMap &value)
{
    SettingsMapMap mapMap;
    if (!toMapMap(value, mapMap))
        return false;
    FORWARD_RESULT(bool, "setValue", Q_ARG(SettingsMapMap, mapMap));
}

bool SetupMapMapItemAdaptor::setDefaultMap(const SettingsMap &value)
{
    SettingsMapMap mapMap;
    if (!toMapMap(value, mapMap))
        return false;
    FORWARD_RESULT(bool, "setDefaultMap", Q_ARG(SettingsMapMap, mapMap));
}

bool SetupMapMapItemAdaptor::setDefaultMap(const QString &primaryKey, const SettingsMap &value)
{
    FORWARD_RESULT(bool, "setDefaultMap", Q_ARG(QString, primaryKey), Q_ARG(SettingsMap, value));
}

bool SetupMapMapItemAdaptor::mergeFromDefaultMap() { FORWARD_RESULT(bool, "mergeFromDefaultMap"); }
bool SetupMapMapItemAdaptor::mergeFromDefaultMap(const QString &primaryKey) { FORWARD_RESULT(bool, "mergeFromDefaultMap", Q_ARG(QString, primaryKey)); }
QStringList SetupMapMapItemAdaptor::getAllKeys() { FORWARD_GUARDED(QStringList, "getAllKeys"); }
QStringList SetupMapMapItemAdaptor::getAllKeys(const QString &primaryKey) { FORWARD_RESULT(QStringList, "getAllKeys", Q_ARG(QString, primaryKey)); }
bool SetupMapMapItemAdaptor::isKeyAvailable(const QString &primaryKey) { FORWARD_RESULT(bool, "isKeyAvailable", Q_ARG(QString, primaryKey)); }
bool SetupMapMapItemAdaptor::isChangeable() { FORWARD_RESULT(bool, "isChangeable"); }
SettingsMap SetupMapMapItemAdaptor::getValue(const QString &primaryKey) { FORWARD_GUARDED(SettingsMap, "getValue", Q_ARG(QString, primaryKey)); }

QDBusVariant SetupMapMapItemAdaptor::variantOrStandIn(const char *method, const QString &primaryKey,
                                                      const QString &secondKey)
{
    QVariant v;
    QMetaObject::invokeMethod(parent(), method, Qt::DirectConnection, Q_RETURN_ARG(QVariant, v),
                              Q_ARG(QString, primaryKey), Q_ARG(QString, secondKey));
    if (!v.isValid())
        v = QStringLiteral("Key not in map!");
    if (!AdaptorSupport::fitsReply(parent(), v, method))
        return QDBusVariant(QString());
    return QDBusVariant(v);
}

QDBusVariant SetupMapMapItemAdaptor::getValue(const QString &primaryKey, const QString &secondKey)
{
    return variantOrStandIn("getValue", primaryKey, secondKey);
}

QString SetupMapMapItemAdaptor::getStringValue(const QString &primaryKey, const QString &secondKey)
{
    FORWARD_GUARDED(QString, "getStringValue", Q_ARG(QString, primaryKey), Q_ARG(QString, secondKey));
}

QDBusVariant SetupMapMapItemAdaptor::getMin(const QString &primaryKey, const QString &secondKey)
{
    return variantOrStandIn("getMin", primaryKey, secondKey);
}

QDBusVariant SetupMapMapItemAdaptor::getMax(const QString &primaryKey, const QString &secondKey)
{
    return variantOrStandIn("getMax", primaryKey, secondKey);
}

QStringList SetupMapMapItemAdaptor::getEnums(const QString &primaryKey, const QString &secondKey)
{
    FORWARD_RESULT(QStringList, "getEnums", Q_ARG(QString, primaryKey), Q_ARG(QString, secondKey));
}

SettingsStringMap SetupMapMapItemAdaptor::getStringMap(const QString &primaryKey)
{
    FORWARD_GUARDED(SettingsStringMap, "getStringMap", Q_ARG(QString, primaryKey));
}

SettingsMap SetupMapMapItemAdaptor::getBaseElement()
{
    SettingsMap result;
    if (parent()->metaObject()->indexOfMethod("getBaseElement()") >= 0)
        QMetaObject::invokeMethod(parent(), "getBaseElement", Qt::DirectConnection,
                                  Q_RETURN_ARG(SettingsMap, result));
    return result;
}

QString SetupMapMapItemAdaptor::getString() { FORWARD_GUARDED(QString, "getString"); }
QString SetupMapMapItemAdaptor::getString(const QString &primaryKey) { FORWARD_GUARDED(QString, "getString", Q_ARG(QString, primaryKey)); }
int SetupMapMapItemAdaptor::size() { FORWARD_RESULT(int, "size"); }
int SetupMapMapItemAdaptor::removeItem(const QString &primaryKey) { FORWARD_RESULT(int, "removeItem", Q_ARG(QString, primaryKey)); }
int SetupMapMapItemAdaptor::removeItem(const QString &primaryKey, const QString &secondaryKey) { FORWARD_RESULT(int, "removeItem", Q_ARG(QString, primaryKey), Q_ARG(QString, secondaryKey)); }
void SetupMapMapItemAdaptor::setToDefault() { FORWARD_VOID("setToDefault"); }
