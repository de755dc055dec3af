#ifndef REVO1MFRVIEWADAPTER_H
#define REVO1MFRVIEWADAPTER_H

#include "mpotier1viewshared.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class CableManagementModel;
class SetupBoolInterface;
class SetupDevDataInterface;
class SetupEnumInterface;
class SetupIntInterface;
class SetupMapItemInterface;
class SetupMapMapItemInterface;
class SetupStringInterface;
class TestConfigurationModel;

// The binding of the MPO Tier 1 receiver's views to its measurement process (application
// REVO1MFR): link and test state, referencing, configuration and pairing errors, the test
// configurations and cable list, the results of the last test and the stored tests. What it has
// alike with the source side's adapter is MpoTier1ViewAdapter's; here the receiver's own bindings
// and the writable configuration name, length unit and reference-cord length.
class Revo1MfrViewAdapter : public MpoTier1ViewAdapter
{
    Q_OBJECT
    Q_PROPERTY(TestConfigurationModel *activeTestConfiguration READ activeTestConfiguration NOTIFY activeTestConfigurationChanged)
    Q_PROPERTY(QString activeTestConfigurationName READ activeTestConfigurationName WRITE setActiveTestConfigurationName NOTIFY activeTestConfigurationNameChanged)
    Q_PROPERTY(CableManagementModel *cableManagement READ cableManagement NOTIFY cableManagementChanged)
    Q_PROPERTY(QString checkedPolarity READ checkedPolarity NOTIFY checkedPolarityChanged)
    Q_PROPERTY(bool isTestReferenceOld READ isTestReferenceOld NOTIFY isTestReferenceOldChanged)
    Q_PROPERTY(QString lengthUnit READ lengthUnit WRITE setLengthUnit NOTIFY lengthUnitChanged)
    Q_PROPERTY(QString lightSourceFiberType READ lightSourceFiberType NOTIFY lightSourceFiberTypeChanged)
    Q_PROPERTY(TestConfigurationModel *selectedTestConfiguration READ selectedTestConfiguration NOTIFY selectedTestConfigurationChanged)
    Q_PROPERTY(QString selectedTestConfigurationName READ selectedTestConfigurationName WRITE setSelectedTestConfigurationName NOTIFY selectedTestConfigurationNameChanged)
    Q_PROPERTY(QList<QObject *> testConfigurationListModel READ testConfigurationListModel NOTIFY testConfigurationListModelChanged)
    Q_PROPERTY(QString wavelength1 READ wavelength1 NOTIFY wavelength1Changed)
    Q_PROPERTY(QString wavelength2 READ wavelength2 NOTIFY wavelength2Changed)
    Q_PROPERTY(double trcLength READ trcLength WRITE setTrcLength NOTIFY trcLengthChanged)
    Q_PROPERTY(QList<QObject *> sensRefListModel READ sensRefListModel NOTIFY sensRefListModelChanged)
    Q_PROPERTY(QString refPowEval READ refPowEval NOTIFY refPowEvalChanged)

public:
    explicit Revo1MfrViewAdapter(const QString &measAppService);
    ~Revo1MfrViewAdapter() override;

    TestConfigurationModel *activeTestConfiguration() const { return m_activeCfg; }
    void setActiveTestConfigurationName(const QString &name);
    CableManagementModel *cableManagement() const { return m_cableModel; }
    QString checkedPolarity() const;
    bool isTestReferenceOld() const;
    void setLengthUnit(const QString &unit);
    QString lightSourceFiberType() const;
    TestConfigurationModel *selectedTestConfiguration() const { return m_selectedCfg; }
    QString selectedTestConfigurationName() const { return m_selectedName; }
    void setSelectedTestConfigurationName(const QString &name);
    QList<QObject *> testConfigurationListModel() const { return m_cfgList; }
    QString wavelength1() const;
    QString wavelength2() const;
    void setTrcLength(double metres);
    QList<QObject *> sensRefListModel();
    QString refPowEval() const;

    Q_INVOKABLE bool addTestConfiguration(QString name);
    Q_INVOKABLE bool copyTestConfiguration(QString sourceName, QString destinationName);
    Q_INVOKABLE bool removeTestConfiguration(QString name);
    Q_INVOKABLE QVariantMap storageMapDataModelItem(int index);
    // The detail map of a stored test from its ":STOR:RD?" reply.
    QVariantMap storedTestItem(const QString &reply, const QString &label, const QString &id);

    // The partner's checked polarity: the part after the first "POLARITY" of its identification.
    static QString polarityFromIdentification(const QString &identification);
    // The reference power list's rows: one per value of the first list, judged against the pass and
    // margin limits (MMF pass, MMF margin, SMF pass, SMF margin) less the reference method's cords.
    static QList<QVariantMap> referencePowerRows(const QVariantList &l1, const QVariantList &l2,
                                                 const QString &fiberType, const QString &method,
                                                 const double limits[4]);
    // Why a configuration name cannot be used (empty, or holding a line break or another control
    // character); empty when it can.
    static QString configurationNameError(const QString &name);

    void updateStorageMapDataModel(QString action, int index, int count, QStringList elemList) override;

signals:
    void cableManagementChanged();
    void checkedPolarityChanged();
    void isTestReferenceOldChanged();
    void lightSourceFiberTypeChanged();
    void selectedTestConfigurationChanged();
    void selectedTestConfigurationNameChanged();
    void testConfigurationListModelChanged();
    void wavelength1Changed();
    void wavelength2Changed();
    void sensRefListModelChanged();
    void refPowEvalChanged();

public slots:
    void onSelectedTestConfigurationCableFiberTypeChanged();
    void onSelectedTestConfigurationCableManufacturerChanged();
    void onSelectedTestConfigurationNameChanged();
    void onSetupCertMultiAutoTestRsltAvlbChanged(bool value);
    void onSetupCertMultiAutoTestErrCodeChanged();
    void onSetupCertMultiInstSyncErrChanged(bool value);
    void onSetupCertMultiInstSyncErrCodeChanged(int value, QString enumString);
    void onSetupCertMultiLngtUnitChanged();
    void onSetupCertMultiSensRefInfoChanged();
    void onSetupCertMultiStatMachInfoChanged(QString state);
    void onSetupCertMultiTestCfgErrChanged();
    void onSetupRevo1MfrTestCfgListChangedPart(QString primaryKey, QString secondaryKey, QVariant newValue, bool deleted);
    void onSetupCertMultiTestCfgNameChanged();

protected:
    void initializeMeasAppData() override;
    void initGuiPreferences() override;
    void prepareMeasAppReady() override {}

private:
    void updateTestConfigurationListModel();
    void updateResults() override;
    void updateLengthResult() override;
    bool storedRow(const QString &name, QVariantMap *row);
    void fillRow(const QHash<QString, QString> &fields, QVariantMap *row);

    SetupDevDataInterface *m_refLimits[4];
    SetupMapMapItemInterface *m_cableList;
    SetupStringInterface *m_remFiberType;
    SetupStringInterface *m_remIdentification;
    SetupBoolInterface *m_refOld;
    SetupEnumInterface *m_refPowEval;
    SetupIntInterface *m_wavelength[2];
    SetupMapMapItemInterface *m_testCfgList;
    SetupMapItemInterface *m_refList;
    CableManagementModel *m_cableModel;
    TestConfigurationModel *m_activeCfg;
    TestConfigurationModel *m_selectedCfg;

    QString m_selectedName;
    QList<QObject *> m_cfgList;
    QList<QObject *> m_refItems;
    QList<QObject *> m_previousRefItems;
    bool m_refLimitsRead = false;
    double m_refLimitValues[4] = {0, 0, 0, 0};
};

#endif
