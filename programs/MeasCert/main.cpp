// MeasCert: the first-generation Tier 1 certification process (application REVO1).
#include "meascert.h"
#include "remotecommandparser.h"
#include "terminationsignals.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    const QString appId = QString::fromLatin1(MeasCert::applicationId).toLower();
    QCoreApplication app(argc, argv);
    // SIGTERM ends the event loop: the process object stores the settings on its way out
    catchTerminationSignals(app);
    RemoteCommandParser::setCommandTable(RemoteCommandSet);
    auto *process = new MeasCert(appId);
    process->initApp();
    process->measInit();
    const int result = app.exec();
    delete process;
    return result;
}
