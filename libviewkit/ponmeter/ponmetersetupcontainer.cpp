#include "ponmetersetupcontainer.h"

#include "listelements.h"
#include "ponmeteractioncontainer.h"
#include "powerlevelformatter.h"
#include "setupboolinterface.h"
#include "setupdoubleinterface.h"
#include "setupenuminterface.h"
#include "setupintinterface.h"
#include "setupmapiteminterface.h"
#include "setupstringinterface.h"
#include "storedresultelement.h"
#include "thresholdseteditor.h"

#include <cmath>

namespace {
// The column flags' paths, in the order of PonMeterSetupContainer::HideFlag.
const char *const hidePaths[] = {"/STOR_HIDE_DBM",       "/STOR_HIDE_DB",        "/STOR_HIDE_REF",
                                 "/STOR_HIDE_TIME",      "/STOR_HIDE_WATT",      "/STOR_HIDE_WLEN",
                                 "/STOR_HIDE_THRS_EVAL", "/STOR_HIDE_THRS_NAME", "/STOR_HIDE_THRS_OVER",
                                 "/STOR_HIDE_THRS_PASS", "/STOR_HIDE_THRS_WARN", "/STOR_HIDE_LNK"};

template <class T>
T valueOr(const QDBusReply<T> &reply, T fallback)
{
    return reply.isValid() ? reply.value() : fallback;
}

QString levelText(SetupDoubleInterface *proxy)
{
    return PowerLevelFormatter::format(valueOr(proxy->getValue(), 0.0), true);
}

// A level text written as a number: a leading sign is allowed; a text that is no finite number
// is sent as 0.
void writeLevel(SetupDoubleInterface *proxy, const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    proxy->setValue(ok && std::isfinite(value) ? value : 0.0);
}
}

PonMeterSetupContainer::PonMeterSetupContainer(const QString &service, ActionContainer *actions, int wavelengths,
                                               const QString &wavelengthPrefix)
    : SetupContainer(service, actions)
    , m_service(service)
    , m_wavelengthPrefix(wavelengthPrefix)
    , m_wavelengths(qBound(1, wavelengths, maxWavelengths))
{
    m_thresholdSetEditor = new ThresholdSetEditor(this, qobject_cast<PonMeterActionContainer *>(actions), this);
    m_measMode = makeProxy<SetupEnumInterface>(QStringLiteral("/SENS_MEAS_MODE"));
    m_powerUnit = makeProxy<SetupEnumInterface>(QStringLiteral("/SENS_POW_UNIT"));
    m_wlenNumber = makeProxy<SetupIntInterface>(QStringLiteral("/SENS_WLEN_NUMB"));
    for (int i = 0; i < m_wavelengths; ++i)
        m_wlen[i] = makeProxy<SetupIntInterface>(wavelengthPath("SENS_WLEN", i + 1));
    for (int i = 0; i < m_wavelengths; ++i)
        m_reference[i] = makeProxy<SetupDoubleInterface>(wavelengthPath("SENS_POW_REF_WLEN", i + 1));
    m_thrsName = makeProxy<SetupStringInterface>(QStringLiteral("/SENS_THRS_NAME"));
    for (int i = 0; i < m_wavelengths; ++i)
        m_thrsOver[i] = makeProxy<SetupDoubleInterface>(wavelengthPath("SENS_THRS_OVER_WLEN", i + 1));
    for (int i = 0; i < m_wavelengths; ++i)
        m_thrsPass[i] = makeProxy<SetupDoubleInterface>(wavelengthPath("SENS_THRS_PASS_WLEN", i + 1));
    for (int i = 0; i < m_wavelengths; ++i)
        m_thrsWarn[i] = makeProxy<SetupDoubleInterface>(wavelengthPath("SENS_THRS_WARN_WLEN", i + 1));
    m_thrsNames = makeProxy<SetupMapItemInterface>(QStringLiteral("/SENS_THRS_NAMES"));
    for (int i = 0; i < HideFlagCount; ++i)
        m_hide[i] = makeProxy<SetupBoolInterface>(QString::fromLatin1(hidePaths[i]));

    // Each setting's notify relay is connected before any menu slot on the same setting, so
    // that a change is announced before its menu is rebuilt.
    using C = PonMeterSetupContainer;
    connect(m_measMode, &SetupEnumInterface::setupChanged, this, &C::measModeChanged);
    connect(m_powerUnit, &SetupEnumInterface::setupChanged, this, &C::powerUnitChanged);
    connect(m_wlenNumber, &SetupIntInterface::setupChanged, this, &C::wlenNumberChanged);
    const WavelengthSignals first[] = {
        {&C::visiblePowerUnitWlen1Changed, &C::wlen1Changed, &C::referenceWlen1Changed, &C::thrsOverWlen1Changed,
         &C::thrsPassWlen1Changed, &C::thrsWarnWlen1Changed},
        {&C::visiblePowerUnitWlen2Changed, &C::wlen2Changed, &C::referenceWlen2Changed, &C::thrsOverWlen2Changed,
         &C::thrsPassWlen2Changed, &C::thrsWarnWlen2Changed},
        {&C::visiblePowerUnitWlen3Changed, &C::wlen3Changed, &C::referenceWlen3Changed, &C::thrsOverWlen3Changed,
         &C::thrsPassWlen3Changed, &C::thrsWarnWlen3Changed}};
    for (int i = 0; i < qMin(3, m_wavelengths); ++i)
        relayWavelength(i, first[i]);
    connect(m_thrsName, &SetupStringInterface::setupChanged, this, &C::thresholdSetNameChanged);
    connect(m_thrsNames, &SetupMapItemInterface::setupChanged, this, &C::thrsNamesChanged);
    connect(m_thrsNames, &SetupMapItemInterface::setupChanged, this, &C::updateThrsSelectionModel);
    const Signal hideSignals[] = {
        &C::storageHideDbmChanged,      &C::storageHideDbChanged,       &C::storageHideRefChanged,
        &C::storageHideTimeChanged,     &C::storageHideWattChanged,     &C::storageHideWlenChanged,
        &C::storageHideThrsEvalChanged, &C::storageHideThrsNameChanged, &C::storageHideThrsOverChanged,
        &C::storageHideThrsPassChanged, &C::storageHideThrsWarnChanged, &C::storageHideLinkDataChanged};
    for (HideFlag flag : {HideWlen, HideDbm, HideDb, HideRef, HideTime, HideWatt, HideThrsEval, HideThrsName,
                          HideThrsOver, HideThrsPass, HideThrsWarn, HideLinkData})
        connect(m_hide[flag], &SetupBoolInterface::setupChanged, this, hideSignals[flag]);
}

PonMeterSetupContainer::~PonMeterSetupContainer()
{
    delete m_measMode;
    delete m_powerUnit;
    delete m_wlenNumber;
    for (int i = 0; i < maxWavelengths; ++i) {
        delete m_wlen[i];
        delete m_reference[i];
        delete m_thrsOver[i];
        delete m_thrsPass[i];
        delete m_thrsWarn[i];
    }
    delete m_thrsName;
    delete m_thrsNames;
    for (SetupBoolInterface *flag : m_hide)
        delete flag;
    qDeleteAll(m_thrsSelectionModel);
    qDeleteAll(m_moreMenuSelectionModel);
    qDeleteAll(m_storageModel);
    m_storageModel.clear();
}

QObject *PonMeterSetupContainer::thresholdSetEditor() const
{
    return m_thresholdSetEditor;
}

QString PonMeterSetupContainer::wavelengthPath(const char *name, int wavelength) const
{
    return m_wavelengthPrefix + QLatin1String(name) + QString::number(wavelength);
}

void PonMeterSetupContainer::relayWavelength(int i, const WavelengthSignals &signalsOf)
{
    m_visibleUnitSignal[i] = signalsOf.visibleUnit;
    connect(m_wlen[i], &SetupIntInterface::setupChanged, this, signalsOf.wlen);
    connect(m_reference[i], &SetupDoubleInterface::setupChanged, this, signalsOf.reference);
    connect(m_thrsOver[i], &SetupDoubleInterface::setupChanged, this, signalsOf.over);
    connect(m_thrsPass[i], &SetupDoubleInterface::setupChanged, this, signalsOf.pass);
    connect(m_thrsWarn[i], &SetupDoubleInterface::setupChanged, this, signalsOf.warn);
}

// ---- properties ------------------------------------------------------------------------------

QString PonMeterSetupContainer::measMode() const
{
    return valueOr(m_measMode->getString(), QString());
}

void PonMeterSetupContainer::setMeasMode(const QString &value)
{
    m_measMode->setValue(value);
}

QString PonMeterSetupContainer::powerUnit() const
{
    return valueOr(m_powerUnit->getString(), QString());
}

void PonMeterSetupContainer::setPowerUnit(const QString &value)
{
    m_powerUnit->setValue(value);
}

int PonMeterSetupContainer::wlenNumber() const
{
    return valueOr(m_wlenNumber->getValue(), 0);
}

QString PonMeterSetupContainer::thresholdSetName() const
{
    return valueOr(m_thrsName->getValue(), QString());
}

void PonMeterSetupContainer::setThresholdSetName(const QString &value)
{
    m_thrsName->setValue(value);
}

bool PonMeterSetupContainer::selectThresholdSet(const QString &name)
{
    return valueOr(m_thrsName->setValue(name), false);
}

QStringList PonMeterSetupContainer::thrsNames() const
{
    return valueOr(m_thrsNames->getAllKeys(), QStringList());
}

void PonMeterSetupContainer::setVisiblePowerUnit(int i, const QString &value)
{
    if (m_visibleUnit[i] == value)
        return;
    m_visibleUnit[i] = value;
    if (m_visibleUnitSignal[i])
        (this->*m_visibleUnitSignal[i])();
}

int PonMeterSetupContainer::wlen(int i) const
{
    return valueOr(m_wlen[i]->getValue(), 0);
}

QString PonMeterSetupContainer::reference(int i) const
{
    return levelText(m_reference[i]);
}

void PonMeterSetupContainer::setReference(int i, const QString &value)
{
    writeLevel(m_reference[i], value);
}

double PonMeterSetupContainer::referenceMax(int i) const
{
    return valueOr(m_reference[i]->getMaxValue(), 0.0);
}

double PonMeterSetupContainer::referenceMin(int i) const
{
    return valueOr(m_reference[i]->getMinValue(), 0.0);
}

QString PonMeterSetupContainer::thrsOver(int i) const
{
    return levelText(m_thrsOver[i]);
}

void PonMeterSetupContainer::setThrsOver(int i, const QString &value)
{
    writeLevel(m_thrsOver[i], value);
}

QString PonMeterSetupContainer::thrsPass(int i) const
{
    return levelText(m_thrsPass[i]);
}

void PonMeterSetupContainer::setThrsPass(int i, const QString &value)
{
    writeLevel(m_thrsPass[i], value);
}

QString PonMeterSetupContainer::thrsWarn(int i) const
{
    return levelText(m_thrsWarn[i]);
}

void PonMeterSetupContainer::setThrsWarn(int i, const QString &value)
{
    writeLevel(m_thrsWarn[i], value);
}

bool PonMeterSetupContainer::storageHide(int flag) const
{
    return valueOr(m_hide[flag]->getValue(), false);
}

void PonMeterSetupContainer::setStorageHide(int flag, bool value)
{
    m_hide[flag]->setValue(value);
}

// ---- menus -----------------------------------------------------------------------------------

SelectionElement *PonMeterSetupContainer::menuEntry(const QString &name, const QString &type, const QString &value,
                                                    const QString &icon)
{
    auto *entry = new SelectionElement(QString(), QStringLiteral("more"));
    entry->setSelectionName(name);
    entry->setButtonType(type);
    entry->setValue(value);
    entry->setIcon(icon);
    return entry;
}

QList<QObject *> PonMeterSetupContainer::nameEntries(SetupMapItemInterface *names)
{
    QList<QObject *> entries;
    for (const QString &name : valueOr(names->getAllKeys(), QStringList()))
        entries << menuEntry(name, QStringLiteral("enumEntry"), name, QString());
    return entries;
}

void PonMeterSetupContainer::releaseLater(QList<QObject *> &list)
{
    // Views may still hold the old entries until they take the new list after its signal.
    for (QObject *entry : qAsConst(list))
        entry->deleteLater();
    list.clear();
}

void PonMeterSetupContainer::updateThrsSelectionModel()
{
    releaseLater(m_thrsSelectionModel);
    m_thrsSelectionModel = nameEntries(m_thrsNames);
    emit thrsSelectionModelChanged();
}

void PonMeterSetupContainer::setMoreMenu(const QList<QObject *> &entries)
{
    releaseLater(m_moreMenuSelectionModel);
    m_moreMenuSelectionModel = entries;
    emit moreMenuSelectionModelChanged();
}

// ---- stored results --------------------------------------------------------------------------

void PonMeterSetupContainer::updateStorageModel(QString action, int index, int count, QStringList elemList)
{
    // The date format is read once per batch, and only when a row is built.
    bool formatRead = false;
    QString dates;
    bool h24 = true;
    applyStorageChange(action, index, count, elemList,
                       [&](const QString &fiberId, const QString &internalId, const QString &reply) -> QObject * {
                           if (!formatRead) {
                               dates = dateFormat();
                               h24 = h24Format();
                               formatRead = true;
                           }
                           StoredResultElement *row = storageRow(reply, dates, h24);
                           if (row) {
                               row->setFiberID(fiberId);
                               row->setInternalID(internalId);
                           }
                           return row;
                       });
}
