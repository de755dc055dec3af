#include "measponcust.h"
#include "remotecommandparser.h"
#include "terminationsignals.h"

#include <QCoreApplication>

// MeasPonCustom: the measurement process of the application PONCUST.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // SIGTERM ends the event loop: the process object stores the settings on its way out
    catchTerminationSignals(app);
    RemoteCommandParser::setCommandTable(RemoteCommandSet);
    auto *process = new MeasPonCust(QStringLiteral("PONCUST").toLower());
    process->initApp();
    process->measInit();
    const int result = app.exec();
    delete process;
    return result;
}
