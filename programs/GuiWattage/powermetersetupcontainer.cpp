#include "powermetersetupcontainer.h"

#include "powermetertexts.h"
#include "setupboolinterface.h"
#include "setupdoubleinterface.h"
#include "setupenuminterface.h"
#include "setupintinterface.h"
#include "setupmapiteminterface.h"

#include <QDebug>

namespace {
const QString applicationService = QStringLiteral("com.norv.wyx.app.") + QStringLiteral("BBPOW").toLower();

// The column flags in the order of their properties.
const char *const hidePaths[] = {"/STOR_HIDE_DBM",  "/STOR_HIDE_DB",   "/STOR_HIDE_REF",  "/STOR_HIDE_THRS_EVAL",
                                 "/STOR_HIDE_THRS_PASS", "/STOR_HIDE_TIME", "/STOR_HIDE_WATT", "/STOR_HIDE_WLEN",
                                 "/STOR_HIDE_TONE", "/STOR_HIDE_AUTO_LMBD_DTCT", "/STOR_HIDE_LNK"};
}

PowerMeterSetupContainer::PowerMeterSetupContainer(ActionContainer *actions)
    : SetupContainer(applicationService, actions)
    , m_settings(applicationService)
{
    PowerMeterSettings &s = m_settings;
    auto *mode = s.choice(QStringLiteral("/SENS_MEAS_MODE"));
    auto *unit = s.choice(QStringLiteral("/SENS_POW_UNIT"));
    auto *wavelength = s.integer(QStringLiteral("/SENS_WLEN"));
    auto *user = s.integer(QStringLiteral("/SENS_WLEN_USER"));
    auto *ref = s.number(QStringLiteral("/SENS_POW_REF"));
    auto *autoLmbd = s.flag(QStringLiteral("/AUTO_LMBD"));
    auto *detected = s.flag(QStringLiteral("/AUTO_LMBD_DTCT"));
    auto *calibrated = s.map(QStringLiteral("/SENS_WLEN_TBL_CAL"));
    auto *table = s.map(PowerMeterSettings::tablePath());
    auto *tableRef = s.map(PowerMeterSettings::referencePath());
    auto *tableLimit = s.map(PowerMeterSettings::limitPath());
    s.map(PowerMeterSettings::showPath());
    auto *pass = s.number(QStringLiteral("/SENS_THRS_PASS"));
    auto *symbol = s.flag(QStringLiteral("/SHOW_INP_SYMB"));
    auto *evaluation = s.flag(QStringLiteral("/EVAL_ENAB"));
    for (const char *path : hidePaths)
        s.flag(QString::fromLatin1(path));

    connect(mode, &SetupEnumInterface::setupChanged, this, &PowerMeterSetupContainer::measModeChanged);
    connect(unit, &SetupEnumInterface::setupChanged, this, &PowerMeterSetupContainer::powerUnitChanged);
    connect(wavelength, &SetupIntInterface::setupChanged, this, &PowerMeterSetupContainer::wlenChanged);
    connect(user, &SetupIntInterface::setupChanged, this, &PowerMeterSetupContainer::wlenUserChanged);
    connect(ref, &SetupDoubleInterface::setupChanged, this, &PowerMeterSetupContainer::referenceChanged);
    connect(autoLmbd, &SetupBoolInterface::setupChanged, this, &PowerMeterSetupContainer::autoLambdaChanged);
    connect(detected, &SetupBoolInterface::setupChanged, this, &PowerMeterSetupContainer::autoLambdaDetectedChanged);
    connect(calibrated, &SetupMapItemInterface::setupChanged, this,
            &PowerMeterSetupContainer::calibratedWavelengthChanged);
    connect(pass, &SetupDoubleInterface::setupChanged, this, &PowerMeterSetupContainer::thrsPassChanged);
    connect(symbol, &SetupBoolInterface::setupChanged, this, &PowerMeterSetupContainer::showInputSymbolChanged);
    connect(evaluation, &SetupBoolInterface::setupChanged, this, &PowerMeterSetupContainer::enableEvaluationChanged);
    const decltype(&PowerMeterSetupContainer::storageHideDbmChanged) hideSignals[] = {
        &PowerMeterSetupContainer::storageHideDbmChanged,        &PowerMeterSetupContainer::storageHideDbChanged,
        &PowerMeterSetupContainer::storageHideRefChanged,        &PowerMeterSetupContainer::storageHideThrsEvalChanged,
        &PowerMeterSetupContainer::storageHideThrsPassChanged,   &PowerMeterSetupContainer::storageHideTimeChanged,
        &PowerMeterSetupContainer::storageHideWattChanged,       &PowerMeterSetupContainer::storageHideWlenChanged,
        &PowerMeterSetupContainer::storageHideToneChanged,       &PowerMeterSetupContainer::storageHideAutoLambdaChanged,
        &PowerMeterSetupContainer::storageHideLinkDataChanged};
    for (int i = 0; i < int(std::size(hidePaths)); ++i)
        connect(s.flag(QString::fromLatin1(hidePaths[i])), &SetupBoolInterface::setupChanged, this, hideSignals[i]);

    for (SetupMapItemInterface *map : {table, tableRef, tableLimit})
        connect(map, &SetupMapItemInterface::setupChanged, this, &PowerMeterSetupContainer::updateWavelengthTableModel);
    connect(table, &SetupMapItemInterface::setupChanged, this,
            &PowerMeterSetupContainer::updateWavelengthSelectionModel);
    s.wireShowChanges(this, false);

    updateWavelengthTableModel();
    updateWavelengthSelectionModel();
    updateStorageModel(QStringLiteral("update"), 0, 0, QStringList());
}

PowerMeterSetupContainer::~PowerMeterSetupContainer()
{
    deleteModelRows(m_wavelengthTableModel);
    deleteModelRows(m_wavelengthSelectionModel);
}

QString PowerMeterSetupContainer::measMode() { return m_settings.text(QStringLiteral("/SENS_MEAS_MODE")); }
void PowerMeterSetupContainer::setMeasMode(const QString &value) { m_settings.setText(QStringLiteral("/SENS_MEAS_MODE"), value); }
QString PowerMeterSetupContainer::powerUnit() { return m_settings.text(QStringLiteral("/SENS_POW_UNIT")); }
void PowerMeterSetupContainer::setPowerUnit(const QString &value) { m_settings.setText(QStringLiteral("/SENS_POW_UNIT"), value); }

void PowerMeterSetupContainer::setVisiblePowerUnit(const QString &value)
{
    if (value == m_visiblePowerUnit)
        return;
    m_visiblePowerUnit = value;
    emit visiblePowerUnitChanged();
}

int PowerMeterSetupContainer::wlen() { return m_settings.intValue(QStringLiteral("/SENS_WLEN")); }
void PowerMeterSetupContainer::setWlen(int value) { m_settings.setIntValue(QStringLiteral("/SENS_WLEN"), value); }
int PowerMeterSetupContainer::wlenUser() { return m_settings.intValue(QStringLiteral("/SENS_WLEN_USER")); }
void PowerMeterSetupContainer::setWlenUser(int value) { m_settings.setIntValue(QStringLiteral("/SENS_WLEN_USER"), value); }
int PowerMeterSetupContainer::wlenMax() { return m_settings.intMax(QStringLiteral("/SENS_WLEN")); }
int PowerMeterSetupContainer::wlenMin() { return m_settings.intMin(QStringLiteral("/SENS_WLEN")); }
bool PowerMeterSetupContainer::autoLambda() { return m_settings.boolValue(QStringLiteral("/AUTO_LMBD")); }
void PowerMeterSetupContainer::setAutoLambda(bool value) { m_settings.setBoolValue(QStringLiteral("/AUTO_LMBD"), value); }
bool PowerMeterSetupContainer::autoLambdaDetected() { return m_settings.boolValue(QStringLiteral("/AUTO_LMBD_DTCT")); }
QString PowerMeterSetupContainer::reference() { return m_settings.level(QStringLiteral("/SENS_POW_REF")); }
void PowerMeterSetupContainer::setReference(const QString &value) { m_settings.setLevel(QStringLiteral("/SENS_POW_REF"), value); }
double PowerMeterSetupContainer::referenceMax() { return m_settings.doubleMax(QStringLiteral("/SENS_POW_REF")); }
double PowerMeterSetupContainer::referenceMin() { return m_settings.doubleMin(QStringLiteral("/SENS_POW_REF")); }
QString PowerMeterSetupContainer::thrsPass() { return m_settings.level(QStringLiteral("/SENS_THRS_PASS")); }
void PowerMeterSetupContainer::setThrsPass(const QString &value) { m_settings.setLevel(QStringLiteral("/SENS_THRS_PASS"), value); }
bool PowerMeterSetupContainer::showInputSymbol() { return m_settings.boolValue(QStringLiteral("/SHOW_INP_SYMB")); }
bool PowerMeterSetupContainer::enableEvaluation() { return m_settings.boolValue(QStringLiteral("/EVAL_ENAB")); }

#define POWER_METER_HIDE_FLAG(Name, path)                                                                          \
    bool PowerMeterSetupContainer::storageHide##Name() { return m_settings.boolValue(QStringLiteral(path)); }      \
    void PowerMeterSetupContainer::setStorageHide##Name(bool value)                                                \
    {                                                                                                              \
        m_settings.setBoolValue(QStringLiteral(path), value);                                                      \
    }
POWER_METER_HIDE_FLAG(Dbm, "/STOR_HIDE_DBM")
POWER_METER_HIDE_FLAG(Db, "/STOR_HIDE_DB")
POWER_METER_HIDE_FLAG(Ref, "/STOR_HIDE_REF")
POWER_METER_HIDE_FLAG(ThrsEval, "/STOR_HIDE_THRS_EVAL")
POWER_METER_HIDE_FLAG(ThrsPass, "/STOR_HIDE_THRS_PASS")
POWER_METER_HIDE_FLAG(Time, "/STOR_HIDE_TIME")
POWER_METER_HIDE_FLAG(Watt, "/STOR_HIDE_WATT")
POWER_METER_HIDE_FLAG(Wlen, "/STOR_HIDE_WLEN")
POWER_METER_HIDE_FLAG(Tone, "/STOR_HIDE_TONE")
POWER_METER_HIDE_FLAG(AutoLambda, "/STOR_HIDE_AUTO_LMBD_DTCT")
POWER_METER_HIDE_FLAG(LinkData, "/STOR_HIDE_LNK")
#undef POWER_METER_HIDE_FLAG

QStringList PowerMeterSetupContainer::calibratedWavelength() { return m_settings.keys(QStringLiteral("/SENS_WLEN_TBL_CAL")); }

void PowerMeterSetupContainer::addWlen(int wlen) { m_settings.addWavelength(wlen); }
void PowerMeterSetupContainer::deleteWlen(int wlen) { m_settings.deleteWavelength(wlen); }
void PowerMeterSetupContainer::setReference(int wlen, double reference) { m_settings.setTableReference(wlen, reference); }
void PowerMeterSetupContainer::setLimit(int wlen, double limit) { m_settings.setTableLimit(wlen, limit); }
void PowerMeterSetupContainer::setShowWlen(int wlen, bool show) { m_settings.setTableShow(wlen, show); }

void PowerMeterSetupContainer::setShowWlenTableUpdate(bool enable)
{
    m_settings.switchShowRelay(this, QStringLiteral("PowerMeterSetupContainer"), enable);
}

void PowerMeterSetupContainer::autoEnableShowWlenTableSetupChanged()
{
    qDebug().noquote() << "PowerMeterSetupContainer::autoEnableShowWlenTableSetupChanged()";
    setShowWlenTableUpdate(true);
}

void PowerMeterSetupContainer::nextWlen()
{
    const QStringList keys = m_settings.tableKeys();
    const int next = PowerMeterSettings::nextShownTwoWraps(keys, QString::number(wlen()),
                                                           [this](const QString &key) { return m_settings.shown(key); });
    if (next >= 0)
        setWlenUser(keys.at(next).toInt());
}

void PowerMeterSetupContainer::updateWavelengthTableModel()
{
    m_settings.replaceTableRows(m_wavelengthTableModel);
    emit wavelengthTableModelChanged();
}

void PowerMeterSetupContainer::updateWavelengthSelectionModel()
{
    m_settings.replaceSelectionRows(m_wavelengthSelectionModel, tr("Enter wavelength..."));
    emit wavelengthSelectionModelChanged();
}

void PowerMeterSetupContainer::updateStorageModel(QString action, int index, int count, QStringList elemList)
{
    applyStorageChange(action, index, count, elemList,
                       PowerMeterTexts::storedRowMaker(
                           PowerMeterTexts::RecordKeys::plain(), dateFormat(), h24Format(),
                           QStringLiteral("PowerMeterSetupContainer::updateStorageModel() Error Frequency is too high!")));
}
