#ifndef POWERMETERRESULTCONTAINER_H
#define POWERMETERRESULTCONTAINER_H

#include "resultcontainer.h"

#include <QString>

class ResultDoubleInterface;
class ResultEnumInterface;
class ResultIntInterface;

// The broadband power meter GUI's results (context object "resultcontainer"): the power in the
// chosen unit, the power in dBm, the tone and the pass/fail evaluation as texts computed at
// every read (the measurement view polls them; the change signals are never emitted). Reading
// the power also sets the unit the setup container shows beside it (visiblePowerUnit).
class PowerMeterResultContainer : public ResultContainer
{
    Q_OBJECT
    Q_PROPERTY(QString powerLevel READ powerLevel NOTIFY powerLevelChanged)
    Q_PROPERTY(QString powerLevelDbm READ powerLevelDbm NOTIFY powerLevelDbmChanged)
    Q_PROPERTY(QString tone READ tone NOTIFY toneChanged)
    Q_PROPERTY(QString thrsEval READ thrsEval NOTIFY thrsEvalChanged)

public:
    explicit PowerMeterResultContainer(SetupContainer *setup);
    ~PowerMeterResultContainer() override;

    QString powerLevel();
    QString powerLevelDbm();
    QString tone();
    QString thrsEval();

signals:
    void powerLevelChanged();
    void powerLevelDbmChanged();
    void toneChanged();
    void thrsEvalChanged();

private:
    ResultDoubleInterface *m_power = nullptr;
    ResultDoubleInterface *m_powerDbm = nullptr;
    ResultIntInterface *m_tone = nullptr;
    ResultEnumInterface *m_thrsEval = nullptr;
};

#endif
