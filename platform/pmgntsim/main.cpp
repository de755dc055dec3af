// pmgntsim: stand-in for the instrument's power-management process (see pmgntsim.h).
#include "pmgntsim.h"
#include "remotecommandparser.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    RemoteCommandParser::setCommandTable(RemoteCommandSet);
    auto *process = new PmgntSim;
    process->initApp();
    process->measInit();
    const int result = app.exec();
    delete process;
    return result;
}
