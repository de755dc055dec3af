#ifndef NOFOLLOWFILE_H
#define NOFOLLOWFILE_H

#include <QByteArray>
#include <QString>
#include <QStringList>

// Files below a folder reached without following a link anywhere on the way: every folder of
// the path is opened from the one before it (O_NOFOLLOW), so what is checked is what is read or
// written, also when a path is swapped for a link meanwhile. The export and the import copy
// through these: nothing outside the storage reaches a stick, and nothing from a stick is
// written outside the storage.
//
// `root` is a folder given whole (the storage root, the stick's mount point): it must not be a
// link itself; `relative` is the path below it, "/"-separated, without "." and ".." parts.
// Failures return -1 or false and say why in *why (when given).
class NoFollowFile
{
public:
    // Holds a descriptor and closes it.
    class Descriptor
    {
    public:
        explicit Descriptor(int fd = -1) : m_fd(fd) {}
        ~Descriptor();
        Descriptor(const Descriptor &) = delete;
        Descriptor &operator=(const Descriptor &) = delete;
        Descriptor(Descriptor &&other) noexcept : m_fd(other.release()) {}
        Descriptor &operator=(Descriptor &&other) noexcept;
        int get() const { return m_fd; }
        int release();
        bool isValid() const { return m_fd >= 0; }

    private:
        int m_fd;
    };

    // The folder `relative` below `root` (`root` itself for an empty path); with `create` the
    // missing folders are made.
    static Descriptor openFolder(const QString &root, const QString &relative, bool create, QString *why = nullptr);
    // The file `relative` below `root` for reading: a regular file with a single name (a file
    // that has further names, hard links, may be a file from elsewhere).
    // *refused (when given) tells a refusal (a link on the way, no regular file, several names)
    // from a file that could not be opened.
    static Descriptor openForReading(const QString &root, const QString &relative, QString *why = nullptr,
                                     bool *refused = nullptr);
    // Copies the open file `source` to `relative` below `root`: the folders made as needed, the
    // copy written under a temporary name in the target folder and renamed into place, so a
    // link in its place is replaced, never written through.
    // With makeFolders false the folder of the copy must be there already.
    static bool copyTo(int source, const QString &root, const QString &relative, QString *why = nullptr,
                       bool makeFolders = true);
    // Writes `bytes` to `relative` below `root` in the same way.
    static bool writeTo(const QByteArray &bytes, const QString &root, const QString &relative, QString *why = nullptr);
    // Opens `relative` below `root` for writing (truncated, made when missing), refusing a link
    // there; the folders are made as needed.
    static Descriptor openForWriting(const QString &root, const QString &relative, QString *why = nullptr);
    // Renames `from` to `to`, both below `root`, without following a link on either path.
    static bool rename(const QString &root, const QString &from, const QString &to, QString *why = nullptr);
    // What is at `relative` below `root`, looked at without following links: 0 nothing, 1 a
    // regular file, 2 a folder, 3 anything else (a link among it).
    static int kind(const QString &root, const QString &relative);

    // The parts of `relative`; empty with *ok false for "." and ".." parts or empty names.
    static QStringList parts(const QString &relative, bool *ok);
};

#endif
