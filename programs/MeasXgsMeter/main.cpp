#include "measxgpon.h"
#include "poncommands.h"
#include "remotecommandparser.h"
#include "terminationsignals.h"

#include <QCoreApplication>

// The command table of the XGPON process.
const remoteCommandEntry_t RemoteCommandSet[] = {
    {":APP:FACT:DEF", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasFiveChannelMeter::appFactDef},
    {":CAL:DATA:ACT", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasFiveChannelMeter::calDataAct},
    {":SENS:ABS:TO:REF", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasFiveChannelMeter::sensAbsToRef},
    {":SENS:THRS:DEL", {PNAME_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasXgpon::sensThrsDelete},
    {":SENS:THRS:SAVE", {PNAME_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasXgpon::sensThrsSave},
    {":WLEN:SEL:DEL", {STRING_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasXgpon::deleteWlenSelection},
    {":WLEN:SEL:SAVE", {STRING_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasXgpon::saveWlenSelection},
    PON_STORAGE_COMMAND_ROWS
    COMMON_COMMAND_ROWS
};

// MeasXgsMeter: the measurement process of the application XGPON.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // SIGTERM ends the event loop: the process object stores the settings on its way out
    catchTerminationSignals(app);
    RemoteCommandParser::setCommandTable(RemoteCommandSet);
    auto *process = new MeasXgpon(QStringLiteral("XGPON").toLower());
    process->initApp();
    process->measInit();
    const int result = app.exec();
    delete process;
    return result;
}
