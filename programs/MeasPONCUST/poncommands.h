#ifndef PONCOMMANDS_H
#define PONCOMMANDS_H

#include "measapp.h"
#include "ponstoragecommands.h"
#include "measappcommands.h"
#include "remotecommandparser.h"

// The storage, test-configuration and common rows that end the command tables of the PON meters
// (both PON processes and the meters of the five-channel head). The rows whose parameters form
// paths go through the checked handlers.
#define PON_STORAGE_COMMAND_ROWS                                                                         \
    {":STOR:NAMES:SYNC", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasApp::storeNamesSync},              \
    {":STOR:DEL", {PNAME_DATA, ENAME_DATA, FNAME_DATA, NO_PARAM}, PonStorageCommands::checkedStoreDelete},     \
    {":STOR:DEL:MLTP", {PNAME_DATA, ELIST_DATA, STRING_DATA, NO_PARAM},                                   \
     PonStorageCommands::checkedStoreDeleteMultiple},                                                         \
    {":STOR:DEL:ALL", {PNAME_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, PonStorageCommands::checkedStoreDeleteAll},  \
    {":STOR:RD?", {PNAME_DATA, ENAME_DATA, FNAME_DATA, NO_PARAM}, PonStorageCommands::checkedStoreQRead},      \
    {":STOR:RD:SEL?", {PNAME_DATA, ENAME_DATA, FNAME_DATA, JSON_DATA}, PonStorageCommands::checkedStoreQReadSel}, \
    {":STOR:WR", {PNAME_DATA, FNAME_DATA, NO_PARAM, NO_PARAM}, PonStorageCommands::checkedStoreWrite},         \
    {":STOR:IMM", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasApp::storeImmediate},                     \
    {":STOR:IMM:REN", {PNAME_DATA, TENAME_DATA, NO_PARAM, NO_PARAM},                                      \
     PonStorageCommands::checkedStoreImmediateRename},                                                        \
    {":STOR:RSLT:CNT?", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasApp::storeQResultCount},            \
    {":STOR:RSLT:SIZE?", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasApp::storeQResultSize},            \
    {":STOR:RSLT:SPCE:SIZE?", {INT_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasApp::storeQRsltSpaceSize},    \
    {":TEST:CFG:FTCH", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasApp::execTestConfigFetch},           \
    {":TEST:CFG:VLDT?", {JSON_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasApp::execTestConfigValidation},

#endif
