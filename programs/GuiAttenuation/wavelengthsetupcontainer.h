#ifndef WAVELENGTHSETUPCONTAINER_H
#define WAVELENGTHSETUPCONTAINER_H

#include "setupcontainer.h"
#include "wavelengthsetupaccess.h"

#include <QList>
#include <QStringList>

// What the settings objects of the loss test and return-loss GUIs (context object
// "setupcontainer") show alike: the source's lasers and their selection, the measurement mode,
// the references and pass limits per wavelength, the wavelength table and the hide flags of the
// stored-result table, each a live property (a read asks the process, a write is the setting's
// setValue, the change signal is the setting's own). A GUI adds its own settings, its laser rows'
// suffixes and its stored-result rows.
class WavelengthSetupContainer : public SetupContainer
{
    Q_OBJECT
    Q_PROPERTY(int wlenNumber READ wlenNumber NOTIFY wlenNumberChanged)
    Q_PROPERTY(int enabledWlenNumber READ enabledWlenNumber NOTIFY enabledWlenNumberChanged)
    Q_PROPERTY(int wlen1 READ wlen1 NOTIFY wlen1Changed)
    Q_PROPERTY(int wlen2 READ wlen2 NOTIFY wlen2Changed)
    Q_PROPERTY(int wlen3 READ wlen3 NOTIFY wlen3Changed)
    Q_PROPERTY(int wlen4 READ wlen4 NOTIFY wlen4Changed)
    Q_PROPERTY(QStringList wlen READ wlen NOTIFY wlenChanged)
    Q_PROPERTY(bool enableWlen1 READ enableWlen1 WRITE setEnableWlen1 NOTIFY enableWlen1Changed)
    Q_PROPERTY(bool enableWlen2 READ enableWlen2 WRITE setEnableWlen2 NOTIFY enableWlen2Changed)
    Q_PROPERTY(bool enableWlen3 READ enableWlen3 WRITE setEnableWlen3 NOTIFY enableWlen3Changed)
    Q_PROPERTY(bool enableWlen4 READ enableWlen4 WRITE setEnableWlen4 NOTIFY enableWlen4Changed)
    Q_PROPERTY(bool enableLaser READ enableLaser WRITE setEnableLaser NOTIFY enableLaserChanged)
    Q_PROPERTY(QList<QObject *> laserSelectionModel READ laserSelectionModel NOTIFY laserSelectionModelChanged)
    Q_PROPERTY(QList<QObject *> wavelengthTableModel READ wavelengthTableModel NOTIFY wavelengthTableModelChanged)
    Q_PROPERTY(QString measMode READ measMode WRITE setMeasMode NOTIFY measModeChanged)
    Q_PROPERTY(QString referenceWlen1 READ referenceWlen1 WRITE setReferenceWlen1 NOTIFY referenceWlen1Changed)
    Q_PROPERTY(QString referenceWlen2 READ referenceWlen2 WRITE setReferenceWlen2 NOTIFY referenceWlen2Changed)
    Q_PROPERTY(QString referenceWlen3 READ referenceWlen3 WRITE setReferenceWlen3 NOTIFY referenceWlen3Changed)
    Q_PROPERTY(QString referenceWlen4 READ referenceWlen4 WRITE setReferenceWlen4 NOTIFY referenceWlen4Changed)
    Q_PROPERTY(double referenceMax READ referenceMax NOTIFY referenceMaxChanged)
    Q_PROPERTY(double referenceMin READ referenceMin NOTIFY referenceMinChanged)
    Q_PROPERTY(bool referencingBusy READ referencingBusy NOTIFY referencingBusyChanged)
    Q_PROPERTY(QString thrsPassWlen1 READ thrsPassWlen1 WRITE setThrsPassWlen1 NOTIFY thrsPassWlen1Changed)
    Q_PROPERTY(QString thrsPassWlen2 READ thrsPassWlen2 WRITE setThrsPassWlen2 NOTIFY thrsPassWlen2Changed)
    Q_PROPERTY(QString thrsPassWlen3 READ thrsPassWlen3 WRITE setThrsPassWlen3 NOTIFY thrsPassWlen3Changed)
    Q_PROPERTY(QString thrsPassWlen4 READ thrsPassWlen4 WRITE setThrsPassWlen4 NOTIFY thrsPassWlen4Changed)
    Q_PROPERTY(double limitMax READ limitMax NOTIFY limitMaxChanged)
    Q_PROPERTY(double limitMin READ limitMin NOTIFY limitMinChanged)
    Q_PROPERTY(bool storageHideDb READ storageHideDb WRITE setStorageHideDb NOTIFY storageHideDbChanged)
    Q_PROPERTY(bool storageHideRef READ storageHideRef WRITE setStorageHideRef NOTIFY storageHideRefChanged)
    Q_PROPERTY(bool storageHideThrsEval READ storageHideThrsEval WRITE setStorageHideThrsEval NOTIFY storageHideThrsEvalChanged)
    Q_PROPERTY(bool storageHideThrsPass READ storageHideThrsPass WRITE setStorageHideThrsPass NOTIFY storageHideThrsPassChanged)
    Q_PROPERTY(bool storageHideTime READ storageHideTime WRITE setStorageHideTime NOTIFY storageHideTimeChanged)
    Q_PROPERTY(bool storageHideWlen READ storageHideWlen WRITE setStorageHideWlen NOTIFY storageHideWlenChanged)
    Q_PROPERTY(bool storageHideLinkData READ storageHideLinkData WRITE setStorageHideLinkData NOTIFY storageHideLinkDataChanged)

public:
    // `appId` in capitals ("LOSS"); the process's service is com.norv.wyx.app.<appId in lower case>.
    WavelengthSetupContainer(const QString &appId, ActionContainer *actions);
    ~WavelengthSetupContainer() override;

    int wlenNumber();
    int enabledWlenNumber();
    int wlen1();
    int wlen2();
    int wlen3();
    int wlen4();
    QStringList wlen();
    bool enableWlen1();
    void setEnableWlen1(bool value);
    bool enableWlen2();
    void setEnableWlen2(bool value);
    bool enableWlen3();
    void setEnableWlen3(bool value);
    bool enableWlen4();
    void setEnableWlen4(bool value);
    bool enableLaser();
    void setEnableLaser(bool value);
    QList<QObject *> laserSelectionModel();
    QList<QObject *> wavelengthTableModel();
    QString measMode();
    void setMeasMode(const QString &value);
    QString referenceWlen1();
    void setReferenceWlen1(const QString &value);
    QString referenceWlen2();
    void setReferenceWlen2(const QString &value);
    QString referenceWlen3();
    void setReferenceWlen3(const QString &value);
    QString referenceWlen4();
    void setReferenceWlen4(const QString &value);
    double referenceMax();
    double referenceMin();
    bool referencingBusy();
    QString thrsPassWlen1();
    void setThrsPassWlen1(const QString &value);
    QString thrsPassWlen2();
    void setThrsPassWlen2(const QString &value);
    QString thrsPassWlen3();
    void setThrsPassWlen3(const QString &value);
    QString thrsPassWlen4();
    void setThrsPassWlen4(const QString &value);
    double limitMax();
    double limitMin();
    bool storageHideDb();
    void setStorageHideDb(bool value);
    bool storageHideRef();
    void setStorageHideRef(bool value);
    bool storageHideThrsEval();
    void setStorageHideThrsEval(bool value);
    bool storageHideThrsPass();
    void setStorageHideThrsPass(bool value);
    bool storageHideTime();
    void setStorageHideTime(bool value);
    bool storageHideWlen();
    void setStorageHideWlen(bool value);
    bool storageHideLinkData();
    void setStorageHideLinkData(bool value);

    Q_INVOKABLE void setReference(int wlen, double reference);
    Q_INVOKABLE void setLimit(int wlen, double limit);

signals:
    void wlenNumberChanged();
    void enabledWlenNumberChanged();
    void wlen1Changed();
    void wlen2Changed();
    void wlen3Changed();
    void wlen4Changed();
    void wlenChanged();
    void enableWlen1Changed();
    void enableWlen2Changed();
    void enableWlen3Changed();
    void enableWlen4Changed();
    void enableLaserChanged();
    void laserSelectionModelChanged();
    void wavelengthTableModelChanged();
    void measModeChanged();
    void referenceWlen1Changed();
    void referenceWlen2Changed();
    void referenceWlen3Changed();
    void referenceWlen4Changed();
    void referenceMaxChanged();
    void referenceMinChanged();
    void referencingBusyChanged();
    void thrsPassWlen1Changed();
    void thrsPassWlen2Changed();
    void thrsPassWlen3Changed();
    void thrsPassWlen4Changed();
    void limitMaxChanged();
    void limitMinChanged();
    void storageHideDbChanged();
    void storageHideRefChanged();
    void storageHideThrsEvalChanged();
    void storageHideThrsPassChanged();
    void storageHideTimeChanged();
    void storageHideWlenChanged();
    void storageHideLinkDataChanged();

public slots:
    void updateLaserSelectionModel();
    void updateWavelengthTableModel();

protected:
    // What follows each laser's name in the laser menu (none by default).
    virtual QStringList laserSuffixes() { return QStringList(); }

    WavelengthSetupAccess m_access;

private:
    QList<QObject *> m_laserSelectionModel;
    QList<QObject *> m_wavelengthTableModel;
};

#endif
