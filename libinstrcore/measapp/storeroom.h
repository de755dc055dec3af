#ifndef STOREROOM_H
#define STOREROOM_H

#include "instrcore_export.h"

#include <QString>

class QFileDevice;

// Whether a store of this program found the room it needed. A file of a store that cannot be
// written because the file system is full (noteWriteError) sets /STOR_FULL and is remembered
// until the next store begins (begin); the store commands then answer the media-full error.
class INSTRCORE_EXPORT StoreRoom
{
public:
    // A write of `file` failed: noted when it failed for want of room, ignored otherwise.
    static void noteWriteError(const QFileDevice &file);
    static void begin();
    static bool lacked();
    // The answer of a store command whose store failed: the media-full error (with /STOR_FULL
    // set) when the store lacked room or the storage has less than `neededKb` free, else the
    // command error.
    static QString failedStoreReply(int neededKb);
};

#endif
