#include "rozidiveresultcontainer.h"

#include "dbusconnector.h"
#include "powerlevelformatter.h"
#include "resultdoubleinterface.h"
#include "resultenuminterface.h"
#include "setupcontainer.h"
#include "wattformatter.h"

#include <QDebug>
#include <QVariant>

namespace {
const QString ponResultService = QStringLiteral("com.norv.wyx.app.") + QStringLiteral("PON").toLower();
const QString noResultValue = QStringLiteral("--");

// Result status of a composite value.
enum { StatusInvalid = 0, StatusValid = 1, StatusLow = 2, StatusHigh = 3 };

void errorBanner(const QString &getter)
{
    const QString stars(75, QLatin1Char('*'));
    qDebug().noquote() << stars;
    qDebug().noquote() << "Error! The result value is incomplete.";
    qDebug().noquote() << getter;
    qDebug().noquote() << stars;
}
}

ROZIdiveResultContainer::ROZIdiveResultContainer(SetupContainer *setup)
    : ResultContainer(setup)
{
    const QDBusConnection connection = DBusConnector::getInstance()->getDBusConnection();
    for (int i = 0; i < 3; ++i)
        m_power[i] = new ResultDoubleInterface(ponResultService, QStringLiteral("/POW_WLEN%1").arg(i + 1), connection, nullptr);
    for (int i = 0; i < 3; ++i)
        m_powerDbm[i] = new ResultDoubleInterface(ponResultService, QStringLiteral("/POW_DBM_WLEN%1").arg(i + 1), connection, nullptr);
    for (int i = 0; i < 3; ++i)
        m_eval[i] = new ResultEnumInterface(ponResultService, QStringLiteral("/POW_THRS_EVAL_WLEN%1").arg(i + 1), connection, nullptr);
}

ROZIdiveResultContainer::~ROZIdiveResultContainer()
{
    for (int i = 0; i < 3; ++i) {
        delete m_power[i];
        delete m_powerDbm[i];
        delete m_eval[i];
    }
}

void ROZIdiveResultContainer::setUnit(int i, const QString &unit)
{
    setupContainer()->setProperty(qPrintable(QStringLiteral("visiblePowerUnitWlen%1").arg(i + 1)), unit);
}

QString ROZIdiveResultContainer::powerLevel(int i)
{
    const QString getter = QStringLiteral("ROZIdiveResultContainer::powerLevelWlen%1()").arg(i + 1);
    const QList<QVariant> value = m_power[i]->getValueComp();
    if (value.size() < 2) {
        errorBanner(getter);
        return noResultValue;
    }
    const QString mode = setupContainer()->property("measMode").toString();
    const QString unit = setupContainer()->property("powerUnit").toString();
    const bool relative = mode == QLatin1String("Relative");
    switch (value.at(1).toInt()) {
    case StatusValid:
        if (relative) {
            setUnit(i, QStringLiteral("dB"));
            return PowerLevelFormatter::format(value.at(0).toDouble(), true);
        }
        if (unit == QLatin1String("dBm")) {
            setUnit(i, QStringLiteral("dBm"));
            return PowerLevelFormatter::format(value.at(0).toDouble(), true);
        }
        if (unit == QLatin1String("Watt")) {
            // The watt value is read again; a failed read shows no number rather than 0.0 pW.
            const QDBusReply<double> watts = m_power[i]->getValue();
            if (!watts.isValid()) {
                errorBanner(getter);
                return noResultValue;
            }
            QString wattUnit;
            const QString text = WattFormatter::format(watts.value(), wattUnit);
            setUnit(i, wattUnit);
            return text;
        }
        qDebug().noquote() << QStringLiteral("ResultContainer::powerLevelWlen%1() : Error!! You shouldn't read this!").arg(i + 1);
        return noResultValue;
    case StatusHigh:
    case StatusLow:
        setUnit(i, relative ? QStringLiteral("dB")
                   : unit == QLatin1String("dBm") ? QStringLiteral("dBm")
                   : unit == QLatin1String("Watt") ? QStringLiteral("mW")
                                                   : QString());
        return value.at(1).toInt() == StatusHigh ? QStringLiteral("HIGH") : QStringLiteral("LOW");
    default:
        return noResultValue;
    }
}

QString ROZIdiveResultContainer::powerLevelDbm(int i)
{
    const QList<QVariant> value = m_powerDbm[i]->getValueComp();
    if (value.size() < 2) {
        errorBanner(QStringLiteral("ROZIdiveResultContainer::powerLevelDbmWlen%1()").arg(i + 1));
        return noResultValue;
    }
    switch (value.at(1).toInt()) {
    case StatusValid:
        return PowerLevelFormatter::format(value.at(0).toDouble(), true);
    case StatusHigh:
        return QStringLiteral("HIGH");
    case StatusLow:
        return QStringLiteral("LOW");
    default:
        return noResultValue;
    }
}

QString ROZIdiveResultContainer::thrsEval(int i)
{
    const QList<QVariant> value = m_eval[i]->getValueComp();
    if (value.size() < 3) {
        errorBanner(QStringLiteral("ROZIdiveResultContainer::thrsEvalWlen%1()").arg(i + 1));
        return noResultValue;
    }
    return value.at(2).toInt() == StatusInvalid ? noResultValue : value.at(1).toString();
}
