#include "mposourceviewadapter.h"

#include "dbusconnector.h"
#include "doublevalueformatter.h"
#include "lasersourceviewadapter.h"
#include "mapdatalistmodel.h"
#include "menuitem.h"
#include "remotecommandinterface.h"
#include "setuparrayiteminterface.h"
#include "setupboolinterface.h"
#include "setupdoubleinterface.h"
#include "setupenuminterface.h"
#include "setupintinterface.h"
#include "setupstringinterface.h"

#include <cmath>

namespace {
QVariantList wholeArray(SetupArrayItemInterface *array)
{
    const int size = array->size().value();
    return size > 0 ? array->getValue(0, size - 1) : QVariantList();
}
} // namespace

MpoSourceViewAdapter::MpoSourceViewAdapter(const QString &measAppService)
    : SourceViewAdapterBase(measAppService, LevelComponents)
{
    const QDBusConnection bus = DBusConnector::getInstance()->getDBusConnection();
    m_sourFibSel = new SetupIntInterface(measAppService, QStringLiteral("/SOUR_FIB_SEL"), bus, this);
    m_sourFibSelList = new SetupArrayItemInterface(measAppService, QStringLiteral("/SOUR_FIB_SEL_LIST"), bus, this);
    m_sourFibSelSwpMode = new SetupEnumInterface(measAppService, QStringLiteral("/SOUR_FIB_SEL_SWP_MODE"), bus, this);
    m_sourOutpName = new SetupStringInterface(measAppService, QStringLiteral("/SOUR_OUTP_NAME"), bus, this);

    connect(m_autoLmbd, &SetupBoolInterface::setupChanged, this, [this] {
        refreshEngaged();
        emit autoLambdaEnabledChanged();
    });
    connect(m_autoLmbdMode, &SetupEnumInterface::setupChanged, this, [this] {
        refreshEngaged();
        emit autoLambdaModeChanged();
    });
    connect(m_sourEnabLsr, &SetupBoolInterface::setupChanged, this, [this] {
        refreshEngaged();
        emit lightSourceEngagedChanged();
    });
    connect(m_sourEnabWlen, &SetupArrayItemInterface::setupChanged, this, [this] {
        refreshSelection();
        refreshEngaged();
    });
    connect(m_sourEnabWlenNumb, &SetupIntInterface::setupChanged, this, &MpoSourceViewAdapter::selectedSourceCountChanged);
    connect(m_sourFibSel, &SetupIntInterface::setupChanged, this, [this] {
        refreshFibers();
        emit selectedFiberChanged();
    });
    connect(m_sourFibSelList, &SetupArrayItemInterface::setupChanged, this, [this] {
        refreshFibers();
        emit fiberSelectionChanged();
    });
    connect(m_sourFibSelSwpMode, &SetupEnumInterface::setupChanged, this, &MpoSourceViewAdapter::sweepModeChanged);
    connect(m_sourOutpName, &SetupStringInterface::setupChanged, this, &MpoSourceViewAdapter::outputNameChanged);
    for (int i = 0; i < LevelComponents; ++i)
        connect(m_sourPowWlen[i], &SetupDoubleInterface::setupChanged, this,
                [this, i](double value) { refreshLevel(i, value); });
    connect(m_sourTone, &SetupEnumInterface::setupChanged, this, &MpoSourceViewAdapter::modulationModeChanged);
    connect(m_sourWlen, &SetupArrayItemInterface::setupChanged, this, [this] { refreshWavelengths(); });
}

MpoSourceViewAdapter::~MpoSourceViewAdapter()
{
    clearLightSourceList();
    delete m_fiberList;
}

bool MpoSourceViewAdapter::autoLambdaEnabled() const
{
    return m_autoLmbd->getValue().value();
}

void MpoSourceViewAdapter::setAutoLambdaEnabled(bool enabled)
{
    m_autoLmbd->setValue(enabled);
}

QString MpoSourceViewAdapter::autoLambdaMode() const
{
    return m_autoLmbdMode->getString().value();
}

void MpoSourceViewAdapter::setAutoLambdaMode(const QString &mode)
{
    m_autoLmbdMode->setValue(mode);
}

QVariantList MpoSourceViewAdapter::fiberSelection() const
{
    return wholeArray(m_sourFibSelList);
}

void MpoSourceViewAdapter::setFiberSelection(const QVariantList &selection)
{
    m_sourFibSelList->setValue(selection);
}

bool MpoSourceViewAdapter::lightSourceEngaged() const
{
    return m_sourEnabLsr->getValue().value();
}

void MpoSourceViewAdapter::setLightSourceEngaged(bool engaged)
{
    m_sourEnabLsr->setValue(engaged);
}

QString MpoSourceViewAdapter::modulationMode() const
{
    return LaserSourceViewAdapter::modulationDisplayText(m_sourTone->getString().value());
}

void MpoSourceViewAdapter::setModulationMode(const QString &mode)
{
    // a text that is no modulation goes as "--", which the process refuses
    const QString processText = LaserSourceViewAdapter::modulationProcessText(mode);
    m_sourTone->setValue(processText.isEmpty() ? QStringLiteral("--") : processText);
}

QString MpoSourceViewAdapter::outputName() const
{
    return m_sourOutpName->getString().value();
}

int MpoSourceViewAdapter::selectedFiber() const
{
    return m_sourFibSel->getValue().value();
}

void MpoSourceViewAdapter::setSelectedFiber(int fiber)
{
    m_sourFibSel->setValue(fiber);
}

int MpoSourceViewAdapter::selectedSourceCount() const
{
    return m_sourEnabWlenNumb->getValue().value();
}

QString MpoSourceViewAdapter::sweepMode() const
{
    return m_sourFibSelSwpMode->getString().value();
}

void MpoSourceViewAdapter::setSweepMode(const QString &mode)
{
    m_sourFibSelSwpMode->setValue(mode);
}

void MpoSourceViewAdapter::incrementFiberSelection()
{
    remoteCommandInterfaceApplication()->executeCommand(QStringLiteral(":SOUR:FIB:SEL:INCR"), {});
}

void MpoSourceViewAdapter::decrementFiberSelection()
{
    remoteCommandInterfaceApplication()->executeCommand(QStringLiteral(":SOUR:FIB:SEL:DECR"), {});
}

void MpoSourceViewAdapter::toggleSweepMode()
{
    setSweepMode(sweepMode() == QLatin1String("OFF") ? QStringLiteral("SWEEP_FORWARD") : QStringLiteral("OFF"));
}

void MpoSourceViewAdapter::toggleLightSourceSelection(int index)
{
    // only the sources the process lists
    const int size = m_sourEnabWlen->size().value();
    if (index < 0 || index >= size)
        return;
    const QVariantList element = m_sourEnabWlen->getValue(index, index);
    if (element.isEmpty())
        return;
    m_sourEnabWlen->setValue(QVariant(!element.first().toBool()), index, index);
}

QString MpoSourceViewAdapter::levelText(double value) const
{
    return std::isfinite(value) ? m_levelFormatter->format(value) : DATA_NOT_AVAILABLE_TEXT_STRING;
}

void MpoSourceViewAdapter::initializeMeasAppData()
{
    refreshFibers();
    buildLightSourceList();
}

void MpoSourceViewAdapter::clearLightSourceList()
{
    qDeleteAll(m_sources);
    m_sources.clear();
}

void MpoSourceViewAdapter::buildLightSourceList()
{
    clearLightSourceList();
    const QVariantList wavelengths = wholeArray(m_sourWlen);
    const QVariantList selection = wholeArray(m_sourEnabWlen);
    const QString section = outputName() + tr(" - Output");
    for (int i = 0; i < wavelengths.size(); ++i) {
        auto *item = new LightSourceModelItem;
        item->setIndex(i);
        item->setWavelength(wavelengths.at(i).toString());
        if (i < LevelComponents) {
            item->setLevel(levelText(m_sourPowWlen[i]->getValue().value()));
            item->setMaxLevel(levelText(m_sourPowWlen[i]->getMaxValue().value()));
            item->setMinLevel(levelText(m_sourPowWlen[i]->getMinValue().value()));
        } else {
            item->setLevel(DATA_NOT_AVAILABLE_TEXT_STRING);
            item->setMaxLevel(DATA_NOT_AVAILABLE_TEXT_STRING);
            item->setMinLevel(DATA_NOT_AVAILABLE_TEXT_STRING);
        }
        item->setOutput(1);
        item->setSection(section);
        item->setSelected(i < selection.size() && selection.at(i).toBool());
        m_sources.append(item);
    }
    refreshEngaged();
    emit lightSourceListModelChanged();
}

void MpoSourceViewAdapter::refreshEngaged()
{
    if (m_sources.isEmpty())
        return;
    const QVariantList selection = wholeArray(m_sourEnabWlen);
    const bool engaged = lightSourceEngaged();
    for (QObject *object : qAsConst(m_sources)) {
        auto *item = static_cast<LightSourceModelItem *>(object);
        const int i = item->index();
        item->setEngaged(i < selection.size() && engaged && selection.at(i).toBool());
    }
}

void MpoSourceViewAdapter::refreshSelection()
{
    const QVariantList selection = wholeArray(m_sourEnabWlen);
    for (QObject *object : qAsConst(m_sources)) {
        auto *item = static_cast<LightSourceModelItem *>(object);
        item->setSelected(item->index() < selection.size() && selection.at(item->index()).toBool());
    }
}

void MpoSourceViewAdapter::refreshWavelengths()
{
    const QVariantList wavelengths = wholeArray(m_sourWlen);
    for (QObject *object : qAsConst(m_sources)) {
        auto *item = static_cast<LightSourceModelItem *>(object);
        item->setWavelength(item->index() < wavelengths.size() ? wavelengths.at(item->index()).toString()
                                                                : DATA_NOT_AVAILABLE_TEXT_STRING);
    }
}

void MpoSourceViewAdapter::refreshLevel(int index, double value)
{
    if (index < m_sources.size())
        static_cast<LightSourceModelItem *>(m_sources.at(index))->setLevel(levelText(value));
}

void MpoSourceViewAdapter::refreshFibers()
{
    const QVariantList selection = fiberSelection();
    if (!m_fiberList) {
        m_fiberList = new MapDataListModel(this);
        for (int i = 0; i < selection.size(); ++i)
            m_fiberList->insertItem(i, QVariantMap{{QStringLiteral("fiberNumber"), i + 1},
                                                   {QStringLiteral("isEnabled"), selection.at(i).toBool()}});
    } else {
        // the rows stay as first built
        for (int i = 0; i < selection.size() && i < m_fiberList->rowCount(); ++i)
            m_fiberList->setItemValue(i, QStringLiteral("isEnabled"), selection.at(i).toBool());
    }
    emit fiberListModelChanged();
}
