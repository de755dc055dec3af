#ifndef APPMANAGER_H
#define APPMANAGER_H

#include "viewkit_export.h"

#include <QMap>
#include <QObject>
#include <QStringList>

class AppStarter;

// The home screen's knowledge of the instrument's applications: from the instrument number and
// configuration the ordered list of application ids (tile order, start order), the start and
// stop of their GUI programs and of four outside programs, and the check that the calibration
// and data file systems are mounted.
class VIEWKIT_EXPORT AppManager : public QObject
{
    Q_OBJECT

public:
    AppManager();
    ~AppManager() override;

    void setInstrumentNumber(const QString &number);
    void setInstrumentConfiguration(const QString &configuration);
    void setCalModeEnab(const bool &enabled);

    Q_INVOKABLE void startApps();
    Q_INVOKABLE void stopApps();
    Q_INVOKABLE void startBulletin();
    Q_INVOKABLE void startTuneboard();
    Q_INVOKABLE void startRemoteUSB();
    Q_INVOKABLE void startRemoteEthernet();
    Q_INVOKABLE QStringList getInstrumentAppIds();
    // True when the GUI program of the application lies in the program directory: a tile of an
    // application without one can never become ready.
    Q_INVOKABLE bool isAppInstalled(const QString &appId) const;
    void stopRemoteUSB();
    void stopRemoteEthernet();
    void loadBoardDriver();

    // The starters of the started applications' GUI programs, by application id.
    QMap<QString, AppStarter *> applicationStarters() const { return m_appStarters; }

    static bool areFileSystemsReady();

private:
    QString m_instrumentNumber;
    QString m_instrumentConfiguration;
    bool m_calModeEnab = false;
    QMap<QString, AppStarter *> m_appStarters;
    AppStarter *m_bulletin;
    AppStarter *m_tuneboard;
    AppStarter *m_remoteUsb;
    AppStarter *m_remoteEthernet;
};

#endif
