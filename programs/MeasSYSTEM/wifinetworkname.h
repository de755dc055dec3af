#ifndef WIFINETWORKNAME_H
#define WIFINETWORKNAME_H

#include "setupmapmapitem.h"
#include "setupstringvalidator.h"

#include <QByteArray>
#include <QString>

// The one rule for the name of a Wi-Fi network, wherever a name comes from: the Wi-Fi commands,
// a GUI's or a remote host's write into a network list over the bus (every setup method), the
// settings that name the instrument's own networks, the setup file of an earlier start, and the
// access points in range.
namespace WifiNetworkName {

// Why `ssid` can be no network's name; null when it can be one. An SSID holds 1 to 32 bytes of
// UTF-8; blanks are bytes like any other, at its ends too ("Cafe " is another network than
// "Cafe"). Refused is what misleads or cannot be kept: a control character or a line break
// (nothing a joining device could be given, nor the setup file keep on its line); a half of a
// UTF-16 pair; a name in which nothing shows (blanks, blank-looking fillers, marks alone);
// bidirectional controls (U+202E, U+2066, ...), zero-width spaces and the byte order mark
// U+FEFF anywhere (a name with it shows as the name without it); the replacement character
// U+FFFD (how bytes that are not UTF-8 show: FF "Air" and FE "Air" would both show as it);
// a name not in Unicode's composed form NFC ("e" and a combining accent shows as "\u00e9");
// "default-wired", the wired connection's profile. Kept: the joiners U+200C and U+200D between
// two characters (an emoji sequence, a Persian or an Indic name), marks and variation selectors
// after a character; a joiner between two Latin-1 characters, which join nothing, is refused.
const char *fault(const QString &ssid);

// The same for a name as bytes (an SSID from the air, a line of a file), before any conversion:
// bytes that are not the UTF-8 of a name (FF, a UTF-8 surrogate, an overlong form, a byte order
// mark at the start, which a conversion drops) are refused.
const char *fault(const QByteArray &ssid);

// A name as a log line shows it: in double quotes when it is a network's name, else by its
// length (a name of 100,000 characters makes no log line of 100,000 characters, and a line
// break in a name none in the log).
QString logged(const QString &ssid);

// Longest field name and field value text of a list entry, and most fields in one entry.
constexpr int maxFieldName = 32;
constexpr int maxFieldText = 64;
constexpr int maxFields = 32;

} // namespace WifiNetworkName

// A list of Wi-Fi networks keyed by their names: every entry that comes in, whichever setup
// method brings it, passes the name rule and the bounds of its fields; a refused one changes
// nothing and is logged by its name's length.
class WifiNetworkList : public SetupMapMapItem
{
public:
    WifiNetworkList(const QString &name, bool changeable, bool saveable) : SetupMapMapItem(name, changeable, saveable) {}

    // (not a bus method: the entries it would bring in pass the rule all the same)
    void forceSetMap(SettingsMapMap &newMap) override;

protected:
    bool admitsEntry(const QString &ssid, SettingsMap &entry) override;
};

// A text setting that names a network (the own ad-hoc network, the own access point, the
// client network of the home screen): it takes a network's name, and the empty text when
// `emptyAllowed`.
class WifiNetworkNameValidator : public SetupStringValidator
{
public:
    WifiNetworkNameValidator(const QString &setting, bool emptyAllowed)
        : SetupStringValidator(VALIDATE_MAX_LENGTH), m_setting(setting), m_emptyAllowed(emptyAllowed) {}

    bool isValid(const QString &text) override;

private:
    QString m_setting;
    bool m_emptyAllowed;
};

#endif
