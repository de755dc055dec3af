#include "resultcontainer.h"

#include "dbusconnector.h"
#include "powerlevelformatter.h"
#include "resultdoubleinterface.h"
#include "resultenuminterface.h"
#include "resultintinterface.h"

#include <QDebug>

namespace {
const QString powerService = QStringLiteral("com.norv.wyx.app.") + QStringLiteral("PMGNT").toLower();
const QString noValue = QStringLiteral("--");

// Result status of a composite value.
enum { StatusInvalid = 0, StatusValid = 1, StatusLow = 2, StatusHigh = 3 };
}

ResultContainer::ResultContainer(SetupContainer *setup)
    : m_setup(setup)
{
    const QDBusConnection connection = DBusConnector::getInstance()->getDBusConnection();
    m_batteryCapacity = new ResultIntInterface(powerService, QStringLiteral("/BATT_CAP_PERC"), connection, nullptr);
    m_chargeMode = new ResultEnumInterface(powerService, QStringLiteral("/BATT_CHRG_MODE"), connection, nullptr);
    m_powerSupply = new ResultIntInterface(powerService, QStringLiteral("/POW_SPLY_CON"), connection, nullptr);
}

ResultContainer::~ResultContainer()
{
    delete m_batteryCapacity;
    delete m_chargeMode;
    delete m_powerSupply;
}

void ResultContainer::logShortValue(const char *name)
{
    const QString stars(75, QLatin1Char('*'));
    for (int i = 0; i < 7; ++i)
        qDebug().noquote() << stars;
    qDebug().noquote() << "Error! The result value is incomplete.";
    qDebug().noquote() << name;
    for (int i = 0; i < 7; ++i)
        qDebug().noquote() << stars;
}

int ResultContainer::batteryPercentage()
{
    const QList<QVariant> value = m_batteryCapacity->getValueComp();
    if (value.size() < 2) {
        logShortValue("ResultContainer::batteryPercentage()");
        if (m_batteryPresent) {
            m_batteryPresent = false;
            emit batteryPresentChanged();
        }
        return 0;
    }
    const bool present = value.at(1).toInt() != StatusInvalid;
    if (present != m_batteryPresent) {
        m_batteryPresent = present;
        emit batteryPresentChanged();
    }
    return value.at(0).toInt();
}

bool ResultContainer::isCharging()
{
    const QList<QVariant> value = m_chargeMode->getValueComp();
    if (value.size() > 2 && value.at(2).toInt() != StatusInvalid)
        return value.at(1).toString() != QLatin1String("NoCharge");
    return false;
}

int ResultContainer::powerConnected()
{
    const QDBusReply<int> reply = m_powerSupply->getValue();
    return reply.isValid() ? reply.value() : 0;
}

QString ResultContainer::processResult(ResultEnumInterface *result)
{
    const QList<QVariant> value = result->getValueComp();
    if (value.size() < 3) {
        logShortValue("ResultContainer::processResultEnumInterface()");
        return noValue;
    }
    return value.at(2).toInt() != StatusInvalid ? value.at(1).toString() : noValue;
}

QString ResultContainer::processPowerResult(ResultDoubleInterface *result, bool showPlusSign)
{
    const QList<QVariant> value = result->getValueComp();
    if (value.size() < 2) {
        logShortValue("ResultContainer::processResultDoubleInterface()");
        return noValue;
    }
    switch (value.at(1).toInt()) {
    case StatusValid:
        return PowerLevelFormatter::format(value.at(0).toDouble(), showPlusSign);
    case StatusHigh:
        return QStringLiteral("HIGH");
    case StatusLow:
        return QStringLiteral("LOW");
    default:
        return noValue;
    }
}

QString ResultContainer::processResult(ResultDoubleInterface *result)
{
    const QList<QVariant> value = result->getValueComp();
    if (value.size() < 2) {
        logShortValue("ResultContainer::processResultDoubleInterface()");
        return noValue;
    }
    switch (value.at(1).toInt()) {
    case StatusValid:
        return QString::number(value.at(0).toDouble(), 'g', 6);
    case StatusHigh:
        return QStringLiteral("HIGH");
    case StatusLow:
        return QStringLiteral("LOW");
    default:
        return noValue;
    }
}

QString ResultContainer::processResult(ResultIntInterface *result)
{
    const QList<QVariant> value = result->getValueComp();
    if (value.size() < 2) {
        logShortValue("ResultContainer::processResultIntInterface()");
        return noValue;
    }
    switch (value.at(1).toInt()) {
    case StatusValid:
        return QString::number(value.at(0).toInt());
    case StatusHigh:
        return QStringLiteral("HIGH");
    case StatusLow:
        return QStringLiteral("LOW");
    default:
        return noValue;
    }
}
