#include "testtempfolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <sys/stat.h>

TestTempFolder::TestTempFolder()
    : m_oldTmp(qgetenv("TMPDIR"))
    , m_hadTmp(qEnvironmentVariableIsSet("TMPDIR"))
{
    if (m_dir.isValid())
        qputenv("TMPDIR", QFile::encodeName(m_dir.path()));
}

TestTempFolder::~TestTempFolder()
{
    release();
    if (m_hadTmp)
        qputenv("TMPDIR", m_oldTmp);
    else
        qunsetenv("TMPDIR");
}

bool TestTempFolder::release()
{
    if (!m_dir.isValid())
        return true;
    bool gone = true;
    const QDir dir(m_dir.path());
    for (const QString &name : dir.entryList({QStringLiteral("qipc_sharedmemory_*"), QStringLiteral("qipc_systemsem_*")}, QDir::Files)) {
        const QByteArray file = QFile::encodeName(dir.filePath(name));
        const key_t key = ::ftok(file.constData(), 'Q');
        if (key != -1) {
            if (name.startsWith(QLatin1String("qipc_sharedmemory_"))) {
                // Marked for removal: gone at once when nobody holds it, else when the last one lets go.
                const int id = ::shmget(key, 0, 0);
                if (id != -1 && ::shmctl(id, IPC_RMID, nullptr) != 0)
                    gone = false;
            } else {
                const int id = ::semget(key, 0, 0);
                if (id != -1 && ::semctl(id, 0, IPC_RMID) != 0)
                    gone = false;
            }
        }
        QFile::remove(dir.filePath(name));
    }
    return gone;
}
