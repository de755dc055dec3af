#include "measponplus.h"
#include "poncommands.h"
#include "terminationsignals.h"

#include <QCoreApplication>

const remoteCommandEntry_t RemoteCommandSet[] = {
    {":APP:FACT:DEF", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasPonPlus::appFactDef},
    {":CAL:DATA:ACT", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasPonPlus::calDataAct},
    {":DBG:DATA:EXP", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasPonPlus::dbgDataExp},
    {":DVLP:BRST:INTG:RST", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasPonPlus::dvlpBurstIntegratorReset},
    {":DVLP:FETC:ADC:VAL?", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasPonPlus::dvlpFetchAdcValue},
    {":DVLP:FETC:APD:TEMP?", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasPonPlus::dvlpFetchApdTemp},
    {":DVLP:FETC:APD:BIAS:VLTG?", {DOUBLE_DATA, INT_DATA, INT_DATA, NO_PARAM}, MeasPonPlus::dvlpFetchApdBiasVoltage},
    {":DVLP:FETC:APD:OP2:DAC:VAL?", {DOUBLE_DATA, DOUBLE_DATA, NO_PARAM, NO_PARAM}, MeasPonPlus::dvlpFetchApdOp2DacValue},
    {":DVLP:FETC:DAC:VLTG:LSB?", {INT_DATA, INT_DATA, NO_PARAM, NO_PARAM}, MeasPonPlus::dvlpFetchDacVoltageLsb},
    {":DVLP:FPGA:PRGM", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasPonPlus::dvlpFpgaProgram},
    {":DVLP:FPGA:RD?", {INT_DATA, INT_DATA, NO_PARAM, NO_PARAM}, MeasPonPlus::dvlpFpgaRead},
    {":DVLP:FPGA:WR", {INT_DATA, INT_DATA, NO_PARAM, NO_PARAM}, MeasPonPlus::dvlpFpgaWrite},
    {":GPON:PCBD:CAPT:RST", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasPonPlus::gponPcbdCaptureReset},
    {":SENS:THRS:LCTN:CREA", {STRING_DATA, STRING_DATA, NO_PARAM, NO_PARAM}, MeasPonPlus::thrsLocationCreate},
    {":SENS:THRS:LCTN:DESC", {STRING_DATA, STRING_DATA, NO_PARAM, NO_PARAM}, MeasPonPlus::thrsLocationDescription},
    {":SENS:THRS:LCTN:DESC?", {STRING_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasPonPlus::thrsLocationDescriptionQuery},
    {":SENS:THRS:LCTN:DEL", {STRING_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasPonPlus::thrsLocationDelete},
    {":SENS:THRS:LCTN:ELEM?", {STRING_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasPonPlus::thrsLocationElements},
    PON_STORAGE_COMMAND_ROWS
    COMMON_COMMAND_ROWS
};

// MeasPonPlus: the measurement process of the application PONEXTENDED.
int main(int argc, char *argv[])
{
    const QString appId = QStringLiteral("PONEXTENDED").toLower();
    QCoreApplication app(argc, argv);
    // SIGTERM ends the event loop: the process object stores the settings on its way out
    catchTerminationSignals(app);
    RemoteCommandParser::setCommandTable(RemoteCommandSet);
    int result = 0;
    {
        MeasPonPlus process(appId);
        process.initApp();
        process.measInit();
        result = app.exec();
    }
    return result;
}
