#ifndef TESTCONFIGURATIONMODEL_H
#define TESTCONFIGURATIONMODEL_H

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

class DoubleValue;
class SetupMapMapItemInterface;
class StringValue;

// One test configuration of the MPO power meter, chosen by name, as live values for the views:
// its description, the minimum power per wavelength of the meter's table (four limits, dBm) and
// the fibers judged in pass/fail mode. Reads and writes go to the process's configuration list.
class TestConfigurationModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(StringValue *description READ description CONSTANT)
    Q_PROPERTY(DoubleValue *powerLimitWlen1 READ powerLimitWlen1 CONSTANT)
    Q_PROPERTY(DoubleValue *powerLimitWlen2 READ powerLimitWlen2 CONSTANT)
    Q_PROPERTY(DoubleValue *powerLimitWlen3 READ powerLimitWlen3 CONSTANT)
    Q_PROPERTY(DoubleValue *powerLimitWlen4 READ powerLimitWlen4 CONSTANT)
    Q_PROPERTY(QVariantList evalSelection READ evalSelection WRITE setEvalSelection NOTIFY evalSelectionChanged)

public:
    static constexpr int Limits = 4;

    TestConfigurationModel(SetupMapMapItemInterface *testCfgList, QObject *parent = nullptr);

    StringValue *description() const { return m_description; }
    DoubleValue *powerLimitWlen1() const { return m_limits[0]; }
    DoubleValue *powerLimitWlen2() const { return m_limits[1]; }
    DoubleValue *powerLimitWlen3() const { return m_limits[2]; }
    DoubleValue *powerLimitWlen4() const { return m_limits[3]; }
    // Limit n (1..4); null outside.
    DoubleValue *powerLimit(int n) const { return n >= 1 && n <= Limits ? m_limits[n - 1] : nullptr; }
    QString name() const { return m_name; }

    QVariantList evalSelection() const;
    void setEvalSelection(const QVariantList &selection);

    Q_INVOKABLE void setTestConfigurationName(QString name);

    // "TRUE"/"FALSE" per fiber joined by ","; true exactly for the part "TRUE".
    static QVariantList selectionFromText(const QString &text);
    static QString selectionToText(const QVariantList &selection);

signals:
    void evalSelectionChanged();

public slots:
    void onSetupTestCfgListChangedPart(QString primaryKey, QString secondaryKey, QVariant newValue, bool deleted);

private:
    void rebind();

    SetupMapMapItemInterface *m_testCfgList;
    QString m_name;
    StringValue *m_description;
    DoubleValue *m_limits[Limits];
};

#endif
