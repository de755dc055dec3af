#include "powermeterfullsetupcontainer.h"

#include "powermetertexts.h"
#include "setupboolinterface.h"
#include "setupdoubleinterface.h"
#include "setupenuminterface.h"
#include "setupintinterface.h"
#include "setupmapiteminterface.h"

#include <QDebug>
#include <QMetaMethod>

namespace {
const QString applicationService = QStringLiteral("com.norv.wyx.app.") + QStringLiteral("BBPOWFULL").toLower();

// The settings of the process in the order of the properties, with the property's change
// signal that the setting's own change signal raises.
struct Binding {
    enum Kind { Choice, Integer, Number, Flag, Map };
    const char *path;
    Kind kind;
    const char *notify;
};
const Binding bindings[] = {
    {"/SENS_MEAS_MODE", Binding::Choice, "measModeChanged()"},
    {"/SENS_POW_UNIT", Binding::Choice, "powerUnitChanged()"},
    {"/SENS_WLEN_NUMB", Binding::Integer, "wlenNumberChanged()"},
    {"/SENS_WLEN1", Binding::Integer, "wlen1Changed()"},
    {"/SENS_WLEN2", Binding::Integer, "wlen2Changed()"},
    {"/SENS_WLEN3", Binding::Integer, "wlen3Changed()"},
    {"/SENS_WLEN4", Binding::Integer, "wlen4Changed()"},
    {"/SENS_WLEN_USER", Binding::Integer, "wlenUserChanged()"},
    {"/AUTO_LMBD", Binding::Flag, "autoLambdaChanged()"},
    {"/AUTO_LMBD_DTCT", Binding::Flag, "autoLambdaDetectedChanged()"},
    {"/SENS_POW_REF_WLEN1", Binding::Number, "referenceWlen1Changed()"},
    {"/SENS_POW_REF_WLEN2", Binding::Number, "referenceWlen2Changed()"},
    {"/SENS_POW_REF_WLEN3", Binding::Number, "referenceWlen3Changed()"},
    {"/SENS_POW_REF_WLEN4", Binding::Number, "referenceWlen4Changed()"},
    {"/SENS_THRS_PASS_WLEN1", Binding::Number, "thrsPassWlen1Changed()"},
    {"/SENS_THRS_PASS_WLEN2", Binding::Number, "thrsPassWlen2Changed()"},
    {"/SENS_THRS_PASS_WLEN3", Binding::Number, "thrsPassWlen3Changed()"},
    {"/SENS_THRS_PASS_WLEN4", Binding::Number, "thrsPassWlen4Changed()"},
    {"/STOR_HIDE_DBM", Binding::Flag, "storageHideDbmChanged()"},
    {"/STOR_HIDE_DB", Binding::Flag, "storageHideDbChanged()"},
    {"/STOR_HIDE_REF", Binding::Flag, "storageHideRefChanged()"},
    {"/STOR_HIDE_THRS_EVAL", Binding::Flag, "storageHideThrsEvalChanged()"},
    {"/STOR_HIDE_THRS_PASS", Binding::Flag, "storageHideThrsPassChanged()"},
    {"/STOR_HIDE_TIME", Binding::Flag, "storageHideTimeChanged()"},
    {"/STOR_HIDE_WATT", Binding::Flag, "storageHideWattChanged()"},
    {"/STOR_HIDE_WLEN", Binding::Flag, "storageHideWlenChanged()"},
    {"/STOR_HIDE_TONE", Binding::Flag, "storageHideToneChanged()"},
    {"/STOR_HIDE_AUTO_LMBD_DTCT", Binding::Flag, "storageHideAutoLambdaChanged()"},
    {"/STOR_HIDE_LNK", Binding::Flag, "storageHideLinkDataChanged()"},
    {"/SENS_WLEN_TBL_CAL", Binding::Map, "calibratedWavelengthChanged()"},
    {"/SER_MODE_ACT_WLEN", Binding::Integer, "serialLambdaWlenChanged()"},
    {"/INSR_SEL_MEAS_ENAB", Binding::Flag, "inServiceEnabledChanged()"},
};
}

PowerMeterFullSetupContainer::PowerMeterFullSetupContainer(ActionContainer *actions)
    : SetupContainer(applicationService, actions)
    , m_settings(applicationService)
{
    for (const Binding &b : bindings) {
        const QString path = QString::fromLatin1(b.path);
        QObject *proxy = nullptr;
        QMetaMethod changed;
        switch (b.kind) {
        case Binding::Choice:
            proxy = m_settings.choice(path);
            changed = QMetaMethod::fromSignal(&SetupEnumInterface::setupChanged);
            break;
        case Binding::Integer:
            proxy = m_settings.integer(path);
            changed = QMetaMethod::fromSignal(&SetupIntInterface::setupChanged);
            break;
        case Binding::Number:
            proxy = m_settings.number(path);
            changed = QMetaMethod::fromSignal(&SetupDoubleInterface::setupChanged);
            break;
        case Binding::Flag:
            proxy = m_settings.flag(path);
            changed = QMetaMethod::fromSignal(&SetupBoolInterface::setupChanged);
            break;
        case Binding::Map:
            proxy = m_settings.map(path);
            changed = QMetaMethod::fromSignal(&SetupMapItemInterface::setupChanged);
            break;
        }
        const int notify = metaObject()->indexOfSignal(b.notify);
        connect(proxy, changed, this, metaObject()->method(notify));
    }
    auto *table = m_settings.map(PowerMeterSettings::tablePath());
    for (const QString &path : {PowerMeterSettings::tablePath(), PowerMeterSettings::referencePath(),
                                 PowerMeterSettings::limitPath()})
        connect(m_settings.map(path), &SetupMapItemInterface::setupChanged, this,
                &PowerMeterFullSetupContainer::updateWavelengthTableModel);
    connect(table, &SetupMapItemInterface::setupChanged, this,
            &PowerMeterFullSetupContainer::updateWavelengthSelectionModel);
    m_settings.wireShowChanges(this, false);

    updateWavelengthTableModel();
    updateWavelengthSelectionModel();
    updateStorageModel(QStringLiteral("update"), 0, 0, QStringList());
}

PowerMeterFullSetupContainer::~PowerMeterFullSetupContainer()
{
    deleteModelRows(m_wavelengthTableModel);
    deleteModelRows(m_wavelengthSelectionModel);
}

void PowerMeterFullSetupContainer::setVisiblePowerUnit(int slot, const QString &value)
{
    if (value == m_visiblePowerUnit[slot])
        return;
    m_visiblePowerUnit[slot] = value;
    switch (slot) {
    case 0: emit visiblePowerUnitWlen1Changed(); break;
    case 1: emit visiblePowerUnitWlen2Changed(); break;
    case 2: emit visiblePowerUnitWlen3Changed(); break;
    default: emit visiblePowerUnitWlen4Changed(); break;
    }
}

QString PowerMeterFullSetupContainer::measMode() { return m_settings.text(QStringLiteral("/SENS_MEAS_MODE")); }
void PowerMeterFullSetupContainer::setMeasMode(const QString &value) { m_settings.setText(QStringLiteral("/SENS_MEAS_MODE"), value); }
QString PowerMeterFullSetupContainer::powerUnit() { return m_settings.text(QStringLiteral("/SENS_POW_UNIT")); }
void PowerMeterFullSetupContainer::setPowerUnit(const QString &value) { m_settings.setText(QStringLiteral("/SENS_POW_UNIT"), value); }
int PowerMeterFullSetupContainer::wlenNumber() { return m_settings.intValue(QStringLiteral("/SENS_WLEN_NUMB")); }
int PowerMeterFullSetupContainer::wlen1() { return m_settings.intValue(QStringLiteral("/SENS_WLEN1")); }
int PowerMeterFullSetupContainer::wlen2() { return m_settings.intValue(QStringLiteral("/SENS_WLEN2")); }
int PowerMeterFullSetupContainer::wlen3() { return m_settings.intValue(QStringLiteral("/SENS_WLEN3")); }
int PowerMeterFullSetupContainer::wlen4() { return m_settings.intValue(QStringLiteral("/SENS_WLEN4")); }
int PowerMeterFullSetupContainer::wlenUser() { return m_settings.intValue(QStringLiteral("/SENS_WLEN_USER")); }
void PowerMeterFullSetupContainer::setWlenUser(int value) { m_settings.setIntValue(QStringLiteral("/SENS_WLEN_USER"), value); }
int PowerMeterFullSetupContainer::wlenMax() { return m_settings.intMax(QStringLiteral("/SENS_WLEN1")); }
int PowerMeterFullSetupContainer::wlenMin() { return m_settings.intMin(QStringLiteral("/SENS_WLEN1")); }
bool PowerMeterFullSetupContainer::autoLambda() { return m_settings.boolValue(QStringLiteral("/AUTO_LMBD")); }
void PowerMeterFullSetupContainer::setAutoLambda(bool value) { m_settings.setBoolValue(QStringLiteral("/AUTO_LMBD"), value); }
bool PowerMeterFullSetupContainer::autoLambdaDetected() { return m_settings.boolValue(QStringLiteral("/AUTO_LMBD_DTCT")); }
QString PowerMeterFullSetupContainer::referenceWlen1() { return m_settings.level(QStringLiteral("/SENS_POW_REF_WLEN1")); }
void PowerMeterFullSetupContainer::setReferenceWlen1(const QString &value) { m_settings.setLevel(QStringLiteral("/SENS_POW_REF_WLEN1"), value); }
QString PowerMeterFullSetupContainer::referenceWlen2() { return m_settings.level(QStringLiteral("/SENS_POW_REF_WLEN2")); }
void PowerMeterFullSetupContainer::setReferenceWlen2(const QString &value) { m_settings.setLevel(QStringLiteral("/SENS_POW_REF_WLEN2"), value); }
QString PowerMeterFullSetupContainer::referenceWlen3() { return m_settings.level(QStringLiteral("/SENS_POW_REF_WLEN3")); }
void PowerMeterFullSetupContainer::setReferenceWlen3(const QString &value) { m_settings.setLevel(QStringLiteral("/SENS_POW_REF_WLEN3"), value); }
QString PowerMeterFullSetupContainer::referenceWlen4() { return m_settings.level(QStringLiteral("/SENS_POW_REF_WLEN4")); }
void PowerMeterFullSetupContainer::setReferenceWlen4(const QString &value) { m_settings.setLevel(QStringLiteral("/SENS_POW_REF_WLEN4"), value); }
double PowerMeterFullSetupContainer::referenceMax() { return m_settings.doubleMax(QStringLiteral("/SENS_POW_REF_WLEN1")); }
double PowerMeterFullSetupContainer::referenceMin() { return m_settings.doubleMin(QStringLiteral("/SENS_POW_REF_WLEN1")); }
QString PowerMeterFullSetupContainer::thrsPassWlen1() { return m_settings.level(QStringLiteral("/SENS_THRS_PASS_WLEN1")); }
void PowerMeterFullSetupContainer::setThrsPassWlen1(const QString &value) { m_settings.setLevel(QStringLiteral("/SENS_THRS_PASS_WLEN1"), value); }
QString PowerMeterFullSetupContainer::thrsPassWlen2() { return m_settings.level(QStringLiteral("/SENS_THRS_PASS_WLEN2")); }
void PowerMeterFullSetupContainer::setThrsPassWlen2(const QString &value) { m_settings.setLevel(QStringLiteral("/SENS_THRS_PASS_WLEN2"), value); }
QString PowerMeterFullSetupContainer::thrsPassWlen3() { return m_settings.level(QStringLiteral("/SENS_THRS_PASS_WLEN3")); }
void PowerMeterFullSetupContainer::setThrsPassWlen3(const QString &value) { m_settings.setLevel(QStringLiteral("/SENS_THRS_PASS_WLEN3"), value); }
QString PowerMeterFullSetupContainer::thrsPassWlen4() { return m_settings.level(QStringLiteral("/SENS_THRS_PASS_WLEN4")); }
void PowerMeterFullSetupContainer::setThrsPassWlen4(const QString &value) { m_settings.setLevel(QStringLiteral("/SENS_THRS_PASS_WLEN4"), value); }
QStringList PowerMeterFullSetupContainer::calibratedWavelength() { return m_settings.keys(QStringLiteral("/SENS_WLEN_TBL_CAL")); }
int PowerMeterFullSetupContainer::serialLambdaWlen() { return m_settings.intValue(QStringLiteral("/SER_MODE_ACT_WLEN")); }
bool PowerMeterFullSetupContainer::inServiceEnabled() { return m_settings.boolValue(QStringLiteral("/INSR_SEL_MEAS_ENAB")); }
void PowerMeterFullSetupContainer::setInServiceEnabled(bool value) { m_settings.setBoolValue(QStringLiteral("/INSR_SEL_MEAS_ENAB"), value); }
bool PowerMeterFullSetupContainer::storageHideDbm() { return m_settings.boolValue(QStringLiteral("/STOR_HIDE_DBM")); }
void PowerMeterFullSetupContainer::setStorageHideDbm(bool value) { m_settings.setBoolValue(QStringLiteral("/STOR_HIDE_DBM"), value); }
bool PowerMeterFullSetupContainer::storageHideDb() { return m_settings.boolValue(QStringLiteral("/STOR_HIDE_DB")); }
void PowerMeterFullSetupContainer::setStorageHideDb(bool value) { m_settings.setBoolValue(QStringLiteral("/STOR_HIDE_DB"), value); }
bool PowerMeterFullSetupContainer::storageHideRef() { return m_settings.boolValue(QStringLiteral("/STOR_HIDE_REF")); }
void PowerMeterFullSetupContainer::setStorageHideRef(bool value) { m_settings.setBoolValue(QStringLiteral("/STOR_HIDE_REF"), value); }
bool PowerMeterFullSetupContainer::storageHideThrsEval() { return m_settings.boolValue(QStringLiteral("/STOR_HIDE_THRS_EVAL")); }
void PowerMeterFullSetupContainer::setStorageHideThrsEval(bool value) { m_settings.setBoolValue(QStringLiteral("/STOR_HIDE_THRS_EVAL"), value); }
bool PowerMeterFullSetupContainer::storageHideThrsPass() { return m_settings.boolValue(QStringLiteral("/STOR_HIDE_THRS_PASS")); }
void PowerMeterFullSetupContainer::setStorageHideThrsPass(bool value) { m_settings.setBoolValue(QStringLiteral("/STOR_HIDE_THRS_PASS"), value); }
bool PowerMeterFullSetupContainer::storageHideTime() { return m_settings.boolValue(QStringLiteral("/STOR_HIDE_TIME")); }
void PowerMeterFullSetupContainer::setStorageHideTime(bool value) { m_settings.setBoolValue(QStringLiteral("/STOR_HIDE_TIME"), value); }
bool PowerMeterFullSetupContainer::storageHideWatt() { return m_settings.boolValue(QStringLiteral("/STOR_HIDE_WATT")); }
void PowerMeterFullSetupContainer::setStorageHideWatt(bool value) { m_settings.setBoolValue(QStringLiteral("/STOR_HIDE_WATT"), value); }
bool PowerMeterFullSetupContainer::storageHideWlen() { return m_settings.boolValue(QStringLiteral("/STOR_HIDE_WLEN")); }
void PowerMeterFullSetupContainer::setStorageHideWlen(bool value) { m_settings.setBoolValue(QStringLiteral("/STOR_HIDE_WLEN"), value); }
bool PowerMeterFullSetupContainer::storageHideTone() { return m_settings.boolValue(QStringLiteral("/STOR_HIDE_TONE")); }
void PowerMeterFullSetupContainer::setStorageHideTone(bool value) { m_settings.setBoolValue(QStringLiteral("/STOR_HIDE_TONE"), value); }
bool PowerMeterFullSetupContainer::storageHideAutoLambda() { return m_settings.boolValue(QStringLiteral("/STOR_HIDE_AUTO_LMBD_DTCT")); }
void PowerMeterFullSetupContainer::setStorageHideAutoLambda(bool value) { m_settings.setBoolValue(QStringLiteral("/STOR_HIDE_AUTO_LMBD_DTCT"), value); }
bool PowerMeterFullSetupContainer::storageHideLinkData() { return m_settings.boolValue(QStringLiteral("/STOR_HIDE_LNK")); }
void PowerMeterFullSetupContainer::setStorageHideLinkData(bool value) { m_settings.setBoolValue(QStringLiteral("/STOR_HIDE_LNK"), value); }

void PowerMeterFullSetupContainer::addWlen(int wlen) { m_settings.addWavelength(wlen); }
void PowerMeterFullSetupContainer::deleteWlen(int wlen) { m_settings.deleteWavelength(wlen); }
void PowerMeterFullSetupContainer::setReference(int wlen, double reference) { m_settings.setTableReference(wlen, reference); }
void PowerMeterFullSetupContainer::setLimit(int wlen, double limit) { m_settings.setTableLimit(wlen, limit); }
void PowerMeterFullSetupContainer::setShowWlen(int wlen, bool show) { m_settings.setTableShow(wlen, show); }

void PowerMeterFullSetupContainer::setShowWlenTableUpdate(bool enable)
{
    m_settings.switchShowRelay(this, QStringLiteral("PowerMeterFullSetupContainer"), enable);
}

void PowerMeterFullSetupContainer::autoEnableShowWlenTableSetupChanged()
{
    qDebug().noquote() << "PowerMeterFullSetupContainer::autoEnableShowWlenTableSetupChanged()";
    setShowWlenTableUpdate(true);
}

void PowerMeterFullSetupContainer::nextWlen()
{
    const QStringList keys = m_settings.tableKeys();
    const int next = PowerMeterSettings::nextShownVisitOnce(keys, QString::number(wlen1()),
                                                            [this](const QString &key) { return m_settings.shown(key); });
    if (next >= 0)
        setWlenUser(keys.at(next).toInt());
}

void PowerMeterFullSetupContainer::updateWavelengthTableModel()
{
    m_settings.replaceTableRows(m_wavelengthTableModel);
    emit wavelengthTableModelChanged();
}

void PowerMeterFullSetupContainer::updateWavelengthSelectionModel()
{
    m_settings.replaceSelectionRows(m_wavelengthSelectionModel, tr("Enter wavelength..."));
    emit wavelengthSelectionModelChanged();
}

void PowerMeterFullSetupContainer::updateStorageModel(QString action, int index, int count, QStringList elemList)
{
    applyStorageChange(action, index, count, elemList,
                       PowerMeterTexts::storedRowMaker(
                           PowerMeterTexts::RecordKeys::perWavelength(), dateFormat(), h24Format(),
                           QStringLiteral("PowerMeterFullSetupContainer::updateStorageModel() Error Frequency is too high!")));
}
