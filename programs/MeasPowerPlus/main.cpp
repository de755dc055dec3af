// MeasPowerPlus: the broadband power meter with multi-wavelength mode (application BBPOWFULL).
#include "measbbpowfull.h"
#include "remotecommandparser.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    RemoteCommandParser::setCommandTable(RemoteCommandSet);
    auto *process = new MeasBbpowFull(QString::fromLatin1(MeasBbpowFull::applicationId).toLower());
    process->initApp();
    process->measInit();
    const int result = app.exec();
    delete process;
    return result;
}
