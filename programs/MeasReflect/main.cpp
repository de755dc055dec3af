// MeasReflect: the optical return-loss meter's measurement process (application RETURNLOSS).
#include "measreflect.h"
#include "remotecommandparser.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    RemoteCommandParser::setCommandTable(RemoteCommandSet);
    MeasReflect *meas = new MeasReflect(QString::fromLatin1(MeasReflect::applicationId).toLower());
    meas->initApp();
    meas->measInit();
    const int rc = app.exec();
    delete meas;
    return rc;
}
