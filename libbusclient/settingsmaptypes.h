#ifndef SETTINGSMAPTYPES_H
#define SETTINGSMAPTYPES_H

#include <QMap>
#include <QString>
#include <QVariant>

// One inner map of a map-valued setting (D-Bus a{sv}).
typedef QMap<QString, QVariant> SettingsMap;
// An inner map as texts (D-Bus a{ss}).
typedef QMap<QString, QString> SettingsStringMap;
// A whole map of maps, primary key to inner map. It crosses the bus only as a SettingsMap
// whose values are the JSON texts of the inner maps.
typedef QMap<QString, QMap<QString, QVariant>> SettingsMapMap;

#endif
