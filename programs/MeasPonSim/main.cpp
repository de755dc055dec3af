// MeasPonSim: the PON emulator (application PONEMU).
#include "measponsim.h"
#include "remotecommandparser.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    RemoteCommandParser::setCommandTable(RemoteCommandSet);
    auto *process = new MeasPonSim(QString::fromLatin1(MeasPonSim::applicationId).toLower());
    process->initApp();
    process->measInit();
    const int result = app.exec();
    delete process;
    return result;
}
