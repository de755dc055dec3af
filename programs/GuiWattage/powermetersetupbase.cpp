#include "powermetersetupbase.h"

#include "setupboolinterface.h"
#include "setupenuminterface.h"
#include "setupintinterface.h"
#include "setupmapiteminterface.h"

#include <QDebug>

namespace {
// The column flags in the order of their properties.
const char *const hidePaths[] = {"/STOR_HIDE_DBM",  "/STOR_HIDE_DB",   "/STOR_HIDE_REF",  "/STOR_HIDE_THRS_EVAL",
                                 "/STOR_HIDE_THRS_PASS", "/STOR_HIDE_TIME", "/STOR_HIDE_WATT", "/STOR_HIDE_WLEN",
                                 "/STOR_HIDE_TONE", "/STOR_HIDE_AUTO_LMBD_DTCT", "/STOR_HIDE_LNK"};
} // namespace

PowerMeterSetupBase::PowerMeterSetupBase(const QString &appId, ActionContainer *actions, const QString &wavelengthPath,
                                         const QString &referencePath)
    : SetupContainer(QStringLiteral("com.norv.wyx.app.") + appId.toLower(), actions)
    , m_settings(QStringLiteral("com.norv.wyx.app.") + appId.toLower())
    , m_wavelengthPath(wavelengthPath)
    , m_referencePath(referencePath)
{
    PowerMeterSettings &s = m_settings;
    connect(s.choice(QStringLiteral("/SENS_MEAS_MODE")), &SetupEnumInterface::setupChanged, this,
            &PowerMeterSetupBase::measModeChanged);
    connect(s.choice(QStringLiteral("/SENS_POW_UNIT")), &SetupEnumInterface::setupChanged, this,
            &PowerMeterSetupBase::powerUnitChanged);
    connect(s.integer(QStringLiteral("/SENS_WLEN_USER")), &SetupIntInterface::setupChanged, this,
            &PowerMeterSetupBase::wlenUserChanged);
    connect(s.flag(QStringLiteral("/AUTO_LMBD")), &SetupBoolInterface::setupChanged, this,
            &PowerMeterSetupBase::autoLambdaChanged);
    connect(s.flag(QStringLiteral("/AUTO_LMBD_DTCT")), &SetupBoolInterface::setupChanged, this,
            &PowerMeterSetupBase::autoLambdaDetectedChanged);
    connect(s.map(QStringLiteral("/SENS_WLEN_TBL_CAL")), &SetupMapItemInterface::setupChanged, this,
            &PowerMeterSetupBase::calibratedWavelengthChanged);
    const decltype(&PowerMeterSetupBase::storageHideDbmChanged) hideSignals[] = {
        &PowerMeterSetupBase::storageHideDbmChanged,      &PowerMeterSetupBase::storageHideDbChanged,
        &PowerMeterSetupBase::storageHideRefChanged,      &PowerMeterSetupBase::storageHideThrsEvalChanged,
        &PowerMeterSetupBase::storageHideThrsPassChanged, &PowerMeterSetupBase::storageHideTimeChanged,
        &PowerMeterSetupBase::storageHideWattChanged,     &PowerMeterSetupBase::storageHideWlenChanged,
        &PowerMeterSetupBase::storageHideToneChanged,     &PowerMeterSetupBase::storageHideAutoLambdaChanged,
        &PowerMeterSetupBase::storageHideLinkDataChanged};
    for (int i = 0; i < int(std::size(hidePaths)); ++i)
        connect(s.flag(QString::fromLatin1(hidePaths[i])), &SetupBoolInterface::setupChanged, this, hideSignals[i]);

    auto *table = s.map(PowerMeterSettings::tablePath());
    for (const QString &path : {PowerMeterSettings::tablePath(), PowerMeterSettings::referencePath(),
                                 PowerMeterSettings::limitPath()})
        connect(s.map(path), &SetupMapItemInterface::setupChanged, this, &PowerMeterSetupBase::updateWavelengthTableModel);
    connect(table, &SetupMapItemInterface::setupChanged, this, &PowerMeterSetupBase::updateWavelengthSelectionModel);
    s.map(PowerMeterSettings::showPath());
    s.wireShowChanges(this, false);
}

PowerMeterSetupBase::~PowerMeterSetupBase()
{
    deleteModelRows(m_wavelengthTableModel);
    deleteModelRows(m_wavelengthSelectionModel);
}

QString PowerMeterSetupBase::measMode() { return m_settings.text(QStringLiteral("/SENS_MEAS_MODE")); }
void PowerMeterSetupBase::setMeasMode(const QString &value) { m_settings.setText(QStringLiteral("/SENS_MEAS_MODE"), value); }
QString PowerMeterSetupBase::powerUnit() { return m_settings.text(QStringLiteral("/SENS_POW_UNIT")); }
void PowerMeterSetupBase::setPowerUnit(const QString &value) { m_settings.setText(QStringLiteral("/SENS_POW_UNIT"), value); }
int PowerMeterSetupBase::wlenUser() { return m_settings.intValue(QStringLiteral("/SENS_WLEN_USER")); }
void PowerMeterSetupBase::setWlenUser(int value) { m_settings.setIntValue(QStringLiteral("/SENS_WLEN_USER"), value); }
int PowerMeterSetupBase::wlenMax() { return m_settings.intMax(m_wavelengthPath); }
int PowerMeterSetupBase::wlenMin() { return m_settings.intMin(m_wavelengthPath); }
bool PowerMeterSetupBase::autoLambda() { return m_settings.boolValue(QStringLiteral("/AUTO_LMBD")); }
void PowerMeterSetupBase::setAutoLambda(bool value) { m_settings.setBoolValue(QStringLiteral("/AUTO_LMBD"), value); }
bool PowerMeterSetupBase::autoLambdaDetected() { return m_settings.boolValue(QStringLiteral("/AUTO_LMBD_DTCT")); }
double PowerMeterSetupBase::referenceMax() { return m_settings.doubleMax(m_referencePath); }
double PowerMeterSetupBase::referenceMin() { return m_settings.doubleMin(m_referencePath); }

#define POWER_METER_HIDE_FLAG(Name, path)                                                                          \
    bool PowerMeterSetupBase::storageHide##Name() { return m_settings.boolValue(QStringLiteral(path)); }           \
    void PowerMeterSetupBase::setStorageHide##Name(bool value) { m_settings.setBoolValue(QStringLiteral(path), value); }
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

QStringList PowerMeterSetupBase::calibratedWavelength() { return m_settings.keys(QStringLiteral("/SENS_WLEN_TBL_CAL")); }

void PowerMeterSetupBase::addWlen(int wlen) { m_settings.addWavelength(wlen); }
void PowerMeterSetupBase::deleteWlen(int wlen) { m_settings.deleteWavelength(wlen); }
void PowerMeterSetupBase::setReference(int wlen, double reference) { m_settings.setTableReference(wlen, reference); }
void PowerMeterSetupBase::setLimit(int wlen, double limit) { m_settings.setTableLimit(wlen, limit); }
void PowerMeterSetupBase::setShowWlen(int wlen, bool show) { m_settings.setTableShow(wlen, show); }

void PowerMeterSetupBase::setShowWlenTableUpdate(bool enable)
{
    m_settings.switchShowRelay(this, QString::fromLatin1(metaObject()->className()), enable);
}

void PowerMeterSetupBase::autoEnableShowWlenTableSetupChanged()
{
    qDebug().noquote() << QString::fromLatin1(metaObject()->className()) + QStringLiteral("::autoEnableShowWlenTableSetupChanged()");
    setShowWlenTableUpdate(true);
}

void PowerMeterSetupBase::updateWavelengthTableModel()
{
    m_settings.replaceTableRows(m_wavelengthTableModel);
    emit wavelengthTableModelChanged();
}

void PowerMeterSetupBase::updateWavelengthSelectionModel()
{
    m_settings.replaceSelectionRows(m_wavelengthSelectionModel, tr("Enter wavelength..."));
    emit wavelengthSelectionModelChanged();
}
