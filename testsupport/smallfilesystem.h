#ifndef SMALLFILESYSTEM_H
#define SMALLFILESYSTEM_H

#include <QString>

// A small file system (tmpfs of `size`, "40k") mounted over a folder for the life of the object:
// a store there finds no room. Mounting needs the right to mount; error() says why it failed.
class SmallFileSystem
{
public:
    SmallFileSystem(const QString &folder, const QString &size);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;

    bool isMounted() const { return m_mounted; }
    QString error() const { return m_error; }

private:
    QString m_folder;
    QString m_error;
    bool m_mounted = false;
};

#endif
