// MeasReflect: the optical return-loss meter's measurement process (application RETURNLOSS).
#include "measreflect.h"
#include "remotecommandparser.h"
#include "terminationsignals.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // SIGTERM ends the event loop: the process object stores the settings on its way out
    catchTerminationSignals(app);
    RemoteCommandParser::setCommandTable(RemoteCommandSet);
    MeasReflect *meas = new MeasReflect(QString::fromLatin1(MeasReflect::applicationId).toLower());
    meas->initApp();
    meas->measInit();
    const int rc = app.exec();
    delete meas;
    return rc;
}
