#ifndef RESULTDBRETURNLOSS_H
#define RESULTDBRETURNLOSS_H

#include "resultdouble.h"

class SetupDouble;

// The optical return loss of one wavelength, in dB, from the reflected power in dBm: against
// the reference power (the head's own back-reflection, from the wavelength's reference setting)
// and the power measured on the termination reflector of factor k:
//   RL = -10 log10( k (Pm - Pref) / (Pt - Pref) )   (powers in watts)
// Reflected powers below -40 dBm are averaged over the last six readings.
// Status: over range for a return loss above the head's range (a reflection weaker than it can
// tell, or a reading at or below the reference: then the reference with reversed sign), under
// range for a reading above the termination power (a reflection stronger than the reflector),
// invalid without a reference setting or with a termination power at or below the reference.
class ResultDbReturnLoss : public ResultDouble
{
    Q_OBJECT

public:
    static constexpr int HistorySize = 6;
    static constexpr double AveragingBelowDbm = -40.0;

    ResultDbReturnLoss(const QString &name, double lowerLimit, double upperLimit, SetupDouble *reference,
                       double powRefPTermDbm, double reflectionFactor);
    ~ResultDbReturnLoss() override;

    void setPowRefPTermDbm(double dbm);
    double powRefPTermDbm() const { return m_powRefPTermDbm; }
    double reflectionFactor() const { return m_reflectionFactor; }
    int historyPos() const { return m_historyPos; }
    bool historyFull() const { return m_historyFull; }

    // Whether the return loss passes a threshold (dB): only a return loss within or above the
    // head's range, and only when above the threshold.
    bool passes(double threshold) const;

    // The averaged linear power of a reading in dBm, in watts (changes the history).
    double averagedPower(double dbm);

public slots:
    void setValue(double dbm) override;

private:
    void clearHistory();
    void store(double value, ResultStatus newStatus);

    SetupDouble *m_reference;
    double m_powRefPTermDbm;
    double m_reflectionFactor;
    double m_powerHistory[HistorySize] = {};
    int m_historyPos = 0;
    bool m_historyFull = false;
};

#endif
