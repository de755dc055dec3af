#ifndef MPOPOWVIEWADAPTER_H
#define MPOPOWVIEWADAPTER_H

#include "viewadapter.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class DoubleValueFormatter;
class MapDataListModel;
class RemoteCommandInterface;
class ResultVarArrayInterface;
class SetupBoolInterface;
class SetupEnumInterface;
class SetupIntInterface;
class SetupMapItemInterface;
class SetupMapMapItemInterface;
class SetupStringInterface;
class TestConfigurationModel;

// The binding of the MPO power meter's views to its measurement process (application MPOPOW):
// the twelve powers of one wavelength as absolute, relative or judged values (optionally the
// peaks), the mode, wavelength and peak hold, the reference, the test configurations and the
// stored results.
class MpoPowViewAdapter : public ViewAdapter
{
    Q_OBJECT
    Q_PROPERTY(TestConfigurationModel *activeTestConfiguration READ activeTestConfiguration NOTIFY activeTestConfigurationChanged)
    Q_PROPERTY(QString activeTestConfigurationName READ activeTestConfigurationName WRITE setActiveTestConfigurationName NOTIFY activeTestConfigurationNameChanged)
    Q_PROPERTY(bool canSetTestReference READ canSetTestReference NOTIFY canSetTestReferenceChanged)
    Q_PROPERTY(QString measurementMode READ measurementMode WRITE setMeasurementMode NOTIFY measurementModeChanged)
    Q_PROPERTY(bool peakHoldEnabled READ peakHoldEnabled WRITE setPeakHoldEnabled NOTIFY peakHoldEnabledChanged)
    Q_PROPERTY(QString powerReferenceWavelength READ powerReferenceWavelength NOTIFY powerReferenceWavelengthChanged)
    Q_PROPERTY(MapDataListModel *powerResultsWlen1 READ powerResultsWlen1 CONSTANT)
    Q_PROPERTY(TestConfigurationModel *selectedTestConfiguration READ selectedTestConfiguration NOTIFY selectedTestConfigurationChanged)
    Q_PROPERTY(QString selectedTestConfigurationName READ selectedTestConfigurationName WRITE setSelectedTestConfigurationName NOTIFY selectedTestConfigurationNameChanged)
    Q_PROPERTY(QList<QObject *> testConfigurationListModel READ testConfigurationListModel NOTIFY testConfigurationListModelChanged)
    Q_PROPERTY(QString wavelength1 READ wavelength1 WRITE setWavelength1 NOTIFY wavelength1Changed)
    Q_PROPERTY(QList<QObject *> wavelengthListModel READ wavelengthListModel NOTIFY wavelengthListModelChanged)

public:
    static constexpr int Fibers = 12;

    explicit MpoPowViewAdapter(const QString &measAppService);
    ~MpoPowViewAdapter() override;

    TestConfigurationModel *activeTestConfiguration() const { return m_activeCfg; }
    QString activeTestConfigurationName() const;
    void setActiveTestConfigurationName(const QString &name);
    bool canSetTestReference() const;
    QString measurementMode() const;
    void setMeasurementMode(const QString &mode);
    bool peakHoldEnabled() const;
    void setPeakHoldEnabled(bool enabled);
    QString powerReferenceWavelength() const;
    MapDataListModel *powerResultsWlen1() const { return m_powerResults; }
    TestConfigurationModel *selectedTestConfiguration() const { return m_selectedCfg; }
    QString selectedTestConfigurationName() const { return m_selectedName; }
    void setSelectedTestConfigurationName(const QString &name);
    QList<QObject *> testConfigurationListModel() const { return m_cfgList; }
    QString wavelength1() const;
    void setWavelength1(const QString &wavelength);
    QList<QObject *> wavelengthListModel() const { return m_wavelengths; }

    Q_INVOKABLE bool addTestConfiguration(QString name);
    Q_INVOKABLE bool copyTestConfiguration(QString source, QString destination);
    Q_INVOKABLE bool removeTestConfiguration(QString name);
    Q_INVOKABLE void resetPeakValues();
    Q_INVOKABLE void setTestReference();
    Q_INVOKABLE void updateResults();
    // The limit of the active configuration for a wavelength of the table ("850" -> limit 1,
    // "1300" -> 2, "1310" -> 3, "1550" -> 4) as text with one decimal; empty for another one.
    Q_INVOKABLE QString powerLimitText(QString wavelength) const;

    // Why a configuration name cannot be used (empty, or holding a line break or another control
    // character); empty when it can.
    static QString configurationNameError(const QString &name);
    // The number (1..4) of the limit that belongs to a wavelength in nm; 0 for none.
    static int limitNumber(const QString &wavelength);

    void updateStorageMapDataModel(QString action, int index, int count, QStringList elemList) override;

signals:
    void activeTestConfigurationChanged();
    void activeTestConfigurationNameChanged();
    void canSetTestReferenceChanged();
    void measurementModeChanged();
    void peakHoldEnabledChanged();
    void powerReferenceWavelengthChanged();
    void selectedTestConfigurationChanged();
    void selectedTestConfigurationNameChanged();
    void testConfigurationListModelChanged();
    void wavelength1Changed();
    void wavelengthListModelChanged();

public slots:
    void onSetupMultiPowerTestCfgNameChanged();
    void onSetupMultiPowerTestCfgListChangedPart(QString primaryKey, QString secondaryKey, QVariant newValue,
                                                 bool deleted);
    void onSetupMultiPowerSensWlenTblCalChanged();
    void onSelectedTestConfigurationNameChanged();

protected:
    void initializeMeasAppData() override;
    void initGuiPreferences() override;
    void prepareMeasAppReady() override {}

private:
    void updatePowerResultsWlen1();
    void rebuildTestConfigurationList();
    void rebuildWavelengthList();
    bool sendCommand(const QString &header, const QStringList &params);
    // A stored array of the record; both the framework's form and the result file's plain values.
    ResultArrayData storedArray(const QString &key, const QString &record);
    // The record map of one stored result; false when the process has no such item.
    bool storedEntry(const QString &name, QVariantMap *entry);

    RemoteCommandInterface *m_command;
    ResultVarArrayInterface *m_powDb;
    ResultVarArrayInterface *m_powDbm;
    ResultVarArrayInterface *m_powDbmPeak;
    ResultVarArrayInterface *m_powEval;
    SetupBoolInterface *m_absToRefAvlb;
    SetupEnumInterface *m_measMode;
    SetupBoolInterface *m_peakHold;
    SetupMapItemInterface *m_refList;
    SetupMapItemInterface *m_wlenTbl;
    SetupIntInterface *m_wlenUser;
    SetupMapMapItemInterface *m_testCfgList;
    SetupStringInterface *m_testCfgName;
    SetupMapMapItemInterface *m_settUi;
    MapDataListModel *m_powerResults;
    TestConfigurationModel *m_activeCfg;
    TestConfigurationModel *m_selectedCfg;
    DoubleValueFormatter *m_powerFormatter;
    QList<QObject *> m_cfgList;
    QList<QObject *> m_wavelengths;
    QString m_selectedName;
};

#endif
