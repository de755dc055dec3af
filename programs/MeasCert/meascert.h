#ifndef MEASCERT_H
#define MEASCERT_H

#include "tier1process.h"

#include <QMap>
#include <QStringList>

class SetupBool;
class SetupBoolMeasStat;
class SetupLength;

// The first-generation Tier 1 certification process (application REVO1): loss at two
// wavelengths in both directions and the length of a fiber pair, measured together with a
// partner unit at the far end over the fiber itself, judged against the limits of the selected
// test setup and stored as a pair of .t1ktv files. The link, the measurement and the evaluation
// are the shared Tier1Process; this class adds its catalogue with the trace length, the
// configuration field that carries it, the length verdict in metres and its result files.
class MeasCert : public Tier1Process
{
    Q_OBJECT

public:
    static const char *const applicationId;
    // The Remote unit's disconnect-signal setting follows its data count and checksum by this
    // much once the link is up.
    static constexpr int DisconnectSignalSyncDelayMs = 13;

    explicit MeasCert(const QString &appId);
    ~MeasCert() override;

    static MeasCert *instance() { return qobject_cast<MeasCert *>(s_tier1); }

    void createSetupComponents() override;
    void createResultComponents() override;
    void createStorageHideComponents() override;

    // Writes the result file of wavelength k (1 or 2); false when it could not be written whole.
    bool writeStorageData(int k, const QString &path);
    // The cable-list row of a test setup's cable as {"key","value"} pairs; empty when the cable
    // is not in the list.
    QString getCableEntryString(const QString &testSetupName) const;

    // Remote-command handlers of this program.
    static void execTestSetupCreate();
    static void execTestSetupCopy();
    static void execTestSetupMd5Sum();

    // The instrument is the variant with the signal sent out while the link is down.
    bool instrumentVariant() const { return m_outputSignalOption; }

public slots:
    QString getGeneralInfo() override;
    bool importTestConfig(QVariantMap testConfig) override;
    bool validateTestConfig(QVariantMap testConfig) override;
    QString testConfigRefusal(QVariantMap testConfig) override;
    void doDataStoring() override;
    void deviceTypeChanged(int type, QString text) override;
    // Another test-cord length: the reference taken with the old one no longer holds.
    void invalidateReference();

protected:
    void afterRestoreSetups() override;
    void afterInitApp() override;
    QStringList programConfigFields() override;
    void applyProgramConfigFields(const QStringList &fields) override;
    int programConfigFieldCount() const override { return 1; }
    bool lengthWithinLimit(double metres) override;
    int delayReadingCount() const override { return 22; }
    double delayFromCollectedReadings() override;
    // The first generation's sequences on either head, and its link laser's 0 to 2000 Hz.
    bool newerHeadSequences() const override { return false; }
    double singleLaserMaxHz() const override { return 2000.0; }
    double getLengthCorrection() override;
    double jumperLength() override;
    bool multimodeLengthInRange3() const override { return true; }
    // The Remote unit's delay correction needs a non-zero slope, factor and exponent.
    bool rtimCorrectionApplies(const HWDriverInterfaceRevo1::RtimParameters &rtim) const override
    {
        return rtim.slope != 0 && rtim.factor != 0 && rtim.exponent != 0;
    }
    bool acceptReceivedTestSetup(const QVariantMap &items) override;
    QString identityAnswerId() const override { return QStringLiteral("IDN_CMD"); }
    bool linkSetupMessagesOnly() const override { return true; }
    void syncOnLinkUp() override;
    bool resultInfoByChecksum() const override { return true; }
    bool stepEndsTestError() const override { return true; }

private:
    void checkReferenceAge();

    // Storage.
    QList<QVariant> m_storeSourWlen;
    QMap<QString, QList<QVariant>> m_storeSnapshot;
    int m_storeDoubleCount = 0;
    int m_storeEnumCount = 0;

    // Components the process drives.
    SetupBoolMeasStat *m_refOld = nullptr;
    SetupLength *m_trcLength = nullptr;
};

#endif
