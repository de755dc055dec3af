// MeasCert: the first-generation Tier 1 certification process (application REVO1).
#include "meascert.h"
#include "remotecommandparser.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    const QString appId = QString::fromLatin1(MeasCert::applicationId).toLower();
    QCoreApplication app(argc, argv);
    RemoteCommandParser::setCommandTable(RemoteCommandSet);
    auto *process = new MeasCert(appId);
    process->initApp();
    process->measInit();
    const int result = app.exec();
    delete process;
    return result;
}
