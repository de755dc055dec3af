// MeasArrayTest: the production test of the 12-fiber photodiode array (application PDA12TEST).
#include "measarraytest.h"
#include "remotecommandparser.h"
#include "terminationsignals.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // a termination ends the event loop, so the process object stores the settings and gives
    // the power settings back
    catchTerminationSignals(app);
    RemoteCommandParser::setCommandTable(RemoteCommandSet);
    auto *process = new MeasArrayTest(QString::fromLatin1(MeasArrayTest::applicationId).toLower());
    process->initApp();
    process->measInit();
    const int result = app.exec();
    delete process;
    return result;
}
