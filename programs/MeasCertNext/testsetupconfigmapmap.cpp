#include "testsetupconfigmapmap.h"

#include "setupcablelist.h"
#include "setupenum.h"

#include <QCryptographicHash>
#include <QDebug>

#include <cmath>

namespace {

const int TextType = QMetaType::QString;
const int DoubleType = QMetaType::Double;
const int IntType = QMetaType::Int;

RangeEntry range(int type, const QList<QVariant> &values, int singleModeStart)
{
    RangeEntry entry;
    entry.valueType = type;
    entry.values = values;
    entry.singleModeStart = singleModeStart;
    return entry;
}

QString typeName(int type)
{
    switch (type) {
    case TextType:
        return QStringLiteral("QString");
    case DoubleType:
        return QStringLiteral("double");
    case IntType:
        return QStringLiteral("int");
    default:
        return QString();
    }
}

QString lowerFirst(const QString &key)
{
    return key.isEmpty() ? key : key.left(1).toLower() + key.mid(1);
}

QString upperFirst(const QString &key)
{
    return key.isEmpty() ? key : key.left(1).toUpper() + key.mid(1);
}

// The part of a range for one fiber mode.
QList<QVariant> modePart(const RangeEntry &entry, bool singleMode)
{
    if (entry.singleModeStart == 0)
        return entry.values;
    return singleMode ? entry.values.mid(entry.singleModeStart) : entry.values.mid(0, entry.singleModeStart);
}

} // namespace

TestSetupVocabulary TestSetupVocabulary::tier1()
{
    TestSetupVocabulary v;
    const QVariantMap common{{"RefMethod", "1 Jumper"},  {"Standard", "TIA 568.3"}, {"ModalBw", "2000MHz*km"},
                             {"Direction", "Uni"},       {"ConnectorNumb", 0},      {"ConnectorLoss", 0.75},
                             {"SpliceNumb", 0},          {"SpliceLoss", 0.3},       {"Description", QString()}};
    v.multimodeDefaults = common;
    v.singleModeDefaults = common;
    //                       item                  multimode   single-mode
    const struct { const char *item; QVariant mm; QVariant sm; } byMode[] = {
        {"ConnectorName",      "MM LC",    "SM LC"},
        {"CableLossWlen1",     3.0,        1.0},
        {"CableLossWlen2",     1.5,        1.0},
        {"UserLossLimitWlen1", 3.0,        2.3},
        {"UserLossLimitWlen2", 2.3,        2.3},
        {"LengthLimit",        1000.0,     10000.0},
    };
    for (const auto &row : byMode) {
        v.multimodeDefaults.insert(QLatin1String(row.item), row.mm);
        v.singleModeDefaults.insert(QLatin1String(row.item), row.sm);
    }
    v.ranges = {
        {"CableLossWlen1", range(DoubleType, {0.1, 3.5, 0.1, 1.0}, 2)},
        {"CableLossWlen2", range(DoubleType, {0.1, 1.5, 0.1, 1.0}, 2)},
        {"UserLossLimitWlen1", range(DoubleType, {0.01, 18.0, 0.01, 38.0}, 2)},
        {"UserLossLimitWlen2", range(DoubleType, {0.01, 18.0, 0.01, 38.0}, 2)},
        {"ConnectorName", range(TextType, {"MM SC", "MM LC", "MM ST", "SM SC", "SM LC", "SM ST", "SM FC"}, 3)},
        {"ConnectorLoss", range(DoubleType, {0.1, 0.75, 0.1, 0.75}, 2)},
        {"RefractionIndex", range(DoubleType, {1.4, 1.5, 1.4, 1.5}, 2)},
        {"ConnectorNumb", range(IntType, {0, 15}, 0)},
        {"SpliceLoss", range(DoubleType, {0.1, 0.3, 0.1, 0.3}, 2)},
        {"SpliceNumb", range(IntType, {0, 15}, 0)},
        {"LengthLimit", range(DoubleType, {0.0, 1000.0, 0.0, 100000.0}, 2)},
        {"LengthLimitMeter", range(DoubleType, {0.0, 1000.0, 0.0, 10000.0}, 2)},
        {"LengthLimitFeet", range(DoubleType, {0.0, 3280.8, 0.0, 32808.0}, 2)},
        {"Direction", range(TextType, {"Uni", "Bi"}, 0)},
        {"RefMethod", range(TextType, {"1 Jumper", "2 Jumper", "3 Jumper"}, 0)},
        {"Standard", range(TextType,
                           {"TIA 568.3", "TIA-568-C.3", "TIA-568.3-D", "ISO 11801", "ISO 14763-3", "Link Validation"}, 0)},
        {"ModalBw", range(TextType, {"1500MHz*km", "2000MHz*km", "3500MHz*km", "4700MHz*km"}, 0)},
    };
    return v;
}

TestSetupConfigMapMap::TestSetupConfigMapMap(const QString &name, bool singleModeDefault, SetupCableList *cableList,
                                             SetupEnum *lengthUnit, bool multimodeOutput, bool singleModeOutput,
                                             bool changeable, bool saveable, const TestSetupVocabulary &vocabulary)
    : SetupMapMapItem(name, changeable, saveable)
    , m_singleModeDefault(singleModeDefault)
    , m_cableList(cableList)
    , m_lengthUnit(lengthUnit)
{
    m_defaultConfig = singleModeDefault ? vocabulary.singleModeDefaults : vocabulary.multimodeDefaults;
    m_defaultConfig.insert(QStringLiteral("MeasType"), singleModeDefault ? "SM/Remote" : "MM/Remote");
    const QList<QVariant> cable = getFirstCableOfType(singleModeDefault ? "SMF" : "MMF");
    m_defaultConfig.insert(QStringLiteral("CableManufacturer"), cable.value(0));
    m_defaultConfig.insert(QStringLiteral("CableName"), cable.value(1));
    m_defaultConfig.insert(QStringLiteral("RefractionIndex"), cable.value(2));

    QList<QVariant> measTypes;
    if (multimodeOutput)
        measTypes << "MM/Remote" << "MM/Loopback";
    if (singleModeOutput)
        measTypes << "SM/Remote" << "SM/Loopback";
    m_ranges.insert(QStringLiteral("MeasType"), range(TextType, measTypes, 0));
    for (const auto &entry : vocabulary.ranges)
        m_ranges.insert(entry.first, entry.second);
    const QList<QVariant> mmMakers = getCableManufacturers("MMF");
    m_ranges.insert(QStringLiteral("CableManufacturer"),
                    range(TextType, mmMakers + getCableManufacturers("SMF"), mmMakers.size()));
    m_ranges.insert(QStringLiteral("CableName"), range(TextType, {}, 0));

    setValue(QStringLiteral("default"), m_defaultConfig);
    m_currentName = QStringLiteral("default");

    connect(this, &SetupMapMapItem::mapEntryRemoved, this, &TestSetupConfigMapMap::evaluateCurrentTestSetupRemoved);
    if (m_lengthUnit)
        connect(m_lengthUnit, QOverload<int, QString>::of(&SetupEnum::setupChanged), this,
                &TestSetupConfigMapMap::changeLengthUnit);
}

// ---------------------------------------------------------------------------------------------
// Whole test setups

bool TestSetupConfigMapMap::addTestSetup(QString name)
{
    if (isKeyAvailable(name))
        return false;
    return setValue(name, SettingsMap(m_defaultConfig));
}

bool TestSetupConfigMapMap::copyTestSetup(QString source, QString target)
{
    if (!isKeyAvailable(source))
        return false;
    return SetupMapMapItem::setValue(target, getStringMap(source));
}

int TestSetupConfigMapMap::removeItem(QString name)
{
    const int removed = SetupMapMapItem::removeItem(name);
    if (name == QLatin1String("default"))
        addTestSetup(name);
    return removed;
}

void TestSetupConfigMapMap::setToDefault()
{
    SetupMapMapItem::setToDefault();
    addTestSetup(QStringLiteral("default"));
    emit resetedDefaultTestSetup();
}

void TestSetupConfigMapMap::changeConfigSelection(QString name)
{
    qDebug() << "Test configuration changed to: " << name;
    m_currentName = name;
}

void TestSetupConfigMapMap::evaluateCurrentTestSetupRemoved(QString name)
{
    if (name == m_currentName)
        emit currentTestSetupRemoved(name);
}

bool TestSetupConfigMapMap::setValue(QString name, SettingsMap items)
{
    qDebug() << "TestSetupConfigMapMap::setValue(QString primaryKey, SetupMapMapItem::SettingsMap value)";
    const QVariant limit = items.value(QStringLiteral("LengthLimit"));
    if (m_lengthUnit && m_lengthUnit->getValue() == 1) {
        items.insert(QStringLiteral("LengthLimitFeet"), limit);
        items.insert(QStringLiteral("LengthLimitMeter"), limit.toDouble() / FeetPerMetre);
    } else {
        items.insert(QStringLiteral("LengthLimitFeet"), limit.toDouble() * FeetPerMetre);
        items.insert(QStringLiteral("LengthLimitMeter"), limit);
    }
    qDebug() << "New Value : " << items;
    return SetupMapMapItem::setValue(name, items);
}

bool TestSetupConfigMapMap::setValue(QString, SettingsStringMap)
{
    qDebug() << "TestSetupConfigMapMap doesn't support setValue(QString primaryKey, SetupMapMapItem::SettingsStringMap value)";
    return false;
}

bool TestSetupConfigMapMap::setConfigFromLocal(QString name, QVariantMap items)
{
    return SetupMapMapItem::setValue(name, items);
}

// ---------------------------------------------------------------------------------------------
// Allowed values

QStringList TestSetupConfigMapMap::getItemEnums(const QString &name, const QString &item)
{
    const bool singleMode = isSingleMode(value.value(name).value(QStringLiteral("MeasType")).toString());
    const RangeEntry entry = m_ranges.value(item);
    QStringList list{typeName(entry.valueType)};
    if (item == QLatin1String("CableName")) {
        const QString maker = value.value(name).value(QStringLiteral("CableManufacturer")).toString();
        for (const QVariant &cable : getCableNames(maker, singleMode ? "SMF" : "MMF"))
            list << cable.toString();
        return list;
    }
    for (const QVariant &v : modePart(entry, singleMode))
        list << v.toString();
    return list;
}

QStringList TestSetupConfigMapMap::getEnums(QString name, QString item)
{
    if (!m_ranges.contains(item))
        return QStringList();
    return getItemEnums(name, item).mid(1);
}

QVariant TestSetupConfigMapMap::bound(const QString &name, const QString &item, int index)
{
    const QStringList list = getItemEnums(name, item);
    const QString type = list.value(0);
    if (type == QLatin1String("QString"))
        return QString();
    if (type == QLatin1String("double"))
        return list.size() == 3 ? list.at(index).toDouble() : 0.0;
    if (type == QLatin1String("int"))
        return list.size() == 3 ? list.at(index).toInt() : 0;
    return QVariant();
}

QVariant TestSetupConfigMapMap::getMin(QString name, QString item)
{
    return bound(name, item, 1);
}

QVariant TestSetupConfigMapMap::getMax(QString name, QString item)
{
    return bound(name, item, 2);
}

bool TestSetupConfigMapMap::checkItemValue(const QString &name, const QStringList &allowed, const QVariant &newValue,
                                           const QString &item)
{
    const QString text = newValue.toString();
    if (item == QLatin1String("RefMethod") && text == QLatin1String("2 Jumper")
        && value.value(name).value(QStringLiteral("Standard")).toString() == QLatin1String("ISO 14763-3")) {
        qDebug() << "Special case: 2 Jumper method not allowed for ISO 14763-3";
        return false;
    }
    const QString type = allowed.value(0);
    if (type == QLatin1String("QString")) {
        for (int i = 1; i < allowed.size(); ++i) {
            qDebug().noquote() << "Enum check: " << QLatin1Char('"') + text + "\" / \"" + allowed.at(i) + QLatin1Char('"');
            if (allowed.at(i) == text)
                return true;
        }
        return false;
    }
    if (allowed.size() != 3)
        return false;
    bool okMin = false, okMax = false, okValue = false;
    if (type == QLatin1String("double")) {
        const double min = allowed.at(1).toDouble(&okMin);
        const double max = allowed.at(2).toDouble(&okMax);
        const double v = text.toDouble(&okValue);
        qDebug() << "Double check: " << min << " / " << v << " / " << max;
        return okMin && okMax && okValue && min <= v && v <= max;
    }
    if (type == QLatin1String("int")) {
        const int min = allowed.at(1).toInt(&okMin, 10);
        const int max = allowed.at(2).toInt(&okMax, 10);
        const int v = text.toInt(&okValue, 10);
        qDebug() << "Integer check: " << min << " / " << v << " / " << max;
        return okMin && okMax && okValue && min <= v && v <= max;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Item changes

bool TestSetupConfigMapMap::setValue(QString name, QString item, QString text)
{
    return setValue(name, item, QVariant(text));
}

bool TestSetupConfigMapMap::setValue(QString name, QString item, QVariant newValue)
{
    if (!isKeyAvailable(name))
        return false;
    if (item == QLatin1String("Description"))
        return SetupMapMapItem::setValue(name, item, newValue);
    if (!checkItemValue(name, getItemEnums(name, item), newValue, item))
        return false;

    const SettingsMap items = value.value(name);
    const QString oldType = items.value(QStringLiteral("MeasType")).toString();
    const QString newText = newValue.toString();
    bool methodChange = false;
    bool stored = false;
    if (item == QLatin1String("MeasType")) {
        const bool fiberChange = (oldType.startsWith(QLatin1String("MM")) && newText.startsWith(QLatin1String("SM")))
            || (oldType.startsWith(QLatin1String("SM")) && newText.startsWith(QLatin1String("MM")));
        methodChange = (oldType.endsWith(QLatin1String("Loopback")) && newText.endsWith(QLatin1String("Remote")))
            || (oldType.endsWith(QLatin1String("Remote")) && newText.endsWith(QLatin1String("Loopback")));
        stored = fiberChange ? dependentUpdate(name, item, newValue) : SetupMapMapItem::setValue(name, item, newValue);
    } else if (item == QLatin1String("CableManufacturer")) {
        stored = items.value(item).toString() != newText ? dependentUpdate(name, item, newValue)
                                                           : SetupMapMapItem::setValue(name, item, newValue);
    } else if (item == QLatin1String("Standard")) {
        if (newText == QLatin1String("ISO 14763-3")
            && items.value(QStringLiteral("RefMethod")).toString() == QLatin1String("2 Jumper")) {
            qDebug() << "Changed reference method to 1 Jumper: ISO 14763-3 doesn't support 2 Jumper reference method";
            setValue(name, QStringLiteral("RefMethod"), QVariant(QStringLiteral("1 Jumper")));
        }
        stored = SetupMapMapItem::setValue(name, item, newValue);
        // setups that carry the reference connectors' grade take the one the standard expects
        if (stored && m_defaultConfig.contains(QStringLiteral("ReferenceConnectorGrade"))) {
            const bool reference = newText == QLatin1String("ISO 14763-3") || newText == QLatin1String("TIA-568.3-D")
                || newText == QLatin1String("TIA-568.3-D-1");
            SetupMapMapItem::setValue(name, QStringLiteral("ReferenceConnectorGrade"),
                                      QVariant(reference ? QStringLiteral("Reference") : QStringLiteral("Standard")));
        }
    } else if (item == QLatin1String("LengthLimit")) {
        const double limit = newValue.toDouble();
        if (m_lengthUnit && m_lengthUnit->getValue() == 1) {
            setValue(name, QStringLiteral("LengthLimitFeet"), newValue);
            setValue(name, QStringLiteral("LengthLimitMeter"), QVariant(limit / FeetPerMetre));
        } else {
            setValue(name, QStringLiteral("LengthLimitFeet"), QVariant(limit * FeetPerMetre));
            setValue(name, QStringLiteral("LengthLimitMeter"), newValue);
        }
        stored = SetupMapMapItem::setValue(name, item, newValue);
    } else if (item == QLatin1String("CableName")) {
        QVariantMap cable{{"CableManufacturer", items.value(QStringLiteral("CableManufacturer"))}, {"CableName", newValue}};
        updateRefractionIndex(cable);
        if (cable.contains(QStringLiteral("RefractionIndex")))
            SetupMapMapItem::setValue(name, QStringLiteral("RefractionIndex"), cable.value(QStringLiteral("RefractionIndex")));
        stored = SetupMapMapItem::setValue(name, item, newValue);
    } else {
        stored = SetupMapMapItem::setValue(name, item, newValue);
    }

    if (name == m_currentName) {
        if (methodChange)
            emit currentMeasMethodChanged(Remote);
        if (stored)
            emit currentTestSetupChanged(name);
    }
    return stored;
}

bool TestSetupConfigMapMap::dependentUpdate(const QString &name, const QString &item, const QVariant &newValue)
{
    SettingsMap copy = value.value(name);
    bool narrowed = false;
    QString manufacturer;
    const bool measType = item == QLatin1String("MeasType");
    const bool singleModeNow = isSingleMode(newValue.toString());
    if (measType) {
        for (auto it = copy.begin(); it != copy.end(); ++it) {
            const RangeEntry entry = m_ranges.value(it.key());
            if (entry.singleModeStart == 0)
                continue;
            const QList<QVariant> part = modePart(entry, singleModeNow);
            if (part.isEmpty())
                continue;
            if (entry.valueType == TextType) {
                if (!part.contains(QVariant(it.value().toString()))) {
                    it.value() = part.first();
                    narrowed = true;
                }
            } else if (entry.valueType == DoubleType && part.size() >= 2) {
                const double v = it.value().toDouble();
                if (v < part.at(0).toDouble()) {
                    it.value() = part.at(0).toDouble();
                    narrowed = true;
                } else if (v > part.at(1).toDouble()) {
                    it.value() = part.at(1).toDouble();
                    narrowed = true;
                }
            } else if (entry.valueType == IntType && part.size() >= 2) {
                const int v = it.value().toInt();
                if (v < part.at(0).toInt()) {
                    it.value() = part.at(0).toInt();
                    narrowed = true;
                } else if (v > part.at(1).toInt()) {
                    it.value() = part.at(1).toInt();
                    narrowed = true;
                }
            } else if (entry.valueType != TextType && entry.valueType != DoubleType && entry.valueType != IntType) {
                qWarning() << "Unknown  Type: " << entry.valueType;
            }
        }
        manufacturer = copy.value(QStringLiteral("CableManufacturer")).toString();
        copy.insert(QStringLiteral("MeasType"), newValue);
    } else {
        manufacturer = newValue.toString();
    }
    copy.insert(QStringLiteral("CableManufacturer"), manufacturer);
    const QString fiberType = isSingleMode(copy.value(QStringLiteral("MeasType")).toString()) ? "SMF" : "MMF";
    const QList<QVariant> names = getCableNames(manufacturer, fiberType);
    m_ranges[QStringLiteral("CableName")].values = names;
    if (!names.contains(QVariant(copy.value(QStringLiteral("CableName")).toString()))) {
        copy.insert(QStringLiteral("CableName"), names.value(0));
        narrowed = true;
    }
    if (narrowed)
        emit setupBoundsChanged();
    updateRefractionIndex(copy);
    const bool stored = setValue(name, copy);
    if (measType && stored && name == m_currentName)
        emit currentMeasTypeChanged(singleModeNow ? SingleMode : MultiMode);
    return stored;
}

void TestSetupConfigMapMap::updateRefractionIndex(QVariantMap &items)
{
    const QString maker = items.value(QStringLiteral("CableManufacturer")).toString();
    const QString cable = items.value(QStringLiteral("CableName")).toString();
    const int position = m_cableList ? m_cableList->indexOfCable(maker, cable) : -1;
    if (position < 0)
        return;
    const QVariant index = m_cableList->getValue(position).value(QStringLiteral("RefractionIndex"));
    items.insert(QStringLiteral("RefractionIndex"), index);
    qDebug().noquote() << "Update Refraction Index for cable " << QLatin1Char('"') + maker + "\" / \"" + cable + QLatin1Char('"')
                       << " to: " << index.toString();
}

// ---------------------------------------------------------------------------------------------
// Persistence, checksum, length unit

void TestSetupConfigMapMap::restore(QString &line)
{
    if (line.contains(QLatin1String("RefractionIndex"))) {
        SetupMapMapItem::restore(line);
        return;
    }
    // The line: number of test setups, then per test setup its name, its number of items and
    // one (key, value, type) triple per item in key order, where CableName follows
    // CableManufacturer. The triple of the refraction index goes behind the cable name's, and
    // the test setup's item count grows by one.
    QStringList fields = line.split(QLatin1Char(','));
    bool ok = false;
    const int setups = fields.value(0).toInt(&ok);
    int group = 1;
    for (int s = 0; ok && s < setups && group + 1 < fields.size(); ++s) {
        const int items = fields.at(group + 1).toInt(&ok);
        if (!ok)
            break;
        int p = group + 2;
        int added = 0;
        for (int e = 0; e < items && p + 2 < fields.size(); ++e, p += 3) {
            if (fields.at(p) != QLatin1String("CableManufacturer") || p + 6 > fields.size())
                continue;
            const QString maker = fields.at(p + 1);
            const QString cable = fields.value(p + 4);
            const int position = m_cableList ? m_cableList->indexOfCable(maker, cable) : -1;
            QString index = QStringLiteral("1.400");
            if (position >= 0) {
                index = m_cableList->getValue(position).value(QStringLiteral("RefractionIndex")).toString();
            } else {
                qDebug().noquote() << "Unable to find entry for cable: " + QLatin1Char('"') + maker + "\" / \"" + cable
                        + "\" use default Refraction Index: \"1.400\"";
            }
            fields.insert(p + 6, QStringLiteral("6"));
            fields.insert(p + 6, index);
            fields.insert(p + 6, QStringLiteral("RefractionIndex"));
            added = 1;
            break;
        }
        fields[group + 1] = QString::number(items + added);
        group += 2 + 3 * (items + added);
    }
    QString migrated = fields.join(QLatin1Char(','));
    SetupMapMapItem::restore(migrated);
}

QString TestSetupConfigMapMap::getTestSetupMd5Sum(QString name)
{
    QByteArray text = name.toUtf8() + '\n';
    const SettingsMap items = value.value(name);
    for (auto it = items.cbegin(); it != items.cend(); ++it)
        text += (it.key() + QLatin1Char(':') + it.value().toString()).toUtf8() + '\n';
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex());
}

void TestSetupConfigMapMap::changeLengthUnit(int unit)
{
    qDebug() << "TestSetupConfigMapMap::changeLengthUnit()";
    const QString source = unit == 1 ? QStringLiteral("LengthLimitFeet") : QStringLiteral("LengthLimitMeter");
    m_ranges.insert(QStringLiteral("LengthLimit"), m_ranges.value(source));
    emit setupBoundsChanged();
    const QStringList names = value.keys();
    for (const QString &name : names) {
        qDebug() << "key : " << name;
        const double limit = value.value(name).value(source).toDouble();
        qDebug() << "newLengthLimit : " << limit;
        const double product = limit * 100.0;
        const double rounded = (product > 0 ? std::floor(product + 0.5) : std::ceil(product - 0.5)) / 100.0;
        qDebug() << "TestSetupConfigMapMap::changeLengthUnit() output " << rounded;
        SetupMapMapItem::setValue(name, QStringLiteral("LengthLimit"), QVariant(rounded));
    }
}

// ---------------------------------------------------------------------------------------------
// Cables

QList<QVariant> TestSetupConfigMapMap::getCableManufacturers(const QString &fiberType)
{
    QList<QVariant> makers;
    if (!m_cableList)
        return makers;
    for (int i = 0; i < m_cableList->size(); ++i) {
        const SettingsMap cable = m_cableList->getValue(i);
        const QVariant maker = cable.value(QStringLiteral("Manufacturer")).toString();
        if (cable.value(QStringLiteral("Type")).toString() == fiberType && !makers.contains(maker))
            makers << maker;
    }
    return makers;
}

QList<QVariant> TestSetupConfigMapMap::getCableNames(const QString &manufacturer, const QString &fiberType)
{
    QList<QVariant> names;
    if (!m_cableList)
        return names;
    for (int i = 0; i < m_cableList->size(); ++i) {
        const SettingsMap cable = m_cableList->getValue(i);
        const QVariant name = cable.value(QStringLiteral("Name")).toString();
        if (cable.value(QStringLiteral("Manufacturer")).toString() == manufacturer
            && cable.value(QStringLiteral("Type")).toString() == fiberType && !names.contains(name))
            names << name;
    }
    return names;
}

QList<QVariant> TestSetupConfigMapMap::getFirstCableOfType(const QString &fiberType)
{
    if (m_cableList) {
        for (int i = 0; i < m_cableList->size(); ++i) {
            const SettingsMap cable = m_cableList->getValue(i);
            if (cable.value(QStringLiteral("Type")).toString() == fiberType)
                return {cable.value(QStringLiteral("Manufacturer")), cable.value(QStringLiteral("Name")),
                        cable.value(QStringLiteral("RefractionIndex"))};
        }
    }
    return {QVariant(), QVariant(), QVariant()};
}

void TestSetupConfigMapMap::refreshCableRanges()
{
    const QList<QVariant> mmMakers = getCableManufacturers("MMF");
    m_ranges.insert(QStringLiteral("CableManufacturer"),
                    range(TextType, mmMakers + getCableManufacturers("SMF"), mmMakers.size()));
    m_ranges.insert(QStringLiteral("CableName"),
                    range(TextType,
                          getCableNames(m_defaultConfig.value(QStringLiteral("CableManufacturer")).toString(), "MMF"), 0));
    emit setupBoundsChanged();
}

void TestSetupConfigMapMap::addRangeListValue(QString fiberType, QString item, QVariant newValue)
{
    RangeEntry entry = m_ranges.value(item);
    auto describe = [&entry] {
        QStringList values;
        for (const QVariant &v : qAsConst(entry.values))
            values << v.toString();
        return QString::number(entry.singleModeStart) + QStringLiteral(" (") + values.join(QStringLiteral(", "))
            + QStringLiteral(") ") + QString::number(entry.valueType);
    };
    qDebug().noquote() << "(DEV)" << Q_FUNC_INFO << ":" << "properties after fetch: " << describe();
    if (fiberType == QLatin1String("MMF")) {
        entry.values.prepend(newValue);
        ++entry.singleModeStart;
    } else {
        entry.values.append(newValue);
    }
    qDebug().noquote() << "(DEV)" << Q_FUNC_INFO << ":" << "properties after manipulation: " << describe();
    m_ranges.insert(item, entry);
}

// ---------------------------------------------------------------------------------------------
// Validation of an imported configuration

bool TestSetupConfigMapMap::validateTestSetup(SettingsMap configuration)
{
    return testSetupRefusal(configuration).isEmpty();
}

namespace {
// A refusal's reason, written to the debug output as well.
QString refused(const QString &reason)
{
    qDebug().noquote() << reason;
    return reason;
}

QString quotedItem(const QString &text)
{
    return QLatin1Char('"') + text.left(64) + QLatin1Char('"');
}

QString outOfRange(const QString &key, const QString &value)
{
    return refused(quotedItem(key) + QStringLiteral(" value ") + quotedItem(value) + QStringLiteral(" is out of range!"));
}
} // namespace

QString TestSetupConfigMapMap::testSetupRefusal(const SettingsMap &configuration) const
{
    const QString measType = configuration.value(QStringLiteral("measType")).toString();
    if (!m_ranges.value(QStringLiteral("MeasType")).values.contains(QVariant(measType)))
        return refused(QStringLiteral("Unknown measType: ") + quotedItem(measType));
    const bool singleMode = measType.startsWith(QLatin1String("SM/"));
    QStringList remaining = configuration.keys();
    const int expected[2] = {singleMode ? 1310 : 850, singleMode ? 1550 : 1300};
    const char *const wavelengthKeys[2] = {"wavelength1", "wavelength2"};
    for (int i = 0; i < 2; ++i) {
        const QString key = QLatin1String(wavelengthKeys[i]);
        if (!remaining.contains(key))
            return refused(QStringLiteral("Missing item: ") + quotedItem(key));
        bool ok = false;
        const int nm = configuration.value(key).toString().toInt(&ok);
        if (!ok)
            return refused(QStringLiteral("Evaluation error for item: ") + quotedItem(key));
        if (nm != expected[i])
            return outOfRange(key, QString::number(nm));
        remaining.removeAll(key);
    }
    if (!configuration.contains(QStringLiteral("lengthLimit")))
        return refused(QStringLiteral("Missing item: \"lengthLimit\""));
    bool ok = false;
    const double limit = configuration.value(QStringLiteral("lengthLimit")).toString().toDouble(&ok);
    if (!ok)
        return refused(QStringLiteral("Evaluation error for item: \"lengthLimit\""));
    if (!configuration.contains(QStringLiteral("lengthUnit")))
        return refused(QStringLiteral("Missing item: \"lengthUnit\""));
    const QString unit = configuration.value(QStringLiteral("lengthUnit")).toString();
    QString limitKey;
    if (unit == QLatin1String("m"))
        limitKey = QStringLiteral("LengthLimitMeter");
    else if (unit == QLatin1String("ft"))
        limitKey = QStringLiteral("LengthLimitFeet");
    else
        return refused(QStringLiteral("Invalid length unit: ") + quotedItem(unit));
    const QList<QVariant> limitPart = modePart(m_ranges.value(limitKey), singleMode);
    if (limitPart.size() < 2 || limit < limitPart.at(0).toDouble() || limit > limitPart.at(1).toDouble())
        return outOfRange(limitKey, QString::number(limit));
    remaining.removeAll(QStringLiteral("lengthLimit"));
    remaining.removeAll(QStringLiteral("lengthUnit"));
    for (const QString &key : qAsConst(remaining)) {
        if (!m_ranges.contains(upperFirst(key)))
            qDebug() << "Ignore unknown item: " << key;
    }

    for (const char *item : {"CableLossWlen1", "CableLossWlen2", "UserLossLimitWlen1", "UserLossLimitWlen2",
                             "SpliceLoss", "ConnectorLoss", "RefractionIndex"}) {
        const QString key = lowerFirst(QLatin1String(item));
        const QList<QVariant> part = modePart(m_ranges.value(QLatin1String(item)), singleMode);
        bool number = false;
        const double v = configuration.value(key).toString().toDouble(&number);
        if (!number || part.size() < 2 || v < part.at(0).toDouble() || v > part.at(1).toDouble())
            return outOfRange(key, configuration.value(key).toString());
    }
    for (const char *item : {"SpliceNumb", "ConnectorNumb"}) {
        const QString key = lowerFirst(QLatin1String(item));
        const QList<QVariant> part = modePart(m_ranges.value(QLatin1String(item)), singleMode);
        bool number = false;
        const int v = configuration.value(key).toString().toInt(&number, 10);
        if (!number || part.size() < 2 || v < part.at(0).toInt() || v > part.at(1).toInt())
            return outOfRange(key, configuration.value(key).toString());
    }
    for (const char *item : {"ConnectorName", "Direction", "RefMethod", "Standard", "ModalBw"}) {
        const QString key = lowerFirst(QLatin1String(item));
        const QString text = configuration.value(key).toString();
        if (!m_ranges.value(QLatin1String(item)).values.contains(QVariant(text)))
            return outOfRange(key, text);
    }
    const QString standard = configuration.value(QStringLiteral("standard")).toString();
    const QString method = configuration.value(QStringLiteral("refMethod")).toString();
    if (standard == QLatin1String("ISO 14763-3") && method == QLatin1String("2 Jumper"))
        return refused(QStringLiteral("refMethod ") + quotedItem(method) + QStringLiteral(" not allowed for standard: ")
                       + quotedItem(standard));
    return QString();
}
