#include "measbbpow.h"
#include "poncommands.h"
#include "remotecommandparser.h"
#include "terminationsignals.h"

#include <QCoreApplication>

// The command table of the BBPOW process.
const remoteCommandEntry_t RemoteCommandSet[] = {
    {":APP:FACT:DEF", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasBbPow::ExecAppFactDef},
    {":CAL:DATA:ACT", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasBbPow::ExecCalDataAct},
    {":SENS:ABS:TO:REF", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasBbPow::ExecSensAbsToRef},
    {":STOR:WR", {PNAME_DATA, FNAME_DATA, NO_PARAM, NO_PARAM}, MeasBbPow::checkedStoreWrite},
    {":STOR:IMM", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasBbPow::checkedStoreImmediate},
    PON_STORAGE_COMMAND_ROWS
    COMMON_COMMAND_ROWS
};

// MeasWattage: the measurement process of the application BBPOW.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // SIGTERM ends the event loop: the process object stores the settings on its way out
    catchTerminationSignals(app);
    RemoteCommandParser::setCommandTable(RemoteCommandSet);
    auto *process = new MeasBbPow(QStringLiteral("BBPOW").toLower());
    process->initApp();
    process->measInit();
    const int result = app.exec();
    delete process;
    return result;
}
