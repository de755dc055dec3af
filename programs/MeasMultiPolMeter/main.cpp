// MeasMultiPolMeter: the MPO polarity receiver (application MFRPOL).
#include "measmultipolmeter.h"
#include "remotecommandparser.h"
#include "terminationsignals.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // SIGTERM ends the event loop: the process object stores the settings on its way out
    catchTerminationSignals(app);
    RemoteCommandParser::setCommandTable(RemoteCommandSet);
    auto *process = new MeasMultiPolMeter(QStringLiteral("MFRPOL").toLower());
    process->initApp();
    process->measInit();
    const int result = app.exec();
    delete process;
    return result;
}
