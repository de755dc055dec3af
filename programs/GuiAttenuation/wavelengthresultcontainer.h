#ifndef WAVELENGTHRESULTCONTAINER_H
#define WAVELENGTHRESULTCONTAINER_H

#include "thrsevalresultcontainer.h"

#include <QString>

class ResultDoubleInterface;
class ResultEnumInterface;
class SetupContainer;

// The result container of the loss test and return-loss GUIs: per wavelength position 1 to 4
// the level in dB (/POW_DB_WLEN<n>) and the pass/fail evaluation (/POW_THRS_EVAL_WLEN<n>) of
// the program's measurement process, as texts computed at every read ("LOW", "HIGH", "--"; the
// views poll them, the change signals are never emitted). The programs' classes name
// themselves and their process.
class WavelengthResultContainer : public ThrsEvalResultContainer
{
    Q_OBJECT
    Q_PROPERTY(QString powerLevelDbWlen1 READ powerLevelDbWlen1 NOTIFY powerLevelDbWlen1Changed)
    Q_PROPERTY(QString powerLevelDbWlen2 READ powerLevelDbWlen2 NOTIFY powerLevelDbWlen2Changed)
    Q_PROPERTY(QString powerLevelDbWlen3 READ powerLevelDbWlen3 NOTIFY powerLevelDbWlen3Changed)
    Q_PROPERTY(QString powerLevelDbWlen4 READ powerLevelDbWlen4 NOTIFY powerLevelDbWlen4Changed)

public:
    static constexpr int Wavelengths = 4;

    // `className` names the program's container in the read-error block; `appId` is the
    // program's application id (service com.norv.wyx.app.<lower-case id>).
    WavelengthResultContainer(SetupContainer *setup, const QString &className, const QString &appId);
    ~WavelengthResultContainer() override;

    // The texts by position 0 .. 3; "--" outside.
    QString powerLevelDb(int i);
    QString thrsEval(int i) override;

    QString powerLevelDbWlen1() { return powerLevelDb(0); }
    QString powerLevelDbWlen2() { return powerLevelDb(1); }
    QString powerLevelDbWlen3() { return powerLevelDb(2); }
    QString powerLevelDbWlen4() { return powerLevelDb(3); }

signals:
    void powerLevelDbWlen1Changed();
    void powerLevelDbWlen2Changed();
    void powerLevelDbWlen3Changed();
    void powerLevelDbWlen4Changed();

private:
    void readError(const QString &reader) const;

    QString m_className;
    ResultDoubleInterface *m_powerDb[Wavelengths] = {};
    ResultEnumInterface *m_thrsEval[Wavelengths] = {};
};

#endif
