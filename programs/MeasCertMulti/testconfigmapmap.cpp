#include "testconfigmapmap.h"

#include "instrroot.h"
#include "mpocablelist.h"

#include <QDebug>

namespace {
const char *const StandardLimitsFile = "/norv/data/factorysettings/REVO1MFR/StandardLimitsList.txt";
const char *const DefaultConfig = "default";
const char *const LinkValidation = "Link Validation";

QList<QVariant> range(double low, double high) { return {low, high}; }
QList<QVariant> range(int low, int high) { return {low, high}; }
QList<QVariant> texts(std::initializer_list<const char *> list)
{
    QList<QVariant> out;
    for (const char *text : list)
        out << QString::fromUtf8(text);
    return out;
}
} // namespace

TestConfigMapMap::TestConfigMapMap(const QString &name, SetupCableList *cables, bool changeable, bool saveable)
    : SetupMapMapItem(name, changeable, saveable)
    , activeConfigName(QString::fromLatin1(DefaultConfig))
    , cableList(cables)
{
    createStandardLimits();

    const QString mmfMaker = QStringLiteral("Generic MPO MMF"), mmfCable = QStringLiteral("OM4");
    const QString smfMaker = QStringLiteral("Generic MPO SMF"), smfCable = QStringLiteral("OS2");
    const QString allFibers = QStringLiteral("TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE");
    auto common = [&](QVariantMap &c) {
        c.insert(QStringLiteral("expectedPolarity"), QStringLiteral("A"));
        c.insert(QStringLiteral("connectorType"), QStringLiteral("MTP/MPO-12"));
        c.insert(QStringLiteral("lossEvalSelection"), allFibers);
        c.insert(QStringLiteral("lossLimitWlen1"), 1.9);
        c.insert(QStringLiteral("lossLimitWlen2"), 2.1);
        c.insert(QStringLiteral("limitName"), QString::fromLatin1(LinkValidation));
        c.insert(QStringLiteral("limitType"), QStringLiteral("User"));
        c.insert(QStringLiteral("limitCategory"), QStringLiteral("Application"));
        c.insert(QStringLiteral("referenceMethod"), QStringLiteral("1-cord"));
        c.insert(QStringLiteral("description"), QString());
        c.insert(QStringLiteral("connectorNumb"), 0);
        c.insert(QStringLiteral("spliceNumb"), 0);
        c.insert(QStringLiteral("spliceLoss"), 0.1);
    };

    mmfDefaultConfig.insert(QStringLiteral("cableFiberType"), QStringLiteral("MMF"));
    mmfDefaultConfig.insert(QStringLiteral("cableManufacturer"), mmfMaker);
    mmfDefaultConfig.insert(QStringLiteral("cableName"), mmfCable);
    common(mmfDefaultConfig);
    mmfDefaultConfig.insert(QStringLiteral("lengthLimit"), 1000.0);
    mmfDefaultConfig.insert(QStringLiteral("connectorLoss"), 0.5);
    // multimode fiber loses more at 850 nm than at 1300 nm
    mmfDefaultConfig.insert(QStringLiteral("cableLossWlen1"), 2.8);
    mmfDefaultConfig.insert(QStringLiteral("cableLossWlen2"), 1.0);
    mmfDefaultConfig.insert(QStringLiteral("refractiveIndex"), cableList->getRefractiveIndex(mmfMaker, mmfCable));
    mmfDefaultConfig.insert(QStringLiteral("performanceGrade"), cableList->getPerformanceGrade(mmfMaker, mmfCable));

    mmfPropertyMap.insert(QStringLiteral("expectedPolarity"), texts({"A", "B", "C"}));
    mmfPropertyMap.insert(QStringLiteral("lengthLimit"), range(1.0, 5000.0));
    mmfPropertyMap.insert(QStringLiteral("connectorType"), texts({"MTP/MPO-12"}));
    mmfPropertyMap.insert(QStringLiteral("lossLimitWlen1"), range(0.01, 18.0));
    mmfPropertyMap.insert(QStringLiteral("lossLimitWlen2"), range(0.01, 18.0));
    mmfPropertyMap.insert(QStringLiteral("limitType"), texts({"User", "Standard"}));
    mmfPropertyMap.insert(QStringLiteral("limitCategory"), texts({"Application", "Cabling"}));
    mmfPropertyMap.insert(QStringLiteral("referenceMethod"), texts({"1-cord", "3-cord"}));
    mmfPropertyMap.insert(QStringLiteral("connectorNumb"), range(0, 15));
    mmfPropertyMap.insert(QStringLiteral("spliceNumb"), range(0, 15));
    mmfPropertyMap.insert(QStringLiteral("refractiveIndex"), range(1.4, 1.6));

    smfDefaultConfig.insert(QStringLiteral("cableFiberType"), QStringLiteral("SMF"));
    smfDefaultConfig.insert(QStringLiteral("cableManufacturer"), smfMaker);
    smfDefaultConfig.insert(QStringLiteral("cableName"), smfCable);
    common(smfDefaultConfig);
    smfDefaultConfig.insert(QStringLiteral("lengthLimit"), 10000.0);
    smfDefaultConfig.insert(QStringLiteral("connectorLoss"), 0.75);
    smfDefaultConfig.insert(QStringLiteral("cableLossWlen1"), 0.4);
    smfDefaultConfig.insert(QStringLiteral("cableLossWlen2"), 0.3);
    smfDefaultConfig.insert(QStringLiteral("refractiveIndex"), cableList->getRefractiveIndex(smfMaker, smfCable));
    smfDefaultConfig.insert(QStringLiteral("performanceGrade"), cableList->getPerformanceGrade(smfMaker, smfCable));

    for (const char *shared : {"refractiveIndex", "expectedPolarity", "connectorType", "limitType", "limitCategory",
                               "referenceMethod", "connectorNumb", "spliceNumb"})
        smfPropertyMap.insert(QString::fromLatin1(shared), mmfPropertyMap.value(QString::fromLatin1(shared)));
    smfPropertyMap.insert(QStringLiteral("lengthLimit"), range(1.0, 50000.0));
    smfPropertyMap.insert(QStringLiteral("lossLimitWlen1"), range(0.01, 36.0));
    smfPropertyMap.insert(QStringLiteral("lossLimitWlen2"), range(0.01, 36.0));

    SetupMapMapItem::setValue(QString::fromLatin1(DefaultConfig), mmfDefaultConfig);

    using Part = void (SetupMapMapItem::*)(QString, QString, QVariant, bool);
    const Part part = &SetupMapMapItem::setupChangedPart;
    connect(this, part, this, &TestConfigMapMap::checkCableFiberType);
    connect(this, part, this, &TestConfigMapMap::checkCable);
    connect(this, part, this, &TestConfigMapMap::checkTestLimitName);
    connect(this, part, this, &TestConfigMapMap::checkLimits);
}

QString TestConfigMapMap::standardLimitsFilePath()
{
    return InstrumentRoot::path(QString::fromLatin1(StandardLimitsFile));
}

void TestConfigMapMap::createStandardLimits()
{
    QStringList mmfNames{QString::fromLatin1(LinkValidation)};
    QStringList smfNames = mmfNames;
    standardLimits.clear();
    readMpoFactoryFile(standardLimitsFilePath(), 8, [&](const QStringList &row) {
        if (row.at(2) == QLatin1String("Tsrn")) {
            qDebug() << "Don't know how to handle " << row;
            return;
        }
        standardLimits.append(row);
        if (row.at(0) == QLatin1String("MMF")) {
            if (!mmfNames.contains(row.at(1)))
                mmfNames << row.at(1);
        } else if (row.at(0) == QLatin1String("SMF")) {
            if (!smfNames.contains(row.at(1)))
                smfNames << row.at(1);
        } else {
            qDebug() << "(DEV)" << "void TestConfigMapMap::createStandardLimits()" << ":"
                     << "Unexpected Fiber Type: " << row.at(0);
        }
    });
    QList<QVariant> mmf, smf;
    for (const QString &n : mmfNames)
        mmf << n;
    for (const QString &n : smfNames)
        smf << n;
    mmfPropertyMap.insert(QStringLiteral("limitName"), mmf);
    smfPropertyMap.insert(QStringLiteral("limitName"), smf);
}

bool TestConfigMapMap::findStandardRow(const QString &fiberType, const QString &limitName, const QString &grade,
                                       QStringList *row) const
{
    for (const QStringList &r : standardLimits) {
        if (r.at(0) == fiberType && r.at(1) == limitName && r.at(3) == grade) {
            *row = r;
            return true;
        }
    }
    return false;
}

QHash<QString, QList<QVariant>> *TestConfigMapMap::getPropertyMap(QString configName)
{
    const QString fiberType = getCableFiberType(configName);
    if (fiberType == QLatin1String("MMF"))
        return &mmfPropertyMap;
    if (fiberType == QLatin1String("SMF"))
        return &smfPropertyMap;
    qDebug() << "(DEV)" << "QHash<QString, QList<QVariant> >* TestConfigMapMap::getPropertyMap(QString)" << ":"
             << "Unknown " << "cableFiberType" << ": " << fiberType;
    return nullptr;
}

const QHash<QString, QList<QVariant>> *TestConfigMapMap::propertyMapOfFiberType(const QString &fiberType) const
{
    if (fiberType == QLatin1String("MMF"))
        return &mmfPropertyMap;
    if (fiberType == QLatin1String("SMF"))
        return &smfPropertyMap;
    return nullptr;
}

QVariant TestConfigMapMap::bound(const QString &configName, const QString &property, int index)
{
    const QHash<QString, QList<QVariant>> *table = getPropertyMap(configName);
    if (!table)
        return QVariant();
    const QList<QVariant> list = table->value(property);
    if (list.size() != 2)
        return QVariant();
    const QVariant v = list.at(index);
    if (!v.canConvert<int>() && !v.canConvert<double>())
        return QVariant();
    return v;
}

QVariant TestConfigMapMap::getMin(QString configName, QString property) { return bound(configName, property, 0); }
QVariant TestConfigMapMap::getMax(QString configName, QString property) { return bound(configName, property, 1); }

QStringList TestConfigMapMap::getEnums(QString configName, QString property)
{
    QStringList out;
    const QHash<QString, QList<QVariant>> *table = getPropertyMap(configName);
    if (!table)
        return out;
    for (const QVariant &v : table->value(property))
        out << v.toString();
    return out;
}

void TestConfigMapMap::changeConfigSelection(QString name) { activeConfigName = name; }

void TestConfigMapMap::resetDefault()
{
    setValue(QString::fromLatin1(DefaultConfig), mmfDefaultConfig);
}

int TestConfigMapMap::removeItem(QString name)
{
    if (name == QLatin1String(DefaultConfig)) {
        resetDefault();
        return 1;
    }
    const int result = SetupMapMapItem::removeItem(name);
    if (name == activeConfigName) {
        qDebug() << "(DEV)" << "virtual int TestConfigMapMap::removeItem(QString)" << ":"
                 << "Active Test Configuration: " << name << " has beeen deleted.";
        emit activeTestConfigurationRemoved();
    }
    return result;
}

void TestConfigMapMap::setToDefault()
{
    SetupMapMapItem::setToDefault();
    resetDefault();
}

void TestConfigMapMap::restore(QString &text)
{
    const int at = text.indexOf(QLatin1String("limitType"));
    if (at >= 0) {
        const int from = at + int(qstrlen("limitType")) + 2;
        int to = text.indexOf(QLatin1Char(','), from);
        if (to < 0)
            to = text.size();
        if (from < to)
            text.replace(from, to - from, text.mid(from, to - from).toLower());
    }
    SetupMapMapItem::restore(text);
}

bool TestConfigMapMap::createTestConfig(const QString &name, const QString &fiberType)
{
    // An empty name could not be chosen or removed again.
    if (name.isEmpty() || value.contains(name))
        return false;
    if (fiberType == QLatin1String("MMF"))
        return setValue(name, mmfDefaultConfig);
    if (fiberType == QLatin1String("SMF"))
        return setValue(name, smfDefaultConfig);
    return false;
}

bool TestConfigMapMap::copyTestConfig(const QString &source, const QString &target)
{
    if (!value.contains(source) || target.isEmpty())
        return false;
    return SetupMapMapItem::setValue(target, getStringMap(source));
}

QString TestConfigMapMap::getCableFiberType(const QString &configName) const
{
    return value.value(configName).value(QStringLiteral("cableFiberType")).toString();
}

QString TestConfigMapMap::getReferenceMethod(const QString &configName) const
{
    return value.value(configName).value(QStringLiteral("referenceMethod")).toString();
}

void TestConfigMapMap::checkCableFiberType(QString configName, QString property, QVariant newValue)
{
    if (property != QLatin1String("cableFiberType"))
        return;
    const QString fiberType = newValue.toString();
    if (fiberType == QLatin1String("MMF")) {
        setValue(configName, mmfDefaultConfig);
    } else if (fiberType == QLatin1String("SMF")) {
        setValue(configName, smfDefaultConfig);
    } else {
        qDebug() << "(DEV)" << "void TestConfigMapMap::checkCableFiberType(QString, QString, QVariant)" << ":"
                 << "Unknown value: " << fiberType << "for " << property;
    }
    emit fiberCableTypeChanged(configName, fiberType);
}

void TestConfigMapMap::checkCable(QString configName, QString property, QVariant)
{
    if (property != QLatin1String("cableManufacturer") && property != QLatin1String("cableName"))
        return;
    SettingsMap config = value.value(configName);
    const QString manufacturer = config.value(QStringLiteral("cableManufacturer")).toString();
    QString cable = config.value(QStringLiteral("cableName")).toString();
    const QString fiberType = config.value(QStringLiteral("cableFiberType")).toString();
    if (cableList->getFiberType(manufacturer, cable) != fiberType) {
        const QStringList found = cableList->findCableOfFiberType(manufacturer, fiberType);
        if (found.size() > 1)
            cable = found.at(1);
        else
            qDebug() << "(DEV)" << "void TestConfigMapMap::checkCable(QString, QString, QVariant)" << ":"
                     << "Error: no suitable cable found!";
    }
    config.insert(QStringLiteral("cableManufacturer"), manufacturer);
    config.insert(QStringLiteral("cableName"), cable);
    config.insert(QStringLiteral("refractiveIndex"), cableList->getRefractiveIndex(manufacturer, cable));
    config.insert(QStringLiteral("performanceGrade"), cableList->getPerformanceGrade(manufacturer, cable));
    SetupMapMapItem::setValue(configName, config);
}

void TestConfigMapMap::checkTestLimitName(QString configName, QString property, QVariant newValue)
{
    if (property != QLatin1String("limitName"))
        return;
    const QString fiberType = getCableFiberType(configName);
    const QString chosen = newValue.toString();
    for (const QStringList &row : qAsConst(standardLimits)) {
        if (row.at(0) != fiberType || row.at(1) != chosen)
            continue;
        SettingsMap config = value.value(configName);
        config.insert(QStringLiteral("limitType"), row.at(2));
        config.insert(QStringLiteral("lossLimitWlen1"), row.at(4));
        config.insert(QStringLiteral("lossLimitWlen2"), row.at(5));
        config.insert(QStringLiteral("lengthLimit"), row.at(6));
        setValue(configName, config);
        return;
    }
}

void TestConfigMapMap::checkLimits(QString configName, QString property, QVariant newValue)
{
    qDebug() << "(DEV)" << "void TestConfigMapMap::checkLimits(QString, QString, QVariant)" << ":"
             << "Check limits for " << property;
    if (property != QLatin1String("lengthLimit"))
        return;
    const double minimum = getMin(configName, property).toDouble();
    const double maximum = getMax(configName, property).toDouble();
    const double length = newValue.toDouble();
    // A length that is no number is below every bound.
    if (!(length >= minimum))
        setValue(configName, property, QVariant(minimum));
    else if (maximum < length)
        setValue(configName, property, QVariant(maximum));
}
