#include "nofollowfile.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void say(QString *why, const QString &text)
{
    if (why)
        *why = text;
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

QByteArray encoded(const QString &name)
{
    return QFile::encodeName(name);
}

// Writes all of `size` bytes, going on after interruptions.
bool writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(qMin<qint64>(size, 1 << 20)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// A new file for a copy in `folder`, under a name of its own that nothing else uses.
int createTemporary(int folder, QByteArray *name)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        *name = QByteArrayLiteral(".copy-") + QByteArray::number(QRandomGenerator::global()->generate(), 16)
                + QByteArrayLiteral(".part");
        const int fd = ::openat(folder, name->constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

NoFollowFile::Descriptor::~Descriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

NoFollowFile::Descriptor &NoFollowFile::Descriptor::operator=(Descriptor &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.release();
    }
    return *this;
}

int NoFollowFile::Descriptor::release()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

QStringList NoFollowFile::parts(const QString &relative, bool *ok)
{
    const QStringList list = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    *ok = true;
    for (const QString &part : list)
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            *ok = false;
    return *ok ? list : QStringList();
}

NoFollowFile::Descriptor NoFollowFile::openFolder(const QString &root, const QString &relative, bool create, QString *why)
{
    bool ok = false;
    const QStringList names = parts(relative, &ok);
    if (!ok) {
        say(why, QStringLiteral("\"..\" or \".\" in %1").arg(relative));
        return Descriptor();
    }
    Descriptor current(::open(encoded(root).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!current.isValid()) {
        say(why, QStringLiteral("%1: %2").arg(root, systemError()));
        return Descriptor();
    }
    for (const QString &name : names) {
        const QByteArray n = encoded(name);
        int next = ::openat(current.get(), n.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 && errno == ENOENT && create) {
            if (::mkdirat(current.get(), n.constData(), 0755) != 0 && errno != EEXIST) {
                say(why, QStringLiteral("%1 in %2: %3").arg(name, relative, systemError()));
                return Descriptor();
            }
            next = ::openat(current.get(), n.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        if (next < 0) {
            // ELOOP or ENOTDIR: a link (or a file) where a folder is to be.
            say(why, QStringLiteral("%1 in %2: %3").arg(name, relative, errno == ELOOP ? QStringLiteral("a link") : systemError()));
            return Descriptor();
        }
        current = Descriptor(next);
    }
    return current;
}

namespace {

// Opens the file `relative` below `root` with `flags` (O_NOFOLLOW added) from its folder, made
// first with `create`; the file must be a regular one. *unopened (when given) tells a file that
// could not be opened for another reason than a link in its place.
NoFollowFile::Descriptor openRegular(const QString &root, const QString &relative, int flags, bool create, QString *why,
                                     bool *unopened = nullptr)
{
    if (unopened)
        *unopened = false;
    const int slash = relative.lastIndexOf(QLatin1Char('/'));
    const QString name = relative.mid(slash + 1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        say(why, QStringLiteral("no file name in %1").arg(relative));
        return NoFollowFile::Descriptor();
    }
    const NoFollowFile::Descriptor folder =
        NoFollowFile::openFolder(root, slash < 0 ? QString() : relative.left(slash), create, why);
    if (!folder.isValid())
        return NoFollowFile::Descriptor();
    // O_NONBLOCK: a fifo planted in its place does not hold the open.
    NoFollowFile::Descriptor file(
        ::openat(folder.get(), encoded(name).constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644));
    if (!file.isValid()) {
        const bool link = errno == ELOOP;
        if (unopened)
            *unopened = !link;
        say(why, link ? QStringLiteral("a link") : systemError());
        return NoFollowFile::Descriptor();
    }
    struct stat info;
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        say(why, QStringLiteral("not a regular file"));
        return NoFollowFile::Descriptor();
    }
    const int mode = ::fcntl(file.get(), F_GETFL);
    if (mode >= 0)
        ::fcntl(file.get(), F_SETFL, mode & ~O_NONBLOCK);
    return file;
}

} // namespace

NoFollowFile::Descriptor NoFollowFile::openForReading(const QString &root, const QString &relative, QString *why,
                                                      bool *refused)
{
    bool unopened = false;
    Descriptor file = openRegular(root, relative, O_RDONLY, false, why, &unopened);
    if (refused)
        *refused = !file.isValid() && !unopened;
    if (!file.isValid())
        return Descriptor();
    struct stat info;
    if (::fstat(file.get(), &info) != 0 || info.st_nlink != 1) {
        say(why, QStringLiteral("a file of %1 names (hard links)").arg(qulonglong(info.st_nlink)));
        if (refused)
            *refused = true;
        return Descriptor();
    }
    return file;
}

NoFollowFile::Descriptor NoFollowFile::openForWriting(const QString &root, const QString &relative, QString *why)
{
    return openRegular(root, relative, O_WRONLY | O_CREAT | O_TRUNC, true, why);
}

namespace {

// Writes a new file `name` in `folder` from what `fill` writes to its descriptor.
template <class Fill>
bool writeNew(int folder, const QString &name, QString *why, Fill fill)
{
    QByteArray temporary;
    const int fd = createTemporary(folder, &temporary);
    if (fd < 0) {
        say(why, systemError());
        return false;
    }
    bool ok = fill(fd);
    ok = ::close(fd) == 0 && ok;
    if (ok && ::renameat(folder, temporary.constData(), folder, encoded(name).constData()) == 0)
        return true;
    say(why, systemError());
    ::unlinkat(folder, temporary.constData(), 0);
    return false;
}

} // namespace

bool NoFollowFile::copyTo(int source, const QString &root, const QString &relative, QString *why, bool makeFolders)
{
    const int slash = relative.lastIndexOf(QLatin1Char('/'));
    const Descriptor folder = openFolder(root, slash < 0 ? QString() : relative.left(slash), makeFolders, why);
    if (!folder.isValid())
        return false;
    return writeNew(folder.get(), relative.mid(slash + 1), why, [source, why](int target) {
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t n = ::read(source, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                say(why, systemError());
                return false;
            }
            if (n == 0)
                return true;
            if (!writeAll(target, buffer, n)) {
                say(why, systemError());
                return false;
            }
        }
    });
}

bool NoFollowFile::writeTo(const QByteArray &bytes, const QString &root, const QString &relative, QString *why)
{
    const int slash = relative.lastIndexOf(QLatin1Char('/'));
    const Descriptor folder = openFolder(root, slash < 0 ? QString() : relative.left(slash), true, why);
    if (!folder.isValid())
        return false;
    return writeNew(folder.get(), relative.mid(slash + 1), why,
                    [&bytes](int target) { return writeAll(target, bytes.constData(), bytes.size()); });
}

bool NoFollowFile::rename(const QString &root, const QString &from, const QString &to, QString *why)
{
    const int fromSlash = from.lastIndexOf(QLatin1Char('/'));
    const int toSlash = to.lastIndexOf(QLatin1Char('/'));
    const Descriptor fromFolder = openFolder(root, fromSlash < 0 ? QString() : from.left(fromSlash), false, why);
    const Descriptor toFolder = openFolder(root, toSlash < 0 ? QString() : to.left(toSlash), true, why);
    if (!fromFolder.isValid() || !toFolder.isValid())
        return false;
    if (::renameat(fromFolder.get(), encoded(from.mid(fromSlash + 1)).constData(), toFolder.get(),
                   encoded(to.mid(toSlash + 1)).constData())
        == 0)
        return true;
    say(why, systemError());
    return false;
}

int NoFollowFile::kind(const QString &root, const QString &relative)
{
    const int slash = relative.lastIndexOf(QLatin1Char('/'));
    const Descriptor folder = openFolder(root, slash < 0 ? QString() : relative.left(slash), false);
    if (!folder.isValid())
        return 3;
    struct stat info;
    if (::fstatat(folder.get(), encoded(relative.mid(slash + 1)).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? 0 : 3;
    if (S_ISREG(info.st_mode))
        return 1;
    if (S_ISDIR(info.st_mode))
        return 2;
    return 3;
}
