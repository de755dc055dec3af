#ifndef FIRMWAREVERSION_H
#define FIRMWAREVERSION_H

#include "instrcore_export.h"

#include <QString>
#include <QStringList>

// Ordering of firmware version texts ("9" < "10", "V1.9" < "V1.10"): runs of digits compare by
// their numeric value, everything else character by character.
namespace FirmwareVersion {
// Negative, 0 or positive as a is older than, the same as or newer than b.
INSTRCORE_EXPORT int compare(const QString &a, const QString &b);
// The newest of the versions; an empty text for an empty list.
INSTRCORE_EXPORT QString newest(const QStringList &versions);
// The versions of the firmware files in `directory` (an instrument path ending in '/'): of every
// file whose path starts with `prefix` (the directory and the start of the file name) and ends in
// ".hex", the text between the two, in directory order. Empty for a missing directory.
INSTRCORE_EXPORT QStringList hexFileVersions(const QString &directory, const QString &prefix);
} // namespace FirmwareVersion

#endif
