// MeasCertNext: the Tier 1 certification process of the next generation (application DORI1ZE).
#include "meascertnext.h"
#include "remotecommandparser.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    const QString appId = QString::fromLatin1(MeasCertNext::applicationId).toLower();
    QCoreApplication app(argc, argv);
    RemoteCommandParser::setCommandTable(RemoteCommandSet);
    auto *process = new MeasCertNext(appId);
    process->initApp();
    process->measInit();
    const int result = app.exec();
    delete process;
    return result;
}
