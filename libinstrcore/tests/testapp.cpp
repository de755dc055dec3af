#include "testapp.h"

#include "measappcommands.h"

namespace {
// A row of the program's own for a common header: it is found before the common row.
void ownIdn()
{
    MeasApp::appInstance->getParser()->reply = QStringLiteral("own idn");
}
} // namespace

const remoteCommandEntry_t RemoteCommandSet[] = {
    {"*IDN?", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, ownIdn},
    MEASAPP_COMMAND_ROWS
    COMMON_COMMAND_ROWS
};
