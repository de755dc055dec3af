#include "measappcommands.h"
#include "measrazedu.h"
#include "remotecommandparser.h"

#include <QCoreApplication>

#ifndef SCOPE_APP_ID
#define SCOPE_APP_ID "RAZEDU"
#endif

// The command table of the microscope process.
const remoteCommandEntry_t RemoteCommandSet[] = {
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
    RemoteCommandParser::setCommandTable(RemoteCommandSet);
    auto *process = new MeasRAzedu(QStringLiteral(SCOPE_APP_ID).toLower());
    process->initApp();
    process->measInit();
    const int result = app.exec();
    delete process;
    return result;
}
