#ifndef BLUETOOTHPINFILE_H
#define BLUETOOTHPINFILE_H

#include <QString>

class QIODevice;

// The instrument's Bluetooth pairing PIN file: four digits on its first line, white space
// around them allowed.
namespace BluetoothPinFile {

// The PIN of the open file; an empty text when its first line is not four digits (a line
// longer than 64 bytes is none: only that much is read).
QString pin(QIODevice *file);

} // namespace BluetoothPinFile

#endif
