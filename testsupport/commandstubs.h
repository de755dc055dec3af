#ifndef COMMANDSTUBS_H
#define COMMANDSTUBS_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Recording stand-ins for the shell tools a program starts (mount, sync, df, 7za, ...).
// Each stand-in is a script in a temporary directory that is put first on PATH while the
// object lives. A call records its arguments; the script prints what it was told to print and
// exits with the code it was given.
class CommandStubs
{
public:
    CommandStubs();
    ~CommandStubs();
    CommandStubs(const CommandStubs &) = delete;
    CommandStubs &operator=(const CommandStubs &) = delete;

    bool isValid() const { return dir.isValid(); }
    QString directory() const { return dir.path(); }

    // Creates (or re-configures) the stand-in `name`.
    void add(const QString &name, const QByteArray &standardOutput = QByteArray(), int exitCode = 0,
             const QByteArray &standardError = QByteArray());
    // The argument lists of every call so far, oldest first.
    QList<QStringList> calls(const QString &name) const;
    void clearCalls(const QString &name);

private:
    QTemporaryDir dir;
    QByteArray previousPath;
};

#endif
