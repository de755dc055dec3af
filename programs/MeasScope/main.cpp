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
    {":INSP:PRF:WR", {PNAME_DATA, STRING_DATA, NO_PARAM, NO_PARAM}, MeasRAzedu::saveInspProfile},
    {":INSP:PRF:RD?", {PNAME_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasRAzedu::readInspProfile},
    {":TWIN:TEST", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasRAzedu::twinTest},
    {":APP:FACT:DEF", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasRAzedu::ExecAppFactDef},
    {":CAL:DATA:ACT", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasRAzedu::ExecCalDataAct},
    {":MICR:CAL:INFO?", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasRAzedu::ExecMicrCalInfo},
    {":MICR:INFO?", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasRAzedu::ExecMicrInfo},
    {":MICR:MODL:NAME?", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasRAzedu::ExecMicrModlName},
    {":MICR:SER:NUMB?", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasRAzedu::ExecMicrSerNumb},
    {":MICR:SW:VER?", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasRAzedu::ExecMicrSwVer},
    {":USB:SEND", {STRING_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasRAzedu::ExecUsbSend},
    {":STOR:WR", {PNAME_DATA, ENAME_DATA, NO_PARAM, NO_PARAM}, MeasRAzedu::ExecStorWrite},
    {":STOR:IMM", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasRAzedu::ExecStorImm},
    {":STOR:IMM:REN", {PNAME_DATA, TENAME_DATA, NO_PARAM, NO_PARAM}, MeasRAzedu::ExecStorImmRen},
    {":STOR:RD:IMG:HIGH?", {PNAME_DATA, ENAME_DATA, FNAME_DATA, NO_PARAM}, MeasRAzedu::storeQReadImgHigh},
    {":STOR:RD:IMG:LOW?", {PNAME_DATA, ENAME_DATA, FNAME_DATA, NO_PARAM}, MeasRAzedu::storeQReadImgLow},
    {":STOR:RD:IMG:HIGH:OVRL?", {PNAME_DATA, ENAME_DATA, FNAME_DATA, NO_PARAM}, MeasRAzedu::storeQReadImgHighOvrl},
    {":STOR:RD:IMG:LOW:OVRL?", {PNAME_DATA, ENAME_DATA, FNAME_DATA, NO_PARAM}, MeasRAzedu::storeQReadImgLowOvrl},
    {":STOR:RD:FMAP?", {PNAME_DATA, ENAME_DATA, FNAME_DATA, NO_PARAM}, MeasRAzedu::storeQReadFmap},
    {":STOR:RD:EVAL:XML?", {PNAME_DATA, ENAME_DATA, FNAME_DATA, NO_PARAM}, MeasRAzedu::storeQReadEvalXml},
    {":STOR:FILE:RD?", {PNAME_DATA, ENAME_DATA, NO_PARAM, NO_PARAM}, MeasRAzedu::storeQFileRead},
    {":STOR:EVAL:TYPE?", {PNAME_DATA, ENAME_DATA, FNAME_DATA, NO_PARAM}, MeasRAzedu::storeQEvalType},
    {":FWUP:RUN", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasRAzedu::ExecFwupRun},
    {":FWUP:RST", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasRAzedu::ExecFwupRst},
    {":STOR:NAMES:SYNC", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasApp::storeNamesSync},
    {":STOR:DEL", {PNAME_DATA, ENAME_DATA, FNAME_DATA, NO_PARAM}, MeasRAzedu::storeDelete},
    {":STOR:DEL:MLTP", {PNAME_DATA, ELIST_DATA, STRING_DATA, NO_PARAM}, MeasRAzedu::storeDeleteMultiple},
    {":STOR:DEL:ALL", {PNAME_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasApp::storeDeleteAll},
    {":STOR:RD?", {PNAME_DATA, ENAME_DATA, FNAME_DATA, NO_PARAM}, MeasApp::storeQRead},
    {":STOR:RD:SEL?", {PNAME_DATA, ENAME_DATA, FNAME_DATA, JSON_DATA}, MeasApp::storeQReadSel},
    {":STOR:RSLT:CNT?", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasApp::storeQResultCount},
    {":STOR:RSLT:SIZE?", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasApp::storeQResultSize},
    {":STOR:RSLT:SPCE:SIZE?", {INT_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasApp::storeQRsltSpaceSize},
    {":TEST:CFG:FTCH", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasApp::execTestConfigFetch},
    {":TEST:CFG:VLDT?", {JSON_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasApp::execTestConfigValidation},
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
