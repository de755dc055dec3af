// MeasSYSTEM: the system process of the instrument (application id SYSTEM).
#include "meassystem.h"
#include "remotecommandparser.h"

#include "terminationsignals.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    const QString appId = QStringLiteral("SYSTEM");
    QCoreApplication app(argc, argv);
    catchTerminationSignals(app);
    RemoteCommandParser::setCommandTable(RemoteCommandSet);
    auto *process = new MeasSystem(appId.toLower());
    process->initApp();
    process->measInit();
    const int result = app.exec();
    delete process;
    return result;
}
