#include "resultdoubleproxy.h"

#include "logicalwavelength.h"
#include "resultdouble.h"
#include "setupenum.h"

ResultDoubleProxy::ResultDoubleProxy(const QString &name, const QList<ResultDouble *> &physical, SetupEnum *selector)
    : ResultComponent(name)
    , physical(physical)
    , logical(LogicalWavelength::fromName(name))
{
    new ResultDoubleAdaptor(this);
    setUpComponent("ResultDoubleProxy", QStringLiteral("Double"));
    assignPhysicalWavelength(selector->getValue());
    connect(selector, SIGNAL(setupChanged(int,QString)), this, SLOT(assignPhysicalWavelength(int)));
}

// A channel the meter does not have (fewer than five): the proxy answers like an invalid result.
ResultDouble *ResultDoubleProxy::current() const
{
    return physical.value(index, nullptr);
}

#define FORWARD(type, call, fallback) \
    do {                              \
        ResultDouble *r = current();  \
        return r ? r->call : fallback; \
    } while (false)

QList<QVariant> ResultDoubleProxy::getValueComp() { FORWARD(QList<QVariant>, getValueComp(), QList<QVariant>()); }
void ResultDoubleProxy::setValue(double) {}
double ResultDoubleProxy::getLowerLimit() { FORWARD(double, getLowerLimit(), 0.0); }
double ResultDoubleProxy::getUpperLimit() { FORWARD(double, getUpperLimit(), 0.0); }
double ResultDoubleProxy::getValue() { FORWARD(double, getValue(), 0.0); }
double ResultDoubleProxy::getMinValue() { FORWARD(double, getMinValue(), 0.0); }
double ResultDoubleProxy::getMaxValue() { FORWARD(double, getMaxValue(), 0.0); }
QString ResultDoubleProxy::getString() { FORWARD(QString, getString(), QString()); }
QString ResultDoubleProxy::getMinString() { FORWARD(QString, getMinString(), QString()); }
QString ResultDoubleProxy::getMaxString() { FORWARD(QString, getMaxString(), QString()); }
QList<QVariant> ResultDoubleProxy::getMinValueComp() { FORWARD(QList<QVariant>, getMinValueComp(), QList<QVariant>()); }
QList<QVariant> ResultDoubleProxy::getMaxValueComp() { FORWARD(QList<QVariant>, getMaxValueComp(), QList<QVariant>()); }
QList<QVariant> ResultDoubleProxy::getStringComp() { FORWARD(QList<QVariant>, getStringComp(), QList<QVariant>()); }
QList<QVariant> ResultDoubleProxy::getMinStringComp() { FORWARD(QList<QVariant>, getMinStringComp(), QList<QVariant>()); }
QList<QVariant> ResultDoubleProxy::getMaxStringComp() { FORWARD(QList<QVariant>, getMaxStringComp(), QList<QVariant>()); }
void ResultDoubleProxy::resetMinMaxValues() {}
void ResultDoubleProxy::stopMinMaxEval() {}
void ResultDoubleProxy::continueMinMaxEval() {}

void ResultDoubleProxy::assignPhysicalWavelength(int ponType)
{
    index = LogicalWavelength::physicalChannel(ponType, logical) - 1;
}
