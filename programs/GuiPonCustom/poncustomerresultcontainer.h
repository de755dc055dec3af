#ifndef PONCUSTOMERRESULTCONTAINER_H
#define PONCUSTOMERRESULTCONTAINER_H

#include "resultcontainer.h"

#include <QString>

class ResultDoubleInterface;
class ResultEnumInterface;
class SetupContainer;
class WattFormatter;

// The "resultcontainer" of the PON customer GUI: the power of each wavelength in the current mode
// and unit, in dBm, and its threshold evaluation, as texts computed when they are read (the
// views poll them). Reading a power also sets the unit text the views show beside it in the
// setup container (visiblePowerUnitWlen1 to 3).
class PONCustomerResultContainer : public ResultContainer
{
    Q_OBJECT
    Q_PROPERTY(QString powerLevelWlen1 READ powerLevelWlen1 NOTIFY powerLevelWlen1Changed)
    Q_PROPERTY(QString powerLevelWlen2 READ powerLevelWlen2 NOTIFY powerLevelWlen2Changed)
    Q_PROPERTY(QString powerLevelWlen3 READ powerLevelWlen3 NOTIFY powerLevelWlen3Changed)
    Q_PROPERTY(QString powerLevelDbmWlen1 READ powerLevelDbmWlen1 NOTIFY powerLevelDbmWlen1Changed)
    Q_PROPERTY(QString powerLevelDbmWlen2 READ powerLevelDbmWlen2 NOTIFY powerLevelDbmWlen2Changed)
    Q_PROPERTY(QString powerLevelDbmWlen3 READ powerLevelDbmWlen3 NOTIFY powerLevelDbmWlen3Changed)
    Q_PROPERTY(QString thrsEvalWlen1 READ thrsEvalWlen1 NOTIFY thrsEvalWlen1Changed)
    Q_PROPERTY(QString thrsEvalWlen2 READ thrsEvalWlen2 NOTIFY thrsEvalWlen2Changed)
    Q_PROPERTY(QString thrsEvalWlen3 READ thrsEvalWlen3 NOTIFY thrsEvalWlen3Changed)

public:
    explicit PONCustomerResultContainer(SetupContainer *setup);
    ~PONCustomerResultContainer() override;

    QString powerLevelWlen1() { return powerLevel(1); }
    QString powerLevelWlen2() { return powerLevel(2); }
    QString powerLevelWlen3() { return powerLevel(3); }
    QString powerLevelDbmWlen1() { return powerLevelDbm(1); }
    QString powerLevelDbmWlen2() { return powerLevelDbm(2); }
    QString powerLevelDbmWlen3() { return powerLevelDbm(3); }
    QString thrsEvalWlen1() { return thrsEval(1); }
    QString thrsEvalWlen2() { return thrsEval(2); }
    QString thrsEvalWlen3() { return thrsEval(3); }

signals:
    // Declared for the views' bindings; the views poll, nothing emits them.
    void powerLevelWlen1Changed();
    void powerLevelWlen2Changed();
    void powerLevelWlen3Changed();
    void powerLevelDbmWlen1Changed();
    void powerLevelDbmWlen2Changed();
    void powerLevelDbmWlen3Changed();
    void thrsEvalWlen1Changed();
    void thrsEvalWlen2Changed();
    void thrsEvalWlen3Changed();

private:
    QString powerLevel(int n);
    QString powerLevelDbm(int n);
    QString thrsEval(int n);
    void setVisibleUnit(int n, const QString &unit);
    static void logReadError(const QString &getter);

    WattFormatter *m_wattFormatter;
    ResultDoubleInterface *m_power[3];
    ResultDoubleInterface *m_powerDbm[3];
    ResultEnumInterface *m_thrsEval[3];
};

#endif
