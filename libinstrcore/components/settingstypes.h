#ifndef SETTINGSTYPES_H
#define SETTINGSTYPES_H

#include "instrcore_export.h"

#include <QMap>
#include <QString>
#include <QVariant>

// Map types of the map-valued settings. The slot signatures of the settings and the adaptors
// use these names, so a by-name call through the meta-object finds the slot.
typedef QMap<QString, QVariant> SettingsMap;         // on the bus a{sv}
typedef QMap<QString, QString> SettingsStringMap;    // on the bus a{ss}
typedef QMap<QString, SettingsMap> SettingsMapMap;   // never on the bus as such

namespace SettingsTypes {
// Registers the type names above with Qt's meta-type system and the two bus maps with the bus
// type system. Safe to call any number of times.
INSTRCORE_EXPORT void registerTypes();

// True when the keys and value texts of an inner map fit on the one value line of a setup-file
// entry: none holds a line feed or a carriage return, and the keys are plain (isPlainKey).
INSTRCORE_EXPORT bool fitsOneLine(const SettingsMap &map);
// True when a key (a name: project, cable set, label list, ...) holds no control character
// (NUL, tab, line break, ... DEL): such a key would not come back from the setup file intact.
INSTRCORE_EXPORT bool isPlainKey(const QString &key);
INSTRCORE_EXPORT bool fitsOneLine(const QString &text);
}

#endif
