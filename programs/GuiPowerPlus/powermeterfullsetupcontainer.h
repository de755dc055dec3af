#ifndef POWERMETERFULLSETUPCONTAINER_H
#define POWERMETERFULLSETUPCONTAINER_H

#include "powermetersetupbase.h"

#include <QList>
#include <QStringList>

// The four-wavelength broadband power meter GUI's settings object (context object
// "setupcontainer"): the settings of MeasPowerPlus as live properties (a read asks the
// process, a write is the setting's setValue, the change signal is the setting's own), the
// unit shown beside the power of each wavelength slot, the wavelength table and wavelength
// menu, and the stored-result rows.
class PowerMeterFullSetupContainer : public PowerMeterSetupBase
{
    Q_OBJECT
    Q_PROPERTY(QString visiblePowerUnitWlen1 READ visiblePowerUnitWlen1 WRITE setVisiblePowerUnitWlen1 NOTIFY visiblePowerUnitWlen1Changed)
    Q_PROPERTY(QString visiblePowerUnitWlen2 READ visiblePowerUnitWlen2 WRITE setVisiblePowerUnitWlen2 NOTIFY visiblePowerUnitWlen2Changed)
    Q_PROPERTY(QString visiblePowerUnitWlen3 READ visiblePowerUnitWlen3 WRITE setVisiblePowerUnitWlen3 NOTIFY visiblePowerUnitWlen3Changed)
    Q_PROPERTY(QString visiblePowerUnitWlen4 READ visiblePowerUnitWlen4 WRITE setVisiblePowerUnitWlen4 NOTIFY visiblePowerUnitWlen4Changed)
    Q_PROPERTY(int wlenNumber READ wlenNumber NOTIFY wlenNumberChanged)
    Q_PROPERTY(int wlen1 READ wlen1 NOTIFY wlen1Changed)
    Q_PROPERTY(int wlen2 READ wlen2 NOTIFY wlen2Changed)
    Q_PROPERTY(int wlen3 READ wlen3 NOTIFY wlen3Changed)
    Q_PROPERTY(int wlen4 READ wlen4 NOTIFY wlen4Changed)
    Q_PROPERTY(QString referenceWlen1 READ referenceWlen1 WRITE setReferenceWlen1 NOTIFY referenceWlen1Changed)
    Q_PROPERTY(QString referenceWlen2 READ referenceWlen2 WRITE setReferenceWlen2 NOTIFY referenceWlen2Changed)
    Q_PROPERTY(QString referenceWlen3 READ referenceWlen3 WRITE setReferenceWlen3 NOTIFY referenceWlen3Changed)
    Q_PROPERTY(QString referenceWlen4 READ referenceWlen4 WRITE setReferenceWlen4 NOTIFY referenceWlen4Changed)
    Q_PROPERTY(QString thrsPassWlen1 READ thrsPassWlen1 WRITE setThrsPassWlen1 NOTIFY thrsPassWlen1Changed)
    Q_PROPERTY(QString thrsPassWlen2 READ thrsPassWlen2 WRITE setThrsPassWlen2 NOTIFY thrsPassWlen2Changed)
    Q_PROPERTY(QString thrsPassWlen3 READ thrsPassWlen3 WRITE setThrsPassWlen3 NOTIFY thrsPassWlen3Changed)
    Q_PROPERTY(QString thrsPassWlen4 READ thrsPassWlen4 WRITE setThrsPassWlen4 NOTIFY thrsPassWlen4Changed)
    Q_PROPERTY(int serialLambdaWlen READ serialLambdaWlen NOTIFY serialLambdaWlenChanged)
    Q_PROPERTY(bool inServiceEnabled READ inServiceEnabled WRITE setInServiceEnabled NOTIFY inServiceEnabledChanged)

public:
    explicit PowerMeterFullSetupContainer(ActionContainer *actions);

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
    QString referenceWlen1();
    void setReferenceWlen1(const QString &value);
    QString referenceWlen2();
    void setReferenceWlen2(const QString &value);
    QString referenceWlen3();
    void setReferenceWlen3(const QString &value);
    QString referenceWlen4();
    void setReferenceWlen4(const QString &value);
    QString thrsPassWlen1();
    void setThrsPassWlen1(const QString &value);
    QString thrsPassWlen2();
    void setThrsPassWlen2(const QString &value);
    QString thrsPassWlen3();
    void setThrsPassWlen3(const QString &value);
    QString thrsPassWlen4();
    void setThrsPassWlen4(const QString &value);
    int serialLambdaWlen();
    bool inServiceEnabled();
    void setInServiceEnabled(bool value);

    Q_INVOKABLE void nextWlen();

signals:
    void visiblePowerUnitWlen1Changed();
    void visiblePowerUnitWlen2Changed();
    void visiblePowerUnitWlen3Changed();
    void visiblePowerUnitWlen4Changed();
    void wlenNumberChanged();
    void wlen1Changed();
    void wlen2Changed();
    void wlen3Changed();
    void wlen4Changed();
    void referenceWlen1Changed();
    void referenceWlen2Changed();
    void referenceWlen3Changed();
    void referenceWlen4Changed();
    void thrsPassWlen1Changed();
    void thrsPassWlen2Changed();
    void thrsPassWlen3Changed();
    void thrsPassWlen4Changed();
    void serialLambdaWlenChanged();
    void inServiceEnabledChanged();

public slots:
    void updateStorageModel(QString action, int index, int count, QStringList elemList) override;

private:
    void setVisiblePowerUnit(int slot, const QString &value);

    QString m_visiblePowerUnit[4];
};

#endif
