#ifndef DATAEXPORTTHREAD_H
#define DATAEXPORTTHREAD_H

#include "nofollowfile.h"

#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QThread>

class QIODevice;
class QTextStream;

// Copies the stored results of all projects to a USB stick: the general copy of the storage
// tree with "Device.info" (GEN), the summary table of all result files with a folder of the
// inspection files (CSV), or both (ALL). It touches only the stick and the storage tree; every
// setup value it needs is handed over before it starts.
class DataExportThread : public QThread
{
    Q_OBJECT

public:
    // `stickRoot` is the resolved stick directory, `exportName` the part below it with the
    // placeholder "!1@" for the format's folder word ("/!1@_<name>_<serial>").
    DataExportThread(const QString &stickRoot, const QString &exportName, const QString &format,
                     const QStringList &deviceInfo, QObject *parent = nullptr);
    ~DataExportThread() override;

    // Storage tree that is exported (resolved path); tests and the system process may point it
    // elsewhere before the start.
    void setStorageRoot(const QString &root) { m_storageRoot = root; }
    // The steps that failed (folder creation, copies, table); empty when everything went through.
    QStringList failures() const { return m_failures; }
    // What the run wrote, as a path below the stick root: the general folder (GEN, ALL) or the
    // summary table (CSV).
    QString destination() const { return m_destination; }

    // The summary table's columns of one result file: each key, then its value as one column
    // (a text with commas, a user's label or note) or as several (a list, a reading of value,
    // status and time). A file that cannot be read gives the command error's text.
    static QStringList resultColumns(const QString &path);
    // The same for a file opened for reading (null: one that could not be opened).
    static QStringList resultColumns(QIODevice *file);
    // A line of the table: the columns joined by ",", each quoted where it needs it.
    static QString tableLine(const QStringList &columns);
    // True when `path` lies below `root` and neither `root` nor any existing part of `path`
    // below it is a link (dangling ones too): a link planted on a stick must not lead a write
    // off the stick.
    static bool isLinkFree(const QString &root, const QString &path);

signals:
    void dataExportReady();

protected:
    void run() override;

private:
    void appendCsvRows(QTextStream &table, const QString &appId, const QStringList &relativePaths);
    // Copies `relative` below the storage root (a folder with all below it) to `target` on the
    // stick.
    bool copyTree(const QString &relative, const QString &target);
    void fail(const QString &what);
    // isLinkFree() below the stick root; a refused path is a failed step.
    bool writable(const QString &path);
    // The path of `path` below the stick root.
    QString onStick(const QString &path) const;
    // The file `relative` below the storage root, opened once without following a link on its
    // path, checked on that descriptor and read from it: a link or a file with further names
    // (a hard link, which may be a file from outside the storage) is a failed step, logged, and
    // nothing of it is exported.
    NoFollowFile::Descriptor openStored(const QString &relative, bool *refused = nullptr);
    // Copies the stored file `relative` to `target` on the stick (through openStored()).
    bool copyStored(const QString &relative, const QString &target);
    // Flushes the stick and reports the end of the run.
    void finish();

    QString m_stickRoot;
    QString m_base;
    QString m_format;
    QStringList m_deviceInfo;
    QString m_storageRoot;
    QStringList m_failures;
    QString m_destination;
};

#endif
