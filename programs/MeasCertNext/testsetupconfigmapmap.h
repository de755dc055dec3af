#ifndef TESTSETUPCONFIGMAPMAP_H
#define TESTSETUPCONFIGMAPMAP_H

#include "setupmapmapitem.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QVariant>

class SetupCableList;
class SetupEnum;

// The allowed values of one test-setup item: for a text item the texts (the multimode ones
// first), for a number item (minimum, maximum) pairs, multimode first; `singleModeStart` is the
// index where the single-mode part begins, 0 when the whole list serves both fiber modes.
struct RangeEntry
{
    int valueType = 0; // QMetaType: 10 text, 6 double, 2 integer
    QList<QVariant> values;
    int singleModeStart = 0;
};

// What a Tier 1 program's test setups consist of: the items of a new test setup per fiber mode
// (without the cable and the measurement type, which the list fills in), and the range table in
// its order (without MeasType, CableManufacturer and CableName, which the list derives).
struct TestSetupVocabulary
{
    QVariantMap multimodeDefaults;
    QVariantMap singleModeDefaults;
    QList<QPair<QString, RangeEntry>> ranges;

    // The items and ranges of the next-generation Tier 1 test.
    static TestSetupVocabulary tier1();
};

// The named test setups of a Tier 1 process (/TEST_STP_LIST): test-setup name -> items. Checks
// every item change against the allowed values of the setup's fiber mode, keeps the items that
// depend on each other in step (fiber mode, cable, refraction index, standard and reference
// method, length limit and its metre and foot copies) and announces changes of the current
// test setup.
class TestSetupConfigMapMap : public SetupMapMapItem
{
    Q_OBJECT

public:
    enum t_measType { MultiMode = 0, SingleMode = 1 };
    Q_ENUM(t_measType)
    enum t_measMethod { Remote = 0, Loopback = 1 };
    Q_ENUM(t_measMethod)

    static constexpr double FeetPerMetre = 3.2808;

    TestSetupConfigMapMap(const QString &name, bool singleModeDefault, SetupCableList *cableList,
                          SetupEnum *lengthUnit, bool multimodeOutput, bool singleModeOutput, bool changeable,
                          bool saveable, const TestSetupVocabulary &vocabulary = TestSetupVocabulary::tier1());

    bool addTestSetup(QString name);
    bool copyTestSetup(QString source, QString target);
    QString currentTestSetupName() const { return m_currentName; }
    QVariantMap defaultConfiguration() const { return m_defaultConfig; }

    // The allowed values of an item for a test setup: its type name ("QString", "double", "int"
    // or empty) followed by the values of the setup's fiber mode.
    QStringList getItemEnums(const QString &name, const QString &item);
    bool checkItemValue(const QString &name, const QStringList &allowed, const QVariant &value, const QString &item);
    void updateRefractionIndex(QVariantMap &items);

    QList<QVariant> getCableManufacturers(const QString &fiberType);
    QList<QVariant> getCableNames(const QString &manufacturer, const QString &fiberType);
    QList<QVariant> getFirstCableOfType(const QString &fiberType);
    void refreshCableRanges();
    void addRangeListValue(QString fiberType, QString item, QVariant value);
    RangeEntry rangeEntry(const QString &item) const { return m_ranges.value(item); }

    void setToDefault() override;
    // MD5 (lowercase hex) of the test setup as "name" and "key:value" lines in key order, each
    // ended by a line feed; the same on both units for the same texts.
    QString getTestSetupMd5Sum(QString name);

signals:
    void currentMeasTypeChanged(TestSetupConfigMapMap::t_measType measType);
    void currentMeasMethodChanged(TestSetupConfigMapMap::t_measMethod measMethod);
    void currentTestSetupChanged(QString name);
    void currentTestSetupRemoved(QString name);
    void resetedDefaultTestSetup();

public slots:
    bool setValue(QString name, SettingsMap items) override;
    bool setValue(QString name, SettingsStringMap items) override;
    bool setValue(QString name, QString item, QVariant value) override;
    bool setValue(QString name, QString item, QString text) override;
    QVariant getMin(QString name, QString item) override;
    QVariant getMax(QString name, QString item) override;
    QStringList getEnums(QString name, QString item) override;
    int removeItem(QString name) override;
    virtual bool validateTestSetup(SettingsMap configuration);
    // Why validateTestSetup refuses the configuration (the first step it fails); empty when it
    // passes.
    QString testSetupRefusal(const SettingsMap &configuration) const;
    virtual void changeConfigSelection(QString name);
    virtual bool setConfigFromLocal(QString name, QVariantMap items);
    void evaluateCurrentTestSetupRemoved(QString name);
    void changeLengthUnit(int unit);
    // Adds the refraction index of their cable to test setups stored before the item existed.
    void restore(QString &line) override;

private:
    static bool isSingleMode(const QString &measType) { return measType.startsWith(QLatin1String("SM")); }
    bool dependentUpdate(const QString &name, const QString &item, const QVariant &value);
    QVariant bound(const QString &name, const QString &item, int index);

    QVariantMap m_defaultConfig;
    QString m_currentName;
    QHash<QString, RangeEntry> m_ranges;
    bool m_singleModeDefault;
    SetupCableList *m_cableList;
    SetupEnum *m_lengthUnit;
};

#endif
