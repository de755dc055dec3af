#ifndef LOSSTESTSETUPCONTAINER_H
#define LOSSTESTSETUPCONTAINER_H

#include "wavelengthsetupcontainer.h"

#include <QList>
#include <QStringList>

// The loss test GUI's settings object (context object "setupcontainer"): the settings of the
// loss meter as live properties (a read asks the process, a write is the setting's setValue,
// the change signal is the setting's own), the laser menu with the output of each laser, the
// wavelength table and the stored-result rows.
class LossTestSetupContainer : public WavelengthSetupContainer
{
    Q_OBJECT
    Q_PROPERTY(int outputNumber READ outputNumber NOTIFY outputNumberChanged)
    Q_PROPERTY(int enabledOutput READ enabledOutput NOTIFY enabledOutputChanged)
    Q_PROPERTY(int outputWlen1 READ outputWlen1 NOTIFY outputWlen1Changed)
    Q_PROPERTY(int outputWlen2 READ outputWlen2 NOTIFY outputWlen2Changed)
    Q_PROPERTY(int outputWlen3 READ outputWlen3 NOTIFY outputWlen3Changed)
    Q_PROPERTY(int outputWlen4 READ outputWlen4 NOTIFY outputWlen4Changed)
    Q_PROPERTY(bool enableAvailableWlen1 READ enableAvailableWlen1 NOTIFY enableAvailableWlen1Changed)
    Q_PROPERTY(bool enableAvailableWlen2 READ enableAvailableWlen2 NOTIFY enableAvailableWlen2Changed)
    Q_PROPERTY(bool enableAvailableWlen3 READ enableAvailableWlen3 NOTIFY enableAvailableWlen3Changed)
    Q_PROPERTY(bool enableAvailableWlen4 READ enableAvailableWlen4 NOTIFY enableAvailableWlen4Changed)
    Q_PROPERTY(QString output1Name READ output1Name NOTIFY output1NameChanged)
    Q_PROPERTY(QString output2Name READ output2Name NOTIFY output2NameChanged)
    Q_PROPERTY(QString outputNameWlen1 READ outputNameWlen1 NOTIFY outputNameWlen1Changed)
    Q_PROPERTY(QString outputNameWlen2 READ outputNameWlen2 NOTIFY outputNameWlen2Changed)
    Q_PROPERTY(QString outputNameWlen3 READ outputNameWlen3 NOTIFY outputNameWlen3Changed)
    Q_PROPERTY(QString outputNameWlen4 READ outputNameWlen4 NOTIFY outputNameWlen4Changed)

public:
    explicit LossTestSetupContainer(ActionContainer *actions);

    int outputNumber();
    int enabledOutput();
    int outputWlen1();
    int outputWlen2();
    int outputWlen3();
    int outputWlen4();
    bool enableAvailableWlen1();
    bool enableAvailableWlen2();
    bool enableAvailableWlen3();
    bool enableAvailableWlen4();
    QString output1Name();
    QString output2Name();
    QString outputNameWlen1();
    QString outputNameWlen2();
    QString outputNameWlen3();
    QString outputNameWlen4();

signals:
    void outputNumberChanged();
    void enabledOutputChanged();
    void outputWlen1Changed();
    void outputWlen2Changed();
    void outputWlen3Changed();
    void outputWlen4Changed();
    void enableAvailableWlen1Changed();
    void enableAvailableWlen2Changed();
    void enableAvailableWlen3Changed();
    void enableAvailableWlen4Changed();
    void output1NameChanged();
    void output2NameChanged();
    void outputNameWlen1Changed();
    void outputNameWlen2Changed();
    void outputNameWlen3Changed();
    void outputNameWlen4Changed();

public slots:
    void updateStorageModel(QString action, int index, int count, QStringList elemList) override;

protected:
    QStringList laserSuffixes() override;
};

#endif
