#include "setupcomponent.h"

#include "hwdriverinterface.h"
#include "setupcomponentmanager.h"

#include <QDebug>
#include <cmath>

SetupComponent::SetupComponent(const QString &name)
    : QObject(nullptr)
    , name(name)
{
}

SetupComponent::~SetupComponent()
{
    // Only the setting that holds the name gives it up (see ResultComponent).
    SetupComponentManager *registry = SetupComponentManager::getInstance();
    if (registry->getSetupItemPtr(name) == this)
        registry->removeSetupItem(name);
}

QString SetupComponent::getName()
{
    return name;
}

bool SetupComponent::attach(QObject const *observer)
{
    if (!observer)
        return false;
    return bool(connect(this, SIGNAL(signalNotify(SetupComponent*)), observer,
                        SLOT(slotUpdate(SetupComponent*)), Qt::AutoConnection));
}

bool SetupComponent::detach(QObject const *observer)
{
    if (!observer)
        return false;
    return disconnect(this, SIGNAL(signalNotify(SetupComponent*)), observer,
                      SLOT(slotUpdate(SetupComponent*)));
}

void SetupComponent::notifyObservers()
{
    emit signalNotify(this);
}

void SetupComponent::setFormatter(SetupComponent::t_SetupFormatterType formatterType)
{
    formatter = formatterType;
}

void SetupComponent::setSaveable(bool value)
{
    saveable = value;
}

void SetupComponent::setChangable(bool value)
{
    changeable = value;
}

void SetupComponent::setInhibitDefault(bool inhibit)
{
    inhibitDefault = inhibit;
}

void SetupComponent::setSetupRelevance(SetupRelevance *relevance)
{
    setupRelevance = relevance;
}

void SetupComponent::lockSetup(bool lock)
{
    changeable = !lock;
}

bool SetupComponent::writable(const char *setter)
{
    if (changeable)
        return true;
    if (!lockReason.isEmpty())
        qWarning().noquote() << "(WRN)" << QString::fromLatin1(setter) + QLatin1Char(':') << name << "refused:"
                             << lockReason;
    return false;
}

bool SetupComponent::updateHardware()
{
    return true;
}

bool SetupComponent::isChangeable()
{
    return changeable;
}

double SetupComponent::roundTwoDecimals(double value)
{
    const double y = value * 100;
    if (y > 0)
        return std::floor(y + 0.5) / 100;
    return std::ceil(y - 0.5) / 100;
}

// A field without '%' is written as it always was: ',' as "%20%", '"' as "%40%". A field that
// holds '%' could be taken for one of these sequences when read ("R%20%Site" came back as
// "R,Site"): it is written in the form that begins with '"' (which no field of the first form
// holds), in which '%' itself is "%25%", so every '%' of the field begins one of three sequences.
QString SetupComponent::escapeField(QString text)
{
    const bool marked = text.contains(QLatin1Char('%'));
    if (marked)
        text.replace(QLatin1Char('%'), QLatin1String("%25%"));
    text.replace(QLatin1Char(','), QLatin1String("%20%"));
    text.replace(QLatin1Char('"'), QLatin1String("%40%"));
    if (marked)
        text.prepend(QLatin1Char('"'));
    return text;
}

QString SetupComponent::unescapeField(QString text)
{
    if (!text.startsWith(QLatin1Char('"'))) {
        // the first form, also of every file written before the second one
        text.replace(QLatin1String("%20%"), QLatin1String(","));
        text.replace(QLatin1String("%40%"), QLatin1String("\""));
        return text;
    }
    QString plain;
    plain.reserve(text.size());
    for (int i = 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('%') && i + 3 < text.size() && text.at(i + 3) == QLatin1Char('%')) {
            const QStringRef code = text.midRef(i + 1, 2);
            if (code == QLatin1String("25") || code == QLatin1String("20") || code == QLatin1String("40")) {
                plain += code == QLatin1String("25") ? QLatin1Char('%') : code == QLatin1String("20") ? QLatin1Char(',') : QLatin1Char('"');
                i += 3;
                continue;
            }
        }
        plain += c;
    }
    return plain;
}

void SetupComponent::appendFieldGroup(QString &line, const QString &key, const SettingsMap &group, bool lastGroup)
{
    line += escapeField(key) + QLatin1Char(',') + QString::number(group.size()) + QLatin1Char(',');
    for (auto e = group.constBegin(); e != group.constEnd(); ++e) {
        line += escapeField(e.key()) + QLatin1Char(',') + escapeField(e.value().toString())
                + QLatin1Char(',') + QString::number(uint(e.value().type()));
        if (!(group.size() == 1 && lastGroup))
            line += QLatin1Char(',');
    }
}

void SetupComponent::registerComponent(const char *kindName)
{
    SetupComponentManager *registry = SetupComponentManager::getInstance();
    registry->addSetupItem(name, this);
    hwDriver = registry->getHWDriverInterface();
    busEntry.registerObject(name, this, kindName);
}

void SetupComponent::setUpComponent(const char *kindName, const QString &typeName, bool changeable,
                                    bool saveable)
{
    this->changeable = changeable;
    this->saveable = saveable;
    setUpComponent(kindName, typeName);
}

void SetupComponent::setUpComponent(const char *kindName, const QString &typeName)
{
    registerComponent(kindName);
    type = typeName;
}

bool SetupComponent::parseNumber(const QString &text, int &v)
{
    bool ok = false;
    v = text.toInt(&ok, 10);
    return ok;
}

bool SetupComponent::parseNumber(const QString &text, double &v)
{
    bool ok = false;
    v = text.toDouble(&ok);
    return ok && std::isfinite(v);
}

QVariant SetupComponent::entryFromText(int typeCode, const QString &text, BoolEntryText boolText,
                                       bool &converted)
{
    switch (typeCode) {
    case QVariant::Bool:
        switch (boolText) {
        case BOOL_AS_INT:
            return text.toInt(&converted, 10);
        case BOOL_AS_TEXT:
            return text;
        case BOOL_TRUE_FALSE:
            if (text != QLatin1String("true"))
                converted = text == QLatin1String("false");
            return text == QLatin1String("true");
        case BOOL_TRUE_OR_OTHER:
            return text == QLatin1String("true");
        }
        return QVariant();
    case QVariant::Int:
        return text.toInt(&converted, 10);
    case QVariant::Double:
        return text.toDouble(&converted);
    case QVariant::String:
        return text;
    default:
        return QVariant();
    }
}

bool SetupComponent::readLineHead(const QStringList &parts, const char *kindName, const char *sizeMessage,
                                  int &typeCode, int &count)
{
    bool ok = false;
    typeCode = parts.value(0).toInt(&ok, 10);
    if (!ok) {
        qDebug("%s::restore() unable to convert type!", kindName);
        return false;
    }
    count = parts.value(1).toInt(&ok, 10);
    if (parts.size() < 2 || !ok) {
        qDebug("%s", sizeMessage);
        return false;
    }
    return true;
}

void SetupComponent::logRestoreFailure(const char *kindName, const QString &text)
{
    qDebug() << (QString::fromLatin1(kindName) + QLatin1String("::restore() unable to restore ")).toLatin1().constData()
             << text;
}

bool SetupComponent::sendToHardware(const QString &valueText)
{
    if (!hwDriver)
        return false;
    return hwDriver->updateSettings(valueText + separator + name);
}

bool SetupComponent::isRelevant()
{
    return !setupRelevance || setupRelevance->getEnableValue();
}

void SetupComponent::logSlotUpdate(SetupComponent *source)
{
    qDebug() << "The slotUpdate method has been called for: " << name;
    qDebug() << "slotUpdate forced by: " << (source ? source->getName() : QString());
}
