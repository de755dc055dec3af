// pmgntsim: stand-in for the instrument's power-management process (see pmgntsim.h).
#include "pmgntsim.h"
#include "remotecommandparser.h"
#include "toolusage.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    if (const int end = ToolUsage::check(argc, argv,
                                         "usage: pmgntsim\n"
                                         "Stands in for the power-management process (PMGNT) on the session bus.\n",
                                         {}, 0);
        end != ToolUsage::GoOn)
        return end;
    QCoreApplication app(argc, argv);
    RemoteCommandParser::setCommandTable(RemoteCommandSet);
    auto *process = new PmgntSim;
    process->initApp();
    process->measInit();
    const int result = app.exec();
    delete process;
    return result;
}
