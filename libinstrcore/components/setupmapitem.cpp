#include "setupmapitem.h"
#include "settingstypes.h"

#include "setupboolmeasstat.h"
#include "setupint.h"

#include <QDebug>
#include <QTextStream>
#include <new>

SetupMapItem::SetupMapItem(const QString &name, QMap<QString, QVariant> &defaults,
                           QVariant baseElement, bool changeable, bool saveable)
    : SetupComponent(name)
    , map(defaults)
    , defaultMap(defaults)
    , baseElement(baseElement)
    , mapName(name)
{
    new SetupMapItemAdaptor(this);
    setUpComponent("SetupMapItem", QStringLiteral("MapItem"), changeable, saveable);
    SetupMapItem::updateHardware();
}

bool SetupMapItem::evaluateKey(const QString &key) const
{
    if (keyExpr.isEmpty())
        return true;
    const QString rule = keyExpr.first();
    if (rule == QLatin1String("intMap")) {
        if (keyExpr.size() != 3)
            return false;
        const int k = key.toInt();
        return k >= keyExpr.at(1).toInt() && k <= keyExpr.at(2).toInt();
    }
    if (rule == QLatin1String("uchgDefMap"))
        return !defaultMap.contains(key);
    return false;
}

bool SetupMapItem::setValue(QString key, QVariant value)
{
    if (!writable(Q_FUNC_INFO))
        return false;
    return updateMap(key, value);
}

bool SetupMapItem::forceSetValue(QString key, QVariant value)
{
    return updateMap(key, value);
}

namespace {
// The setup file keeps the map on one line with "," between keys and values: a key holding ","
// and any key or text value holding a line break could not be read back.
bool storable(const QString &key, const QVariant &value)
{
    if (key.contains(QLatin1Char(',')) || !SettingsTypes::isPlainKey(key))
        return false;
    if (value.userType() == QMetaType::QString) {
        const QString text = value.toString();
        return !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'));
    }
    return true;
}
}

bool SetupMapItem::updateMap(QString &key, QVariant &value)
{
    if (!evaluateKey(key) || !storable(key, value))
        return false;
    if (value.userType() != baseElement.userType()) {
        qDebug() << "Type mismatch for SetupMapItem  " << mapName << " : New value has type: "
                 << value.typeName() << " / expected type: " << baseElement.typeName();
        return false;
    }
    auto it = map.constFind(key);
    if (it != map.constEnd() && it.value() == value)
        return true;
    map.insert(key, value);
    updateHardware();
    announce();
    return true;
}

void SetupMapItem::announce()
{
    emit setupChanged();
    notifyObservers();
}

int SetupMapItem::getMapSize()
{
    return map.size();
}

int SetupMapItem::size()
{
    return map.size();
}

QMap<int, QString> SetupMapItem::valueOrder()
{
    QMap<int, QString> order;
    if (sortOrder != SORT_BY_VALUE)
        return order;
    if (baseElement.userType() != QMetaType::Int) {
        qCritical() << "SetupMapItem doesn't support" << baseElement.typeName();
        return order;
    }
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        order.insert(it.value().toInt(), it.key());
    return order;
}

QStringList SetupMapItem::getAllKeys()
{
    QStringList keys = valueOrder().values();
    if (keys.isEmpty())
        keys = map.keys();
    return keys;
}

bool SetupMapItem::isKeyAvailable(QString key)
{
    return map.contains(key);
}

QVariant SetupMapItem::getValue(QString key)
{
    return map.value(key);
}

QMap<QString, QVariant> SetupMapItem::getMap()
{
    return map;
}

int SetupMapItem::removeItem(QString key)
{
    if (!changeable)
        return 0;
    return SetupMapItem::forceRemoveItem(key);
}

int SetupMapItem::forceRemoveItem(QString key)
{
    if (!map.remove(key))
        return 0;
    updateHardware();
    announce();
    return 1;
}

QString SetupMapItem::getString()
{
    QString text;
    const QMap<int, QString> order = valueOrder();
    for (auto it = order.constBegin(); it != order.constEnd(); ++it)
        text += QString::number(it.key()) + QLatin1Char(',') + it.value() + QLatin1Char(',');
    if (text.isEmpty()) {
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            text += it.key() + QLatin1Char(',') + it.value().toString() + QLatin1Char(',');
    }
    text.chop(1);
    return text;
}

void SetupMapItem::store(QTextStream &stream)
{
    if (!saveable)
        return;
    const int typeCode = map.isEmpty() ? 0 : int(map.first().type());
    bool compressed = false;
    // A compressed text is Latin-1 (code + 512), as it always was; one holding a character that
    // Latin-1 has not (a label in Greek or Chinese) is UTF-8 (code + 1024), so that it reads back
    // as written.
    bool utf8 = false;
    for (const QVariant &v : qAsConst(map)) {
        const QString text = v.toString();
        if (text.contains(QLatin1Char(',')))
            compressed = true;
        for (const QChar c : text)
            utf8 = utf8 || c.unicode() > 0xff;
    }
    utf8 = compressed && utf8;
    QString line = QString::number(utf8 ? typeCode + 1024 : compressed ? typeCode + 512 : typeCode) + QLatin1Char(',')
                   + QString::number(map.size()) + QLatin1Char(',');
    if (typeCode != 0) {
        QStringList parts;
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            parts << it.key();
            if (utf8)
                parts << QString::fromLatin1(qCompress(it.value().toString().toUtf8()).toBase64());
            else if (compressed)
                parts << QString::fromLatin1(qCompress(it.value().toString().toLatin1()).toBase64());
            else
                parts << it.value().toString();
        }
        line += parts.join(QLatin1Char(','));
    }
    stream << getName() << Qt::endl;
    stream << line << Qt::endl;
}

void SetupMapItem::decode(QString &text, bool utf8)
{
    const QByteArray raw = qUncompress(QByteArray::fromBase64(text.toLatin1()));
    const int nul = raw.indexOf('\0');
    text = utf8 ? QString::fromUtf8(nul >= 0 ? raw.left(nul) : raw) : QString::fromLatin1(nul >= 0 ? raw.left(nul) : raw);
}

void SetupMapItem::restore(QString &valueStr)
{
    if (!changeable)
        return;
    const QStringList parts = valueStr.split(QLatin1Char(','));
    int code = 0;
    int count = 0;
    if (!readLineHead(parts, "SetupMapItem", "SetupMapItem::restore() unable to convert size!", code, count))
        return;
    const bool utf8 = code > 1024;
    const bool compressed = code > 512;
    if (utf8)
        code -= 1024;
    else if (compressed)
        code -= 512;
    map.clear();
    bool conversionError = false;
    // A count that promises more pairs than the line holds stops at the last pair there is.
    for (int i = 0; i < count && 3 + 2 * i < parts.size(); ++i) {
        const QString key = parts.at(2 + 2 * i);
        QString text = parts.at(3 + 2 * i);
        if (compressed && code == QVariant::String)
            decode(text, utf8);
        bool converted = true;
        // Booleans are written as "true"/"false" and read like an integer.
        const QVariant entry = entryFromText(code, text, BOOL_AS_INT, converted);
        if (entry.isValid())
            map.insert(key, entry);
        else
            qDebug("SetupMapItem::restore() unknown data type!");
        if (!converted)
            conversionError = true;
    }
    if (conversionError)
        qDebug("SetupMapItem::restore() data conversion Error!");
    updateHardware();
}

void SetupMapItem::setToDefault()
{
    if (!changeable || inhibitDefault)
        return;
    map = defaultMap;
    updateHardware();
    announce();
}

void SetupMapItem::slotUpdate(SetupComponent *setupComponent)
{
    logSlotUpdate(setupComponent);
}

QVariant SetupMapItem::getBaseElement()
{
    return baseElement;
}

bool SetupMapItem::updateHardware()
{
    return sendToHardware(getString());
}

void SetupMapItem::forceClearMap(bool notify)
{
    if (map.isEmpty())
        return;
    map.clear();
    if (notify)
        announce();
}

void SetupMapItem::forceSetMap(QMap<QString, QVariant> &newMap)
{
    map = newMap;
    updateHardware();
    announce();
}

void SetupMapItem::setKeyExpr(QStringList expr)
{
    keyExpr = expr;
}

void SetupMapItem::setSortOrder(SetupMapItem::t_MapSortType order)
{
    sortOrder = order;
}

// ---- SetupWlenMap ----

SetupWlenMap::SetupWlenMap(const QString &name, QMap<QString, QVariant> &defaults,
                           QVariant baseElement, SetupInt *wlenSetup,
                           SetupBoolMeasStat *measStatus, bool changeable, bool saveable)
    : SetupMapItem(name, defaults, baseElement, changeable, saveable)
    , wlenSetup(wlenSetup)
    , measStatus(measStatus)
{
    if (!wlenSetup || !measStatus)
        throw std::bad_alloc();
}

int SetupWlenMap::removeItem(QString key)
{
    if (!changeable || getMapSize() <= 1)
        return 0;
    if (measStatus->getValue() && wlenSetup->getString() == key)
        return 0;
    return SetupMapItem::removeItem(key);
}

// ---- SetupMapItemAdaptor ----

SetupMapItemAdaptor::SetupMapItemAdaptor(QObject *parent)
    : QDBusAbstractAdaptor(parent)
{
    setAutoRelaySignals(true);
}

bool SetupMapItemAdaptor::setValue(const QString &key, const QDBusVariant &value)
{
    FORWARD_RESULT(bool, "setValue", Q_ARG(QString, key), Q_ARG(QVariant, value.variant()));
}

QStringList SetupMapItemAdaptor::getAllKeys() { FORWARD_GUARDED(QStringList, "getAllKeys"); }
bool SetupMapItemAdaptor::isKeyAvailable(const QString &key) { FORWARD_RESULT(bool, "isKeyAvailable", Q_ARG(QString, key)); }
bool SetupMapItemAdaptor::isChangeable() { FORWARD_RESULT(bool, "isChangeable"); }

QDBusVariant SetupMapItemAdaptor::getValue(const QString &key)
{
    QVariant value;
    QMetaObject::invokeMethod(parent(), "getValue", Qt::DirectConnection,
                              Q_RETURN_ARG(QVariant, value), Q_ARG(QString, key));
    if (!value.isValid())
        value = QStringLiteral("Key not in map!");
    if (!AdaptorSupport::fitsReply(parent(), value, "getValue"))
        return QDBusVariant(QString());
    return QDBusVariant(value);
}

QDBusVariant SetupMapItemAdaptor::getBaseElement()
{
    QVariant value;
    QMetaObject::invokeMethod(parent(), "getBaseElement", Qt::DirectConnection,
                              Q_RETURN_ARG(QVariant, value));
    if (!value.isValid())
        value = QStringLiteral("Invalid type");
    return QDBusVariant(value);
}

QString SetupMapItemAdaptor::getString() { FORWARD_GUARDED(QString, "getString"); }
int SetupMapItemAdaptor::size() { FORWARD_RESULT(int, "size"); }
int SetupMapItemAdaptor::removeItem(const QString &key) { FORWARD_RESULT(int, "removeItem", Q_ARG(QString, key)); }
void SetupMapItemAdaptor::setToDefault() { FORWARD_VOID("setToDefault"); }
