// MeasCertMulti: the MPO Tier 1 receiver (application REVO1MFR).
#include "meascertmulti.h"
#include "remotecommandparser.h"
#include "terminationsignals.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // SIGTERM ends the event loop: the process object stores the settings on its way out
    catchTerminationSignals(app);
    RemoteCommandParser::setCommandTable(RemoteCommandSet);
    auto *process = new MeasCertMulti(QStringLiteral("REVO1MFR").toLower());
    process->initApp();
    process->measInit();
    const int result = app.exec();
    delete process;
    return result;
}
