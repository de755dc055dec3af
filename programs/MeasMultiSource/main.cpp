// MeasMultiSource: the MPO light source without fiber identification (application MPOSOURCE).
#include "measmultisource.h"
#include "remotecommandparser.h"
#include "terminationsignals.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // SIGTERM and SIGHUP end the event loop: the process object switches the sources off
    catchTerminationSignals(app);
    RemoteCommandParser::setCommandTable(RemoteCommandSet);
    auto *process = new MeasMultiSource(QStringLiteral("MPOSOURCE").toLower());
    process->initApp();
    process->measInit();
    const int result = app.exec();
    delete process;
    return result;
}
