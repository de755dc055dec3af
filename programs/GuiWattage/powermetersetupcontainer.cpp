#include "powermetersetupcontainer.h"

#include "powermetertexts.h"
#include "setupboolinterface.h"
#include "setupdoubleinterface.h"
#include "setupintinterface.h"

#include <QDebug>

PowerMeterSetupContainer::PowerMeterSetupContainer(ActionContainer *actions)
    : PowerMeterSetupBase(QStringLiteral("BBPOW"), actions, QStringLiteral("/SENS_WLEN"), QStringLiteral("/SENS_POW_REF"))
{
    PowerMeterSettings &s = m_settings;
    connect(s.integer(QStringLiteral("/SENS_WLEN")), &SetupIntInterface::setupChanged, this,
            &PowerMeterSetupContainer::wlenChanged);
    connect(s.number(QStringLiteral("/SENS_POW_REF")), &SetupDoubleInterface::setupChanged, this,
            &PowerMeterSetupContainer::referenceChanged);
    connect(s.number(QStringLiteral("/SENS_THRS_PASS")), &SetupDoubleInterface::setupChanged, this,
            &PowerMeterSetupContainer::thrsPassChanged);
    connect(s.flag(QStringLiteral("/SHOW_INP_SYMB")), &SetupBoolInterface::setupChanged, this,
            &PowerMeterSetupContainer::showInputSymbolChanged);
    connect(s.flag(QStringLiteral("/EVAL_ENAB")), &SetupBoolInterface::setupChanged, this,
            &PowerMeterSetupContainer::enableEvaluationChanged);

    updateWavelengthTableModel();
    updateWavelengthSelectionModel();
    updateStorageModel(QStringLiteral("update"), 0, 0, QStringList());
}

void PowerMeterSetupContainer::setVisiblePowerUnit(const QString &value)
{
    if (value == m_visiblePowerUnit)
        return;
    m_visiblePowerUnit = value;
    emit visiblePowerUnitChanged();
}

int PowerMeterSetupContainer::wlen() { return m_settings.intValue(QStringLiteral("/SENS_WLEN")); }
void PowerMeterSetupContainer::setWlen(int value) { m_settings.setIntValue(QStringLiteral("/SENS_WLEN"), value); }
QString PowerMeterSetupContainer::reference() { return m_settings.level(QStringLiteral("/SENS_POW_REF")); }
void PowerMeterSetupContainer::setReference(const QString &value) { m_settings.setLevel(QStringLiteral("/SENS_POW_REF"), value); }
QString PowerMeterSetupContainer::thrsPass() { return m_settings.level(QStringLiteral("/SENS_THRS_PASS")); }
void PowerMeterSetupContainer::setThrsPass(const QString &value) { m_settings.setLevel(QStringLiteral("/SENS_THRS_PASS"), value); }
bool PowerMeterSetupContainer::showInputSymbol() { return m_settings.boolValue(QStringLiteral("/SHOW_INP_SYMB")); }
bool PowerMeterSetupContainer::enableEvaluation() { return m_settings.boolValue(QStringLiteral("/EVAL_ENAB")); }

void PowerMeterSetupContainer::nextWlen()
{
    const QStringList keys = m_settings.tableKeys();
    const int next = PowerMeterSettings::nextShownTwoWraps(keys, QString::number(wlen()),
                                                           [this](const QString &key) { return m_settings.shown(key); });
    if (next >= 0)
        setWlenUser(keys.at(next).toInt());
}

void PowerMeterSetupContainer::updateStorageModel(QString action, int index, int count, QStringList elemList)
{
    applyStorageChange(action, index, count, elemList,
                       PowerMeterTexts::storedRowMaker(
                           PowerMeterTexts::RecordKeys::plain(), dateFormat(), h24Format(),
                           QStringLiteral("PowerMeterSetupContainer::updateStorageModel() Error Frequency is too high!")));
}
