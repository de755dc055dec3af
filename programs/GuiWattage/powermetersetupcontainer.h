#ifndef POWERMETERSETUPCONTAINER_H
#define POWERMETERSETUPCONTAINER_H

#include "powermetersetupbase.h"

#include <QList>
#include <QStringList>

// The broadband power meter GUI's settings object (context object "setupcontainer"): the
// settings of MeasWattage as live properties (a read asks the process, a write is the
// setting's setValue, the change signal is the setting's own), the unit shown beside the
// power, the wavelength table and wavelength menu, and the stored-result rows.
class PowerMeterSetupContainer : public PowerMeterSetupBase
{
    Q_OBJECT
    Q_PROPERTY(QString visiblePowerUnit READ visiblePowerUnit WRITE setVisiblePowerUnit NOTIFY visiblePowerUnitChanged)
    Q_PROPERTY(int wlen READ wlen WRITE setWlen NOTIFY wlenChanged)
    Q_PROPERTY(QString reference READ reference WRITE setReference NOTIFY referenceChanged)
    Q_PROPERTY(QString thrsPass READ thrsPass WRITE setThrsPass NOTIFY thrsPassChanged)
    Q_PROPERTY(bool showInputSymbol READ showInputSymbol NOTIFY showInputSymbolChanged)
    Q_PROPERTY(bool enableEvaluation READ enableEvaluation NOTIFY enableEvaluationChanged)

public:
    explicit PowerMeterSetupContainer(ActionContainer *actions);

    using PowerMeterSetupBase::setReference;

    QString visiblePowerUnit() const { return m_visiblePowerUnit; }
    void setVisiblePowerUnit(const QString &value);
    int wlen();
    void setWlen(int value);
    QString reference();
    void setReference(const QString &value);
    QString thrsPass();
    void setThrsPass(const QString &value);
    bool showInputSymbol();
    bool enableEvaluation();

    Q_INVOKABLE void nextWlen();

signals:
    void visiblePowerUnitChanged();
    void wlenChanged();
    void referenceChanged();
    void thrsPassChanged();
    void showInputSymbolChanged();
    void enableEvaluationChanged();

public slots:
    void updateStorageModel(QString action, int index, int count, QStringList elemList) override;

private:
    QString m_visiblePowerUnit;
};

#endif
