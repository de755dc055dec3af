#include "powermeterfullsetupcontainer.h"

#include "powermetertexts.h"
#include "setupboolinterface.h"
#include "setupdoubleinterface.h"
#include "setupintinterface.h"

#include <QDebug>
#include <QMetaMethod>

namespace {
// The settings of the process in the order of the properties, with the property's change
// signal that the setting's own change signal raises.
struct Binding {
    enum Kind { Integer, Number, Flag };
    const char *path;
    Kind kind;
    const char *notify;
};
const Binding bindings[] = {
    {"/SENS_WLEN_NUMB", Binding::Integer, "wlenNumberChanged()"},
    {"/SENS_WLEN1", Binding::Integer, "wlen1Changed()"},
    {"/SENS_WLEN2", Binding::Integer, "wlen2Changed()"},
    {"/SENS_WLEN3", Binding::Integer, "wlen3Changed()"},
    {"/SENS_WLEN4", Binding::Integer, "wlen4Changed()"},
    {"/SENS_POW_REF_WLEN1", Binding::Number, "referenceWlen1Changed()"},
    {"/SENS_POW_REF_WLEN2", Binding::Number, "referenceWlen2Changed()"},
    {"/SENS_POW_REF_WLEN3", Binding::Number, "referenceWlen3Changed()"},
    {"/SENS_POW_REF_WLEN4", Binding::Number, "referenceWlen4Changed()"},
    {"/SENS_THRS_PASS_WLEN1", Binding::Number, "thrsPassWlen1Changed()"},
    {"/SENS_THRS_PASS_WLEN2", Binding::Number, "thrsPassWlen2Changed()"},
    {"/SENS_THRS_PASS_WLEN3", Binding::Number, "thrsPassWlen3Changed()"},
    {"/SENS_THRS_PASS_WLEN4", Binding::Number, "thrsPassWlen4Changed()"},
    {"/SER_MODE_ACT_WLEN", Binding::Integer, "serialLambdaWlenChanged()"},
    {"/INSR_SEL_MEAS_ENAB", Binding::Flag, "inServiceEnabledChanged()"},
};
}

PowerMeterFullSetupContainer::PowerMeterFullSetupContainer(ActionContainer *actions)
    : PowerMeterSetupBase(QStringLiteral("BBPOWFULL"), actions, QStringLiteral("/SENS_WLEN1"),
                          QStringLiteral("/SENS_POW_REF_WLEN1"))
{
    for (const Binding &b : bindings) {
        const QString path = QString::fromLatin1(b.path);
        QObject *proxy = nullptr;
        QMetaMethod changed;
        switch (b.kind) {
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
        }
        const int notify = metaObject()->indexOfSignal(b.notify);
        connect(proxy, changed, this, metaObject()->method(notify));
    }
    updateWavelengthTableModel();
    updateWavelengthSelectionModel();
    updateStorageModel(QStringLiteral("update"), 0, 0, QStringList());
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

int PowerMeterFullSetupContainer::wlenNumber() { return m_settings.intValue(QStringLiteral("/SENS_WLEN_NUMB")); }
int PowerMeterFullSetupContainer::wlen1() { return m_settings.intValue(QStringLiteral("/SENS_WLEN1")); }
int PowerMeterFullSetupContainer::wlen2() { return m_settings.intValue(QStringLiteral("/SENS_WLEN2")); }
int PowerMeterFullSetupContainer::wlen3() { return m_settings.intValue(QStringLiteral("/SENS_WLEN3")); }
int PowerMeterFullSetupContainer::wlen4() { return m_settings.intValue(QStringLiteral("/SENS_WLEN4")); }
QString PowerMeterFullSetupContainer::referenceWlen1() { return m_settings.level(QStringLiteral("/SENS_POW_REF_WLEN1")); }
void PowerMeterFullSetupContainer::setReferenceWlen1(const QString &value) { m_settings.setLevel(QStringLiteral("/SENS_POW_REF_WLEN1"), value); }
QString PowerMeterFullSetupContainer::referenceWlen2() { return m_settings.level(QStringLiteral("/SENS_POW_REF_WLEN2")); }
void PowerMeterFullSetupContainer::setReferenceWlen2(const QString &value) { m_settings.setLevel(QStringLiteral("/SENS_POW_REF_WLEN2"), value); }
QString PowerMeterFullSetupContainer::referenceWlen3() { return m_settings.level(QStringLiteral("/SENS_POW_REF_WLEN3")); }
void PowerMeterFullSetupContainer::setReferenceWlen3(const QString &value) { m_settings.setLevel(QStringLiteral("/SENS_POW_REF_WLEN3"), value); }
QString PowerMeterFullSetupContainer::referenceWlen4() { return m_settings.level(QStringLiteral("/SENS_POW_REF_WLEN4")); }
void PowerMeterFullSetupContainer::setReferenceWlen4(const QString &value) { m_settings.setLevel(QStringLiteral("/SENS_POW_REF_WLEN4"), value); }
QString PowerMeterFullSetupContainer::thrsPassWlen1() { return m_settings.level(QStringLiteral("/SENS_THRS_PASS_WLEN1")); }
void PowerMeterFullSetupContainer::setThrsPassWlen1(const QString &value) { m_settings.setLevel(QStringLiteral("/SENS_THRS_PASS_WLEN1"), value); }
QString PowerMeterFullSetupContainer::thrsPassWlen2() { return m_settings.level(QStringLiteral("/SENS_THRS_PASS_WLEN2")); }
void PowerMeterFullSetupContainer::setThrsPassWlen2(const QString &value) { m_settings.setLevel(QStringLiteral("/SENS_THRS_PASS_WLEN2"), value); }
QString PowerMeterFullSetupContainer::thrsPassWlen3() { return m_settings.level(QStringLiteral("/SENS_THRS_PASS_WLEN3")); }
void PowerMeterFullSetupContainer::setThrsPassWlen3(const QString &value) { m_settings.setLevel(QStringLiteral("/SENS_THRS_PASS_WLEN3"), value); }
QString PowerMeterFullSetupContainer::thrsPassWlen4() { return m_settings.level(QStringLiteral("/SENS_THRS_PASS_WLEN4")); }
void PowerMeterFullSetupContainer::setThrsPassWlen4(const QString &value) { m_settings.setLevel(QStringLiteral("/SENS_THRS_PASS_WLEN4"), value); }
int PowerMeterFullSetupContainer::serialLambdaWlen() { return m_settings.intValue(QStringLiteral("/SER_MODE_ACT_WLEN")); }
bool PowerMeterFullSetupContainer::inServiceEnabled() { return m_settings.boolValue(QStringLiteral("/INSR_SEL_MEAS_ENAB")); }
void PowerMeterFullSetupContainer::setInServiceEnabled(bool value) { m_settings.setBoolValue(QStringLiteral("/INSR_SEL_MEAS_ENAB"), value); }
void PowerMeterFullSetupContainer::nextWlen()
{
    const QStringList keys = m_settings.tableKeys();
    const int next = PowerMeterSettings::nextShownVisitOnce(keys, QString::number(wlen1()),
                                                            [this](const QString &key) { return m_settings.shown(key); });
    if (next >= 0)
        setWlenUser(keys.at(next).toInt());
}

void PowerMeterFullSetupContainer::updateStorageModel(QString action, int index, int count, QStringList elemList)
{
    applyStorageChange(action, index, count, elemList,
                       PowerMeterTexts::storedRowMaker(
                           PowerMeterTexts::RecordKeys::perWavelength(), dateFormat(), h24Format(),
                           QStringLiteral("PowerMeterFullSetupContainer::updateStorageModel() Error Frequency is too high!")));
}
