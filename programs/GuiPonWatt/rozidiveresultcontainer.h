#ifndef ROZIDIVERESULTCONTAINER_H
#define ROZIDIVERESULTCONTAINER_H

#include "resultcontainer.h"

#include <QString>

class ResultDoubleInterface;
class ResultEnumInterface;

// Context object "resultcontainer" of the PON meter GUI: the power results of MeasPonWatt as
// display texts per wavelength, read anew at every property read. Reading a power in the
// present mode also sets the unit text the setup container shows beside it.
class ROZIdiveResultContainer : public ResultContainer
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
    explicit ROZIdiveResultContainer(SetupContainer *setup);
    ~ROZIdiveResultContainer() override;

    QString powerLevelWlen1() { return powerLevel(0); }
    QString powerLevelWlen2() { return powerLevel(1); }
    QString powerLevelWlen3() { return powerLevel(2); }
    QString powerLevelDbmWlen1() { return powerLevelDbm(0); }
    QString powerLevelDbmWlen2() { return powerLevelDbm(1); }
    QString powerLevelDbmWlen3() { return powerLevelDbm(2); }
    QString thrsEvalWlen1() { return thrsEval(0); }
    QString thrsEvalWlen2() { return thrsEval(1); }
    QString thrsEvalWlen3() { return thrsEval(2); }

signals:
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
    QString powerLevel(int i);
    QString powerLevelDbm(int i);
    QString thrsEval(int i);
    void setUnit(int i, const QString &unit);

    ResultDoubleInterface *m_power[3];
    ResultDoubleInterface *m_powerDbm[3];
    ResultEnumInterface *m_eval[3];
};

#endif
