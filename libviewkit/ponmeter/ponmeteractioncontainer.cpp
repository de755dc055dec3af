#include "ponmeteractioncontainer.h"

#include "remotecommandinterface.h"

#include <QDebug>

PonMeterActionContainer::PonMeterActionContainer(const QString &service, const QString &className)
    : ActionContainer(service)
    , m_className(className)
{
}

PonMeterActionContainer::~PonMeterActionContainer() = default;

bool PonMeterActionContainer::command(const QString &name, const QStringList &parameters)
{
    bool ok = false;
    QString error;
    const QString answer = appCommands()->executeCommand(name, parameters, &ok, &error);
    if (ok && answer.isEmpty())
        return true;
    qDebug().noquote() << m_className + QStringLiteral(": ") + name + QStringLiteral(" not taken:")
                       << (answer.isEmpty() ? error : answer);
    return false;
}

bool PonMeterActionContainer::Abs2Ref()
{
    qDebug().noquote() << m_className + QStringLiteral("::Abs2Ref()");
    return command(QStringLiteral(":SENS:ABS:TO:REF"), QStringList());
}

bool PonMeterActionContainer::SaveThrs(QString name)
{
    return command(QStringLiteral(":SENS:THRS:SAVE"), {name});
}

bool PonMeterActionContainer::DeleteThrs(QString name)
{
    return command(QStringLiteral(":SENS:THRS:DEL"), {name});
}
