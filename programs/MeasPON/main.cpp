#include "measpon.h"
#include "remotecommandparser.h"
#include "terminationsignals.h"

#include <QCoreApplication>

// MeasPonWatt: the measurement process of the application PON.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // SIGTERM ends the event loop: the process object stores the settings on its way out
    catchTerminationSignals(app);
    RemoteCommandParser::setCommandTable(RemoteCommandSet);
    auto *process = new MeasPon(QStringLiteral("PON").toLower());
    process->initApp();
    process->measInit();
    const int result = app.exec();
    delete process;
    return result;
}
