// Bytes on the line from an inspection probe: the input is on the link's descriptor and the link
// reads it step by step as its receive thread does (frame markers, numbers, types, lengths,
// contents, trailers, notifications, challenges), on the target's thread: a link without its
// receive thread, which waits for nothing, so a frame cut short ends the read as on a link being
// closed. Nothing may crash, leak or read outside a frame.
#include "sondeorbisk.h"

#include <QByteArray>
#include <QTemporaryDir>
#include "fuzz_tempfolder.h"
#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir *root = nullptr;
    if (!root) {
        qInstallMessageHandler(quiet);
        if (!std::freopen("/dev/null", "w", stdout))
            std::perror("freopen");
        // The probe settings file is looked up below an empty instrument root.
        fuzzTempFolderMake();
        root = new QTemporaryDir;
        qputenv("INSTR_ROOT", root->path().toLocal8Bit());
    }
    // More than the line holds at once is no frame sequence a probe sends in one go.
    if (size > 128 * 1024)
        return 0;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return 0;
    int buffer = 256 * 1024;
    ::setsockopt(ends[1], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    ::setsockopt(ends[0], SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
    {
        CSondeOrbisk sonde(ends[0], false, false, CSondeOrbisk::tSansTacheReception());
        sonde.SetCaptureAutoriseeLocal(size > 0 && (data[0] & 1));
        size_t written = 0;
        while (written < size) {
            const ssize_t n = ::write(ends[1], data + written, size - written);
            if (n <= 0)
                break;
            written += size_t(n);
        }
        // Every step takes a byte at least while some wait.
        int pending = 0;
        while (::ioctl(ends[0], FIONREAD, &pending) == 0 && pending > 0)
            sonde.LitTrame();
    }
    ::close(ends[0]);
    ::close(ends[1]);
    return 0;
}
