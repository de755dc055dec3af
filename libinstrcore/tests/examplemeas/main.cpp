#include "exampleapp.h"
#include "remotecommandparser.h"

#include <QCoreApplication>

// Test-only measurement program: started as a real process by the tests. The first argument is
// the path of its demo file.
int main(int argc, char *argv[])
{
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
