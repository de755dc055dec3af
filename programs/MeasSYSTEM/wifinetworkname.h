#ifndef WIFINETWORKNAME_H
#define WIFINETWORKNAME_H

#include "setupmapmapitem.h"

#include <QString>

// The one rule for the name of a Wi-Fi network, wherever a name comes from: the Wi-Fi commands,
// a GUI's or a remote host's write into a network list over the bus (every setup method), the
// setup file of an earlier start, and the access points in range.
namespace WifiNetworkName {

// Why `ssid` can be no network's name; null when it can be one. An SSID holds 1 to 32 bytes of
// UTF-8. Refused: a control character or a line break (nothing a joining device could be given,
// nor the setup file keep on its line); a half of a UTF-16 pair; what shows as another name or
// as none: blanks or blank-looking fillers at the start or the end, a name in which nothing
// shows, bidirectional controls (U+202E, U+2066, ...), zero-width spaces and the byte order
// mark U+FEFF anywhere (a name with it shows as the name without it); "default-wired", the
// wired connection's profile. Kept: the joiners U+200C and U+200D between two characters (an
// emoji sequence, a Persian or an Indic name), marks and variation selectors after a character.
const char *fault(const QString &ssid);

// A name as a log line shows it: in double quotes when it is a network's name, else by its
// length (a name of 100,000 characters makes no log line of 100,000 characters, and a line
// break in a name none in the log).
QString logged(const QString &ssid);

} // namespace WifiNetworkName

// A list of Wi-Fi networks keyed by their names: every entry that comes in, whichever setup
// method brings it, passes the name rule; a refused one changes nothing and is logged by its
// name's length.
class WifiNetworkList : public SetupMapMapItem
{
public:
    WifiNetworkList(const QString &name, bool changeable, bool saveable) : SetupMapMapItem(name, changeable, saveable) {}

    // (not a bus method: the entries it would bring in pass the rule all the same)
    void forceSetMap(SettingsMapMap &newMap) override;

protected:
    bool admitsEntry(const QString &ssid, SettingsMap &entry) override;
};

#endif
