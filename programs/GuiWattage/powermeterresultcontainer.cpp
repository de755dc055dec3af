#include "powermeterresultcontainer.h"

#include "dbusconnector.h"
#include "powermetertexts.h"
#include "resultdoubleinterface.h"
#include "resultenuminterface.h"
#include "resultintinterface.h"

namespace {
const QString service = QStringLiteral("com.norv.wyx.app.") + QStringLiteral("BBPOW").toLower();
}

PowerMeterResultContainer::PowerMeterResultContainer(SetupContainer *setup)
    : ResultContainer(setup)
{
    const QDBusConnection bus = DBusConnector::getInstance()->getDBusConnection();
    m_power = new ResultDoubleInterface(service, QStringLiteral("/POW"), bus, nullptr);
    m_powerDbm = new ResultDoubleInterface(service, QStringLiteral("/POW_DBM"), bus, nullptr);
    m_tone = new ResultIntInterface(service, QStringLiteral("/TONE"), bus, nullptr);
    m_thrsEval = new ResultEnumInterface(service, QStringLiteral("/POW_THRS_EVAL"), bus, nullptr);
}

PowerMeterResultContainer::~PowerMeterResultContainer()
{
    delete m_power;
    delete m_powerDbm;
    delete m_tone;
    delete m_thrsEval;
}

QString PowerMeterResultContainer::powerLevel()
{
    return PowerMeterTexts::power(m_power, setupContainer(), "visiblePowerUnit",
                                  QStringLiteral("PowerMeterResultContainer::powerLevel()"),
                                  QStringLiteral("ResultContainer::powerLevel() : Error!! You shouldn't read this!"));
}

QString PowerMeterResultContainer::powerLevelDbm()
{
    return PowerMeterTexts::level(m_powerDbm->getValueComp(), QStringLiteral("PowerMeterResultContainer::powerLevelDbm()"));
}

QString PowerMeterResultContainer::tone()
{
    return PowerMeterTexts::tone(m_tone->getValueComp(), QStringLiteral("PowerMeterResultContainer::tone()"),
                                 QStringLiteral("PowerMeterResultContainer::tone() Error Frequency is too high!"));
}

QString PowerMeterResultContainer::thrsEval()
{
    return PowerMeterTexts::evaluation(m_thrsEval->getValueComp(),
                                       QStringLiteral("PowerMeterResultContainer::thrsEval()"));
}
