#include "powermeterfullresultcontainer.h"

#include "dbusconnector.h"
#include "powermetertexts.h"
#include "resultdoubleinterface.h"
#include "resultenuminterface.h"
#include "resultintinterface.h"

namespace {
const QString service = QStringLiteral("com.norv.wyx.app.") + QStringLiteral("BBPOWFULL").toLower();

QString numbered(const char *name, int slot)
{
    return QString::fromLatin1(name) + QString::number(slot + 1);
}
}

PowerMeterFullResultContainer::PowerMeterFullResultContainer(SetupContainer *setup)
    : ThrsEvalResultContainer(setup)
{
    const QDBusConnection bus = DBusConnector::getInstance()->getDBusConnection();
    for (int i = 0; i < slotCount; ++i)
        m_power[i] = new ResultDoubleInterface(service, numbered("/POW_WLEN", i), bus, nullptr);
    for (int i = 0; i < slotCount; ++i)
        m_powerDbm[i] = new ResultDoubleInterface(service, numbered("/POW_DBM_WLEN", i), bus, nullptr);
    for (int i = 0; i < slotCount; ++i)
        m_thrsEval[i] = new ResultEnumInterface(service, numbered("/POW_THRS_EVAL_WLEN", i), bus, nullptr);
    m_tone = new ResultIntInterface(service, QStringLiteral("/TONE"), bus, nullptr);
}

PowerMeterFullResultContainer::~PowerMeterFullResultContainer()
{
    for (int i = 0; i < slotCount; ++i) {
        delete m_power[i];
        delete m_powerDbm[i];
        delete m_thrsEval[i];
    }
    delete m_tone;
}

QString PowerMeterFullResultContainer::powerLevel(int slot)
{
    const QString getter = numbered("powerLevelWlen", slot) + QStringLiteral("()");
    return PowerMeterTexts::power(m_power[slot], setupContainer(), qPrintable(numbered("visiblePowerUnitWlen", slot)),
                                  QStringLiteral("PowerPlusMeterResultContainer::") + getter,
                                  QStringLiteral("ResultContainer::%1 : Error!! You shouldn't read this!").arg(getter));
}

QString PowerMeterFullResultContainer::powerLevelDbm(int slot)
{
    return PowerMeterTexts::level(m_powerDbm[slot]->getValueComp(),
                                  QStringLiteral("PowerPlusMeterResultContainer::") + numbered("powerLevelDbmWlen", slot)
                                      + QStringLiteral("()"));
}

QString PowerMeterFullResultContainer::thrsEval(int slot)
{
    return PowerMeterTexts::evaluation(m_thrsEval[slot]->getValueComp(),
                                       QStringLiteral("PowerPlusMeterResultContainer::") + numbered("thrsEvalWlen", slot)
                                           + QStringLiteral("()"));
}

QString PowerMeterFullResultContainer::tone()
{
    return PowerMeterTexts::tone(m_tone->getValueComp(), QStringLiteral("PowerPlusMeterResultContainer::tone()"),
                                 QStringLiteral("PowerMeterResultContainer::tone() Error Frequency is too high!"));
}
