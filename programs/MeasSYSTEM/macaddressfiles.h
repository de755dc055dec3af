#ifndef MACADDRESSFILES_H
#define MACADDRESSFILES_H

#include <QByteArray>
#include <QString>

class QIODevice;

// The instrument's Ethernet MAC address in its two files: the saved copy on the calibration
// file system (the address on its first line) and the boot loader's environment file (the
// address after "eth0.ethaddr="). Both are read as they lie on the instrument: any bytes.
namespace MacAddressFiles {

// "XX:XX:XX:XX:XX:XX" in upper-case hexadecimal digits.
bool isMacAddress(const QString &address);

// The address on the first line of the saved copy, white space trimmed and in upper case; an
// empty text when the line is longer than any address line (only its first 64 bytes are read).
QString savedAddress(QIODevice *file);

// The environment file's text with `address` (a MAC address) as the value of its first
// "eth0.ethaddr=" (the old value, up to the end of its word, replaced); a null array when the
// text has no such key, is longer than an environment file or the address is none.
QByteArray withAddress(const QByteArray &environment, const QString &address);

// Longest environment file read.
constexpr qint64 maxEnvironmentBytes = 1024 * 1024;

// The address after the first "eth0.ethaddr=" in a word of the environment file's text; an
// empty text when there is none or it is no address.
QString environmentAddress(const QByteArray &environment);

} // namespace MacAddressFiles

#endif
