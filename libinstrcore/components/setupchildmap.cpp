#include "setupchildmap.h"

#include "setupmapitem.h"

#include <QDebug>
#include <QTextStream>

SetupChildMap::SetupChildMap(const QString &name, SetupMapItem *parent, QVariant base,
                             bool changeable, bool saveable)
    : SetupComponent(name)
    , baseElement(base)
    , parentMap(parent)
{
    this->changeable = changeable;
    this->saveable = saveable;
    if (parentMap)
        qDebug() << "Create Child Map " << name << " for parent map " << parentMap->getName();
    else
        qCritical("SetupChildMap: Invalid parent pointer!");
    setToDefault();
    new SetupMapItemAdaptor(this);
    setUpComponent("SetupChildMap", QStringLiteral("ChildMap"));
    // Without a parent the child stays an empty map that follows nothing.
    if (parentMap)
        connect(parentMap, SIGNAL(setupChanged()), this, SLOT(updateMap()));
}

SetupChildMap::~SetupChildMap()
{
    if (parentMap)
        disconnect(parentMap, SIGNAL(setupChanged()), this, SLOT(updateMap()));
}

void SetupChildMap::announce()
{
    emit setupChanged();
    notifyObservers();
}

bool SetupChildMap::setValue(QString key, QVariant value)
{
    if (!changeable)
        return false;
    auto it = map.find(key);
    if (it == map.end() || it.value() == value)
        return false;
    // Text values are written unescaped between commas on one line of the setup file.
    if (value.userType() == QMetaType::QString
        && value.toString().contains(QRegExp(QStringLiteral("[,\r\n]"))))
        return false;
    it.value() = value;
    announce();
    return true;
}

int SetupChildMap::size() { return map.size(); }
QStringList SetupChildMap::getAllKeys() { return map.keys(); }
bool SetupChildMap::isKeyAvailable(QString key) { return map.contains(key); }
QVariant SetupChildMap::getValue(QString key) { return map.value(key); }
int SetupChildMap::removeItem(QString) { return 0; }
QVariant SetupChildMap::getBaseElement() { return baseElement; }

QString SetupChildMap::getString()
{
    QStringList parts;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        parts << it.key() << it.value().toString();
    return parts.join(QLatin1Char(','));
}

void SetupChildMap::setToDefault()
{
    if (inhibitDefault)
        return;
    map.clear();
    if (parentMap) {
        const QStringList keys = parentMap->getAllKeys();
        for (const QString &key : keys)
            map.insert(key, baseElement);
    }
    announce();
}

void SetupChildMap::synchronizeMapItems()
{
    if (!changeable || !parentMap)
        return;
    const QStringList parentKeys = parentMap->getAllKeys();
    for (const QString &key : parentKeys)
        if (!map.contains(key))
            map.insert(key, baseElement);
    const QStringList own = getAllKeys();
    for (const QString &key : own)
        if (!parentKeys.contains(key))
            map.remove(key);
}

void SetupChildMap::updateMap()
{
    if (!parentMap)
        return;
    bool changed = false;
    const QStringList own = map.keys();
    for (const QString &key : own) {
        if (!parentMap->isKeyAvailable(key)) {
            map.remove(key);
            changed = true;
        }
    }
    const QStringList parentKeys = parentMap->getAllKeys();
    for (const QString &key : parentKeys) {
        if (!map.contains(key)) {
            qDebug() << "Add entry: " << key;
            map.insert(key, baseElement);
            changed = true;
        }
    }
    if (parentMap->getMapSize() != map.size()) {
        qDebug("SetupChildMap::updateMap() failed. Create default map.");
        setToDefault();
        announce();
    } else if (changed) {
        announce();
    }
}

void SetupChildMap::store(QTextStream &stream)
{
    if (!saveable)
        return;
    const uint typeCode = map.isEmpty() ? 0 : uint(map.first().type());
    QString line = QString::number(typeCode) + QLatin1Char(',') + QString::number(map.size())
                   + QLatin1Char(',');
    if (typeCode != 0)
        line += getString();
    stream << getName() << Qt::endl;
    stream << line << Qt::endl;
}

void SetupChildMap::restore(QString &valueStr)
{
    if (!changeable)
        return;
    const QStringList parts = valueStr.split(QLatin1Char(','));
    int typeCode = 0;
    int n = 0;
    if (!readLineHead(parts, "SetupChildMap", "SetupChildMap::restore(): Unable to convert array size!",
                      typeCode, n))
        return;
    bool conversionError = false;
    // A count that promises more pairs than the line holds stops at the last pair there is.
    for (int i = 0; i < n && 3 + 2 * i < parts.size(); ++i) {
        const QString key = parts.at(2 + 2 * i);
        bool converted = true;
        const QVariant entry = entryFromText(typeCode, parts.at(3 + 2 * i), BOOL_TRUE_OR_OTHER, converted);
        if (entry.isValid())
            map.insert(key, entry);
        else
            qDebug("SetupChildMap::restore() unknown data type!");
        if (!converted)
            conversionError = true;
    }
    if (conversionError)
        qDebug("SetupChildMap::restore(): Data conversion Error!");
}

void SetupChildMap::slotUpdate(SetupComponent *setupComponent)
{
    logSlotUpdate(setupComponent);
}
