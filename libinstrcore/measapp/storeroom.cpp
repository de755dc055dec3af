#include "storeroom.h"

#include "measapp.h"
#include "setupboolmeasstat.h"

#include <QDebug>
#include <QFileDevice>

#include <cerrno>
#include <cstring>

namespace {
// One program stores one result at a time, on its main thread.
bool lackedRoom = false;
const char *const storageRoot = "/norv/datafs/external/storage";

void setStorageFull()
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
    lackedRoom = true;
    setStorageFull();
}

void StoreRoom::begin()
{
    lackedRoom = false;
}

bool StoreRoom::lacked()
{
    return lackedRoom;
}

QString StoreRoom::failedStoreReply(int neededKb)
{
    QString reply;
    if (lackedRoom || !MeasApp::checkDiskFree(QString::fromLatin1(storageRoot), neededKb)) {
        setStorageFull();
        MeasApp::createMediaFullError(reply);
    } else {
        MeasApp::createCommandError(reply);
    }
    return reply;
}
