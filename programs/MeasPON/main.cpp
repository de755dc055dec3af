#include "measpon.h"
#include "remotecommandparser.h"

#include <QCoreApplication>

// MeasPonWatt: the measurement process of the application PON.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    RemoteCommandParser::setCommandTable(RemoteCommandSet);
    auto *process = new MeasPon(QStringLiteral("PON").toLower());
    process->initApp();
    process->measInit();
    const int result = app.exec();
    delete process;
    return result;
}
