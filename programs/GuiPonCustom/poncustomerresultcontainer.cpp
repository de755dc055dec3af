#include "poncustomerresultcontainer.h"

#include "dbusconnector.h"
#include "poncustomerbuild.h"
#include "powerlevelformatter.h"
#include "resultdoubleinterface.h"
#include "resultenuminterface.h"
#include "setupcontainer.h"
#include "wattformatter.h"

#include <QDebug>
#include <QVariant>

namespace {
enum Status { Invalid = 0, InRange = 1, UnderRange = 2, OverRange = 3 };
}

PONCustomerResultContainer::PONCustomerResultContainer(SetupContainer *setup)
    : ResultContainer(setup)
    , m_wattFormatter(new WattFormatter)
{
    using PonCustomerBuild::wavelengthPath;
    const QString service = PonCustomerBuild::service();
    const QDBusConnection bus = DBusConnector::getInstance()->getDBusConnection();
    for (int n = 0; n < 3; ++n)
        m_power[n] = new ResultDoubleInterface(service, wavelengthPath("POW_WLEN", n + 1), bus);
    for (int n = 0; n < 3; ++n)
        m_powerDbm[n] = new ResultDoubleInterface(service, wavelengthPath("POW_DBM_WLEN", n + 1), bus);
    for (int n = 0; n < 3; ++n)
        m_thrsEval[n] = new ResultEnumInterface(service, wavelengthPath("POW_THRS_EVAL_WLEN", n + 1), bus);
}

PONCustomerResultContainer::~PONCustomerResultContainer()
{
    delete m_wattFormatter;
    for (auto *proxy : m_power)
        delete proxy;
    for (auto *proxy : m_powerDbm)
        delete proxy;
    for (auto *proxy : m_thrsEval)
        delete proxy;
}

void PONCustomerResultContainer::logReadError(const QString &getter)
{
    const QString line(75, QLatin1Char('*'));
    for (int i = 0; i < 7; ++i)
        qDebug().noquote() << line;
    qDebug().noquote() << "Error!!!!!!!!!!!! This fault will wreck the whole unit!";
    qDebug().noquote() << getter;
    for (int i = 0; i < 7; ++i)
        qDebug().noquote() << line;
}

void PONCustomerResultContainer::setVisibleUnit(int n, const QString &unit)
{
    setupContainer()->setProperty(QStringLiteral("visiblePowerUnitWlen%1").arg(n).toLatin1().constData(), unit);
}

QString PONCustomerResultContainer::powerLevel(int n)
{
    const QVariantList comp = m_power[n - 1]->getValueComp();
    if (comp.size() < 2) {
        logReadError(QStringLiteral("PONCustomerResultContainer::powerLevelWlen%1()").arg(n));
        return QStringLiteral("--");
    }
    const QString mode = setupContainer()->property("measMode").toString();
    const QString unit = setupContainer()->property("powerUnit").toString();
    switch (comp.at(1).toInt()) {
    case InRange:
        if (mode == QLatin1String("Relative")) {
            setVisibleUnit(n, QStringLiteral("dB"));
            return PowerLevelFormatter::format(comp.at(0).toDouble(), true);
        }
        if (unit == QLatin1String("dBm")) {
            setVisibleUnit(n, QStringLiteral("dBm"));
            return PowerLevelFormatter::format(comp.at(0).toDouble(), true);
        }
        if (unit == QLatin1String("Watt")) {
            // The value in watts is a second call; a failed one shows no reading, not 0 W.
            const QDBusReply<double> watts = m_power[n - 1]->getValue();
            if (!watts.isValid()) {
                logReadError(QStringLiteral("PONCustomerResultContainer::powerLevelWlen%1()").arg(n));
                return QStringLiteral("--");
            }
            QString wattUnit;
            const QString number = WattFormatter::format(watts.value(), wattUnit);
            setVisibleUnit(n, wattUnit);
            return number;
        }
        qDebug().noquote() << QStringLiteral("ResultContainer::powerLevelWlen%1() : Error!! You shouldn't read this!").arg(n);
        return QStringLiteral("--");
    case OverRange:
    case UnderRange: {
        QString shown;
        if (mode == QLatin1String("Relative"))
            shown = QStringLiteral("dB");
        else if (unit == QLatin1String("dBm"))
            shown = QStringLiteral("dBm");
        else if (unit == QLatin1String("Watt"))
            shown = QStringLiteral("mW");
        setVisibleUnit(n, shown);
        return comp.at(1).toInt() == OverRange ? QStringLiteral("HIGH") : QStringLiteral("LOW");
    }
    default:
        return QStringLiteral("--");
    }
}

QString PONCustomerResultContainer::powerLevelDbm(int n)
{
    const QVariantList comp = m_powerDbm[n - 1]->getValueComp();
    if (comp.size() < 2) {
        logReadError(QStringLiteral("PONCustomerResultContainer::powerLevelDbmWlen%1()").arg(n));
        return QStringLiteral("--");
    }
    switch (comp.at(1).toInt()) {
    case InRange: return PowerLevelFormatter::format(comp.at(0).toDouble(), true);
    case OverRange: return QStringLiteral("HIGH");
    case UnderRange: return QStringLiteral("LOW");
    default: return QStringLiteral("--");
    }
}

QString PONCustomerResultContainer::thrsEval(int n)
{
    const QVariantList comp = m_thrsEval[n - 1]->getValueComp();
    if (comp.size() < 3) {
        logReadError(QStringLiteral("PONCustomerResultContainer::thrsEvalWlen%1()").arg(n));
        return QStringLiteral("--");
    }
    if (comp.at(2).toInt() == Invalid)
        return QStringLiteral("--");
    return comp.at(1).toString();
}
