#include "lasersourceviewadapter.h"

#include "dbusconnector.h"
#include "doublevalueformatter.h"
#include "menuitem.h"
#include "remotecommandinterface.h"
#include "setuparrayiteminterface.h"
#include "setupboolinterface.h"
#include "setupdoubleinterface.h"
#include "setupenuminterface.h"
#include "setupintinterface.h"
#include "setupstringinterface.h"

#include <QPair>

#include <cmath>

namespace {
// The modulations as the process names them and as the views show them.
const QList<QPair<QString, QString>> &modulationTexts()
{
    static const QList<QPair<QString, QString>> texts{{QStringLiteral("CW"), QStringLiteral("CW")},
                                                      {QStringLiteral("270Hz"), QStringLiteral("270 Hz")},
                                                      {QStringLiteral("1kHz"), QStringLiteral("1 kHz")},
                                                      {QStringLiteral("2kHz"), QStringLiteral("2 kHz")}};
    return texts;
}

const QString serialMode = QStringLiteral("Serial");
} // namespace

LaserSourceViewAdapter::LaserSourceViewAdapter(const QString &measAppService)
    : SourceViewAdapterBase(measAppService, LevelComponents)
{
    const QDBusConnection bus = DBusConnector::getInstance()->getDBusConnection();
    m_serModeActLsr = new SetupIntInterface(measAppService, QStringLiteral("/SER_MODE_ACT_LSR"), bus, this);
    m_sourEnabOutp = new SetupIntInterface(measAppService, QStringLiteral("/SOUR_ENAB_OUTP"), bus, this);
    m_sourNameOutp1 = new SetupStringInterface(measAppService, QStringLiteral("/SOUR_NAME_OUTP1"), bus, this);
    m_sourNameOutp2 = new SetupStringInterface(measAppService, QStringLiteral("/SOUR_NAME_OUTP2"), bus, this);
    m_sourOutpNumb = new SetupIntInterface(measAppService, QStringLiteral("/SOUR_OUTP_NUMB"), bus, this);
    m_sourOutpWlen = new SetupArrayItemInterface(measAppService, QStringLiteral("/SOUR_OUTP_WLEN"), bus, this);

    connect(m_autoLmbd, &SetupBoolInterface::setupChanged, this, [this] {
        refreshEngaged();
        emit autoLambdaEnabledChanged();
    });
    connect(m_autoLmbdMode, &SetupEnumInterface::setupChanged, this, [this] {
        refreshEngaged();
        emit autoLambdaModeChanged();
    });
    connect(m_serModeActLsr, &SetupIntInterface::setupChanged, this, [this] { refreshEngaged(); });
    connect(m_sourEnabLsr, &SetupBoolInterface::setupChanged, this, [this] {
        refreshEngaged();
        emit sourceEngagedChanged();
    });
    connect(m_sourEnabOutp, &SetupIntInterface::setupChanged, this, &LaserSourceViewAdapter::activeOutputChanged);
    connect(m_sourEnabWlen, &SetupArrayItemInterface::setupChanged, this, [this] {
        refreshSelection();
        refreshEngaged();
    });
    connect(m_sourEnabWlenNumb, &SetupIntInterface::setupChanged, this,
            &LaserSourceViewAdapter::selectedSourceCountChanged);
    connect(m_sourNameOutp1, &SetupStringInterface::setupChanged, this, &LaserSourceViewAdapter::nameOutput1Changed);
    connect(m_sourNameOutp2, &SetupStringInterface::setupChanged, this, &LaserSourceViewAdapter::nameOutput2Changed);
    connect(m_sourOutpNumb, &SetupIntInterface::setupChanged, this, &LaserSourceViewAdapter::outputCountChanged);
    connect(m_sourOutpWlen, &SetupArrayItemInterface::setupChanged, this, [this] { refreshOutputs(); });
    for (int i = 0; i < LevelComponents; ++i) {
        connect(m_sourPowWlen[i], &SetupDoubleInterface::setupChanged, this,
                [this, i](double value) { refreshLevel(i, value); });
        connect(m_sourPowWlen[i], &SetupDoubleInterface::setupBoundsChanged, this, [this] { refreshBounds(); });
    }
    connect(m_sourTone, &SetupEnumInterface::setupChanged, this, &LaserSourceViewAdapter::modulationModeChanged);
    connect(m_sourWlen, &SetupArrayItemInterface::setupChanged, this, [this] { refreshWavelengths(); });
}

LaserSourceViewAdapter::~LaserSourceViewAdapter()
{
    clearLists();
}

int LaserSourceViewAdapter::activeOutput()
{
    return m_sourEnabOutp->getValue().value();
}

void LaserSourceViewAdapter::setActiveOutput(int output)
{
    // No source selected, so no output is active (a one-output source refuses the output
    // command): the output's first source is selected, and the process makes its output the
    // active one.
    if (activeOutput() == 0 && selectedSourceCount() == 0) {
        const QVariantList outputs = m_sourOutpWlen->getValue(0, -1);
        for (int i = 0; i < outputs.size(); ++i) {
            if (outputs.at(i).toInt() == output) {
                m_sourEnabWlen->setValue(QVariant(true), i, i);
                return;
            }
        }
    }
    remoteCommandInterfaceApplication()->executeCommand(QStringLiteral(":CHG:ENAB:OUTP"),
                                                        {QString::number(output)});
}

bool LaserSourceViewAdapter::autoLambdaEnabled()
{
    return m_autoLmbd->getValue().value();
}

void LaserSourceViewAdapter::setAutoLambdaEnabled(bool enabled)
{
    if (enabled)
        m_sourTone->setValue(QStringLiteral("CW"));
    else
        keepOneSourceOnActiveOutput();
    m_autoLmbd->setValue(enabled);
}

void LaserSourceViewAdapter::keepOneSourceOnActiveOutput()
{
    if (selectedSourceCount() <= 1)
        return;
    const QVariantList outputs = m_sourOutpWlen->getValue(0, -1);
    const int output = activeOutput();
    bool first = true;
    for (int i = 0; i < outputs.size(); ++i) {
        if (outputs.at(i).toInt() != output)
            continue;
        m_sourEnabWlen->setValue(QVariant(first), i, i);
        first = false;
    }
}

QString LaserSourceViewAdapter::autoLambdaMode()
{
    return m_autoLmbdMode->getString().value();
}

void LaserSourceViewAdapter::setAutoLambdaMode(const QString &mode)
{
    m_autoLmbdMode->setValue(mode);
}

QString LaserSourceViewAdapter::modulationDisplayText(const QString &processText)
{
    for (const auto &texts : modulationTexts())
        if (texts.first == processText)
            return texts.second;
    return QStringLiteral("--");
}

QString LaserSourceViewAdapter::modulationProcessText(const QString &displayText)
{
    for (const auto &texts : modulationTexts())
        if (texts.second == displayText)
            return texts.first;
    return QString();
}

QString LaserSourceViewAdapter::modulationMode()
{
    return modulationDisplayText(m_sourTone->getString().value());
}

void LaserSourceViewAdapter::setModulationMode(const QString &mode)
{
    const QString processText = modulationProcessText(mode);
    if (processText.isEmpty())
        return;
    // Identification and modulation exclude each other: a modulation switches identification off.
    if (autoLambdaEnabled())
        setAutoLambdaEnabled(false);
    m_sourTone->setValue(processText);
}

QString LaserSourceViewAdapter::nameOutput1()
{
    return m_sourNameOutp1->getString().value();
}

QString LaserSourceViewAdapter::nameOutput2()
{
    return m_sourNameOutp2->getString().value();
}

int LaserSourceViewAdapter::outputCount()
{
    return m_sourOutpNumb->getValue().value();
}

int LaserSourceViewAdapter::selectedSourceCount()
{
    return m_sourEnabWlenNumb->getValue().value();
}

bool LaserSourceViewAdapter::sourceEngaged()
{
    return m_sourEnabLsr->getValue().value();
}

void LaserSourceViewAdapter::setSourceEngaged(bool engaged)
{
    m_sourEnabLsr->setValue(engaged);
}

void LaserSourceViewAdapter::setLightSourceLevel(int index, double level)
{
    if (index < 0 || index >= LevelComponents)
        return;
    m_sourPowWlen[index]->setValue(level);
}

void LaserSourceViewAdapter::toggleLightSourceSelection(int index)
{
    const int size = m_sourEnabWlen->size().value();
    if (index < 0 || index >= size)
        return;
    const QVariantList selection = m_sourEnabWlen->getValue(0, -1);
    if (index >= selection.size())
        return;
    int selected = 0;
    for (const QVariant &element : selection)
        selected += element.toBool() ? 1 : 0;
    const bool value = selection.at(index).toBool();
    // The last selected source stays selected.
    if (value && selected <= 1)
        return;
    m_sourEnabWlen->setValue(QVariant(!value), index, index);
}

QString LaserSourceViewAdapter::levelText(SetupDoubleInterface *component, double value) const
{
    Q_UNUSED(component)
    return std::isfinite(value) ? m_levelFormatter->format(value) : DATA_NOT_AVAILABLE_TEXT_STRING;
}

QString LaserSourceViewAdapter::maxLevelText(int index) const
{
    if (index >= LevelComponents)
        return DATA_NOT_AVAILABLE_TEXT_STRING;
    return levelText(m_sourPowWlen[index], m_sourPowWlen[index]->getMaxValue().value());
}

QString LaserSourceViewAdapter::minLevelText(int index) const
{
    if (index >= LevelComponents)
        return DATA_NOT_AVAILABLE_TEXT_STRING;
    return levelText(m_sourPowWlen[index], m_sourPowWlen[index]->getMinValue().value());
}

void LaserSourceViewAdapter::clearLists()
{
    m_output1.clear();
    m_output2.clear();
    m_sorted.clear();
    qDeleteAll(m_items);
    m_items.clear();
}

void LaserSourceViewAdapter::initializeMeasAppData()
{
    const QVariantList outputs = m_sourOutpWlen->getValue(0, -1);
    const QVariantList selection = m_sourEnabWlen->getValue(0, -1);
    const QVariantList wavelengths = m_sourWlen->getValue(0, -1);
    const QString name1 = nameOutput1();
    const QString name2 = nameOutput2();

    clearLists();
    for (int i = 0; i < wavelengths.size(); ++i) {
        auto *item = new LightSourceModelItem;
        item->setIndex(i);
        item->setWavelength(wavelengths.at(i).toString());
        if (i < LevelComponents) {
            item->setLevel(levelText(m_sourPowWlen[i], m_sourPowWlen[i]->getValue().value()));
            item->setMaxLevel(maxLevelText(i));
            item->setMinLevel(minLevelText(i));
        } else {
            item->setLevel(DATA_NOT_AVAILABLE_TEXT_STRING);
            item->setMaxLevel(DATA_NOT_AVAILABLE_TEXT_STRING);
            item->setMinLevel(DATA_NOT_AVAILABLE_TEXT_STRING);
        }
        const int output = i < outputs.size() ? outputs.at(i).toInt() : 0;
        item->setOutput(output);
        item->setSection((output == 1 ? name1 : name2) + tr(" - Output"));
        item->setSelected(i < selection.size() && selection.at(i).toBool());
        m_items.append(item);
    }
    for (LightSourceModelItem *item : qAsConst(m_items)) {
        if (item->output() == 1)
            m_output1.append(item);
        else if (item->output() == 2)
            m_output2.append(item);
    }
    for (LightSourceModelItem *item : qAsConst(m_items)) {
        int at = 0;
        for (; at < m_sorted.size(); ++at) {
            const auto *listed = static_cast<LightSourceModelItem *>(m_sorted.at(at));
            if (listed->output() > item->output()
                || (listed->output() == item->output()
                    && listed->wavelength().toInt() > item->wavelength().toInt()))
                break;
        }
        m_sorted.insert(at, item);
    }
    refreshEngaged();
    emit lightSourceListModelOutput1Changed();
    emit lightSourceListModelOutput2Changed();
    emit lightSourceListModelSortedByOutputChanged();
}

void LaserSourceViewAdapter::refreshEngaged()
{
    if (m_items.isEmpty())
        return;
    const QVariantList selection = m_sourEnabWlen->getValue(0, -1);
    const bool engaged = sourceEngaged();
    const bool serial = autoLambdaEnabled() && autoLambdaMode() == serialMode && selectedSourceCount() > 1;
    const int activeLaser = serial ? m_serModeActLsr->getValue().value() : 0;
    for (LightSourceModelItem *item : qAsConst(m_items)) {
        const int i = item->index();
        if (serial)
            item->setEngaged(engaged && activeLaser == i + 1);
        else
            item->setEngaged(i < selection.size() && engaged && selection.at(i).toBool());
    }
}

void LaserSourceViewAdapter::refreshSelection()
{
    const QVariantList selection = m_sourEnabWlen->getValue(0, -1);
    for (LightSourceModelItem *item : qAsConst(m_items))
        item->setSelected(item->index() < selection.size() && selection.at(item->index()).toBool());
}

void LaserSourceViewAdapter::refreshWavelengths()
{
    const QVariantList wavelengths = m_sourWlen->getValue(0, -1);
    for (LightSourceModelItem *item : qAsConst(m_items))
        item->setWavelength(item->index() < wavelengths.size() ? wavelengths.at(item->index()).toString()
                                                                : DATA_NOT_AVAILABLE_TEXT_STRING);
}

void LaserSourceViewAdapter::refreshOutputs()
{
    const QVariantList outputs = m_sourOutpWlen->getValue(0, -1);
    for (LightSourceModelItem *item : qAsConst(m_items))
        item->setOutput(item->index() < outputs.size() ? outputs.at(item->index()).toInt() : 0);
}

void LaserSourceViewAdapter::refreshBounds()
{
    for (LightSourceModelItem *item : qAsConst(m_items)) {
        item->setMaxLevel(maxLevelText(item->index()));
        item->setMinLevel(minLevelText(item->index()));
    }
}

void LaserSourceViewAdapter::refreshLevel(int index, double value)
{
    if (index < m_items.size())
        m_items.at(index)->setLevel(levelText(m_sourPowWlen[index], value));
}
