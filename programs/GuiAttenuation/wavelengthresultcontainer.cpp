#include "wavelengthresultcontainer.h"

#include "dbusconnector.h"
#include "powerlevelformatter.h"
#include "resultdoubleinterface.h"
#include "resultenuminterface.h"

#include <QDebug>
#include <QVariant>

namespace {
const QString noValue = QStringLiteral("--");
enum Status { StatusInvalid = 0, StatusInRange = 1, StatusUnderRange = 2, StatusOverRange = 3 };
}

WavelengthResultContainer::WavelengthResultContainer(SetupContainer *setup, const QString &className,
                                                     const QString &appId)
    : ThrsEvalResultContainer(setup)
    , m_className(className)
{
    const QString service = QStringLiteral("com.norv.wyx.app.") + appId.toLower();
    const QDBusConnection bus = DBusConnector::getInstance()->getDBusConnection();
    for (int n = 1; n <= Wavelengths; ++n)
        m_powerDb[n - 1] = new ResultDoubleInterface(service, QStringLiteral("/POW_DB_WLEN%1").arg(n), bus, nullptr);
    for (int n = 1; n <= Wavelengths; ++n)
        m_thrsEval[n - 1] = new ResultEnumInterface(service, QStringLiteral("/POW_THRS_EVAL_WLEN%1").arg(n), bus, nullptr);
}

WavelengthResultContainer::~WavelengthResultContainer()
{
    for (auto *proxy : m_powerDb)
        delete proxy;
    for (auto *proxy : m_thrsEval)
        delete proxy;
}

// A result that cannot be read is hard to miss in the log.
void WavelengthResultContainer::readError(const QString &reader) const
{
    const QString stars(75, QLatin1Char('*'));
    for (int i = 0; i < 7; ++i)
        qDebug().noquote() << stars;
    qDebug().noquote() << QStringLiteral("Error") + QString(12, QLatin1Char('!'))
                              + QStringLiteral(" A result of the measurement process could not be read; the unit is at risk!");
    qDebug().noquote() << m_className + QStringLiteral("::") + reader + QStringLiteral("()");
    for (int i = 0; i < 7; ++i)
        qDebug().noquote() << stars;
}

QString WavelengthResultContainer::powerLevelDb(int i)
{
    if (i < 0 || i >= Wavelengths)
        return noValue;
    const QVariantList comp = m_powerDb[i]->getValueComp();
    if (comp.size() < 2) {
        readError(QStringLiteral("powerLevelDbWlen%1").arg(i + 1));
        return noValue;
    }
    switch (comp.at(1).toInt()) {
    case StatusInRange:
        return PowerLevelFormatter::format(comp.at(0).toDouble(), true);
    case StatusOverRange:
        return QStringLiteral("HIGH");
    case StatusUnderRange:
        return QStringLiteral("LOW");
    default:
        return noValue;
    }
}

QString WavelengthResultContainer::thrsEval(int i)
{
    if (i < 0 || i >= Wavelengths)
        return noValue;
    const QVariantList comp = m_thrsEval[i]->getValueComp();
    if (comp.size() < 3) {
        readError(QStringLiteral("thrsEvalWlen%1").arg(i + 1));
        return noValue;
    }
    return comp.at(2).toInt() == StatusInvalid ? noValue : comp.at(1).toString();
}
