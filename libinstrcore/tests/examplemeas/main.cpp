#include "exampleapp.h"
#include "remotecommandparser.h"
#include "toolusage.h"

#include <QCoreApplication>

// Test-only measurement program: started as a real process by the tests. The first argument is
// the path of its demo file.
int main(int argc, char *argv[])
{
    // (--help is answered without an instrument root; anything else has been refused without one)
    if (const int end = ToolUsage::check(argc, argv,
                                         "usage: examplemeas [demo file]\n"
                                         "The example measurement program of the framework tests (test helper).\n");
        end != ToolUsage::GoOn)
        return end;
    QCoreApplication app(argc, argv);
    RemoteCommandParser::setCommandTable(RemoteCommandSet);
    const QString demoFile = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    auto *process = new ExampleApp(demoFile);
    process->initApp();
    process->measInit();
    const int result = app.exec();
    delete process;
    return result;
}
