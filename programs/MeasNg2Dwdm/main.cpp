#include "measngpon2dwdm.h"
#include "poncommands.h"
#include "remotecommandparser.h"
#include "terminationsignals.h"

#include <QCoreApplication>

// The command table of the NGPON2DWDM process.
const remoteCommandEntry_t RemoteCommandSet[] = {
    {":APP:FACT:DEF", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasFiveChannelMeter::appFactDef},
    {":CAL:DATA:ACT", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasFiveChannelMeter::calDataAct},
    {":USB2:THRS:EXP", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasFiveChannelMeter::usb2ThrsExport},
    {":USB2:THRS:IMP", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasFiveChannelMeter::usb2ThrsImport},
    PON_STORAGE_COMMAND_ROWS
    COMMON_COMMAND_ROWS
};

// MeasNg2Dwdm: the measurement process of the application NGPON2DWDM.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // SIGTERM ends the event loop: the process object stores the settings on its way out
    catchTerminationSignals(app);
    RemoteCommandParser::setCommandTable(RemoteCommandSet);
    auto *process = new MeasNgpon2Dwdm(QStringLiteral("NGPON2DWDM").toLower());
    process->initApp();
    process->measInit();
    const int result = app.exec();
    delete process;
    return result;
}
