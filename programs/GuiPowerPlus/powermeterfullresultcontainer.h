#ifndef POWERMETERFULLRESULTCONTAINER_H
#define POWERMETERFULLRESULTCONTAINER_H

#include "thrsevalresultcontainer.h"

#include <QString>

class ResultDoubleInterface;
class ResultEnumInterface;
class ResultIntInterface;

// The four-wavelength broadband power meter GUI's results (context object "resultcontainer"):
// per wavelength slot the power in the chosen unit, the power in dBm and the pass/fail
// evaluation, and the tone of the input, as texts computed at every read (the measurement view
// polls them; the change signals are never emitted). Reading a slot's power also sets the unit
// the setup container shows beside it (visiblePowerUnitWlen<n>).
class PowerMeterFullResultContainer : public ThrsEvalResultContainer
{
    Q_OBJECT
    Q_PROPERTY(QString powerLevelWlen1 READ powerLevelWlen1 NOTIFY powerLevelWlen1Changed)
    Q_PROPERTY(QString powerLevelWlen2 READ powerLevelWlen2 NOTIFY powerLevelWlen2Changed)
    Q_PROPERTY(QString powerLevelWlen3 READ powerLevelWlen3 NOTIFY powerLevelWlen3Changed)
    Q_PROPERTY(QString powerLevelWlen4 READ powerLevelWlen4 NOTIFY powerLevelWlen4Changed)
    Q_PROPERTY(QString powerLevelDbmWlen1 READ powerLevelDbmWlen1 NOTIFY powerLevelDbmWlen1Changed)
    Q_PROPERTY(QString powerLevelDbmWlen2 READ powerLevelDbmWlen2 NOTIFY powerLevelDbmWlen2Changed)
    Q_PROPERTY(QString powerLevelDbmWlen3 READ powerLevelDbmWlen3 NOTIFY powerLevelDbmWlen3Changed)
    Q_PROPERTY(QString powerLevelDbmWlen4 READ powerLevelDbmWlen4 NOTIFY powerLevelDbmWlen4Changed)
    Q_PROPERTY(QString tone READ tone NOTIFY toneChanged)

public:
    static constexpr int slotCount = 4;

    explicit PowerMeterFullResultContainer(SetupContainer *setup);
    ~PowerMeterFullResultContainer() override;

    // The texts of slot 0 .. 3.
    QString powerLevel(int slot);
    QString powerLevelDbm(int slot);
    QString thrsEval(int slot) override;

    QString powerLevelWlen1() { return powerLevel(0); }
    QString powerLevelWlen2() { return powerLevel(1); }
    QString powerLevelWlen3() { return powerLevel(2); }
    QString powerLevelWlen4() { return powerLevel(3); }
    QString powerLevelDbmWlen1() { return powerLevelDbm(0); }
    QString powerLevelDbmWlen2() { return powerLevelDbm(1); }
    QString powerLevelDbmWlen3() { return powerLevelDbm(2); }
    QString powerLevelDbmWlen4() { return powerLevelDbm(3); }
    QString tone();

signals:
    void powerLevelWlen1Changed();
    void powerLevelWlen2Changed();
    void powerLevelWlen3Changed();
    void powerLevelWlen4Changed();
    void powerLevelDbmWlen1Changed();
    void powerLevelDbmWlen2Changed();
    void powerLevelDbmWlen3Changed();
    void powerLevelDbmWlen4Changed();
    void toneChanged();

private:
    ResultDoubleInterface *m_power[slotCount] = {};
    ResultDoubleInterface *m_powerDbm[slotCount] = {};
    ResultEnumInterface *m_thrsEval[slotCount] = {};
    ResultIntInterface *m_tone = nullptr;
};

#endif
