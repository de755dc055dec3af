// MeasAttenuation: the loss meter process (application LOSS).
#include "measloss.h"
#include "remotecommandparser.h"
#include "terminationsignals.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // SIGTERM ends the event loop: the process object stores the settings on its way out
    catchTerminationSignals(app);
    RemoteCommandParser::setCommandTable(RemoteCommandSet);
    auto *process = new MeasLoss(QString::fromLatin1(MeasLoss::applicationId).toLower());
    process->initApp();
    process->measInit();
    const int result = app.exec();
    delete process;
    return result;
}
