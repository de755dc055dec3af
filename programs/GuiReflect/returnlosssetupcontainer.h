#ifndef RETURNLOSSSETUPCONTAINER_H
#define RETURNLOSSSETUPCONTAINER_H

#include "wavelengthsetupcontainer.h"

#include <QList>
#include <QStringList>

// The return-loss GUI's settings object (context object "setupcontainer"): the settings of the
// return-loss meter as live properties (a read asks the process, a write is the setting's
// setValue, the change signal is the setting's own), the laser menu, the wavelength table,
// the user calibration and the stored-result rows with their calibration column.
class ReturnLossSetupContainer : public WavelengthSetupContainer
{
    Q_OBJECT
    Q_PROPERTY(bool storageHideCalibration READ storageHideCalibration WRITE setStorageHideCalibration NOTIFY storageHideCalibrationChanged)
    Q_PROPERTY(bool userCalibMode READ userCalibMode WRITE setUserCalibMode NOTIFY userCalibModeChanged)
    Q_PROPERTY(int userCalibWlen READ userCalibWlen WRITE setUserCalibWlen NOTIFY userCalibWlenChanged)
    Q_PROPERTY(bool userCalibEnable READ userCalibEnable WRITE setUserCalibEnable NOTIFY userCalibEnableChanged)
    Q_PROPERTY(bool userCalibAvailable READ userCalibAvailable NOTIFY userCalibAvailableChanged)
    Q_PROPERTY(QString calibValWlen1 READ calibValWlen1 NOTIFY calibValWlen1Changed)
    Q_PROPERTY(QString calibValWlen2 READ calibValWlen2 NOTIFY calibValWlen2Changed)
    Q_PROPERTY(QString calibValWlen3 READ calibValWlen3 NOTIFY calibValWlen3Changed)
    Q_PROPERTY(QString calibValWlen4 READ calibValWlen4 NOTIFY calibValWlen4Changed)

public:
    explicit ReturnLossSetupContainer(ActionContainer *actions);

    bool storageHideCalibration();
    void setStorageHideCalibration(bool value);
    bool userCalibMode();
    void setUserCalibMode(bool value);
    int userCalibWlen();
    void setUserCalibWlen(int value);
    bool userCalibEnable();
    void setUserCalibEnable(bool value);
    bool userCalibAvailable();
    QString calibValWlen1();
    QString calibValWlen2();
    QString calibValWlen3();
    QString calibValWlen4();

signals:
    void storageHideCalibrationChanged();
    void userCalibModeChanged();
    void userCalibWlenChanged();
    void userCalibEnableChanged();
    void userCalibAvailableChanged();
    void calibValWlen1Changed();
    void calibValWlen2Changed();
    void calibValWlen3Changed();
    void calibValWlen4Changed();

public slots:
    void updateStorageModel(QString action, int index, int count, QStringList elemList) override;
};

#endif
