#include "setupmaplist.h"

#include <QDebug>
#include <QTextStream>
#include <algorithm>

SetupMapList::SetupMapList(const QString &name, bool changeable, bool saveable)
    : SetupComponent(name)
    , registeredName(name)
{
    this->changeable = changeable;
    this->saveable = saveable;
    registerSetupMapList();
}

SetupMapList::SetupMapList(const QString &name, SettingsMap &templ, QString defKey,
                           bool changeable, bool saveable)
    : SetupComponent(name)
    , templateRow(templ)
    , defaultKey(defKey)
    , registeredName(name)
{
    this->changeable = changeable;
    this->saveable = saveable;
    keys << defaultKey;
    rows.insert(defaultKey, templateRow);
    registerSetupMapList();
}

SetupMapList::~SetupMapList()
{
    for (auto it = rows.constBegin(); it != rows.constEnd(); ++it)
        qDebug() << "Delete: " << it.key();
}

void SetupMapList::registerSetupMapList()
{
    new SetupMapListAdaptor(this);
    setUpComponent("SetupMapList", QStringLiteral("MapList"));
    updateHardware();
}

void SetupMapList::deleteRows()
{
    rows.clear();
    keys.clear();
}

bool SetupMapList::setValue(QString mapName, SettingsMap value)
{
    if (!changeable)
        return false;
    return forceSetValue(mapName, value);
}

bool SetupMapList::forceSetValue(QString key, SettingsMap value)
{
    // All rows share one line of the setup file: a line break in a key, field name or text
    // would split it and lose the list, and the entries after it, at the next start.
    if (keys.contains(key) || !SettingsTypes::isPlainKey(key) || !SettingsTypes::fitsOneLine(value))
        return false;
    keys << key;
    rows.insert(key, value);
    sortingList();
    publishChange([this] {
        emit setupChanged();
        emit setupBoundsChanged();
    });
    return true;
}

bool SetupMapList::setValue(int position, QString item, QVariant newValue)
{
    if (!changeable)
        return false;
    return forceSetValue(position, item, newValue);
}

bool SetupMapList::forceSetValue(int position, QString item, QVariant newValue)
{
    if (position < 0 || position >= keys.size())
        return false;
    if (!SettingsTypes::isPlainKey(item) || !SettingsTypes::fitsOneLine(newValue.toString()))
        return false;
    rows[keys.at(position)].insert(item, newValue);
    publishChange([this] { emit setupChanged(); });
    return true;
}

bool SetupMapList::addToList(QString key, SettingsMap value)
{
    if (keys.contains(key) || !SettingsTypes::isPlainKey(key) || !SettingsTypes::fitsOneLine(value))
        return false;
    keys << key;
    rows.insert(key, value);
    return true;
}

bool SetupMapList::removeItem(int position)
{
    if (!changeable)
        return false;
    return forceRemoveItem(position);
}

bool SetupMapList::forceRemoveItem(int position)
{
    if (position < 0 || position >= keys.size() || keys.size() <= 1)
        return false;
    const QString key = keys.takeAt(position);
    rows.remove(key);
    publishChange([this] {
        emit setupChanged();
        emit setupBoundsChanged();
    });
    return true;
}

int SetupMapList::size()
{
    return keys.size();
}

QStringList SetupMapList::getAllKeys()
{
    return keys;
}

bool SetupMapList::isKeyAvailable(QString key)
{
    return keys.contains(key);
}

int SetupMapList::getKeyPosition(QString key)
{
    return keys.indexOf(key);
}

SettingsMap SetupMapList::getValue(int position)
{
    if (position < 0 || position >= keys.size())
        return SettingsMap();
    return rows.value(keys.at(position));
}

QVariant SetupMapList::getValue(int position, QString item)
{
    return getValue(position).value(item);
}

QString SetupMapList::getStringValue(int position, QString item)
{
    return getValue(position, item).toString();
}

QString SetupMapList::getString(int position)
{
    const SettingsMap row = getValue(position);
    QStringList fields;
    for (auto it = row.constBegin(); it != row.constEnd(); ++it)
        fields << QLatin1String("{\"") + it.key() + QLatin1String("\",\"") + it.value().toString()
                      + QLatin1String("\"}");
    return fields.join(QLatin1Char(','));
}

QVariant SetupMapList::getMin(int, QString)
{
    return QVariant(0.0);
}

QVariant SetupMapList::getMax(int, QString)
{
    return QVariant(0.0);
}

void SetupMapList::sortingList()
{
    std::sort(keys.begin(), keys.end());
}

void SetupMapList::setToDefault()
{
    if (!changeable || inhibitDefault)
        return;
    deleteRows();
    keys << defaultKey;
    rows.insert(defaultKey, templateRow);
    publishChange([this] { emit setupChanged(); });
}

bool SetupMapList::updateHardware()
{
    return true;
}

void SetupMapList::slotUpdate(SetupComponent *)
{
}

void SetupMapList::store(QTextStream &stream)
{
    if (!saveable)
        return;
    QString line = QString::number(rows.size()) + QLatin1Char(',');
    int rowIndex = 0;
    for (auto it = rows.constBegin(); it != rows.constEnd(); ++it, ++rowIndex)
        appendFieldGroup(line, it.key(), it.value(), rowIndex == rows.size() - 1);
    stream << getName() << Qt::endl;
    stream << line << Qt::endl;
}

void SetupMapList::restore(QString &valueStr)
{
    if (!changeable)
        return;
    const QStringList parts = valueStr.split(QLatin1Char(','));
    bool ok = false;
    const int n = parts.value(0).toInt(&ok, 10);
    if (!ok) {
        qDebug("SetupMapList::restore() unable to fetch number of primaryKeys!");
        return;
    }
    deleteRows();
    bool conversionError = false;
    int p = 1;
    for (int r = 0; r < n; ++r) {
        // Counts that promise more than the line holds end the restore with what was read.
        if (p + 1 >= parts.size()) {
            qDebug("SetupMapList::restore() unable to convert countSecond!");
            return;
        }
        const QString key = unescapeField(parts.at(p));
        const int m = parts.at(p + 1).toInt(&ok, 10);
        if (!ok) {
            qDebug("SetupMapList::restore() unable to convert countSecond!");
            return;
        }
        SettingsMap row = templateRow;
        for (int i = 0; i < m; ++i) {
            const int q = p + 2 + 3 * i;
            if (q + 2 >= parts.size()) {
                qDebug("SetupMapList::restore() unable to convert type!");
                return;
            }
            const QString field = unescapeField(parts.at(q));
            const QString text = unescapeField(parts.at(q + 1));
            const int typeCode = parts.at(q + 2).toInt(&ok, 10);
            if (!ok) {
                qDebug("SetupMapList::restore() unable to convert type!");
                return;
            }
            bool converted = true;
            // Booleans are written as "true"/"false" and read like an integer (kept so).
            const QVariant entry = entryFromText(typeCode, text, BOOL_AS_INT, converted);
            if (entry.isValid())
                row.insert(field, entry);
            else
                qDebug("SetupMapList::restore() unknown data type!");
            if (!converted)
                conversionError = true;
        }
        if (keys.contains(key)) {
            // A key named twice: the later row replaces the earlier one.
            rows.remove(key);
            keys.removeAll(key);
        }
        keys << key;
        rows.insert(key, row);
        p += 2 + 3 * (m < 1 ? 0 : m);
    }
    sortingList();
    if (conversionError)
        qDebug("SetupMapList::restore() data conversion Error!");
    updateHardware();
}

// ---- SetupMapListAdaptor ----

SetupMapListAdaptor::SetupMapListAdaptor(QObject *parent)
    : QDBusAbstractAdaptor(parent)
{
    SettingsTypes::registerTypes();
    setAutoRelaySignals(true);
}

bool SetupMapListAdaptor::setValue(const QString &mapName, const SettingsMap &value)
{
    FORWARD_RESULT(bool, "setValue", Q_ARG(QString, mapName), Q_ARG(SettingsMap, value));
}

bool SetupMapListAdaptor::setValue(int position, const QString &item, const QDBusVariant &newValue)
{
    FORWARD_RESULT(bool, "setValue", Q_ARG(int, position), Q_ARG(QString, item),
                   Q_ARG(QVariant, newValue.variant()));
}

QStringList SetupMapListAdaptor::getAllKeys() { FORWARD_GUARDED(QStringList, "getAllKeys"); }

bool SetupMapListAdaptor::isKeyAvailable(const QString &key)
{
    bool r = false;
    QMetaObject::invokeMethod(parent(), "isKeyAvailable", Qt::AutoConnection,
                              Q_RETURN_ARG(bool, r), Q_ARG(QString, key));
    return r;
}

int SetupMapListAdaptor::getKeyPosition(const QString &key)
{
    int r = 0;
    QMetaObject::invokeMethod(parent(), "getKeyPosition", Qt::AutoConnection,
                              Q_RETURN_ARG(int, r), Q_ARG(QString, key));
    return r;
}

bool SetupMapListAdaptor::isChangeable() { FORWARD_RESULT(bool, "isChangeable"); }
SettingsMap SetupMapListAdaptor::getValue(int position) { FORWARD_GUARDED(SettingsMap, "getValue", Q_ARG(int, position)); }

QDBusVariant SetupMapListAdaptor::variantOrStandIn(const char *method, int position,
                                                   const QString &item, const QString &standIn)
{
    QVariant v;
    QMetaObject::invokeMethod(parent(), method, Qt::DirectConnection, Q_RETURN_ARG(QVariant, v),
                              Q_ARG(int, position), Q_ARG(QString, item));
    if (!v.isValid())
        v = standIn;
    if (!AdaptorSupport::fitsReply(parent(), v, method))
        return QDBusVariant(QString());
    return QDBusVariant(v);
}

QDBusVariant SetupMapListAdaptor::getValue(int position, const QString &item)
{
    return variantOrStandIn("getValue", position, item, QStringLiteral("Item not in map!"));
}

QString SetupMapListAdaptor::getStringValue(int position, const QString &item)
{
    FORWARD_GUARDED(QString, "getStringValue", Q_ARG(int, position), Q_ARG(QString, item));
}

QString SetupMapListAdaptor::getString(int position) { FORWARD_GUARDED(QString, "getString", Q_ARG(int, position)); }

QDBusVariant SetupMapListAdaptor::getMin(int position, const QString &item)
{
    return variantOrStandIn("getMin", position, item, QStringLiteral("Key not in map!"));
}

QDBusVariant SetupMapListAdaptor::getMax(int position, const QString &item)
{
    return variantOrStandIn("getMax", position, item, QStringLiteral("Key not in map!"));
}

int SetupMapListAdaptor::size() { FORWARD_RESULT(int, "size"); }
bool SetupMapListAdaptor::removeItem(int position) { FORWARD_RESULT(bool, "removeItem", Q_ARG(int, position)); }
void SetupMapListAdaptor::setToDefault() { FORWARD_VOID("setToDefault"); }
