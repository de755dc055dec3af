#include "mpocablelist.h"

#include "instrroot.h"
#include "jsonformatter.h"
#include "settingstypes.h"

#include <QDebug>
#include <QFile>
#include <QTextStream>

namespace {
const char *const CableFactoryFile = "/norv/data/factorysettings/REVO1MFR/FiberCableList.txt";
// Separates the stored cables on the setup file's value line.
const char *const StoredCableSeparator = "%2C%";

const char *const KeyFiberType = "cableFiberType";
const char *const KeyCableType = "cableTyp";
const char *const KeyRefractiveIndex = "refractiveIndex";
const char *const KeyGrade = "performanceGrade";
const char *const KeyUserDefined = "userDefined";

QString key(const char *text) { return QString::fromLatin1(text); }
} // namespace

bool readMpoFactoryFile(const QString &path, int fieldCount, const std::function<void(const QStringList &)> &take)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qWarning() << "Unable to open file: " << path;
        return false;
    }
    QTextStream in(&file);
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (fields.size() != fieldCount) {
            qWarning() << "Size mismatch, don't know how to handle: " << line;
            continue;
        }
        take(fields);
    }
    return true;
}

SetupCableList::SetupCableList(const QString &name, bool saveable)
    : SetupMapMapItem(name, true, saveable)
{
    readFactoryCableList();
}

SetupCableList::~SetupCableList() = default;

QString SetupCableList::factoryFilePath()
{
    return InstrumentRoot::path(QString::fromLatin1(CableFactoryFile));
}

bool SetupCableList::isStorableName(const QString &text)
{
    return !text.isEmpty() && SettingsTypes::isPlainKey(text) && !text.contains(QLatin1String(StoredCableSeparator));
}

bool SetupCableList::isUserDefined(const QString &propertiesText)
{
    return JsonFormatter::getSettingsMap(propertiesText).value(key(KeyUserDefined)).toBool();
}

void SetupCableList::readFactoryCableList()
{
    readMpoFactoryFile(factoryFilePath(), 7, [this](const QStringList &f) {
        QVariantMap cable;
        cable.insert(key(KeyFiberType), f.at(2));
        cable.insert(key(KeyCableType), f.at(3));
        cable.insert(key(KeyRefractiveIndex), f.at(4).toDouble());
        cable.insert(key(KeyGrade), f.at(5));
        cable.insert(key(KeyUserDefined), f.at(6).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
        enter(f.at(0), f.at(1), JsonFormatter::getJson(cable));
    });
}

void SetupCableList::enter(const QString &manufacturer, const QString &cableName, const QString &propertiesText)
{
    value[manufacturer].insert(cableName, propertiesText);
}

bool SetupCableList::containsCable(const QString &manufacturer, const QString &cableName) const
{
    auto it = value.constFind(manufacturer);
    return it != value.constEnd() && it->contains(cableName);
}

QString SetupCableList::getCableProperties(const QString &manufacturer, const QString &cableName) const
{
    return value.value(manufacturer).value(cableName).toString();
}

QVariantMap SetupCableList::properties(const QString &manufacturer, const QString &cableName) const
{
    return JsonFormatter::getSettingsMap(getCableProperties(manufacturer, cableName));
}

bool SetupCableList::isFactoryCable(const QString &manufacturer, const QString &cableName) const
{
    return !isUserDefined(getCableProperties(manufacturer, cableName));
}

bool SetupCableList::addUserCable(const QStringList &parameters)
{
    if (parameters.size() == 3) {
        const QString &manufacturer = parameters.at(0);
        const QString &cableName = parameters.at(1);
        const QString &fiberType = parameters.at(2);
        if (fiberType != QLatin1String("MMF") && fiberType != QLatin1String("SMF"))
            return false;
        if (!isStorableName(manufacturer) || !isStorableName(cableName) || containsCable(manufacturer, cableName))
            return false;
        QVariantMap cable;
        cable.insert(key(KeyFiberType), fiberType);
        cable.insert(key(KeyRefractiveIndex), 1.493);
        cable.insert(key(KeyGrade), fiberType == QLatin1String("SMF") ? QStringLiteral("OS1") : QStringLiteral("OM1"));
        cable.insert(key(KeyCableType), QStringLiteral("MTP/MPO-12"));
        cable.insert(key(KeyUserDefined), true);
        enter(manufacturer, cableName, JsonFormatter::getJson(cable));
        return true;
    }
    if (parameters.size() == 4) {
        if (!containsCable(parameters.at(0), parameters.at(1)))
            return false;
        if (!isStorableName(parameters.at(2)) || !isStorableName(parameters.at(3)))
            return false;
        QVariantMap cable = properties(parameters.at(0), parameters.at(1));
        cable.insert(key(KeyUserDefined), true);
        enter(parameters.at(2), parameters.at(3), JsonFormatter::getJson(cable));
        return true;
    }
    return false;
}

QStringList SetupCableList::findCableOfFiberType(const QString &manufacturer, const QString &fiberType) const
{
    QStringList found{manufacturer};
    const SettingsMap cables = value.value(manufacturer);
    for (auto it = cables.constBegin(); it != cables.constEnd(); ++it) {
        const QVariant type = JsonFormatter::getSettingsMap(it.value().toString()).value(key(KeyFiberType));
        if (type.isValid() && type.toString() == fiberType) {
            found << it.key();
            break;
        }
    }
    return found;
}

double SetupCableList::getRefractiveIndex(const QString &manufacturer, const QString &cableName) const
{
    double index = 1.45;
    const QVariant stored = properties(manufacturer, cableName).value(key(KeyRefractiveIndex));
    bool ok = false;
    if (stored.isValid()) {
        index = stored.toDouble(&ok);
        if (!ok)
            index = 0;
    }
    if (!ok)
        qDebug() << "(DEV)" << "double SetupCableList::getRefractiveIndex(QString, QString)" << ":"
                 << "Manufacturer: " << manufacturer << " / Cable Name: " << cableName << " unable to get "
                 << KeyRefractiveIndex;
    return index;
}

QString SetupCableList::propertyText(const char *signature, const QString &manufacturer, const QString &cableName,
                                     const char *name) const
{
    const QString text = properties(manufacturer, cableName).value(key(name)).toString();
    if (text.isEmpty())
        qDebug() << "(DEV)" << signature << ":" << "Manufacturer: " << manufacturer << " / Cable Name: " << cableName
                 << " unable to get " << name;
    return text;
}

QString SetupCableList::getPerformanceGrade(const QString &manufacturer, const QString &cableName) const
{
    return propertyText("QString SetupCableList::getPerformanceGrade(QString, QString)", manufacturer, cableName,
                        KeyGrade);
}

QString SetupCableList::getFiberType(const QString &manufacturer, const QString &cableName) const
{
    return propertyText("QString SetupCableList::getFiberType(QString, QString)", manufacturer, cableName,
                        KeyFiberType);
}

// ---- slots ----

bool SetupCableList::setValue(SettingsMapMap) { return false; }
bool SetupCableList::setValue(QString, SettingsMap) { return false; }
bool SetupCableList::setValue(QString, SettingsStringMap) { return false; }
bool SetupCableList::setDefaultMap(SettingsMapMap) { return false; }
bool SetupCableList::setDefaultMap(QString, SettingsMap) { return false; }
bool SetupCableList::mergeFromDefaultMap() { return false; }
bool SetupCableList::mergeFromDefaultMap(QString) { return false; }

bool SetupCableList::setValue(QString primaryKey, QString secondKey, QVariant newValue)
{
    qDebug() << "---> Add new cable: " << primaryKey << " / " << secondKey;
    const QString text = newValue.toString();
    // A name or text that the setup file's value line could not give back would lose this
    // cable and the ones stored after it.
    if (!isStorableName(primaryKey) || !isStorableName(secondKey) || text.contains(QLatin1String(StoredCableSeparator))) {
        qWarning() << "SetupCableList: refused cable" << primaryKey << secondKey;
        return false;
    }
    enter(primaryKey, secondKey, text);
    emit setupChanged();
    return true;
}

bool SetupCableList::setValue(QString primaryKey, QString secondKey, QString newValue)
{
    if (!containsCable(primaryKey, secondKey))
        return false;
    QVariantMap cable = properties(primaryKey, secondKey);
    if (!cable.value(key(KeyUserDefined)).toBool())
        return false;
    const QStringList parts = newValue.split(QLatin1Char(':'));
    if (parts.size() != 2 || !cable.contains(parts.at(0)))
        return false;
    const QString &name = parts.at(0);
    const QString &text = parts.at(1);
    if (text.contains(QLatin1String(StoredCableSeparator)))
        return false;
    const QVariant present = cable.value(name);
    const char *signature = "virtual bool SetupCableList::setValue(QString, QString, QString)";
    QVariant changed;
    switch (present.userType()) {
    case QMetaType::Bool:
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
            changed = true;
        } else if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
            changed = false;
        } else {
            qDebug() << "(DEV)" << signature << ":" << "Unable to convert " << text << " to bool";
            return false;
        }
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        changed = text.toLongLong();
        break;
    case QMetaType::Double:
        changed = text.toDouble();
        break;
    case QMetaType::QString:
        changed = text;
        break;
    default:
        qDebug() << "(DEV)" << signature << ":" << "Unable to convert " << text << " to JSON data type.";
        return false;
    }
    cable.insert(name, changed);
    enter(primaryKey, secondKey, JsonFormatter::getJson(cable));
    return true;
}

SettingsStringMap SetupCableList::getStringMap(QString) { return SettingsStringMap(); }

QVariant SetupCableList::getValue(QString primaryKey, QString secondKey)
{
    if (!containsCable(primaryKey, secondKey))
        return QVariant();
    return getCableProperties(primaryKey, secondKey);
}

QString SetupCableList::getStringValue(QString primaryKey, QString secondKey)
{
    return getCableProperties(primaryKey, secondKey);
}

QVariant SetupCableList::getMin(QString, QString) { return QVariant(); }
QVariant SetupCableList::getMax(QString, QString) { return QVariant(); }
QStringList SetupCableList::getEnums(QString, QString) { return QStringList(); }
QString SetupCableList::getString() { return QString(); }

QString SetupCableList::getString(QString primaryKey)
{
    QStringList cables;
    const SettingsMap inner = value.value(primaryKey);
    for (auto it = inner.constBegin(); it != inner.constEnd(); ++it)
        cables << QLatin1String("{\"") + it.key() + QLatin1String("\",\"") + it.value().toString() + QLatin1String("\"}");
    return cables.join(QLatin1Char(','));
}

int SetupCableList::removeItem(QString primaryKey, QString secondKey)
{
    if (!containsCable(primaryKey, secondKey) || isFactoryCable(primaryKey, secondKey))
        return 0;
    value[primaryKey].remove(secondKey);
    announce(primaryKey, secondKey, QVariant(0), true);
    notifyObservers();
    return 1;
}

int SetupCableList::removeItem(QString primaryKey)
{
    auto it = value.constFind(primaryKey);
    if (it == value.constEnd())
        return 0;
    for (auto cable = it->constBegin(); cable != it->constEnd(); ++cable) {
        if (!isUserDefined(cable.value().toString()))
            return 0;
    }
    value.remove(primaryKey);
    announce(primaryKey, QString(), QVariant(0), true);
    notifyObservers();
    return 1;
}

void SetupCableList::store(QTextStream &stream)
{
    QStringList elements;
    for (auto m = value.constBegin(); m != value.constEnd(); ++m) {
        for (auto c = m->constBegin(); c != m->constEnd(); ++c) {
            const QString text = c.value().toString();
            if (!isUserDefined(text))
                continue;
            QVariantMap element;
            element.insert(QStringLiteral("manufacturer"), m.key());
            element.insert(QStringLiteral("cableName"), c.key());
            element.insert(QStringLiteral("properties"), text);
            elements << JsonFormatter::getJson(element);
        }
    }
    stream << getName() << Qt::endl;
    stream << elements.join(QLatin1String(StoredCableSeparator)) << Qt::endl;
}

void SetupCableList::restore(QString &valueStr)
{
    const QStringList pieces = valueStr.split(QLatin1String(StoredCableSeparator), Qt::SkipEmptyParts);
    for (const QString &piece : pieces) {
        const QVariantMap element = JsonFormatter::getSettingsMap(piece);
        const QString manufacturer = element.value(QStringLiteral("manufacturer")).toString();
        const QString cableName = element.value(QStringLiteral("cableName")).toString();
        if (!isStorableName(manufacturer) || !isStorableName(cableName)) {
            qWarning() << "SetupCableList: skipped a stored cable without names:" << piece.left(200);
            continue;
        }
        enter(manufacturer, cableName, element.value(QStringLiteral("properties")).toString());
    }
}

void SetupCableList::setToDefault()
{
    if (!changeable || inhibitDefault)
        return;
    value.clear();
    readFactoryCableList();
    announce(QString(), QString(), QVariant(0), false);
    notifyObservers();
}

void SetupCableList::slotUpdate(SetupComponent *setupComponent)
{
    qDebug() << "The slotUpdate method has been called for: " << getName();
    qDebug() << "slotUpdate forced by: " << (setupComponent ? setupComponent->getName() : QString());
}
