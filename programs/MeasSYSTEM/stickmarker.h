#ifndef STICKMARKER_H
#define STICKMARKER_H

#include <QString>

class QIODevice;

// The marker the hot-plug handling writes for a stick slot: its first line names the block
// device of the stick (Latin-1, white space simplified). Only a SCSI disk or its partition, or
// an MMC partition, is a stick; anything else is refused before it reaches mount.
namespace StickMarker {

// The device named by the open marker, or an empty text when it names no stick device. At most
// the first 4096 bytes of its first line are read.
QString device(QIODevice *marker);

bool isStickDevice(const QString &device);

} // namespace StickMarker

#endif
