#include "measappcommands.h"
#include "measrazedu.h"
#include "remotecommandparser.h"
#include "terminationsignals.h"

#include <QCoreApplication>

#ifndef SCOPE_APP_ID
#define SCOPE_APP_ID "RAZEDU"
#endif

// The command table of the microscope process.
const remoteCommandEntry_t RemoteCommandSet[] = {
    {":INSP:PRF:DEL", {PNAME_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasRAzedu::delInspProfile},
    {":INSP:PRF:FILES?", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasRAzedu::listInspProfiles},
    {":INSP:PRF:RD?", {PNAME_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasRAzedu::readInspProfile},
    {":MICR:INFO?", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasRAzedu::ExecMicrInfo},
    {":STOR:WR", {PNAME_DATA, ENAME_DATA, NO_PARAM, NO_PARAM}, MeasRAzedu::ExecStorWrite},
    {":FWUP:RUN", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasRAzedu::ExecFwupRun},
    {":FWUP:RST", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasRAzedu::ExecFwupRst},
    COMMON_COMMAND_ROWS
};

// MeasScope (application RAZEDU) and MeasScopeAlt (application ZOV): the microscope process.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // A terminated process still detaches from the live-image segment.
    catchTerminationSignals(app);
    RemoteCommandParser::setCommandTable(RemoteCommandSet);
    auto *process = new MeasRAzedu(QStringLiteral(SCOPE_APP_ID).toLower());
    process->initApp();
    process->measInit();
    const int result = app.exec();
    delete process;
    return result;
}
