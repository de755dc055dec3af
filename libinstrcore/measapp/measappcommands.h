#ifndef MEASAPPCOMMANDS_H
#define MEASAPPCOMMANDS_H

#include "measapp.h"
#include "remotecommandparser.h"

// The rows that end every program's RemoteCommandSet: first the rows that MeasApp serves, then
// the common rows, then the end of the table. A program lists its own rows first:
//
//   const remoteCommandEntry_t RemoteCommandSet[] = {
//       {":SENS:WLEN", {INT_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MyApp::setWavelength},
//       MEASAPP_COMMAND_ROWS
//       COMMON_COMMAND_ROWS
//   };
#define MEASAPP_COMMAND_ROWS                                                                          \
    {":STOR:NAMES:SYNC", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasApp::storeNamesSync},           \
    {":STOR:DEL", {PNAME_DATA, ENAME_DATA, FNAME_DATA, NO_PARAM}, MeasApp::storeDelete},               \
    {":STOR:DEL:MLTP", {PNAME_DATA, ELIST_DATA, STRING_DATA, NO_PARAM}, MeasApp::storeDeleteMultiple}, \
    {":STOR:DEL:ALL", {PNAME_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasApp::storeDeleteAll},            \
    {":STOR:RD?", {PNAME_DATA, ENAME_DATA, FNAME_DATA, NO_PARAM}, MeasApp::storeQRead},                \
    {":STOR:RD:SEL?", {PNAME_DATA, ENAME_DATA, FNAME_DATA, JSON_DATA}, MeasApp::storeQReadSel},        \
    {":STOR:WR", {PNAME_DATA, FNAME_DATA, NO_PARAM, NO_PARAM}, MeasApp::storeWrite},                   \
    {":STOR:IMM", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasApp::storeImmediate},                  \
    {":STOR:IMM:REN", {PNAME_DATA, TENAME_DATA, NO_PARAM, NO_PARAM}, MeasApp::storeImmediateRename},   \
    {":STOR:RSLT:CNT?", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasApp::storeQResultCount},         \
    {":STOR:RSLT:SIZE?", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasApp::storeQResultSize},         \
    {":STOR:RSLT:SPCE:SIZE?", {INT_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasApp::storeQRsltSpaceSize}, \
    {":TEST:CFG:FTCH", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasApp::execTestConfigFetch},        \
    {":TEST:CFG:VLDT?", {JSON_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasApp::execTestConfigValidation},

#define COMMON_COMMAND_ROWS                                                                           \
    {"*IDN?", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasApp::performCommonCommand},                \
    {"*RST", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasApp::performCommonCommand},                 \
    {":SYST:DATE", {INT_DATA, INT_DATA, INT_DATA, NO_PARAM}, MeasApp::performCommonCommand},           \
    {":SYST:DATE?", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasApp::performCommonCommand},          \
    {":SYST:TIME", {INT_DATA, INT_DATA, INT_DATA, NO_PARAM}, MeasApp::performCommonCommand},           \
    {":SYST:TIME?", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasApp::performCommonCommand},          \
    {":DEV:DATA:CFG:MAP?", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasApp::performCommonCommand},   \
    {":DEV:DATA:CMD:LIST?", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasApp::performCommonCommand},  \
    {":EVAL:FILE:NAME?", {STRING_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasApp::performCommonCommand},  \
    {":USER:CMD:LIST?", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasApp::performCommonCommand},      \
    {":EXT:CMD:DSCR?", {STRING_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasApp::performCommonCommand},    \
    {":CAL:DATA:RST", {STRING_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasApp::performCommonCommand},     \
    {":APP:LOCK", {STRING_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasApp::performCommonCommand},         \
    {":APP:LOCK:REL", {STRING_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasApp::performCommonCommand},     \
    {":APP:LOCK:OWN?", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasApp::performCommonCommand},       \
    {":SAVE:CFG", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasApp::performCommonCommand},            \
    {":STOR:DEL", {PNAME_DATA, ENAME_DATA, FNAME_DATA, NO_PARAM}, MeasApp::performCommonCommand},      \
    {":STOR:DEL:MLTP", {PNAME_DATA, ENAME_DATA, FNAME_DATA, NO_PARAM}, MeasApp::performCommonCommand}, \
    {":STOR:RD?", {PNAME_DATA, ENAME_DATA, FNAME_DATA, NO_PARAM}, MeasApp::performCommonCommand},      \
    {"", {0, 0, 0, 0}, nullptr}

#endif
