#ifndef WIFIKEYFILE_H
#define WIFIKEYFILE_H

#include "instrcore_export.h"

#include <QString>

// The file in which the system process keeps the Wi-Fi keys off the bus and out of the logs
// (owner-only, on the data file system), and in it the key of the instrument's own networks: the
// access point and the ad-hoc network, protected with WPA2 and one key of this instrument, made
// the first time one of them is started. The home screen reads that key to show it where the
// user switches the own network on, so that a device can join it.
namespace WifiKeyFile {

// The file's path below the instrument root.
INSTRCORE_EXPORT QString path();
// The own networks' key; empty while none has been made (a stored key shorter than WPA2's eight
// characters counts as none).
INSTRCORE_EXPORT QString ownNetworkKey(const QString &file = path());
// Keeps the own networks' key; the file stays readable and writable by its owner only.
INSTRCORE_EXPORT void setOwnNetworkKey(const QString &key, const QString &file = path());

// The pre-shared key kept for a saved network (under "keys/" and its SSID's UTF-8 bytes in hex),
// empty when there is none; keeping one, and forgetting it.
INSTRCORE_EXPORT QString storedKey(const QString &ssid, const QString &file = path());
INSTRCORE_EXPORT void storeKey(const QString &ssid, const QString &key, const QString &file = path());
INSTRCORE_EXPORT void forgetKey(const QString &ssid, const QString &file = path());

} // namespace WifiKeyFile

#endif
