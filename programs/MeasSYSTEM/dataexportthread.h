#ifndef DATAEXPORTTHREAD_H
#define DATAEXPORTTHREAD_H

#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QThread>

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
    void appendCsvRows(const QString &tableFile, const QString &appId, const QStringList &relativePaths);
    bool copyTree(const QString &source, const QString &target);
    void fail(const QString &what);
    // isLinkFree() below the stick root; a refused path is a failed step.
    bool writable(const QString &path);
    // False (a failed step, logged) for an entry of the storage tree that is a link leading out
    // of the storage tree, or nowhere: what it points to is not a stored result.
    bool exportable(const QFileInfo &entry);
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
