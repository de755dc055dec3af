#ifndef POWERMETERSETUPBASE_H
#define POWERMETERSETUPBASE_H

#include "powermetersettings.h"
#include "setupcontainer.h"

#include <QList>
#include <QStringList>

// What the settings objects of both broadband power meter GUIs (context object "setupcontainer")
// show alike: mode and unit, the user wavelength and its limits, the automatic wavelength, the
// reference limits, the hide flags of the stored-result table and the wavelength table with its
// menu, each a live property (a read asks the process, a write is the setting's setValue, the
// change signal is the setting's own). A GUI adds its wavelength and level settings and its
// stored-result rows.
class PowerMeterSetupBase : public SetupContainer
{
    Q_OBJECT
    Q_PROPERTY(QString measMode READ measMode WRITE setMeasMode NOTIFY measModeChanged)
    Q_PROPERTY(QString powerUnit READ powerUnit WRITE setPowerUnit NOTIFY powerUnitChanged)
    Q_PROPERTY(int wlenUser READ wlenUser WRITE setWlenUser NOTIFY wlenUserChanged)
    Q_PROPERTY(int wlenMax READ wlenMax NOTIFY wlenMaxChanged)
    Q_PROPERTY(int wlenMin READ wlenMin NOTIFY wlenMinChanged)
    Q_PROPERTY(bool autoLambda READ autoLambda WRITE setAutoLambda NOTIFY autoLambdaChanged)
    Q_PROPERTY(bool autoLambdaDetected READ autoLambdaDetected NOTIFY autoLambdaDetectedChanged)
    Q_PROPERTY(double referenceMax READ referenceMax NOTIFY referenceMaxChanged)
    Q_PROPERTY(double referenceMin READ referenceMin NOTIFY referenceMinChanged)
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

public:
    // `appId` in capitals ("BBPOW"); the wavelength limits are those of `wavelengthPath`, the
    // reference limits those of `referencePath` (settings the GUI binds itself).
    PowerMeterSetupBase(const QString &appId, ActionContainer *actions, const QString &wavelengthPath,
                        const QString &referencePath);
    ~PowerMeterSetupBase() override;

    QString measMode();
    void setMeasMode(const QString &value);
    QString powerUnit();
    void setPowerUnit(const QString &value);
    int wlenUser();
    void setWlenUser(int value);
    int wlenMax();
    int wlenMin();
    bool autoLambda();
    void setAutoLambda(bool value);
    bool autoLambdaDetected();
    double referenceMax();
    double referenceMin();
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

    Q_INVOKABLE void addWlen(int wlen);
    Q_INVOKABLE void deleteWlen(int wlen);
    Q_INVOKABLE void setReference(int wlen, double reference);
    Q_INVOKABLE void setLimit(int wlen, double limit);
    Q_INVOKABLE void setShowWlen(int wlen, bool show);
    Q_INVOKABLE void setShowWlenTableUpdate(bool enable);

signals:
    void measModeChanged();
    void powerUnitChanged();
    void wlenUserChanged();
    void wlenMaxChanged();
    void wlenMinChanged();
    void autoLambdaChanged();
    void autoLambdaDetectedChanged();
    void referenceMaxChanged();
    void referenceMinChanged();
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

public slots:
    void updateWavelengthTableModel();
    void updateWavelengthSelectionModel();
    void autoEnableShowWlenTableSetupChanged();

protected:
    PowerMeterSettings m_settings;

private:
    QString m_wavelengthPath;
    QString m_referencePath;
    QList<QObject *> m_wavelengthTableModel;
    QList<QObject *> m_wavelengthSelectionModel;
};

#endif
