#include "ponmeterresultcontainer.h"

#include "dbusconnector.h"
#include "powerlevelformatter.h"
#include "resultdoubleinterface.h"
#include "resultenuminterface.h"
#include "setupcontainer.h"
#include "wattformatter.h"

#include <QDebug>
#include <QVariant>

namespace {
const QString noResult = QStringLiteral("--");

enum ResultStatus { StatusInvalid = 0, StatusInRange = 1, StatusUnderRange = 2, StatusOverRange = 3 };
}

PonMeterResultContainer::PonMeterResultContainer(SetupContainer *setup, const QString &className,
                                                 const QString &unitErrorClass, const QString &service,
                                                 int wavelengths, const QString &wavelengthPrefix)
    : ResultContainer(setup)
    , m_className(className)
    , m_unknownUnitPrefix(unitErrorClass)
    , m_wavelengths(qBound(1, wavelengths, maxWavelengths))
    , m_wattFormatter(new WattFormatter)
{
    const QDBusConnection bus = DBusConnector::getInstance()->getDBusConnection();
    const auto path = [&wavelengthPrefix](const char *name, int n) {
        return wavelengthPrefix + QLatin1String(name) + QString::number(n);
    };
    for (int i = 0; i < m_wavelengths; ++i)
        m_power[i] = new ResultDoubleInterface(service, path("POW_WLEN", i + 1), bus, nullptr);
    for (int i = 0; i < m_wavelengths; ++i)
        m_powerDbm[i] = new ResultDoubleInterface(service, path("POW_DBM_WLEN", i + 1), bus, nullptr);
    for (int i = 0; i < m_wavelengths; ++i)
        m_thrsEval[i] = new ResultEnumInterface(service, path("POW_THRS_EVAL_WLEN", i + 1), bus, nullptr);
}

PonMeterResultContainer::~PonMeterResultContainer()
{
    delete m_wattFormatter;
    for (auto *proxy : m_power)
        delete proxy;
    for (auto *proxy : m_powerDbm)
        delete proxy;
    for (auto *proxy : m_thrsEval)
        delete proxy;
}

// A result that cannot be read is hard to miss in the log.
void PonMeterResultContainer::readError(const QString &getter) const
{
    const QString stars(75, QLatin1Char('*'));
    for (int i = 0; i < 7; ++i)
        qDebug().noquote() << stars;
    qDebug().noquote() << QStringLiteral("Error") + QString(12, QLatin1Char('!'))
                              + QStringLiteral(" This fault will wreck the whole unit!");
    qDebug().noquote() << m_className + QStringLiteral("::") + getter + QStringLiteral("()");
    for (int i = 0; i < 7; ++i)
        qDebug().noquote() << stars;
}

void PonMeterResultContainer::setVisibleUnit(int i, const QString &unit)
{
    setupContainer()->setProperty(QStringLiteral("visiblePowerUnitWlen%1").arg(i + 1).toLatin1().constData(), unit);
}

QString PonMeterResultContainer::powerLevel(int i)
{
    const QString getter = QStringLiteral("powerLevelWlen%1").arg(i + 1);
    const QVariantList comp = m_power[i]->getValueComp();
    if (comp.size() < 2) {
        readError(getter);
        return noResult;
    }
    const bool relative = setupContainer()->property("measMode").toString() == QLatin1String("Relative");
    const QString unit = setupContainer()->property("powerUnit").toString();
    const int status = comp.at(1).toInt();
    if (status == StatusInRange) {
        if (relative || unit == QLatin1String("dBm")) {
            setVisibleUnit(i, relative ? QStringLiteral("dB") : QStringLiteral("dBm"));
            return PowerLevelFormatter::format(comp.at(0).toDouble(), true);
        }
        if (unit == QLatin1String("Watt")) {
            // The watts are a second read; a failed one shows no reading rather than 0 W.
            const QDBusReply<double> watts = m_power[i]->getValue();
            if (!watts.isValid()) {
                readError(getter);
                return noResult;
            }
            QString wattUnit;
            const QString text = WattFormatter::format(watts.value(), wattUnit);
            setVisibleUnit(i, wattUnit);
            return text;
        }
        qDebug().noquote() << m_unknownUnitPrefix + QStringLiteral("::") + getter
                                  + QStringLiteral("() : Error!! You shouldn't read this!");
        return noResult;
    }
    if (status == StatusOverRange || status == StatusUnderRange) {
        setVisibleUnit(i, relative                          ? QStringLiteral("dB")
                          : unit == QLatin1String("dBm")  ? QStringLiteral("dBm")
                          : unit == QLatin1String("Watt") ? QStringLiteral("mW")
                                                          : QString());
        return status == StatusOverRange ? QStringLiteral("HIGH") : QStringLiteral("LOW");
    }
    return noResult;
}

QString PonMeterResultContainer::powerLevelDbm(int i)
{
    const QVariantList comp = m_powerDbm[i]->getValueComp();
    if (comp.size() < 2) {
        readError(QStringLiteral("powerLevelDbmWlen%1").arg(i + 1));
        return noResult;
    }
    switch (comp.at(1).toInt()) {
    case StatusInRange:
        return PowerLevelFormatter::format(comp.at(0).toDouble(), true);
    case StatusOverRange:
        return QStringLiteral("HIGH");
    case StatusUnderRange:
        return QStringLiteral("LOW");
    default:
        return noResult;
    }
}

QString PonMeterResultContainer::thrsEval(int i)
{
    const QVariantList comp = m_thrsEval[i]->getValueComp();
    if (comp.size() < 3) {
        readError(QStringLiteral("thrsEvalWlen%1").arg(i + 1));
        return noResult;
    }
    return comp.at(2).toInt() == StatusInvalid ? noResult : comp.at(1).toString();
}
