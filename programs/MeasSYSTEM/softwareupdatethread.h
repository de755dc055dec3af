#ifndef SOFTWAREUPDATETHREAD_H
#define SOFTWAREUPDATETHREAD_H

#include <QString>
#include <QThread>

// Progress and error values of /DEV_SW_UPD_STAT and /DEV_SW_UPD_ERR.
namespace SoftwareUpdate {
enum Status { Idle, Error, WgetInfo, WgetZip, Sync, Unzip, CheckCurrent, CheckOld, CheckNew, Ready };
enum ErrorCode { NoError, CommandInvalid, NoStick, NoInfo, NoVersion, NoName, PackageInvalid };
// Compares two version texts ("V1.2.10"): everything up to the first 'V' is dropped, the rest
// is compared component by component as numbers (a missing component counts 0). Negative,
// 0 or positive as `running` is older than, equal to or newer than `offered`.
int compareVersions(const QString &running, const QString &offered);
// `text` with the password of every URL in it (scheme://user:password@host) shown as "********".
QString shownUrl(const QString &text);
} // namespace SoftwareUpdate

// Fetches the update information and, on request, the update package from the update server
// onto the USB stick, checks the package against the SHA-256 sum the server publishes beside it
// and unpacks it there. It reports every status through progress() and never touches setups.
class DevSoftwareUpdateThread : public QThread
{
    Q_OBJECT

public:
    struct Settings
    {
        QString serverUrl;    // /DEV_UPD_SERVER_NAME
        QString infoFile;     // /DEV_UPD_INFO_FILE
        QString packageName;  // /DEV_SW_VERSION_NAME
        QString runningVersion; // /SW_VER_NUMB
    };

    // `stickRoot` is the resolved directory of the stick.
    DevSoftwareUpdateThread(const QString &stickRoot, const QString &command, const Settings &settings,
                            QObject *parent = nullptr);
    ~DevSoftwareUpdateThread() override;

signals:
    // A new status and/or error value (-1: unchanged), in the order the run produces them.
    void progress(int status, int error);
    void devSoftwareUpdateReady();

protected:
    void run() override;

private:
    // Fetches one file of the server into the stick root; true when wget reports success.
    bool download(const QString &fileName);
    // Bytes the archive unpacks to, from its listing; *ok false when it cannot be listed or
    // passes the cap.
    quint64 unpackedSize(const QString &package, bool *ok);
    bool packageMatchesChecksum(const QString &package);

    QString m_stickRoot;
    QString m_command;
    Settings m_settings;
};

// Runs one maintenance tool of the program directory with its arguments.
class ExecSoftwareToolThread : public QThread
{
    Q_OBJECT

public:
    ExecSoftwareToolThread(const QString &toolName, QObject *parent = nullptr);
    ~ExecSoftwareToolThread() override;

signals:
    void execSoftwareToolReady();

protected:
    void run() override;

private:
    QString m_toolName;
};

#endif
