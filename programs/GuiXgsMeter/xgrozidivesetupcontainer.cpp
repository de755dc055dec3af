#include "xgrozidivesetupcontainer.h"

#include "listelements.h"
#include "referenceselectionelement.h"
#include "setupboolinterface.h"
#include "setupdoubleinterface.h"
#include "setupmapiteminterface.h"
#include "setupstringinterface.h"
#include "storageelement.h"

QString XGROZIdiveSetupContainer::applicationId()
{
    return QStringLiteral("XGPON");
}

QString XGROZIdiveSetupContainer::serviceName()
{
    return QStringLiteral("com.norv.wyx.app.") + applicationId().toLower();
}

XGROZIdiveSetupContainer::XGROZIdiveSetupContainer(ActionContainer *actions)
    : PonMeterSetupContainer(serviceName(), actions, 5)
{
    m_wlenSelName = makeProxy<SetupStringInterface>(QStringLiteral("/WLEN_SEL_NAME"));
    for (int i = 0; i < maxWavelengths; ++i)
        m_enable[i] = makeProxy<SetupBoolInterface>(QStringLiteral("/ENAB_MEAS_WLEN%1").arg(i + 1));
    m_wlenSelNames = makeProxy<SetupMapItemInterface>(QStringLiteral("/WLEN_SEL_NAMES"));

    // Notify relays first, then the list menus that depend on the same settings, so that a
    // change is announced before its menu is rebuilt.
    using C = XGROZIdiveSetupContainer;
    const auto own = [](void (C::*signal)()) { return static_cast<Signal>(signal); };
    relayWavelength(3, {own(&C::visiblePowerUnitWlen4Changed), own(&C::wlen4Changed), own(&C::referenceWlen4Changed),
                        own(&C::thrsOverWlen4Changed), own(&C::thrsPassWlen4Changed), own(&C::thrsWarnWlen4Changed)});
    relayWavelength(4, {own(&C::visiblePowerUnitWlen5Changed), own(&C::wlen5Changed), own(&C::referenceWlen5Changed),
                        own(&C::thrsOverWlen5Changed), own(&C::thrsPassWlen5Changed), own(&C::thrsWarnWlen5Changed)});
    connect(m_wlenSelName, &SetupStringInterface::setupChanged, this, &C::wlenSelectionNameChanged);
    void (C::*const enableSignals[])() = {&C::enableWlen1Changed, &C::enableWlen2Changed, &C::enableWlen3Changed,
                                          &C::enableWlen4Changed, &C::enableWlen5Changed};
    for (int i = 0; i < maxWavelengths; ++i)
        connect(m_enable[i], &SetupBoolInterface::setupChanged, this, enableSignals[i]);
    connect(m_wlenSelNames, &SetupMapItemInterface::setupChanged, this, &C::wlenSelectionNamesChanged);
    connect(m_wlenSelNames, &SetupMapItemInterface::setupChanged, this, &C::updateWlenSelSelectionModel);
    connect(m_thrsName, &SetupStringInterface::setupChanged, this, &C::updateMoreMenuSelectionModel);
    for (int i = 0; i < maxWavelengths; ++i)
        connect(m_enable[i], &SetupBoolInterface::setupChanged, this, &C::updateReferenceSelectionModel);
    for (int i = 0; i < maxWavelengths; ++i)
        connect(m_reference[i], &SetupDoubleInterface::setupChanged, this, &C::updateReferenceSelectionModel);

    updateThrsSelectionModel();
    updateWlenSelSelectionModel();
    updateMoreMenuSelectionModel();
    updateReferenceSelectionModel();
    updateStorageModel(QStringLiteral("update"), 0, 0, QStringList());
}

XGROZIdiveSetupContainer::~XGROZIdiveSetupContainer()
{
    delete m_wlenSelName;
    for (SetupBoolInterface *flag : m_enable)
        delete flag;
    delete m_wlenSelNames;
    qDeleteAll(m_wlenSelSelectionModel);
    qDeleteAll(m_referenceSelectionModel);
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

// ---- list menus ----

void XGROZIdiveSetupContainer::updateWlenSelSelectionModel()
{
    releaseLater(m_wlenSelSelectionModel);
    m_wlenSelSelectionModel = nameEntries(m_wlenSelNames);
    emit wlenSelSelectionModelChanged();
}

void XGROZIdiveSetupContainer::updateMoreMenuSelectionModel()
{
    const QString setName = property("thresholdSetName").toString();
    setMoreMenu({menuEntry(tr("Edit Views"), QStringLiteral("more"), QString(), QStringLiteral("12-eye.png")),
                 menuEntry(tr("Threshold Set"), QStringLiteral("enum"), setName, QStringLiteral("186-ruler.png")),
                 menuEntry(tr("Edit Threshold Sets"), QStringLiteral("more"), QString(), QStringLiteral("187-pencil.png")),
                 menuEntry(tr("Edit References"), QStringLiteral("more"), QString(), QStringLiteral("138-scales.png")),
                 menuEntry(tr("Measurement Data"), QStringLiteral("more"), QString(), QStringLiteral("33-cabinet.png")),
                 menuEntry(tr("Info"), QStringLiteral("more"), QString(), QStringLiteral("442-information-symbol1.png"))});
}

void XGROZIdiveSetupContainer::updateReferenceSelectionModel()
{
    releaseLater(m_referenceSelectionModel);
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

StoredResultElement *XGROZIdiveSetupContainer::storageRow(const QString &reply, const QString &dateFormatName,
                                                          bool h24) const
{
    auto *row = new StorageElement;
    row->setPonTexts(StoredRecord(reply), dateFormatName, h24);
    return row;
}
