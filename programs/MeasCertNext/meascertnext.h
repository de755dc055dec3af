#ifndef MEASCERTNEXT_H
#define MEASCERTNEXT_H

#include "tier1process.h"

// The Tier 1 certification process of the next generation (application DORI1ZE): loss, length
// and propagation delay of a fiber measured together with a partner unit at its far end, which
// it talks to over the fiber itself. It shares the optics head with the other programs of the
// platform (group KVX_410) unless it runs alone on its instrument. The link, the measurement
// and the evaluation are the shared Tier1Process; this class adds the self-reference, its
// catalogue, its result files and the test-configuration import.
class MeasCertNext : public Tier1Process
{
    Q_OBJECT

public:
    static const char *const applicationId;

    explicit MeasCertNext(const QString &appId);
    ~MeasCertNext() override;

    static MeasCertNext *instance() { return qobject_cast<MeasCertNext *>(s_tier1); }

    void createSetupComponents() override;
    void createResultComponents() override;
    void createStorageHideComponents() override;

    bool writeStorageData(int n, const QString &fileName);
    QString getCableListEntry(const QString &testSetup);

    // Remote-command handlers of this program.
    static void createTestSetupCommand();
    static void copyTestSetupCommand();
    static void queryTestSetupMd5SumCommand();

    bool validateTestConfig(QVariantMap testConfig) override;
    bool importTestConfig(QVariantMap testConfig) override;

public slots:
    QString getGeneralInfo() override;
    void doDataStoring() override;

protected:
    void afterRestoreSetups() override;
    QStringList programConfigFields() override;
    void applyProgramConfigFields(const QStringList &fields) override;
    int programConfigFieldCount() const override { return 3; }

private:
    // Storage: the results as they were when the store began.
    QMap<QString, QList<QVariant>> m_snapshot;
    QList<QVariant> m_snapshotWavelengths;
};

#endif
