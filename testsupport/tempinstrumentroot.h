#ifndef TEMPINSTRUMENTROOT_H
#define TEMPINSTRUMENTROOT_H

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A fresh instrument root for one test: points INSTR_ROOT at a temporary directory for its
// lifetime and restores the previous value afterwards.
class TempInstrumentRoot
{
public:
    TempInstrumentRoot();
    ~TempInstrumentRoot();
    TempInstrumentRoot(const TempInstrumentRoot &) = delete;
    TempInstrumentRoot &operator=(const TempInstrumentRoot &) = delete;

    bool isValid() const { return dir.isValid(); }
    QString root() const { return dir.path(); }

    // The real location of an instrument path ("/var/log/x" -> "<root>/var/log/x").
    QString path(const QString &instrumentPath) const;
    // Creates the directory (and its parents) of an instrument path.
    bool mkpath(const QString &instrumentDir) const;
    // Writes a file at an instrument path, creating its directory.
    bool writeFile(const QString &instrumentPath, const QByteArray &content) const;
    QByteArray readFile(const QString &instrumentPath) const;
    // Writes a device-data file of `size` bytes at an instrument path: the "NORV_WYX" mark, then
    // `fill` (a size below the mark's length writes the mark alone). A negative size writes no
    // file and succeeds, for the rows of a table that start without one.
    bool writeDeviceDataFile(const QString &instrumentPath, int size, char fill = '\0') const;

private:
    QTemporaryDir dir;
    QByteArray previous;
    bool hadPrevious;
};

#endif
