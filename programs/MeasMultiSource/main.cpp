// MeasMultiSource: the MPO light source without fiber identification (application MPOSOURCE).
#include "measmultisource.h"
#include "remotecommandparser.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    RemoteCommandParser::setCommandTable(RemoteCommandSet);
    auto *process = new MeasMultiSource(QStringLiteral("MPOSOURCE").toLower());
    process->initApp();
    process->measInit();
    const int result = app.exec();
    delete process;
    return result;
}
