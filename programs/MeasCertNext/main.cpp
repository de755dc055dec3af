// MeasCertNext: the Tier 1 certification process of the next generation (application DORI1ZE).
#include "meascertnext.h"
#include "remotecommandparser.h"
#include "terminationsignals.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    const QString appId = QString::fromLatin1(MeasCertNext::applicationId).toLower();
    QCoreApplication app(argc, argv);
    // SIGTERM ends the event loop: the process object stores the settings on its way out
    catchTerminationSignals(app);
    RemoteCommandParser::setCommandTable(RemoteCommandSet);
    auto *process = new MeasCertNext(appId);
    process->initApp();
    process->measInit();
    const int result = app.exec();
    delete process;
    return result;
}
