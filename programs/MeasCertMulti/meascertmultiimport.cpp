// The test configuration that the system process keeps for this application in the current
// project (/TEST_CFG_LIST_PROJ): checked against the rules of /TEST_CFG_LIST and taken over as
// "Active Test Profile", its cable added to /CBL_LIST when new.
#include "meascertmulti.h"

#include "jsonformatter.h"
#include "mpocablelist.h"
#include "setupstring.h"
#include "testconfigmapmap.h"

#include <QDebug>

#include <cmath>

namespace {
const QString ActiveProfile = QStringLiteral("Active Test Profile");
const QString Tessaron = QStringLiteral("Tessaron");

// Cable names are keys of the cable list and fields of file and setup lines; the description
// travels to the partner inside "TEST_SETUP" and must not stretch that message.
const int MaxNameChars = 60;
const int MaxDescriptionChars = 1000;
// Items of their own (the system's workflow import adds the wavelengths and the cable's grade)
// are kept; this bounds how many.
const int MaxItems = 40;

enum class Kind { Text, Name, FreeText, Choice, Listed, Floating, FiberSelection, Budget };

struct Property {
    const char *key;
    Kind kind;
};

// The properties of a configuration of /TEST_CFG_LIST. The link-budget values are needed only
// for limits of the category "Cabling"; the limit name is judged by the active configuration's
// own check (a limit without a standard row is a configuration error). The connector type is
// one of the list's, as the text names it.
const Property Properties[] = {
    {"cableFiberType", Kind::Choice},    {"cableManufacturer", Kind::Name},  {"cableName", Kind::Name},
    {"expectedPolarity", Kind::Choice},  {"lengthLimit", Kind::Floating},    {"connectorType", Kind::Listed},
    {"lossEvalSelection", Kind::FiberSelection},                             {"lossLimitWlen1", Kind::Floating},
    {"lossLimitWlen2", Kind::Floating},  {"limitName", Kind::Text},          {"limitType", Kind::Choice},
    {"limitCategory", Kind::Choice},     {"referenceMethod", Kind::Choice},  {"description", Kind::FreeText},
    {"connectorLoss", Kind::Budget},     {"connectorNumb", Kind::Budget},    {"spliceNumb", Kind::Budget},
    {"spliceLoss", Kind::Budget},        {"cableLossWlen1", Kind::Budget},   {"cableLossWlen2", Kind::Budget},
    {"refractiveIndex", Kind::Floating}, {"performanceGrade", Kind::Text},
};

// The four link-budget values that the limit name "Tessaron" brings with it.
const char *const TessaronKeys[] = {"spliceLoss", "connectorLoss", "cableLossWlen1", "cableLossWlen2"};

bool isTessaronKey(const QString &key)
{
    for (const char *k : TessaronKeys)
        if (key == QLatin1String(k))
            return true;
    return false;
}

// A number given as a number or as its text; false for anything else, NaN and infinities.
bool numberOf(const QVariant &v, double &out)
{
    bool ok = false;
    switch (v.userType()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        out = v.toDouble(&ok);
        break;
    case QMetaType::QString:
        out = v.toString().toDouble(&ok);
        break;
    default:
        return false;
    }
    return ok && std::isfinite(out);
}

// Text that can be stored on one line of the setup file and sent inside a link message.
QString textError(const QString &text, int maxChars)
{
    if (text.size() > maxChars)
        return QStringLiteral("longer than %1 characters").arg(maxChars);
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return QStringLiteral("holds a control character");
        if (c == QLatin1Char('<') || c == QLatin1Char('>'))
            return QStringLiteral("holds '<' or '>'");
    }
    return QString();
}

QString quoted(const QVariant &v)
{
    const QString text = v.toString();
    return QLatin1Char('"') + (text.size() > 40 ? text.left(40) + QStringLiteral("...") : text) + QLatin1Char('"');
}

QString lettersAndDigits(const QString &text)
{
    QString out;
    for (const QChar c : text)
        if (c.isLetterOrNumber())
            out += c.toUpper();
    return out;
}

// The names a listed name stands for: itself and, for one of alternatives with a common end
// ("MTP/MPO-12"), each alternative with that end ("MTP-12", "MPO-12").
QStringList alternativesOf(const QString &name)
{
    QStringList names{name};
    const QStringList parts = name.split(QLatin1Char('/'));
    const int dash = parts.last().indexOf(QLatin1Char('-'));
    if (parts.size() < 2 || dash < 0)
        return names;
    const QString end = parts.last().mid(dash);
    for (int i = 0; i + 1 < parts.size(); ++i)
        names << (parts.at(i).contains(QLatin1Char('-')) ? parts.at(i) : parts.at(i) + end);
    names << parts.last();
    return names;
}

// The listed name a text stands for: the closest one (as the microscope takes a profile's name),
// else the first whose letters and digits, or one of whose alternatives' ("MTP-12" of
// "MTP/MPO-12"), hold the text's ("MPO12" is "MTP/MPO-12"); empty when none does.
QString listedName(const QString &text, const QList<QVariant> &allowed)
{
    QStringList names;
    for (const QVariant &v : allowed)
        names << v.toString();
    const QString closest = SetupListedString::closestMatch(text, names);
    if (!closest.isEmpty())
        return closest;
    const QString bare = lettersAndDigits(text);
    for (const QString &name : qAsConst(names))
        for (const QString &alternative : alternativesOf(name))
            if (!bare.isEmpty() && lettersAndDigits(alternative).contains(bare))
                return name;
    return QString();
}

QString quotedList(const QList<QVariant> &allowed)
{
    QStringList names;
    for (const QVariant &v : allowed)
        names << quoted(v);
    return names.join(QStringLiteral(", "));
}
} // namespace

QString MeasCertMulti::testConfigImportError(const QVariantMap &config) const
{
    if (config.isEmpty())
        return QStringLiteral("empty configuration");
    if (config.size() > MaxItems)
        return QStringLiteral("more than %1 items").arg(MaxItems);
    const QString fiberType = config.value(QStringLiteral("cableFiberType")).toString();
    const QHash<QString, QList<QVariant>> *bounds = testConfigs->propertyMapOfFiberType(fiberType);
    if (config.value(QStringLiteral("cableFiberType")).userType() != QMetaType::QString || !bounds)
        return QStringLiteral("cableFiberType must be \"MMF\" or \"SMF\"");
    const bool tessaron = config.value(QStringLiteral("limitName")).toString() == Tessaron;
    const bool cabling = config.value(QStringLiteral("limitCategory")).toString() == QLatin1String("Cabling");

    QStringList known;
    for (const Property &p : Properties) {
        const QString key = QString::fromLatin1(p.key);
        known << key;
        if (!config.contains(key)) {
            // No description is none; the limit name "Tessaron" brings its own link-budget values.
            if (p.kind == Kind::FreeText || (p.kind == Kind::Budget && (!cabling || (tessaron && isTessaronKey(key)))))
                continue;
            return QStringLiteral("missing item %1").arg(key);
        }
        const QVariant v = config.value(key);
        const bool integer = key == QLatin1String("connectorNumb") || key == QLatin1String("spliceNumb");
        if (p.kind == Kind::Floating || p.kind == Kind::Budget) {
            double x = 0.0;
            if (!numberOf(v, x))
                return QStringLiteral("%1 is no finite number: %2").arg(key, quoted(v));
            if (integer && x != std::floor(x))
                return QStringLiteral("%1 is no whole number: %2").arg(key, quoted(v));
            const QList<QVariant> range = bounds->value(key);
            // The length limit is brought into its bounds as the list's own check does.
            if (range.size() == 2 && key != QLatin1String("lengthLimit")
                && (x < range.at(0).toDouble() || x > range.at(1).toDouble()))
                return QStringLiteral("%1 %2 is outside %3 to %4 for %5")
                    .arg(key, v.toString(), range.at(0).toString(), range.at(1).toString(), fiberType);
            // Losses without bounds are still losses.
            if (range.isEmpty() && x < 0.0)
                return QStringLiteral("%1 is negative: %2").arg(key, v.toString());
            continue;
        }
        if (v.userType() != QMetaType::QString)
            return QStringLiteral("%1 is no text").arg(key);
        const QString text = v.toString();
        const int maxChars = p.kind == Kind::FreeText ? MaxDescriptionChars : MaxNameChars;
        const QString error = p.kind == Kind::FiberSelection ? QString() : textError(text, maxChars);
        if (!error.isEmpty())
            return QStringLiteral("%1 %2").arg(key, error);
        if (p.kind == Kind::Name && !text.isEmpty() && !SetupCableList::isStorableName(text))
            return QStringLiteral("%1 cannot be stored: %2").arg(key, quoted(text));
        if (p.kind == Kind::Choice && key != QLatin1String("cableFiberType")) {
            const QList<QVariant> allowed = bounds->value(key);
            // The system's workflow import types the limits of "Tessaron" as "Tsrn".
            const bool tsrn = key == QLatin1String("limitType") && tessaron && text == QLatin1String("Tsrn");
            if (!allowed.contains(QVariant(text)) && !tsrn)
                return QStringLiteral("%1 %2 is not allowed for %3").arg(key, quoted(text), fiberType);
        }
        if (p.kind == Kind::Listed && listedName(text, bounds->value(key)).isEmpty())
            return QStringLiteral("%1 %2 is not one of %3").arg(key, quoted(text), quotedList(bounds->value(key)));
        if (p.kind == Kind::FiberSelection) {
            const QStringList fibers = text.split(QLatin1Char(','));
            if (fibers.size() != 12)
                return QStringLiteral("lossEvalSelection needs 12 fibers");
            for (const QString &f : fibers)
                if (f != QLatin1String("TRUE") && f != QLatin1String("FALSE"))
                    return QStringLiteral("lossEvalSelection holds %1").arg(quoted(f));
        }
    }
    // Items of their own: stored and sent as they are, so on one line, as plain texts or numbers.
    for (auto it = config.constBegin(); it != config.constEnd(); ++it) {
        if (known.contains(it.key()))
            continue;
        const QString keyError = it.key().isEmpty() ? QStringLiteral("is empty") : textError(it.key(), MaxNameChars);
        if (!keyError.isEmpty())
            return QStringLiteral("item name %1 %2").arg(quoted(it.key()), keyError);
        double x = 0.0;
        const QVariant &v = it.value();
        if (v.userType() == QMetaType::QString) {
            const QString error = textError(v.toString(), MaxNameChars);
            if (!error.isEmpty())
                return QStringLiteral("%1 %2").arg(it.key(), error);
        } else if (v.userType() != QMetaType::Bool && !numberOf(v, x)) {
            return QStringLiteral("%1 is no text, number or truth value").arg(quoted(it.key()));
        }
    }

    // A cable the list has already must be of the configuration's fiber type.
    const QString maker = config.value(QStringLiteral("cableManufacturer")).toString();
    const QString cable = config.value(QStringLiteral("cableName")).toString();
    if (!maker.isEmpty() && !cable.isEmpty() && cableList->containsCable(maker, cable)
        && cableList->getFiberType(maker, cable) != fiberType)
        return QStringLiteral("cable %1 / %2 is no %3 cable").arg(quoted(maker), quoted(cable), fiberType);
    return QString();
}

// A configuration the list could hold, and that can also be tested: a limit other than the
// user limit needs its row of the standard limits for the cable's grade (the cable list's grade
// for a cable it has, else the configuration's), or the configuration would stand in error
// (TEST_LIMIT_CABLE_GRADE_MISMATCH) and no test would start.
QString MeasCertMulti::testConfigRefusal(QVariantMap testConfig)
{
    const QString error = testConfigImportError(testConfig);
    if (!error.isEmpty())
        return error;
    // A length limit the list would bring into its bounds is not the one the technician was
    // given: a configuration with one is refused. None (0, as the workflow import writes an
    // absent one) is brought to the smallest.
    const QString fiberType = testConfig.value(QStringLiteral("cableFiberType")).toString();
    const QList<QVariant> lengthBounds = testConfigs->propertyMapOfFiberType(fiberType)->value(QStringLiteral("lengthLimit"));
    double length = 0.0;
    numberOf(testConfig.value(QStringLiteral("lengthLimit")), length);
    if (lengthBounds.size() == 2 && length != 0.0
        && (length < lengthBounds.at(0).toDouble() || length > lengthBounds.at(1).toDouble()))
        return QStringLiteral("lengthLimit %1 is outside %2 to %3 for %4")
            .arg(testConfig.value(QStringLiteral("lengthLimit")).toString(), lengthBounds.at(0).toString(),
                 lengthBounds.at(1).toString(), fiberType);
    const QString limitName = testConfig.value(QStringLiteral("limitName")).toString();
    if (limitName == QLatin1String("Link Validation"))
        return QString();
    const QString maker = testConfig.value(QStringLiteral("cableManufacturer")).toString();
    const QString cable = testConfig.value(QStringLiteral("cableName")).toString();
    const QString grade = cableList->containsCable(maker, cable) ? cableList->getPerformanceGrade(maker, cable)
                                                                  : testConfig.value(QStringLiteral("performanceGrade")).toString();
    QStringList row;
    if (!testConfigs->findStandardRow(fiberType, limitName, grade, &row))
        return QStringLiteral("limitName %1 has no limits for %2 cables of grade %3").arg(quoted(limitName), fiberType, quoted(grade));
    return QString();
}

bool MeasCertMulti::validateTestConfig(QVariantMap testConfig)
{
    const QString error = testConfigRefusal(testConfig);
    if (error.isEmpty())
        return true;
    qWarning().noquote() << QStringLiteral("(WRN) [1930]  > virtual bool MeasCertMulti::validateTestConfig(SettingsMap): "
                                           "Test configuration refused: ")
                                + error;
    return false;
}

bool MeasCertMulti::importTestConfig(QVariantMap settings)
{
    // Also reached directly over the bus: a configuration the list could not hold changes nothing
    // (and is not written to the log whole: it may be of any size).
    const QString error = testConfigImportError(settings);
    if (!error.isEmpty()) {
        qWarning().noquote() << QStringLiteral("(WRN) [1931]  > virtual bool MeasCertMulti::importTestConfig(SettingsMap): "
                                               "Test configuration refused: ")
                                    + error;
        return false;
    }
    qDebug() << "(DEV)" << "virtual bool MeasCertMulti::importTestConfig(SettingsMap)" << ":" << settings;

    // The connector type as the list names it.
    const QString connector = settings.value(QStringLiteral("connectorType")).toString();
    const QString listedConnector = listedName(
        connector, testConfigs->propertyMapOfFiberType(settings.value(QStringLiteral("cableFiberType")).toString())
                       ->value(QStringLiteral("connectorType")));
    if (listedConnector != connector) {
        qDebug() << "(DEV)" << "virtual bool MeasCertMulti::importTestConfig(SettingsMap)" << ":"
                 << "connectorType " << connector << " taken as " << listedConnector;
        settings.insert(QStringLiteral("connectorType"), listedConnector);
    }

    const QString maker = settings.value(QStringLiteral("cableManufacturer")).toString();
    const QString name = settings.value(QStringLiteral("cableName")).toString();
    if (!maker.isEmpty() && !name.isEmpty()) {
        if (cableList->containsCable(maker, name)) {
            qDebug() << "(DEV)" << "virtual bool MeasCertMulti::importTestConfig(SettingsMap)" << ":"
                     << "Cable " << maker << " / " << name << " already exists. Overwrite is not allowed.";
        } else {
            QVariantMap cable;
            for (const char *key : {"cableName", "performanceGrade", "refractiveIndex", "cableFiberType", "connectorType"})
                cable.insert(QString::fromLatin1(key), settings.value(QString::fromLatin1(key)));
            cable.insert(QStringLiteral("userDefined"), QStringLiteral("true"));
            cableList->setValue(maker, name, QVariant(JsonFormatter::getJson(cable)));
        }
    } else {
        qDebug() << "(DEV)" << "virtual bool MeasCertMulti::importTestConfig(SettingsMap)" << ":"
                 << "Don't know how to handle cable data!";
    }

    const bool update = testCfgName->getValue() == ActiveProfile;
    const QVariantMap old = update ? testConfigs->getValue(ActiveProfile) : QVariantMap();

    // The length limit within the bounds of its fiber type, as the list keeps it.
    const QString fiberType = settings.value(QStringLiteral("cableFiberType")).toString();
    const QList<QVariant> lengthBounds = testConfigs->propertyMapOfFiberType(fiberType)->value(QStringLiteral("lengthLimit"));
    double length = 0.0;
    numberOf(settings.value(QStringLiteral("lengthLimit")), length);
    const double bounded = qBound(lengthBounds.value(0).toDouble(), length, lengthBounds.value(1).toDouble());
    if (bounded != length) {
        qDebug() << "(DEV)" << "virtual bool MeasCertMulti::importTestConfig(SettingsMap)" << ":"
                 << "lengthLimit " << length << " brought to " << bounded;
        settings.insert(QStringLiteral("lengthLimit"), bounded);
    }

    if (settings.value(QStringLiteral("limitName")) == QVariant(Tessaron)) {
        const bool smf = settings.value(QStringLiteral("cableFiberType")).toString() == QLatin1String("SMF");
        settings.insert(QStringLiteral("spliceLoss"), 0.1);
        settings.insert(QStringLiteral("connectorLoss"), smf ? 0.75 : 0.35);
        settings.insert(QStringLiteral("cableLossWlen1"), smf ? 0.4 : 2.8);
        settings.insert(QStringLiteral("cableLossWlen2"), smf ? 0.3 : 1.0);
    }

    if (!update) {
        testConfigs->setValue(ActiveProfile, settings);
        testCfgName->setValue(ActiveProfile);
        return true;
    }
    if (settings == old)
        return true;
    // One property at a time, so that the list's checks run. A check may rewrite properties
    // set before it (a new fiber type resets the configuration, a standard limit name brings
    // its length limit): each key is compared with what the list holds at that moment, and a
    // second pass sets again what a later check overwrote.
    for (int pass = 0; pass < 2; ++pass) {
        for (auto it = settings.constBegin(); it != settings.constEnd(); ++it) {
            if (testConfigs->getValue(ActiveProfile, it.key()) == it.value())
                continue;
            qDebug() << "(DEV)" << "virtual bool MeasCertMulti::importTestConfig(SettingsMap)" << ":"
                     << "Set key " << it.key() << " to new value: " << it.value();
            testConfigs->setValue(ActiveProfile, it.key(), it.value());
        }
    }
    return true;
}
