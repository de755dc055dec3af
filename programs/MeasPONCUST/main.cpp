#include "measponcust.h"
#include "remotecommandparser.h"

#include <QCoreApplication>

// MeasPonCustom: the measurement process of the application PONCUST.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    RemoteCommandParser::setCommandTable(RemoteCommandSet);
    auto *process = new MeasPonCust(QStringLiteral("PONCUST").toLower());
    process->initApp();
    process->measInit();
    const int result = app.exec();
    delete process;
    return result;
}
