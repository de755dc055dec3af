#ifndef REVO1MFSVIEWADAPTER_H
#define REVO1MFSVIEWADAPTER_H

#include "mpotier1viewshared.h"

#include <QObject>
#include <QString>

class SetupBoolInterface;
class SetupEnumInterface;
class SetupIntInterface;
class SetupMapItemInterface;
class SetupStringInterface;
class TestConfigurationModel;

// The binding of the MPO Tier 1 source side's views to its measurement process (application
// REVO1MFS): link and test state, referencing, the configuration the partner made active, the
// source's wavelengths and output, and the results of the last test. Everything is set on the
// partner instrument; here only the sound and the GUI preferences are written. What it has alike
// with the receiver's adapter is MpoTier1ViewAdapter's.
class Revo1MfsViewAdapter : public MpoTier1ViewAdapter
{
    Q_OBJECT
    Q_PROPERTY(TestConfigurationModel *activeTestConfiguration READ activeTestConfiguration NOTIFY activeTestConfigurationChanged)
    Q_PROPERTY(QString checkedPolarity READ checkedPolarity NOTIFY checkedPolarityChanged)
    Q_PROPERTY(bool hasActiveTestConfiguration READ hasActiveTestConfiguration NOTIFY hasActiveTestConfigurationChanged)
    Q_PROPERTY(QString lightSourceFiberType READ lightSourceFiberType NOTIFY lightSourceFiberTypeChanged)
    Q_PROPERTY(QString wavelength1 READ wavelength1 NOTIFY wavelength1Changed)
    Q_PROPERTY(QString wavelength2 READ wavelength2 NOTIFY wavelength2Changed)

public:
    explicit Revo1MfsViewAdapter(const QString &measAppService);

    TestConfigurationModel *activeTestConfiguration() const { return m_activeCfg; }
    QString checkedPolarity() const;
    bool hasActiveTestConfiguration() const;
    QString lightSourceFiberType() const;
    QString wavelength1() const;
    QString wavelength2() const;

    // Reads the result components and rebuilds every result map and list.
    void updateResults() override;

signals:
    void checkedPolarityChanged();
    void hasActiveTestConfigurationChanged();
    void lightSourceFiberTypeChanged();
    void wavelength1Changed();
    void wavelength2Changed();

public slots:
    void onSetupCertMultiSrcAutoTestRsltAvlbChanged(bool value);
    void onSetupCertMultiSrcAutoTestErrCodeChanged();
    void onSetupCertMultiSrcInstSyncChanged(bool value);
    void onSetupCertMultiSrcInstSyncErrChanged(bool value);
    void onSetupCertMultiSrcInstSyncErrCodeChanged(int value, QString enumString);
    void onSetupCertMultiSrcLngtUnitChanged();
    void onSetupCertMultiSrcSensRefInfoChanged();
    void onSetupCertMultiSrcStatMachInfoChanged(QString state);
    void onSetupCertMultiSrcTestCfgErrChanged();

protected:
    // The receiver stores the pair's test: its MPO Tier 1 tests are the ones a save adds to.
    QString storingAppId() const override { return QStringLiteral("REVO1MFR"); }
    void initializeMeasAppData() override;
    void initGuiPreferences() override;
    void prepareMeasAppReady() override {}

private:
    void updateLengthResult() override;

    SetupEnumInterface *m_checkedPolarity;
    SetupStringInterface *m_outputName;
    SetupIntInterface *m_wavelength[2];
    SetupMapItemInterface *m_testCfg;
    SetupBoolInterface *m_testCfgAvailable;
    TestConfigurationModel *m_activeCfg;
};

#endif
