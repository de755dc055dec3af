#include "setupthresholdmanager.h"

#include "setupcomponentmanager.h"
#include "setupdevdata.h"

#include <QDebug>
#include <QTextStream>
#include <algorithm>
#include <cmath>

const QString SetupThresholdManager::THRESHOLD_SET_KEY_DELIMITER = QStringLiteral(".");
const QString SetupThresholdManager::SERIALIZATION_DELIMITER = QStringLiteral("%2c%");

namespace {
const double unknownValue = 9.91e37;

// Default limits of the locked locations, columns in the order of the element names.
struct DefaultRow
{
    const char *location;
    const char *className;
    double values[8];
    int attributes;
};

const DefaultRow defaultRows[] = {
    {"OLT", "B", {9, 5, -13, -28, 25, 10, 25, 12}, 0},
    {"OLT", "B+", {5, 1.5, -8, -28, 28, 13, 25, 12}, 0},
    {"OLT", "C", {7, 3, -14, -29, 30, 15, 25, 12}, 0},
    {"OLT", "C+", {7, 3, -12, -32, 32, 17, 25, 12}, 0},
    {"OLT", "User", {7, 3, -12, -32, 32, 17, 25, 12}, 5},
    {"ONU", "B", {-1, -21, 3, -2, 25, 10, 5, -8}, 0},
    {"ONU", "B+", {-8, -27, 5, 0.5, 28, 13, 5, -8}, 0},
    {"ONU", "C", {-8, -28, 7, 2, 30, 15, 5, -8}, 0},
    {"ONU", "C+", {-8, -30, 5, 0.5, 32, 17, 5, -8}, 0},
    {"ONU", "User", {-8, -30, 5, 0.5, 32, 17, 5, -8}, 5},
};
}

SetupThresholdManager::SetupThresholdManager(const QString &name, bool changeable, bool saveable)
    : SetupComponent(name)
{
    this->changeable = changeable;
    this->saveable = saveable;
    lockedLocationDescriptions << QStringLiteral("ITU-T G.984 standard thresholds at OLT.")
                               << QStringLiteral("ITU-T G.984 standard thresholds at ONU.");
    lockedLocationNames << QStringLiteral("OLT") << QStringLiteral("ONU");
    classNames << QStringLiteral("B") << QStringLiteral("B+") << QStringLiteral("C")
               << QStringLiteral("C+") << QStringLiteral("User");
    thresholdElementNames << QStringLiteral("POW_THRS_UPP_WLEN2") << QStringLiteral("POW_THRS_LOW_WLEN2")
                          << QStringLiteral("POW_THRS_UPP_WLEN1") << QStringLiteral("POW_THRS_LOW_WLEN1")
                          << QStringLiteral("IL_THRS_UPP_WLEN2") << QStringLiteral("IL_THRS_LOW_WLEN2")
                          << QStringLiteral("POW_THRS_UPP_WLEN3") << QStringLiteral("POW_THRS_LOW_WLEN3");
    createThresholdElementMap();
    new SetupThresholdManagerAdaptor(this);
    setUpComponent("SetupThresholdManager", QStringLiteral("ThrsMngr"));
    updateHardware();
}

void SetupThresholdManager::createThresholdElementMap()
{
    for (int i = 0; i < lockedLocationNames.size(); ++i)
        locationDescriptions.insert(lockedLocationNames.at(i), lockedLocationDescriptions.at(i));
    for (const DefaultRow &row : defaultRows) {
        for (int e = 0; e < thresholdElementNames.size(); ++e) {
            thrsElement_t element;
            element.value = row.values[e];
            element.attributes = row.attributes;
            thresholdElements.insert(QString::fromLatin1(row.location) + QLatin1Char('.')
                                         + QString::fromLatin1(row.className) + QLatin1Char('.')
                                         + thresholdElementNames.at(e),
                                     element);
        }
    }
}

bool SetupThresholdManager::hasLocationInvalidCharacters(QString locationName)
{
    // A name is a field of the one setup-file line as well: a line break would split it.
    const QString upper = locationName.toUpper();
    return upper.contains(THRESHOLD_SET_KEY_DELIMITER)
           || upper.contains(SERIALIZATION_DELIMITER, Qt::CaseInsensitive)
           || upper.contains(QLatin1Char('\n')) || upper.contains(QLatin1Char('\r'));
}

QStringList SetupThresholdManager::getLocationNames()
{
    QStringList names;
    for (const QString &locked : qAsConst(lockedLocationNames))
        names << locked;
    QStringList others;
    for (auto it = thresholdElements.constBegin(); it != thresholdElements.constEnd(); ++it) {
        const QString location = it.key().section(QLatin1Char('.'), 0, 0);
        if (!names.contains(location) && !others.contains(location))
            others << location;
    }
    std::sort(others.begin(), others.end());
    return names + others;
}

bool SetupThresholdManager::createLocation(QString locationName, QString srcLocationName)
{
    if (!changeable)
        return false;
    locationName = locationName.toUpper();
    srcLocationName = srcLocationName.toUpper();
    if (hasLocationInvalidCharacters(locationName)
        || locationName.length() > MAX_LOCATION_NAME_CHARACTER_COUNT)
        return false;
    const QStringList locations = getLocationNames();
    const bool copy = locations.contains(srcLocationName);
    if (locations.contains(locationName))
        return false;
    for (const QString &className : qAsConst(classNames)) {
        for (const QString &element : qAsConst(thresholdElementNames)) {
            const QString suffix = QLatin1Char('.') + className + QLatin1Char('.') + element;
            thrsElement_t e;
            e.value = copy ? getValue(srcLocationName + suffix) : 0;
            e.attributes = 7;
            thresholdElements.insert(locationName + suffix, e);
        }
    }
    if (copy)
        locationDescriptions.insert(locationName, locationDescriptions.value(srcLocationName));
    updateHardware();
    emit locationsChanged();
    emit setupChanged();
    notifyObservers();
    return true;
}

bool SetupThresholdManager::removableKeys(const QString &location, QStringList &keys)
{
    const QString prefix = location + QLatin1Char('.');
    keys.clear();
    for (auto it = thresholdElements.constBegin(); it != thresholdElements.constEnd(); ++it) {
        if (!it.key().startsWith(prefix))
            continue;
        keys << it.key();
        if (!(it.value().attributes & 2))
            return false;
    }
    return true;
}

bool SetupThresholdManager::deleteLocation(QString locationName)
{
    locationName = locationName.toUpper();
    if (!changeable)
        return false;
    if (lockedLocationNames.contains(locationName)) {
        qDebug() << "Locked locations cannot be deleted: " << locationName;
        return false;
    }
    QStringList keys;
    int count = 0;
    if (removableKeys(locationName, keys)) {
        for (const QString &key : qAsConst(keys))
            count += thresholdElements.remove(key);
        locationDescriptions.remove(locationName);
    }
    qDebug() << "Number of deleted threshold items: " << count << " for location: " << locationName;
    if (count == 0)
        return false;
    updateHardware();
    emit setupChanged();
    emit locationsChanged();
    notifyObservers();
    return true;
}

bool SetupThresholdManager::renameLocation(QString locationName, QString newLocationName)
{
    locationName = locationName.toUpper();
    newLocationName = newLocationName.toUpper();
    if (!changeable)
        return false;
    if (hasLocationInvalidCharacters(locationName) || hasLocationInvalidCharacters(newLocationName))
        return false;
    const QStringList locations = getLocationNames();
    if (!locations.contains(locationName) || locations.contains(newLocationName))
        return false;
    if (lockedLocationNames.contains(locationName))
        return false;

    // Everything is checked before anything is copied, so a refused rename leaves no copy
    // under the new name behind.
    for (const QString &className : qAsConst(classNames)) {
        for (const QString &element : qAsConst(thresholdElementNames)) {
            const QString oldKey = locationName + QLatin1Char('.') + className + QLatin1Char('.') + element;
            if (!thresholdElements.contains(oldKey)) {
                qDebug() << "SetupThresholdManager::renameLocation(QString locationName, QString "
                            "newLocationName): Unknown element: "
                         << oldKey;
                return false;
            }
        }
    }
    QStringList oldKeys;
    if (!removableKeys(locationName, oldKeys)) {
        qDebug() << "SetupThresholdManager::renameLocation(QString locationName, QString "
                    "newLocationName): Could not delete location: "
                 << locationName;
        return false;
    }

    for (const QString &className : qAsConst(classNames)) {
        for (const QString &element : qAsConst(thresholdElementNames)) {
            const QString suffix = QLatin1Char('.') + className + QLatin1Char('.') + element;
            const thrsElement_t old = thresholdElements.value(locationName + suffix);
            thresholdElements.insert(newLocationName + suffix, old);
            qDebug() << locationName + suffix << ": " << old.attributes << " ; "
                     << newLocationName + suffix << ": " << old.attributes;
        }
    }
    locationDescriptions.insert(newLocationName, locationDescriptions.value(locationName));
    int count = 0;
    for (const QString &key : qAsConst(oldKeys))
        count += thresholdElements.remove(key);
    locationDescriptions.remove(locationName);
    qDebug() << "Number of deleted threshold items: " << count << " for location: " << locationName;
    updateHardware();
    emit setupChanged();
    emit locationNameChanged(locationName, newLocationName);
    emit locationsChanged();
    notifyObservers();
    return true;
}

bool SetupThresholdManager::isLocationEditable(QString locationName)
{
    locationName = locationName.toUpper();
    if (!getLocationNames().contains(locationName)) {
        qDebug() << "SetupThresholdManager::isLocationEditable(QString locationName): "
                 << "locationName " << locationName << " does not exist.";
        return false;
    }
    const QString key = locationName + QLatin1Char('.') + classNames.first() + QLatin1Char('.')
                        + thresholdElementNames.first();
    auto it = thresholdElements.constFind(key);
    return it != thresholdElements.constEnd() && (it.value().attributes & 1);
}

bool SetupThresholdManager::setLocationDescription(QString locationName, QString description)
{
    locationName = locationName.toUpper();
    if (!changeable || description.length() > MAX_LOCATION_DESCRIPTION_CHARACTER_COUNT)
        return false;
    // The description is one field of the setup-file line: the field delimiter or a line break
    // in it would corrupt the next restore. The delimiter that follows the field must also be
    // found where it starts, so a description may not end in a leading part of the delimiter
    // that, together with it, reads as a delimiter one place early ("...%2c" + "%2c%").
    if ((description + SERIALIZATION_DELIMITER).indexOf(SERIALIZATION_DELIMITER) != description.length()
        || description.contains(QLatin1Char('\n')) || description.contains(QLatin1Char('\r')))
        return false;
    if (!getLocationNames().contains(locationName) || !isLocationEditable(locationName))
        return false;
    locationDescriptions.insert(locationName, description);
    emit setupChanged();
    return true;
}

QString SetupThresholdManager::getLocationDescription(QString locationName)
{
    return locationDescriptions.value(locationName.toUpper());
}

bool SetupThresholdManager::setValue(QString key, double thrsValue)
{
    if (!changeable)
        return false;
    auto it = thresholdElements.find(key);
    if (it == thresholdElements.end())
        return false;
    const QString element = key.section(QLatin1Char('.'), -1);
    QString partner;
    bool lower = false;
    if (element.contains(QLatin1String("LOW"))) {
        partner = QString(element).replace(QLatin1String("LOW"), QLatin1String("UPP"));
        lower = true;
    } else if (element.contains(QLatin1String("UPP"))) {
        partner = QString(element).replace(QLatin1String("UPP"), QLatin1String("LOW"));
    }
    const QStringList parts = key.split(QLatin1Char('.'));
    const QString partnerKey = parts.value(0) + QLatin1Char('.') + parts.value(1) + QLatin1Char('.') + partner;
    auto p = thresholdElements.constFind(partnerKey);
    if (p == thresholdElements.constEnd())
        return false;
    if (!(it.value().attributes & 1))
        return false;
    if (std::isnan(thrsValue))
        return false;
    if (lower ? !(thrsValue <= p.value().value) : !(thrsValue >= p.value().value))
        return false;
    if (thrsValue == it.value().value)
        return true;
    it.value().value = thrsValue;
    updateHardware();
    emit setupChanged();
    emit setupChanged(key, thrsValue);
    notifyObservers();
    return true;
}

int SetupThresholdManager::getAttributes(QString key)
{
    return thresholdElements.value(key).attributes;
}

double SetupThresholdManager::getValue(QString key)
{
    auto it = thresholdElements.constFind(key);
    return it == thresholdElements.constEnd() ? unknownValue : it.value().value;
}

double SetupThresholdManager::getMinValue(QString key)
{
    return getThresElementMinMaxValue(key, false);
}

double SetupThresholdManager::getMaxValue(QString key)
{
    return getThresElementMinMaxValue(key, true);
}

double SetupThresholdManager::getThresElementMinMaxValue(QString key, bool returnMax)
{
    if (!thresholdElements.contains(key)) {
        qDebug() << "double SetupThresholdManager::getThresElementMinMaxValue(QString key, bool "
                    "returnMax):"
                 << "Invalid key:" << key;
        return 0;
    }
    const QStringList parts = key.split(QLatin1Char('.'));
    if (parts.size() < 3)
        return 0;
    const QString element = parts.at(2);
    QString setting;
    if (element == QLatin1String("POW_THRS_UPP_WLEN1") || element == QLatin1String("POW_THRS_LOW_WLEN1"))
        setting = returnMax ? "/DEV_DATA_POW_VAL_MAX_WLEN1" : "/DEV_DATA_POW_VAL_MIN_WLEN1";
    else if (element == QLatin1String("POW_THRS_UPP_WLEN2") || element == QLatin1String("POW_THRS_LOW_WLEN2"))
        setting = returnMax ? "/DEV_DATA_POW_VAL_MAX_WLEN2" : "/DEV_DATA_POW_VAL_MIN_WLEN2";
    else if (element == QLatin1String("POW_THRS_UPP_WLEN3") || element == QLatin1String("POW_THRS_LOW_WLEN3"))
        setting = returnMax ? "/DEV_DATA_POW_VAL_MAX_WLEN3" : "/DEV_DATA_POW_VAL_MIN_WLEN3";
    else if (element == QLatin1String("IL_THRS_UPP_WLEN2") || element == QLatin1String("IL_THRS_LOW_WLEN2"))
        setting = returnMax ? "/DEV_DATA_POW_LOSS_VAL_MAX_WLEN2" : "/DEV_DATA_POW_LOSS_VAL_MIN_WLEN2";
    else {
        qDebug() << "double SetupThresholdManager::getThresElementMinMaxValue(QString key, bool "
                    "returnMax): Invalid thrsElementName:"
                 << element;
        return 0;
    }
    // No device-data setting of that name: no limit known, 0.
    auto *devData = qobject_cast<SetupDevData *>(
        SetupComponentManager::getInstance()->getSetupItemPtr(setting));
    return devData ? devData->getValue().toDouble() : 0;
}

QStringList SetupThresholdManager::getClassNames()
{
    return classNames.toList();
}

QStringList SetupThresholdManager::getThresholdElementNames()
{
    return thresholdElementNames.toList();
}

int SetupThresholdManager::getMaxLocationDescriptionCharacterCount()
{
    return MAX_LOCATION_DESCRIPTION_CHARACTER_COUNT;
}

int SetupThresholdManager::getMaxLocationNameCharacterCount()
{
    return MAX_LOCATION_NAME_CHARACTER_COUNT;
}

QString SetupThresholdManager::elementsText(const QString &prefix)
{
    QString text;
    for (auto it = thresholdElements.constBegin(); it != thresholdElements.constEnd(); ++it) {
        if (!it.key().startsWith(prefix))
            continue;
        text += QLatin1Char('"') + it.key() + QLatin1String("\",")
                + QString::number(it.value().value, 'g', 6) + QLatin1Char(',');
    }
    text.chop(1);
    return text;
}

QString SetupThresholdManager::getThresholdElementsForLocation(QString locationName)
{
    return elementsText(locationName.toUpper() + QLatin1Char('.'));
}

QString SetupThresholdManager::getAllThresholdElements()
{
    return elementsText(QString());
}

QString SetupThresholdManager::getString(QString key)
{
    return QString::number(getValue(key), 'g', 6);
}

int SetupThresholdManager::size()
{
    return thresholdElements.size();
}

void SetupThresholdManager::setToDefault()
{
    locationDescriptions.clear();
    thresholdElements.clear();
    createThresholdElementMap();
    updateHardware();
    emit locationsChanged();
    emit setupChanged();
    notifyObservers();
}

QString SetupThresholdManager::wlenName(const char *pattern, const char *operation, int wlen)
{
    if (wlen >= 1 && wlen <= 3)
        return QString::fromLatin1(pattern).arg(wlen);
    qDebug() << operation << "Parameter wlen =" << wlen << "not allowed.";
    return QString();
}

QString SetupThresholdManager::getPowThrsUppElemName(int wlen)
{
    return wlenName("POW_THRS_UPP_WLEN%1", "SetupThresholdManager::getPowThrsUppElemName(int wlen)", wlen);
}

QString SetupThresholdManager::getPowThrsLowElemName(int wlen)
{
    return wlenName("POW_THRS_LOW_WLEN%1", "SetupThresholdManager::getPowThrsLowElemName(int wlen)", wlen);
}

QString SetupThresholdManager::getIlThrsUppElemName(int wlen)
{
    return wlenName("IL_THRS_UPP_WLEN%1", "SetupThresholdManager::getIlThrsUppElemName(int wlen)", wlen);
}

QString SetupThresholdManager::getIlThrsLowElemName(int wlen)
{
    return wlenName("IL_THRS_LOW_WLEN%1", "SetupThresholdManager::getIlThrsLowElemName(int wlen)", wlen);
}

void SetupThresholdManager::store(QTextStream &stream)
{
    if (!saveable)
        return;
    const QString &d = SERIALIZATION_DELIMITER;
    QString entries;
    int n = 0;
    for (auto it = thresholdElements.constBegin(); it != thresholdElements.constEnd(); ++it) {
        if (!(it.value().attributes & 4))
            continue;
        ++n;
        entries += d + it.key() + d + QString::number(it.value().value, 'g', 6) + d
                   + QString::number(it.value().attributes);
    }
    QString line = QStringLiteral("FV01.00") + d + QStringLiteral("0") + d + QString::number(n)
                   + entries;
    line += d + QStringLiteral("1") + d + QString::number(locationDescriptions.size());
    for (auto it = locationDescriptions.constBegin(); it != locationDescriptions.constEnd(); ++it)
        line += d + it.key() + d + it.value();
    stream << getName() << Qt::endl;
    stream << line << Qt::endl;
}

void SetupThresholdManager::restore(QString &valueStr)
{
    if (!changeable)
        return;
    const QStringList fields = valueStr.split(SERIALIZATION_DELIMITER);
    if (fields.first() != QLatin1String("FV01.00")) {
        qWarning() << "SetupThresholdManager::restore() unsupported format version: "
                   << fields.first();
        return;
    }
    int p = 1;
    while (p < fields.size()) {
        const int sectionType = fields.at(p).toInt();
        const int count = fields.value(p + 1).toInt();
        if (sectionType != 0 && sectionType != 1) {
            qDebug() << "SetupThresholdManager::restore(QString &valueStr) : Element type '"
                     << sectionType << "' not supported";
            return;
        }
        p += 2;
        for (int i = 0; i < count; ++i) {
            // An entry that would run past the end of the line ends the restore here.
            if (sectionType == 0) {
                if (p + 2 >= fields.size())
                    break;
                thrsElement_t element;
                element.value = fields.at(p + 1).toDouble();
                element.attributes = fields.at(p + 2).toInt();
                thresholdElements.insert(fields.at(p), element);
                p += 3;
            } else {
                if (p + 1 >= fields.size())
                    break;
                locationDescriptions.insert(fields.at(p), fields.at(p + 1));
                qDebug() << "Restored location" << fields.at(p) << " : " << fields.at(p + 1);
                p += 2;
            }
        }
        if (p >= fields.size())
            break;
    }
    updateHardware();
}

// ---- SetupThresholdManagerAdaptor ----

SetupThresholdManagerAdaptor::SetupThresholdManagerAdaptor(QObject *parent)
    : QDBusAbstractAdaptor(parent)
{
    setAutoRelaySignals(true);
}

bool SetupThresholdManagerAdaptor::createLocation(const QString &location, const QString &srcLocation)
{
    FORWARD_RESULT(bool, "createLocation", Q_ARG(QString, location), Q_ARG(QString, srcLocation));
}

bool SetupThresholdManagerAdaptor::deleteLocation(const QString &location) { FORWARD_RESULT(bool, "deleteLocation", Q_ARG(QString, location)); }
QString SetupThresholdManagerAdaptor::getAllThresholdElements() { FORWARD_RESULT(QString, "getAllThresholdElements"); }
int SetupThresholdManagerAdaptor::getAttributes(const QString &key) { FORWARD_RESULT(int, "getAttributes", Q_ARG(QString, key)); }
int SetupThresholdManagerAdaptor::getMaxLocationDescriptionCharacterCount() { FORWARD_RESULT(int, "getMaxLocationDescriptionCharacterCount"); }
int SetupThresholdManagerAdaptor::getMaxLocationNameCharacterCount() { FORWARD_RESULT(int, "getMaxLocationNameCharacterCount"); }
QString SetupThresholdManagerAdaptor::getLocationDescription(const QString &location) { FORWARD_RESULT(QString, "getLocationDescription", Q_ARG(QString, location)); }
QStringList SetupThresholdManagerAdaptor::getLocationNames() { FORWARD_RESULT(QStringList, "getLocationNames"); }
double SetupThresholdManagerAdaptor::getMaxValue(const QString &key) { FORWARD_RESULT(double, "getMaxValue", Q_ARG(QString, key)); }
double SetupThresholdManagerAdaptor::getMinValue(const QString &key) { FORWARD_RESULT(double, "getMinValue", Q_ARG(QString, key)); }
QString SetupThresholdManagerAdaptor::getString(const QString &key) { FORWARD_RESULT(QString, "getString", Q_ARG(QString, key)); }
QString SetupThresholdManagerAdaptor::getThresholdElementsForLocation(const QString &location) { FORWARD_RESULT(QString, "getThresholdElementsForLocation", Q_ARG(QString, location)); }
double SetupThresholdManagerAdaptor::getValue(const QString &key) { FORWARD_RESULT(double, "getValue", Q_ARG(QString, key)); }
bool SetupThresholdManagerAdaptor::isChangeable() { FORWARD_RESULT(bool, "isChangeable"); }
bool SetupThresholdManagerAdaptor::isLocationEditable(const QString &location) { FORWARD_RESULT(bool, "isLocationEditable", Q_ARG(QString, location)); }

bool SetupThresholdManagerAdaptor::renameLocation(const QString &locationName, const QString &newLocationName)
{
    FORWARD_RESULT(bool, "renameLocation", Q_ARG(QString, locationName), Q_ARG(QString, newLocationName));
}

bool SetupThresholdManagerAdaptor::setLocationDescription(const QString &location, const QString &description)
{
    FORWARD_RESULT(bool, "setLocationDescription", Q_ARG(QString, location), Q_ARG(QString, description));
}

void SetupThresholdManagerAdaptor::setToDefault() { FORWARD_VOID("setToDefault"); }
bool SetupThresholdManagerAdaptor::setValue(const QString &key, double value) { FORWARD_RESULT(bool, "setValue", Q_ARG(QString, key), Q_ARG(double, value)); }
int SetupThresholdManagerAdaptor::size() { FORWARD_RESULT(int, "size"); }
