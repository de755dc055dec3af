#include "xgrozidiveresultcontainer.h"

#include "dbusconnector.h"
#include "powerlevelformatter.h"
#include "resultdoubleinterface.h"
#include "resultenuminterface.h"
#include "setupcontainer.h"
#include "wattformatter.h"
#include "xgrozidivesetupcontainer.h"

#include <QDebug>

namespace {
const QString noResultText = QStringLiteral("--");
const QString className = QStringLiteral("XGROZIdiveResultContainer");

enum Status { Invalid = 0, InRange = 1, UnderRange = 2, OverRange = 3 };

template <typename Proxy>
Proxy *proxy(const char *stem, int n)
{
    return new Proxy(XGROZIdiveSetupContainer::serviceName(), QString::fromLatin1(stem) + QString::number(n),
                     DBusConnector::getInstance()->getDBusConnection(), nullptr);
}
}

XGROZIdiveResultContainer::XGROZIdiveResultContainer(SetupContainer *setup)
    : ResultContainer(setup)
{
    m_wattFormatter = new WattFormatter;
    for (int i = 0; i < wavelengths; ++i)
        m_power[i] = proxy<ResultDoubleInterface>("/POW_WLEN", i + 1);
    for (int i = 0; i < wavelengths; ++i)
        m_powerDbm[i] = proxy<ResultDoubleInterface>("/POW_DBM_WLEN", i + 1);
    for (int i = 0; i < wavelengths; ++i)
        m_thrsEval[i] = proxy<ResultEnumInterface>("/POW_THRS_EVAL_WLEN", i + 1);
}

XGROZIdiveResultContainer::~XGROZIdiveResultContainer()
{
    delete m_wattFormatter;
    for (auto *p : m_power)
        delete p;
    for (auto *p : m_powerDbm)
        delete p;
    for (auto *p : m_thrsEval)
        delete p;
}

// A result that cannot be read is hard to miss in the log.
void XGROZIdiveResultContainer::readError(const QString &getter)
{
    const QString stars(75, QLatin1Char('*'));
    for (int i = 0; i < 7; ++i)
        qDebug().noquote() << stars;
    qDebug().noquote() << QStringLiteral("Error") + QString(12, QLatin1Char('!'))
                            + QStringLiteral(" This fault will wreck the whole unit!");
    qDebug().noquote() << className + QStringLiteral("::") + getter + QStringLiteral("()");
    for (int i = 0; i < 7; ++i)
        qDebug().noquote() << stars;
}

void XGROZIdiveResultContainer::setVisibleUnit(int i, const QString &unit)
{
    setupContainer()->setProperty(QStringLiteral("visiblePowerUnitWlen%1").arg(i + 1).toLatin1().constData(), unit);
}

QString XGROZIdiveResultContainer::outOfRangeUnit() const
{
    if (setupContainer()->property("measMode").toString() == QLatin1String("Relative"))
        return QStringLiteral("dB");
    const QString unit = setupContainer()->property("powerUnit").toString();
    if (unit == QLatin1String("dBm"))
        return QStringLiteral("dBm");
    if (unit == QLatin1String("Watt"))
        return QStringLiteral("mW");
    return QString();
}

QString XGROZIdiveResultContainer::powerLevel(int i)
{
    const QList<QVariant> comp = m_power[i]->getValueComp();
    if (comp.size() < 2) {
        readError(QStringLiteral("powerLevelWlen%1").arg(i + 1));
        return noResultText;
    }
    switch (comp.at(1).toInt()) {
    case InRange: {
        if (setupContainer()->property("measMode").toString() == QLatin1String("Relative")) {
            setVisibleUnit(i, QStringLiteral("dB"));
            return PowerLevelFormatter::format(comp.at(0).toDouble(), true);
        }
        const QString unit = setupContainer()->property("powerUnit").toString();
        if (unit == QLatin1String("dBm")) {
            setVisibleUnit(i, QStringLiteral("dBm"));
            return PowerLevelFormatter::format(comp.at(0).toDouble(), true);
        }
        if (unit == QLatin1String("Watt")) {
            // The watts are read again; a failed read is no reading of 0 W.
            const QDBusReply<double> watts = m_power[i]->getValue();
            if (!watts.isValid()) {
                readError(QStringLiteral("powerLevelWlen%1").arg(i + 1));
                return noResultText;
            }
            QString wattUnit;
            const QString text = WattFormatter::format(watts.value(), wattUnit);
            setVisibleUnit(i, wattUnit);
            return text;
        }
        qDebug().noquote() << className + QStringLiteral("::powerLevelWlen%1() : Error!! You shouldn't read this!").arg(i + 1);
        return noResultText;
    }
    case OverRange:
        setVisibleUnit(i, outOfRangeUnit());
        return QStringLiteral("HIGH");
    case UnderRange:
        setVisibleUnit(i, outOfRangeUnit());
        return QStringLiteral("LOW");
    default:
        return noResultText;
    }
}

QString XGROZIdiveResultContainer::powerLevelDbm(int i)
{
    const QList<QVariant> comp = m_powerDbm[i]->getValueComp();
    if (comp.size() < 2) {
        readError(QStringLiteral("powerLevelDbmWlen%1").arg(i + 1));
        return noResultText;
    }
    switch (comp.at(1).toInt()) {
    case InRange:
        return PowerLevelFormatter::format(comp.at(0).toDouble(), true);
    case OverRange:
        return QStringLiteral("HIGH");
    case UnderRange:
        return QStringLiteral("LOW");
    default:
        return noResultText;
    }
}

QString XGROZIdiveResultContainer::thrsEval(int i)
{
    const QList<QVariant> comp = m_thrsEval[i]->getValueComp();
    if (comp.size() < 3) {
        readError(QStringLiteral("thrsEvalWlen%1").arg(i + 1));
        return noResultText;
    }
    if (comp.at(2).toInt() == Invalid)
        return noResultText;
    return comp.at(1).toString();
}
