#ifndef XGROZIDIVERESULTCONTAINER_H
#define XGROZIDIVERESULTCONTAINER_H

#include "ponmeterresultcontainer.h"

// Result object of the XG-PON meter GUI ("resultcontainer"): the shared PON meter result texts
// of five wavelengths.
class XGROZIdiveResultContainer : public PonMeterResultContainer
{
    Q_OBJECT
    Q_PROPERTY(QString powerLevelWlen4 READ powerLevelWlen4 NOTIFY powerLevelWlen4Changed)
    Q_PROPERTY(QString powerLevelWlen5 READ powerLevelWlen5 NOTIFY powerLevelWlen5Changed)
    Q_PROPERTY(QString powerLevelDbmWlen4 READ powerLevelDbmWlen4 NOTIFY powerLevelDbmWlen4Changed)
    Q_PROPERTY(QString powerLevelDbmWlen5 READ powerLevelDbmWlen5 NOTIFY powerLevelDbmWlen5Changed)
    Q_PROPERTY(QString thrsEvalWlen4 READ thrsEvalWlen4)
    Q_PROPERTY(QString thrsEvalWlen5 READ thrsEvalWlen5)

public:
    explicit XGROZIdiveResultContainer(SetupContainer *setup);

    QString powerLevelWlen4() { return powerLevel(3); }
    QString powerLevelWlen5() { return powerLevel(4); }
    QString powerLevelDbmWlen4() { return powerLevelDbm(3); }
    QString powerLevelDbmWlen5() { return powerLevelDbm(4); }
    QString thrsEvalWlen4() { return thrsEval(3); }
    QString thrsEvalWlen5() { return thrsEval(4); }

signals:
    void powerLevelWlen4Changed();
    void powerLevelWlen5Changed();
    void powerLevelDbmWlen4Changed();
    void powerLevelDbmWlen5Changed();
};

#endif
