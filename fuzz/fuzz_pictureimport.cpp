// The picture import from a second unit over the USB-ACM line: the input is the second unit's
// answers, one a line, to the queries the import sends in turn (its applications, its projects,
// each project's stored tests, each test's result file and the files it names, Base64 of
// Qt-compressed data); a query past the last answer gets an empty line. The line is one end of
// a pseudo-terminal standing for "/dev/ttyACM_ZEL" below a private instrument root, whose
// storage has the projects "default" and "P1"; the second unit is played on the other end from
// a thread of this target. Nothing may crash, and the import writes nothing outside the
// storage folder.
#include "acmcomminterface.h"
#include "fuzz_components.h"
#include "fuzz_qt.h"
#include "ptypair.h"
#include "settingstypes.h"
#include "setupcomponentmanager.h"
#include "setupmapmapitem.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

namespace {

struct Unit
{
    QTemporaryDir root;
    PtyPair line;
    ACMCommInterface *link = nullptr;
    std::thread peer;
    std::mutex lock;
    QList<QByteArray> answers;
};

// The second unit: every query line (one with a '?') is answered with the next answer.
void play(Unit *u)
{
    static const std::atomic<bool> never{false};
    servePtyLines(u->line.masterDescriptor(), '\n', never, [u](const QByteArray &command) {
        if (!command.contains('?'))
            return QByteArray();
        std::lock_guard<std::mutex> guard(u->lock);
        return (u->answers.isEmpty() ? QByteArray() : u->answers.takeFirst()) + "\r\n";
    });
}

Unit *setUp()
{
    fuzzQtSetUp("fuzz_pictureimport");
    static Unit unit;
    Unit *u = &unit;
    const QString root = u->root.path();
    qputenv("INSTR_ROOT", root.toLocal8Bit());
    // "df" answers at once with a data partition that has room.
    if (!u->root.isValid() || !u->line.isValid()
        || !fuzzStandIn(root, "df",
                        "#!/bin/sh\necho 'Filesystem 1K-blocks Used Available Use% Mounted on'\n"
                        "echo 'ubi2:data 1000000 1000 999000 1% /norv/datafs'\n"))
        __builtin_trap();
    for (const char *dir : {"dev", "var/tmp", "norv/datafs/external/storage/default", "norv/datafs/external/storage/P1"})
        QDir().mkpath(u->root.filePath(QString::fromLatin1(dir)));
    if (!QFile::link(u->line.slavePath(), u->root.filePath(QStringLiteral("dev/ttyACM_ZEL"))))
        __builtin_trap();
    SetupComponentManager::getInstance()->setHWDriverInterface(new FuzzDriver);
    auto *projects = new SetupMapMapItem(QStringLiteral("/PROJ_LIST"), true, false);
    projects->forceSetValue(QStringLiteral("default"), SettingsMap());
    projects->forceSetValue(QStringLiteral("P1"), SettingsMap());
    ACMCommInterface::projectSwitchPauseMs = 0;
    u->link = new ACMCommInterface(QStringLiteral("ttyACM_ZEL"));
    if (!u->link->open())
        __builtin_trap();
    u->peer = std::thread(play, u);
    u->peer.detach();
    return u;
}

// Whether every file below the root outside the storage folder is one the set-up made.
bool nothingOutsideStorage(const QString &root)
{
    const QString storage = root + QStringLiteral("/norv/datafs/external/storage/");
    QDirIterator walk(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        if (path.startsWith(storage) || path == root + QStringLiteral("/bin/df")
            || path == root + QStringLiteral("/dev/ttyACM_ZEL") || path.startsWith(root + QStringLiteral("/var/tmp/")))
            continue;
        return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Unit *u = setUp();
    if (size > 65536)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    {
        std::lock_guard<std::mutex> guard(u->lock);
        u->answers = bytes.split('\n');
        if (u->answers.size() > 200)
            return 0;
    }
    u->link->clearUART();
    int status = 0;
    (void)u->link->importPicturesFromRemote(status);
    {
        std::lock_guard<std::mutex> guard(u->lock);
        u->answers.clear();
    }
    if (!nothingOutsideStorage(u->root.path()))
        __builtin_trap();
    // What a test imported is removed again, so every input starts from the same storage.
    for (const char *project : {"default", "P1"}) {
        QDir dir(u->root.filePath(QStringLiteral("norv/datafs/external/storage/") + QLatin1String(project)));
        for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
            dir.remove(name);
    }
    return 0;
}
