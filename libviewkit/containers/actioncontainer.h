#ifndef ACTIONCONTAINER_H
#define ACTIONCONTAINER_H

#include "viewkit_export.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class RemoteCommandInterface;

// Command object of a classic GUI (context property "actioncontainer"). Every invokable turns
// into one remote command for the process object of the GUI's own measurement process (storage
// commands and "*RST") or of the system process (everything else).
class VIEWKIT_EXPORT ActionContainer : public QObject
{
    Q_OBJECT

public:
    explicit ActionContainer(QString service);
    ~ActionContainer() override;

    Q_INVOKABLE QString getSystemTime();
    Q_INVOKABLE QString getFormattedSystemTime(QString timeFormat);
    Q_INVOKABLE QString getSystemDate();
    Q_INVOKABLE bool setSystemDate(int year, int month, int day);
    Q_INVOKABLE bool setSystemTime(int hour, int minute, int second);
    Q_INVOKABLE bool evaluateFilename(QString filename);
    Q_INVOKABLE void createProject(QString projectName);
    Q_INVOKABLE void copyProject(QString source, QString target);
    Q_INVOKABLE QString ReadStorage(QStringList ID);
    Q_INVOKABLE void WriteStorage(QStringList ID);
    Q_INVOKABLE void WriteStorageImmediate();
    // The answer of the process: "answered" false when none came (the process is gone, the call
    // was lost), else "answer" its text (empty: the store was made or, while the capture it waits
    // for runs, taken on); "refused" true when the bus delivered the call to no process (nothing
    // was stored), "lost" when the process went away with the call unanswered.
    Q_INVOKABLE QVariantMap RenameStorageImmediate(QStringList ID);
    Q_INVOKABLE void DeleteStorage(QStringList ID);
    Q_INVOKABLE void DeleteStorageMulti(QStringList ID);
    Q_INVOKABLE void exportStorageToUSB(QString format);
    Q_INVOKABLE void calibrateTouchScreen();
    Q_INVOKABLE void factoryReset();
    Q_INVOKABLE void powerOff();
    Q_INVOKABLE void standby();
    Q_INVOKABLE void reboot();
    Q_INVOKABLE void screenShot();
    Q_INVOKABLE void importPictures();
    Q_INVOKABLE void scanWifi();
    Q_INVOKABLE void connectWifi(QString Ssid);
    Q_INVOKABLE void adhocWifi(QString Ssid);
    Q_INVOKABLE void addWifi(QString Ssid);
    Q_INVOKABLE void delWifi(QString Ssid);
    Q_INVOKABLE void setWifiPwd(QString pwd);
    Q_INVOKABLE void abortWifiPwd();
    Q_INVOKABLE static void freeMemory();

protected:
    // The command proxy on the program's measurement process ("/MEAS_APPL_OBJ"), for the commands
    // that derived containers add.
    RemoteCommandInterface *appCommands() const { return m_appCommands; }

private:
    RemoteCommandInterface *m_appCommands = nullptr;
    RemoteCommandInterface *m_systemCommands = nullptr;
};

#endif
