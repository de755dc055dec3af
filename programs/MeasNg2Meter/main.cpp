#include "measngpon2.h"
#include "poncommands.h"
#include "remotecommandparser.h"
#include "terminationsignals.h"

#include <QCoreApplication>

// The command table of the NGPON2 process.
const remoteCommandEntry_t RemoteCommandSet[] = {
    {":APP:FACT:DEF", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasNgpon2::appFactDef},
    {":CAL:DATA:ACT", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasNgpon2::calDataAct},
    {":SENS:ABS:TO:REF", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasNgpon2::sensAbsToRef},
    {":SENS:THRS:DEL", {FNAME_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasNgpon2::sensThrsRefused},
    {":SENS:THRS:SAVE", {FNAME_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasNgpon2::sensThrsRefused},
    {":USB2:THRS:EXP", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasFiveChannelMeter::usb2ThrsExport},
    {":USB2:THRS:IMP", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasFiveChannelMeter::usb2ThrsImport},
    {":CREA:THRS:SET:TMPL", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasNgpon2::createThrsSetTemplates},
    PON_STORAGE_COMMAND_ROWS
    COMMON_COMMAND_ROWS
};

// MeasNg2Meter: the measurement process of the application NGPON2.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // SIGTERM ends the event loop: the process object stores the settings on its way out
    catchTerminationSignals(app);
    RemoteCommandParser::setCommandTable(RemoteCommandSet);
    auto *process = new MeasNgpon2(QStringLiteral("NGPON2").toLower());
    process->initApp();
    process->measInit();
    const int result = app.exec();
    delete process;
    return result;
}
