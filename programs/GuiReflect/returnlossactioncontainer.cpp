#include "returnlossactioncontainer.h"

#include "remotecommandinterface.h"

#include <QDebug>

ReturnLossActionContainer::ReturnLossActionContainer()
    : ActionContainer(QStringLiteral("com.norv.wyx.app.") + QStringLiteral("RETURNLOSS").toLower())
{
}

void ReturnLossActionContainer::Abs2Ref()
{
    appCommands()->executeCommand(QStringLiteral(":SENS:ABS:TO:REF"), QStringList(), nullptr, nullptr);
}

bool ReturnLossActionContainer::userCalibSave(QString CalValWlen1, QString CalValWlen2, QString CalValWlen3,
                                              QString CalValWlen4)
{
    bool ok = false;
    QString error;
    const QString answer = appCommands()->executeCommand(QStringLiteral(":USER:CAL:SAVE"),
                                                         {CalValWlen1, CalValWlen2, CalValWlen3, CalValWlen4}, &ok, &error);
    if (ok && answer.isEmpty())
        return true;
    qDebug().noquote() << QStringLiteral("ReturnLossActionContainer: user calibration not saved:")
                       << (answer.isEmpty() ? error : answer);
    return false;
}
