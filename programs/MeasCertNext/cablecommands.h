#ifndef CABLECOMMANDS_H
#define CABLECOMMANDS_H

#include <QStringList>

class SetupCableList;
class TestSetupConfigMapMap;

// The cable commands of the Tier 1 processes (":CBL:LIST:CREA", ":CBL:LIST:COPY"), written once
// for both programs.
namespace CableCommands {

// Adds a cable from the parameters of one of the two commands: three (manufacturer, name, fiber
// type "SMF" or "MMF": a new cable with refraction index 1.493) or four (source manufacturer,
// source name, new manufacturer, new name: a copy of the source's type and refraction index).
// False, with the list unchanged, for any other count, an empty parameter, an unknown fiber
// type, a source that is not in the list, a new key that is, or a name the list refuses. After
// an addition the test setups' cable ranges are rebuilt (when `setups` is given).
bool addCable(SetupCableList &cables, TestSetupConfigMapMap *setups, const QStringList &params);

} // namespace CableCommands

#endif
