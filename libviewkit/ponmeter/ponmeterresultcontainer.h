#ifndef PONMETERRESULTCONTAINER_H
#define PONMETERRESULTCONTAINER_H

#include "resultcontainer.h"

#include <QString>

class ResultDoubleInterface;
class ResultEnumInterface;
class SetupContainer;
class WattFormatter;

// The result container that the PON power meter GUIs share: per wavelength the power in the
// present mode and unit, the power in dBm and the threshold evaluation, as texts computed at
// every read (the views poll them; the change signals are never emitted). Reading a power also
// sets the unit text the setup container shows beside it (visiblePowerUnitWlen<n>). Wavelengths
// 1 to 3 are declared here; a program with more declares the others.
class VIEWKIT_EXPORT PonMeterResultContainer : public ResultContainer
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
    static constexpr int maxWavelengths = 5;

    // className names the program's container in the read-error log, unitErrorClass in the
    // line about a unit that is neither dBm nor Watt; the per-wavelength paths are
    // wavelengthPrefix + "POW_WLEN1" and so on, on the bus service of the measurement process.
    PonMeterResultContainer(SetupContainer *setup, const QString &className, const QString &unitErrorClass,
                            const QString &service, int wavelengths,
                            const QString &wavelengthPrefix = QStringLiteral("/"));
    ~PonMeterResultContainer() override;

    // The texts by index 0 .. wavelengths - 1.
    QString powerLevel(int i);
    QString powerLevelDbm(int i);
    QString thrsEval(int i);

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
    void readError(const QString &getter) const;
    void setVisibleUnit(int i, const QString &unit);

    QString m_className;
    // The prefix of the "You shouldn't read this" line.
    QString m_unknownUnitPrefix;
    int m_wavelengths = 0;
    WattFormatter *m_wattFormatter = nullptr;
    ResultDoubleInterface *m_power[maxWavelengths] = {};
    ResultDoubleInterface *m_powerDbm[maxWavelengths] = {};
    ResultEnumInterface *m_thrsEval[maxWavelengths] = {};
};

#endif
