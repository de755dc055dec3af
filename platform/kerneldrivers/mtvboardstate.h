#ifndef MTVBOARDSTATE_H
#define MTVBOARDSTATE_H

#include <QByteArray>
#include <QString>

#include <atomic>
#include <mutex>

#include <sys/types.h>

namespace MpoPlatformState {
struct Layout;
}

// The optics board's state of the simulated MPO platform driver (mtv410_drv), shared beside the
// node as "<root>/dev/mtv410_drv.state" (layout: mpoplatformstate.h): the simulated MCU reads the port, the DAC and the two
// sources' running output powers from it as often as it models the light (every fiber-link
// message), without a control command to the drivers' simulator each time. The drivers'
// simulator writes it after every request and control command that may change it; a reader sees
// a whole state (a sequence count, odd while it is written) and maps the file again when a
// restarted simulator put a new one in place.
namespace MtvBoardState {

using Layout = MpoPlatformState::Layout;

struct Values
{
    qint32 busy = 0;
    qint32 port = 0;
    qint32 dac = 0;
    qint32 power[2] = {0, 0};
};


// The file of the instrument root `root` (empty: the current root).
QByteArray pathOf(const QString &root);

// The drivers' simulator's side: makes a new file (whole, then moved in place), writes the values.
class Writer
{
public:
    Writer();
    ~Writer();
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;
    void publish(const Values &v);

private:
    Layout *m_layout = nullptr;
    QByteArray m_path;
};

// A reader of one root's file. Thread safe.
class Reader
{
public:
    explicit Reader(const QString &root = QString()) : m_root(root) {}
    ~Reader();
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;
    void setInstrumentRoot(const QString &root);
    // False when there is no file (no simulator started, or one without it).
    bool read(Values &v);

private:
    void unmapLocked();
    bool mapLocked();

    std::mutex m_mutex;
    QString m_root;
    const Layout *m_layout = nullptr;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};

} // namespace MtvBoardState

#endif
