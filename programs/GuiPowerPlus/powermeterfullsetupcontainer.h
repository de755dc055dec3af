#ifndef POWERMETERFULLSETUPCONTAINER_H
#define POWERMETERFULLSETUPCONTAINER_H

#include "powermetersettings.h"
#include "setupcontainer.h"

#include <QList>
#include <QStringList>

// The four-wavelength broadband power meter GUI's settings object (context object
// "setupcontainer"): the settings of MeasPowerPlus as live properties (a read asks the
// process, a write is the setting's setValue, the change signal is the setting's own), the
// unit shown beside the power of each wavelength slot, the wavelength table and wavelength
// menu, and the stored-result rows.
class PowerMeterFullSetupContainer : public SetupContainer
{
    Q_OBJECT
    Q_PROPERTY(QString measMode READ measMode WRITE setMeasMode NOTIFY measModeChanged)
    Q_PROPERTY(QString powerUnit READ powerUnit WRITE setPowerUnit NOTIFY powerUnitChanged)
    Q_PROPERTY(QString visiblePowerUnitWlen1 READ visiblePowerUnitWlen1 WRITE setVisiblePowerUnitWlen1 NOTIFY visiblePowerUnitWlen1Changed)
    Q_PROPERTY(QString visiblePowerUnitWlen2 READ visiblePowerUnitWlen2 WRITE setVisiblePowerUnitWlen2 NOTIFY visiblePowerUnitWlen2Changed)
    Q_PROPERTY(QString visiblePowerUnitWlen3 READ visiblePowerUnitWlen3 WRITE setVisiblePowerUnitWlen3 NOTIFY visiblePowerUnitWlen3Changed)
    Q_PROPERTY(QString visiblePowerUnitWlen4 READ visiblePowerUnitWlen4 WRITE setVisiblePowerUnitWlen4 NOTIFY visiblePowerUnitWlen4Changed)
    Q_PROPERTY(int wlenNumber READ wlenNumber NOTIFY wlenNumberChanged)
    Q_PROPERTY(int wlen1 READ wlen1 NOTIFY wlen1Changed)
    Q_PROPERTY(int wlen2 READ wlen2 NOTIFY wlen2Changed)
    Q_PROPERTY(int wlen3 READ wlen3 NOTIFY wlen3Changed)
    Q_PROPERTY(int wlen4 READ wlen4 NOTIFY wlen4Changed)
    Q_PROPERTY(int wlenUser READ wlenUser WRITE setWlenUser NOTIFY wlenUserChanged)
    Q_PROPERTY(int wlenMax READ wlenMax NOTIFY wlenMaxChanged)
    Q_PROPERTY(int wlenMin READ wlenMin NOTIFY wlenMinChanged)
    Q_PROPERTY(bool autoLambda READ autoLambda WRITE setAutoLambda NOTIFY autoLambdaChanged)
    Q_PROPERTY(bool autoLambdaDetected READ autoLambdaDetected NOTIFY autoLambdaDetectedChanged)
    Q_PROPERTY(QString referenceWlen1 READ referenceWlen1 WRITE setReferenceWlen1 NOTIFY referenceWlen1Changed)
    Q_PROPERTY(QString referenceWlen2 READ referenceWlen2 WRITE setReferenceWlen2 NOTIFY referenceWlen2Changed)
    Q_PROPERTY(QString referenceWlen3 READ referenceWlen3 WRITE setReferenceWlen3 NOTIFY referenceWlen3Changed)
    Q_PROPERTY(QString referenceWlen4 READ referenceWlen4 WRITE setReferenceWlen4 NOTIFY referenceWlen4Changed)
    Q_PROPERTY(double referenceMax READ referenceMax NOTIFY referenceMaxChanged)
    Q_PROPERTY(double referenceMin READ referenceMin NOTIFY referenceMinChanged)
    Q_PROPERTY(QString thrsPassWlen1 READ thrsPassWlen1 WRITE setThrsPassWlen1 NOTIFY thrsPassWlen1Changed)
    Q_PROPERTY(QString thrsPassWlen2 READ thrsPassWlen2 WRITE setThrsPassWlen2 NOTIFY thrsPassWlen2Changed)
    Q_PROPERTY(QString thrsPassWlen3 READ thrsPassWlen3 WRITE setThrsPassWlen3 NOTIFY thrsPassWlen3Changed)
    Q_PROPERTY(QString thrsPassWlen4 READ thrsPassWlen4 WRITE setThrsPassWlen4 NOTIFY thrsPassWlen4Changed)
    Q_PROPERTY(bool storageHideDbm READ storageHideDbm WRITE setStorageHideDbm NOTIFY storageHideDbmChanged)
    Q_PROPERTY(bool storageHideDb READ storageHideDb WRITE setStorageHideDb NOTIFY storageHideDbChanged)
    Q_PROPERTY(bool storageHideRef READ storageHideRef WRITE setStorageHideRef NOTIFY storageHideRefChanged)
    Q_PROPERTY(bool storageHideThrsEval READ storageHideThrsEval WRITE setStorageHideThrsEval NOTIFY storageHideThrsEvalChanged)
    Q_PROPERTY(bool storageHideThrsPass READ storageHideThrsPass WRITE setStorageHideThrsPass NOTIFY storageHideThrsPassChanged)
    Q_PROPERTY(bool storageHideTime READ storageHideTime WRITE setStorageHideTime NOTIFY storageHideTimeChanged)
    Q_PROPERTY(bool storageHideWatt READ storageHideWatt WRITE setStorageHideWatt NOTIFY storageHideWattChanged)
    Q_PROPERTY(bool storageHideWlen READ storageHideWlen WRITE setStorageHideWlen NOTIFY storageHideWlenChanged)
    Q_PROPERTY(bool storageHideTone READ storageHideTone WRITE setStorageHideTone NOTIFY storageHideToneChanged)
    Q_PROPERTY(bool storageHideAutoLambda READ storageHideAutoLambda WRITE setStorageHideAutoLambda NOTIFY storageHideAutoLambdaChanged)
    Q_PROPERTY(bool storageHideLinkData READ storageHideLinkData WRITE setStorageHideLinkData NOTIFY storageHideLinkDataChanged)
    Q_PROPERTY(QList<QObject *> wavelengthTableModel READ wavelengthTableModel NOTIFY wavelengthTableModelChanged)
    Q_PROPERTY(QList<QObject *> wavelengthSelectionModel READ wavelengthSelectionModel NOTIFY wavelengthSelectionModelChanged)
    Q_PROPERTY(QStringList calibratedWavelength READ calibratedWavelength NOTIFY calibratedWavelengthChanged)
    Q_PROPERTY(int serialLambdaWlen READ serialLambdaWlen NOTIFY serialLambdaWlenChanged)
    Q_PROPERTY(bool inServiceEnabled READ inServiceEnabled WRITE setInServiceEnabled NOTIFY inServiceEnabledChanged)

public:
    explicit PowerMeterFullSetupContainer(ActionContainer *actions);
    ~PowerMeterFullSetupContainer() override;

    QString measMode();
    void setMeasMode(const QString &value);
    QString powerUnit();
    void setPowerUnit(const QString &value);
    QString visiblePowerUnitWlen1() const { return m_visiblePowerUnit[0]; }
    void setVisiblePowerUnitWlen1(const QString &value) { setVisiblePowerUnit(0, value); }
    QString visiblePowerUnitWlen2() const { return m_visiblePowerUnit[1]; }
    void setVisiblePowerUnitWlen2(const QString &value) { setVisiblePowerUnit(1, value); }
    QString visiblePowerUnitWlen3() const { return m_visiblePowerUnit[2]; }
    void setVisiblePowerUnitWlen3(const QString &value) { setVisiblePowerUnit(2, value); }
    QString visiblePowerUnitWlen4() const { return m_visiblePowerUnit[3]; }
    void setVisiblePowerUnitWlen4(const QString &value) { setVisiblePowerUnit(3, value); }
    int wlenNumber();
    int wlen1();
    int wlen2();
    int wlen3();
    int wlen4();
    int wlenUser();
    void setWlenUser(int value);
    int wlenMax();
    int wlenMin();
    bool autoLambda();
    void setAutoLambda(bool value);
    bool autoLambdaDetected();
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
    QString thrsPassWlen1();
    void setThrsPassWlen1(const QString &value);
    QString thrsPassWlen2();
    void setThrsPassWlen2(const QString &value);
    QString thrsPassWlen3();
    void setThrsPassWlen3(const QString &value);
    QString thrsPassWlen4();
    void setThrsPassWlen4(const QString &value);
    bool storageHideDbm();
    void setStorageHideDbm(bool value);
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
    bool storageHideWatt();
    void setStorageHideWatt(bool value);
    bool storageHideWlen();
    void setStorageHideWlen(bool value);
    bool storageHideTone();
    void setStorageHideTone(bool value);
    bool storageHideAutoLambda();
    void setStorageHideAutoLambda(bool value);
    bool storageHideLinkData();
    void setStorageHideLinkData(bool value);
    QList<QObject *> wavelengthTableModel() const { return m_wavelengthTableModel; }
    QList<QObject *> wavelengthSelectionModel() const { return m_wavelengthSelectionModel; }
    QStringList calibratedWavelength();
    int serialLambdaWlen();
    bool inServiceEnabled();
    void setInServiceEnabled(bool value);

    Q_INVOKABLE void addWlen(int wlen);
    Q_INVOKABLE void deleteWlen(int wlen);
    Q_INVOKABLE void setReference(int wlen, double reference);
    Q_INVOKABLE void setLimit(int wlen, double limit);
    Q_INVOKABLE void setShowWlen(int wlen, bool show);
    Q_INVOKABLE void setShowWlenTableUpdate(bool enable);
    Q_INVOKABLE void nextWlen();

signals:
    void measModeChanged();
    void powerUnitChanged();
    void visiblePowerUnitWlen1Changed();
    void visiblePowerUnitWlen2Changed();
    void visiblePowerUnitWlen3Changed();
    void visiblePowerUnitWlen4Changed();
    void wlenNumberChanged();
    void wlen1Changed();
    void wlen2Changed();
    void wlen3Changed();
    void wlen4Changed();
    void wlenUserChanged();
    void wlenMaxChanged();
    void wlenMinChanged();
    void autoLambdaChanged();
    void autoLambdaDetectedChanged();
    void referenceWlen1Changed();
    void referenceWlen2Changed();
    void referenceWlen3Changed();
    void referenceWlen4Changed();
    void referenceMaxChanged();
    void referenceMinChanged();
    void thrsPassWlen1Changed();
    void thrsPassWlen2Changed();
    void thrsPassWlen3Changed();
    void thrsPassWlen4Changed();
    void storageHideDbmChanged();
    void storageHideDbChanged();
    void storageHideRefChanged();
    void storageHideThrsEvalChanged();
    void storageHideThrsPassChanged();
    void storageHideTimeChanged();
    void storageHideWattChanged();
    void storageHideWlenChanged();
    void storageHideToneChanged();
    void storageHideAutoLambdaChanged();
    void storageHideLinkDataChanged();
    void wavelengthTableModelChanged();
    void wavelengthSelectionModelChanged();
    void calibratedWavelengthChanged();
    void serialLambdaWlenChanged();
    void inServiceEnabledChanged();

public slots:
    void updateWavelengthTableModel();
    void updateWavelengthSelectionModel();
    void autoEnableShowWlenTableSetupChanged();
    void updateStorageModel(QString action, int index, int count, QStringList elemList) override;

private:
    void setVisiblePowerUnit(int slot, const QString &value);

    PowerMeterSettings m_settings;
    QString m_visiblePowerUnit[4];
    QList<QObject *> m_wavelengthTableModel;
    QList<QObject *> m_wavelengthSelectionModel;
};

#endif
