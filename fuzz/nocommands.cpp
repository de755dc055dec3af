// The remote command table every program on the settings and results framework defines, empty:
// for the fuzz targets that link the framework without a program's own table.
#include "remotecommandparser.h"

const remoteCommandEntry_t RemoteCommandSet[] = {{"", {0, 0, 0, 0}, nullptr}};
