#ifndef XGROZIDIVERESULTCONTAINER_H
#define XGROZIDIVERESULTCONTAINER_H

#include "resultcontainer.h"

#include <QString>

class ResultDoubleInterface;
class ResultEnumInterface;
class SetupContainer;
class WattFormatter;

// Result texts of the XG-PON meter GUI ("resultcontainer"), computed when QML reads them: the
// power of each wavelength in the current mode and unit (which also sets the unit text the views
// show, in the setup container), the power in dBm and the threshold evaluation. "--" stands for
// no valid value, "HIGH" and "LOW" for over and under range.
class XGROZIdiveResultContainer : public ResultContainer
{
    Q_OBJECT
    Q_PROPERTY(QString powerLevelWlen1 READ powerLevelWlen1 NOTIFY powerLevelWlen1Changed)
    Q_PROPERTY(QString powerLevelWlen2 READ powerLevelWlen2 NOTIFY powerLevelWlen2Changed)
    Q_PROPERTY(QString powerLevelWlen3 READ powerLevelWlen3 NOTIFY powerLevelWlen3Changed)
    Q_PROPERTY(QString powerLevelWlen4 READ powerLevelWlen4 NOTIFY powerLevelWlen4Changed)
    Q_PROPERTY(QString powerLevelWlen5 READ powerLevelWlen5 NOTIFY powerLevelWlen5Changed)
    Q_PROPERTY(QString powerLevelDbmWlen1 READ powerLevelDbmWlen1 NOTIFY powerLevelDbmWlen1Changed)
    Q_PROPERTY(QString powerLevelDbmWlen2 READ powerLevelDbmWlen2 NOTIFY powerLevelDbmWlen2Changed)
    Q_PROPERTY(QString powerLevelDbmWlen3 READ powerLevelDbmWlen3 NOTIFY powerLevelDbmWlen3Changed)
    Q_PROPERTY(QString powerLevelDbmWlen4 READ powerLevelDbmWlen4 NOTIFY powerLevelDbmWlen4Changed)
    Q_PROPERTY(QString powerLevelDbmWlen5 READ powerLevelDbmWlen5 NOTIFY powerLevelDbmWlen5Changed)
    Q_PROPERTY(QString thrsEvalWlen1 READ thrsEvalWlen1)
    Q_PROPERTY(QString thrsEvalWlen2 READ thrsEvalWlen2)
    Q_PROPERTY(QString thrsEvalWlen3 READ thrsEvalWlen3)
    Q_PROPERTY(QString thrsEvalWlen4 READ thrsEvalWlen4)
    Q_PROPERTY(QString thrsEvalWlen5 READ thrsEvalWlen5)

public:
    explicit XGROZIdiveResultContainer(SetupContainer *setup);
    ~XGROZIdiveResultContainer() override;

    QString powerLevelWlen1() { return powerLevel(0); }
    QString powerLevelWlen2() { return powerLevel(1); }
    QString powerLevelWlen3() { return powerLevel(2); }
    QString powerLevelWlen4() { return powerLevel(3); }
    QString powerLevelWlen5() { return powerLevel(4); }
    QString powerLevelDbmWlen1() { return powerLevelDbm(0); }
    QString powerLevelDbmWlen2() { return powerLevelDbm(1); }
    QString powerLevelDbmWlen3() { return powerLevelDbm(2); }
    QString powerLevelDbmWlen4() { return powerLevelDbm(3); }
    QString powerLevelDbmWlen5() { return powerLevelDbm(4); }
    QString thrsEvalWlen1() { return thrsEval(0); }
    QString thrsEvalWlen2() { return thrsEval(1); }
    QString thrsEvalWlen3() { return thrsEval(2); }
    QString thrsEvalWlen4() { return thrsEval(3); }
    QString thrsEvalWlen5() { return thrsEval(4); }

    // By index 0..4 (wavelength 1..5).
    QString powerLevel(int i);
    QString powerLevelDbm(int i);
    QString thrsEval(int i);

signals:
    void powerLevelWlen1Changed();
    void powerLevelWlen2Changed();
    void powerLevelWlen3Changed();
    void powerLevelWlen4Changed();
    void powerLevelWlen5Changed();
    void powerLevelDbmWlen1Changed();
    void powerLevelDbmWlen2Changed();
    void powerLevelDbmWlen3Changed();
    void powerLevelDbmWlen4Changed();
    void powerLevelDbmWlen5Changed();

private:
    static constexpr int wavelengths = 5;
    static void readError(const QString &getter);
    void setVisibleUnit(int i, const QString &unit);
    QString outOfRangeUnit() const;

    WattFormatter *m_wattFormatter = nullptr;
    ResultDoubleInterface *m_power[wavelengths] = {};
    ResultDoubleInterface *m_powerDbm[wavelengths] = {};
    ResultEnumInterface *m_thrsEval[wavelengths] = {};
};

#endif
