#include "xgrozidivesetupcontainer.h"

#include "dbusconnector.h"
#include "listelements.h"
#include "powerlevelformatter.h"
#include "referenceselectionelement.h"
#include "setupboolinterface.h"
#include "setupdoubleinterface.h"
#include "setupenuminterface.h"
#include "setupintinterface.h"
#include "setupmapiteminterface.h"
#include "setupstringinterface.h"
#include "wattformatter.h"

namespace {
const char *const hidePaths[] = {"/STOR_HIDE_DBM",       "/STOR_HIDE_DB",        "/STOR_HIDE_REF",
                                 "/STOR_HIDE_TIME",      "/STOR_HIDE_WATT",      "/STOR_HIDE_WLEN",
                                 "/STOR_HIDE_THRS_EVAL", "/STOR_HIDE_THRS_NAME", "/STOR_HIDE_THRS_OVER",
                                 "/STOR_HIDE_THRS_PASS", "/STOR_HIDE_THRS_WARN", "/STOR_HIDE_LNK"};

// Indexes into hidePaths.
enum Hide { Dbm, Db, Ref, Time, Watt, Wlen, ThrsEval, ThrsName, ThrsOver, ThrsPass, ThrsWarn, LinkData };

template <typename Proxy>
Proxy *proxy(const QString &path)
{
    return new Proxy(XGROZIdiveSetupContainer::serviceName(), path,
                     DBusConnector::getInstance()->getDBusConnection(), nullptr);
}

QString numbered(const char *stem, int n)
{
    return QString::fromLatin1(stem) + QString::number(n);
}

// A level text of the views ("-3.5", "+05.00"); text that is no number gives 0.
double levelFromText(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : 0.0;
}

QString levelText(SetupDoubleInterface *setup)
{
    return PowerLevelFormatter::format(setup->getValue().value(), true);
}
}

QString XGROZIdiveSetupContainer::applicationId()
{
    return QStringLiteral("XGPON");
}

QString XGROZIdiveSetupContainer::serviceName()
{
    return QStringLiteral("com.norv.wyx.app.") + applicationId().toLower();
}

XGROZIdiveSetupContainer::XGROZIdiveSetupContainer(ActionContainer *actions)
    : SetupContainer(serviceName(), actions)
{
    m_wattFormatter = new WattFormatter;

    m_measMode = proxy<SetupEnumInterface>(QStringLiteral("/SENS_MEAS_MODE"));
    m_powerUnit = proxy<SetupEnumInterface>(QStringLiteral("/SENS_POW_UNIT"));
    m_wlenNumber = proxy<SetupIntInterface>(QStringLiteral("/SENS_WLEN_NUMB"));
    for (int i = 0; i < wavelengths; ++i)
        m_wlen[i] = proxy<SetupIntInterface>(numbered("/SENS_WLEN", i + 1));
    for (int i = 0; i < wavelengths; ++i)
        m_reference[i] = proxy<SetupDoubleInterface>(numbered("/SENS_POW_REF_WLEN", i + 1));
    m_thrsName = proxy<SetupStringInterface>(QStringLiteral("/SENS_THRS_NAME"));
    for (int i = 0; i < wavelengths; ++i)
        m_thrsOver[i] = proxy<SetupDoubleInterface>(numbered("/SENS_THRS_OVER_WLEN", i + 1));
    for (int i = 0; i < wavelengths; ++i)
        m_thrsPass[i] = proxy<SetupDoubleInterface>(numbered("/SENS_THRS_PASS_WLEN", i + 1));
    for (int i = 0; i < wavelengths; ++i)
        m_thrsWarn[i] = proxy<SetupDoubleInterface>(numbered("/SENS_THRS_WARN_WLEN", i + 1));
    m_thrsNames = proxy<SetupMapItemInterface>(QStringLiteral("/SENS_THRS_NAMES"));
    m_wlenSelName = proxy<SetupStringInterface>(QStringLiteral("/WLEN_SEL_NAME"));
    for (int i = 0; i < wavelengths; ++i)
        m_enable[i] = proxy<SetupBoolInterface>(numbered("/ENAB_MEAS_WLEN", i + 1));
    m_wlenSelNames = proxy<SetupMapItemInterface>(QStringLiteral("/WLEN_SEL_NAMES"));
    for (int i = 0; i < hideFlags; ++i)
        m_hide[i] = proxy<SetupBoolInterface>(QString::fromLatin1(hidePaths[i]));

    // Notify relays first, then the list menus that depend on the same settings, so that a
    // change is announced before its menu is rebuilt.
    connect(m_measMode, &SetupEnumInterface::setupChanged, this, &XGROZIdiveSetupContainer::measModeChanged);
    connect(m_powerUnit, &SetupEnumInterface::setupChanged, this, &XGROZIdiveSetupContainer::powerUnitChanged);
    connect(m_wlenNumber, &SetupIntInterface::setupChanged, this, &XGROZIdiveSetupContainer::wlenNumberChanged);
    const decltype(&XGROZIdiveSetupContainer::wlen1Changed) wlenSignals[] = {
        &XGROZIdiveSetupContainer::wlen1Changed, &XGROZIdiveSetupContainer::wlen2Changed,
        &XGROZIdiveSetupContainer::wlen3Changed, &XGROZIdiveSetupContainer::wlen4Changed,
        &XGROZIdiveSetupContainer::wlen5Changed};
    const decltype(&XGROZIdiveSetupContainer::wlen1Changed) referenceSignals[] = {
        &XGROZIdiveSetupContainer::referenceWlen1Changed, &XGROZIdiveSetupContainer::referenceWlen2Changed,
        &XGROZIdiveSetupContainer::referenceWlen3Changed, &XGROZIdiveSetupContainer::referenceWlen4Changed,
        &XGROZIdiveSetupContainer::referenceWlen5Changed};
    const decltype(&XGROZIdiveSetupContainer::wlen1Changed) overSignals[] = {
        &XGROZIdiveSetupContainer::thrsOverWlen1Changed, &XGROZIdiveSetupContainer::thrsOverWlen2Changed,
        &XGROZIdiveSetupContainer::thrsOverWlen3Changed, &XGROZIdiveSetupContainer::thrsOverWlen4Changed,
        &XGROZIdiveSetupContainer::thrsOverWlen5Changed};
    const decltype(&XGROZIdiveSetupContainer::wlen1Changed) passSignals[] = {
        &XGROZIdiveSetupContainer::thrsPassWlen1Changed, &XGROZIdiveSetupContainer::thrsPassWlen2Changed,
        &XGROZIdiveSetupContainer::thrsPassWlen3Changed, &XGROZIdiveSetupContainer::thrsPassWlen4Changed,
        &XGROZIdiveSetupContainer::thrsPassWlen5Changed};
    const decltype(&XGROZIdiveSetupContainer::wlen1Changed) warnSignals[] = {
        &XGROZIdiveSetupContainer::thrsWarnWlen1Changed, &XGROZIdiveSetupContainer::thrsWarnWlen2Changed,
        &XGROZIdiveSetupContainer::thrsWarnWlen3Changed, &XGROZIdiveSetupContainer::thrsWarnWlen4Changed,
        &XGROZIdiveSetupContainer::thrsWarnWlen5Changed};
    const decltype(&XGROZIdiveSetupContainer::wlen1Changed) enableSignals[] = {
        &XGROZIdiveSetupContainer::enableWlen1Changed, &XGROZIdiveSetupContainer::enableWlen2Changed,
        &XGROZIdiveSetupContainer::enableWlen3Changed, &XGROZIdiveSetupContainer::enableWlen4Changed,
        &XGROZIdiveSetupContainer::enableWlen5Changed};
    const decltype(&XGROZIdiveSetupContainer::wlen1Changed) hideSignals[] = {
        &XGROZIdiveSetupContainer::storageHideDbmChanged,      &XGROZIdiveSetupContainer::storageHideDbChanged,
        &XGROZIdiveSetupContainer::storageHideRefChanged,      &XGROZIdiveSetupContainer::storageHideTimeChanged,
        &XGROZIdiveSetupContainer::storageHideWattChanged,     &XGROZIdiveSetupContainer::storageHideWlenChanged,
        &XGROZIdiveSetupContainer::storageHideThrsEvalChanged, &XGROZIdiveSetupContainer::storageHideThrsNameChanged,
        &XGROZIdiveSetupContainer::storageHideThrsOverChanged, &XGROZIdiveSetupContainer::storageHideThrsPassChanged,
        &XGROZIdiveSetupContainer::storageHideThrsWarnChanged, &XGROZIdiveSetupContainer::storageHideLinkDataChanged};

    for (int i = 0; i < wavelengths; ++i)
        connect(m_wlen[i], &SetupIntInterface::setupChanged, this, wlenSignals[i]);
    for (int i = 0; i < wavelengths; ++i)
        connect(m_reference[i], &SetupDoubleInterface::setupChanged, this, referenceSignals[i]);
    connect(m_thrsName, &SetupStringInterface::setupChanged, this, &XGROZIdiveSetupContainer::thresholdSetNameChanged);
    for (int i = 0; i < wavelengths; ++i)
        connect(m_thrsOver[i], &SetupDoubleInterface::setupChanged, this, overSignals[i]);
    for (int i = 0; i < wavelengths; ++i)
        connect(m_thrsPass[i], &SetupDoubleInterface::setupChanged, this, passSignals[i]);
    for (int i = 0; i < wavelengths; ++i)
        connect(m_thrsWarn[i], &SetupDoubleInterface::setupChanged, this, warnSignals[i]);

    connect(m_thrsNames, &SetupMapItemInterface::setupChanged, this, &XGROZIdiveSetupContainer::thrsNamesChanged);
    connect(m_thrsNames, &SetupMapItemInterface::setupChanged, this,
            &XGROZIdiveSetupContainer::updateThrsSelectionModel);

    connect(m_wlenSelName, &SetupStringInterface::setupChanged, this,
            &XGROZIdiveSetupContainer::wlenSelectionNameChanged);
    for (int i = 0; i < wavelengths; ++i)
        connect(m_enable[i], &SetupBoolInterface::setupChanged, this, enableSignals[i]);

    connect(m_wlenSelNames, &SetupMapItemInterface::setupChanged, this,
            &XGROZIdiveSetupContainer::wlenSelectionNamesChanged);
    connect(m_wlenSelNames, &SetupMapItemInterface::setupChanged, this,
            &XGROZIdiveSetupContainer::updateWlenSelSelectionModel);

    for (Hide h : {Wlen, Dbm, Db, Ref, Time, Watt, ThrsEval, ThrsName, ThrsOver, ThrsPass, ThrsWarn, LinkData})
        connect(m_hide[h], &SetupBoolInterface::setupChanged, this, hideSignals[h]);

    connect(m_thrsName, &SetupStringInterface::setupChanged, this,
            &XGROZIdiveSetupContainer::updateMoreMenuSelectionModel);

    for (int i = 0; i < wavelengths; ++i)
        connect(m_enable[i], &SetupBoolInterface::setupChanged, this,
                &XGROZIdiveSetupContainer::updateReferenceSelectionModel);
    for (int i = 0; i < wavelengths; ++i)
        connect(m_reference[i], &SetupDoubleInterface::setupChanged, this,
                &XGROZIdiveSetupContainer::updateReferenceSelectionModel);

    updateThrsSelectionModel();
    updateWlenSelSelectionModel();
    updateMoreMenuSelectionModel();
    updateReferenceSelectionModel();
    updateStorageModel(QStringLiteral("update"), 0, 0, QStringList());
}

XGROZIdiveSetupContainer::~XGROZIdiveSetupContainer()
{
    delete m_wattFormatter;
    delete m_measMode;
    delete m_powerUnit;
    delete m_wlenNumber;
    for (int i = 0; i < wavelengths; ++i) {
        delete m_wlen[i];
        delete m_reference[i];
        delete m_thrsOver[i];
        delete m_thrsPass[i];
        delete m_thrsWarn[i];
        delete m_enable[i];
    }
    delete m_thrsName;
    delete m_thrsNames;
    delete m_wlenSelName;
    delete m_wlenSelNames;
    for (auto *hide : m_hide)
        delete hide;
    qDeleteAll(m_thrsSelectionModel);
    qDeleteAll(m_wlenSelSelectionModel);
    qDeleteAll(m_moreMenuSelectionModel);
    qDeleteAll(m_referenceSelectionModel);
    qDeleteAll(m_storageModel);
    m_storageModel.clear();
}

QString XGROZIdiveSetupContainer::measMode() const
{
    return m_measMode->getString().value();
}

void XGROZIdiveSetupContainer::setMeasMode(const QString &value)
{
    m_measMode->setValue(value);
}

QString XGROZIdiveSetupContainer::powerUnit() const
{
    return m_powerUnit->getString().value();
}

void XGROZIdiveSetupContainer::setPowerUnit(const QString &value)
{
    m_powerUnit->setValue(value);
}

void XGROZIdiveSetupContainer::setVisiblePowerUnit(int i, const QString &value)
{
    if (m_visiblePowerUnit[i] == value)
        return;
    m_visiblePowerUnit[i] = value;
    switch (i) {
    case 0: emit visiblePowerUnitWlen1Changed(); break;
    case 1: emit visiblePowerUnitWlen2Changed(); break;
    case 2: emit visiblePowerUnitWlen3Changed(); break;
    case 3: emit visiblePowerUnitWlen4Changed(); break;
    default: emit visiblePowerUnitWlen5Changed(); break;
    }
}

int XGROZIdiveSetupContainer::wlenNumber() const
{
    return m_wlenNumber->getValue().value();
}

int XGROZIdiveSetupContainer::wlen(int i) const
{
    return m_wlen[i]->getValue().value();
}

QString XGROZIdiveSetupContainer::reference(int i) const
{
    return levelText(m_reference[i]);
}

void XGROZIdiveSetupContainer::setReference(int i, const QString &value)
{
    m_reference[i]->setValue(levelFromText(value));
}

double XGROZIdiveSetupContainer::referenceMax(int i) const
{
    return m_reference[i]->getMaxValue().value();
}

double XGROZIdiveSetupContainer::referenceMin(int i) const
{
    return m_reference[i]->getMinValue().value();
}

QString XGROZIdiveSetupContainer::thresholdSetName() const
{
    return m_thrsName->getValue().value();
}

void XGROZIdiveSetupContainer::setThresholdSetName(const QString &value)
{
    m_thrsName->setValue(value);
}

QString XGROZIdiveSetupContainer::thrsOver(int i) const
{
    return levelText(m_thrsOver[i]);
}

void XGROZIdiveSetupContainer::setThrsOver(int i, const QString &value)
{
    m_thrsOver[i]->setValue(levelFromText(value));
}

QString XGROZIdiveSetupContainer::thrsPass(int i) const
{
    return levelText(m_thrsPass[i]);
}

void XGROZIdiveSetupContainer::setThrsPass(int i, const QString &value)
{
    m_thrsPass[i]->setValue(levelFromText(value));
}

QString XGROZIdiveSetupContainer::thrsWarn(int i) const
{
    return levelText(m_thrsWarn[i]);
}

void XGROZIdiveSetupContainer::setThrsWarn(int i, const QString &value)
{
    m_thrsWarn[i]->setValue(levelFromText(value));
}

QStringList XGROZIdiveSetupContainer::thrsNames() const
{
    return m_thrsNames->getAllKeys().value();
}

QList<QObject *> XGROZIdiveSetupContainer::thrsSelectionModel() const
{
    return m_thrsSelectionModel;
}

QString XGROZIdiveSetupContainer::wlenSelectionName() const
{
    return m_wlenSelName->getValue().value();
}

void XGROZIdiveSetupContainer::setWlenSelectionName(const QString &value)
{
    m_wlenSelName->setValue(value);
}

bool XGROZIdiveSetupContainer::enableWlen(int i) const
{
    return m_enable[i]->getValue().value();
}

void XGROZIdiveSetupContainer::setEnableWlen(int i, bool value)
{
    m_enable[i]->setValue(value);
}

QStringList XGROZIdiveSetupContainer::wlenSelectionNames() const
{
    return m_wlenSelNames->getAllKeys().value();
}

QList<QObject *> XGROZIdiveSetupContainer::wlenSelSelectionModel() const
{
    return m_wlenSelSelectionModel;
}

bool XGROZIdiveSetupContainer::storageHide(int i) const
{
    return m_hide[i]->getValue().value();
}

void XGROZIdiveSetupContainer::setStorageHide(int i, bool value)
{
    m_hide[i]->setValue(value);
}

QList<QObject *> XGROZIdiveSetupContainer::moreMenuSelectionModel() const
{
    return m_moreMenuSelectionModel;
}

QList<QObject *> XGROZIdiveSetupContainer::referenceSelectionModel() const
{
    return m_referenceSelectionModel;
}

// ---- list menus ----

QList<QObject *> XGROZIdiveSetupContainer::nameList(SetupMapItemInterface *names) const
{
    QList<QObject *> entries;
    for (const QString &key : names->getAllKeys().value()) {
        auto *element = new SelectionElement(QString(), QStringLiteral("more"));
        element->setSelectionName(key);
        element->setButtonType(QStringLiteral("enumEntry"));
        element->setValue(key);
        entries << element;
    }
    return entries;
}

void XGROZIdiveSetupContainer::updateThrsSelectionModel()
{
    qDeleteAll(m_thrsSelectionModel);
    m_thrsSelectionModel.clear();
    m_thrsSelectionModel = nameList(m_thrsNames);
    emit thrsSelectionModelChanged();
}

void XGROZIdiveSetupContainer::updateWlenSelSelectionModel()
{
    qDeleteAll(m_wlenSelSelectionModel);
    m_wlenSelSelectionModel.clear();
    m_wlenSelSelectionModel = nameList(m_wlenSelNames);
    emit wlenSelSelectionModelChanged();
}

void XGROZIdiveSetupContainer::updateMoreMenuSelectionModel()
{
    qDeleteAll(m_moreMenuSelectionModel);
    m_moreMenuSelectionModel.clear();
    struct Entry {
        QString name;
        const char *type;
        bool setName;
        const char *icon;
    };
    const Entry entries[] = {
        {tr("Edit Views"), "more", false, "12-eye.png"},
        {tr("Threshold Set"), "enum", true, "186-ruler.png"},
        {tr("Edit Threshold Sets"), "more", false, "187-pencil.png"},
        {tr("Edit References"), "more", false, "138-scales.png"},
        {tr("Measurement Data"), "more", false, "33-cabinet.png"},
        {tr("Info"), "more", false, "442-information-symbol1.png"},
    };
    for (const Entry &entry : entries) {
        auto *element = new SelectionElement(QString(), QStringLiteral("more"));
        element->setSelectionName(entry.name);
        element->setButtonType(QString::fromLatin1(entry.type));
        if (entry.setName)
            element->setValue(property("thresholdSetName").toString());
        element->setIcon(QString::fromLatin1(entry.icon));
        m_moreMenuSelectionModel << element;
    }
    emit moreMenuSelectionModelChanged();
}

void XGROZIdiveSetupContainer::updateReferenceSelectionModel()
{
    qDeleteAll(m_referenceSelectionModel);
    m_referenceSelectionModel.clear();
    // The order of the rows of the measurement view.
    for (int n : {1, 2, 4, 5, 3}) {
        if (!property(QStringLiteral("enableWlen%1").arg(n).toLatin1().constData()).toBool())
            continue;
        auto *element = new ReferenceSelectionElement;
        element->setWlenNumber(n);
        element->setSelectionName(tr("Reference") + QLatin1Char(' ') + QString::number(wlen(n - 1))
                                  + QLatin1Char(' ') + tr("nm"));
        element->setButtonType(QStringLiteral("double"));
        element->setIcon(QStringLiteral("138-scales.png"));
        element->setValue(property(QStringLiteral("referenceWlen%1").arg(n).toLatin1().constData()).toString()
                          + QStringLiteral(" dBm"));
        m_referenceSelectionModel << element;
    }
    emit referenceSelectionModelChanged();
}
