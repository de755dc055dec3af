#include "storeroom.h"

#include "measapp.h"
#include "setupboolmeasstat.h"

#include <QDebug>
#include <QFileDevice>

#include <cerrno>
#include <cstring>

namespace {
// One program stores one result at a time, on its main thread.
bool storeLackedRoom = false;
const char *const storeRoomStorageRoot = "/norv/datafs/external/storage";

void markStorageFull()
{
    if (MeasApp::appInstance && MeasApp::appInstance->storFull())
        MeasApp::appInstance->storFull()->forceSetValue(true);
}
} // namespace

void StoreRoom::noteWriteError(const QFileDevice &file)
{
    // Qt reports a write that found no room (ENOSPC) as a resource error.
    const bool noRoom = file.error() == QFileDevice::ResourceError
                        || file.errorString().contains(QString::fromLocal8Bit(strerror(ENOSPC)));
    if (!noRoom)
        return;
    qWarning().noquote() << QStringLiteral("(ERR) No room to write \"%1\": the storage is full").arg(file.fileName());
    storeLackedRoom = true;
    markStorageFull();
}

void StoreRoom::begin()
{
    storeLackedRoom = false;
}

bool StoreRoom::lacked()
{
    return storeLackedRoom;
}

QString StoreRoom::failedStoreReply(int neededKb)
{
    QString reply;
    if (storeLackedRoom || !MeasApp::checkDiskFree(QString::fromLatin1(storeRoomStorageRoot), neededKb)) {
        markStorageFull();
        MeasApp::createMediaFullError(reply);
    } else {
        MeasApp::createCommandError(reply);
    }
    return reply;
}
