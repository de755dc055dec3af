#ifndef TESTCONFIGURATIONMODEL_H
#define TESTCONFIGURATIONMODEL_H

#include <QList>
#include <QObject>
#include <QString>

class SetupMapItemInterface;

// The test configuration that the partner instrument made active on the source side (/TEST_CFG),
// read-only for the views. Nothing is cached: every read is a call on the map, so a read between
// two change signals still gives the process's current entry. A change of the map announces every
// property.
class TestConfigurationModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString cableFiberType READ cableFiberType NOTIFY cableFiberTypeChanged)
    Q_PROPERTY(QString cableManufacturer READ cableManufacturer NOTIFY cableManufacturerChanged)
    Q_PROPERTY(QString cableName READ cableName NOTIFY cableNameChanged)
    Q_PROPERTY(QString description READ description NOTIFY descriptionChanged)
    Q_PROPERTY(QString expectedPolarity READ expectedPolarity NOTIFY expectedPolarityChanged)
    Q_PROPERTY(double lengthLimit READ lengthLimit NOTIFY lengthLimitChanged)
    Q_PROPERTY(QString limitName READ limitName NOTIFY limitNameChanged)
    Q_PROPERTY(QList<bool> lossEvalSelection READ lossEvalSelection NOTIFY lossEvalSelectionChanged)
    Q_PROPERTY(double lossLimitWlen1 READ lossLimitWlen1 NOTIFY lossLimitWlen1Changed)
    Q_PROPERTY(double lossLimitWlen2 READ lossLimitWlen2 NOTIFY lossLimitWlen2Changed)
    Q_PROPERTY(QString performanceGrade READ performanceGrade NOTIFY performanceGradeChanged)
    Q_PROPERTY(QString referenceMethod READ referenceMethod NOTIFY referenceMethodChanged)
    Q_PROPERTY(double refractiveIndex READ refractiveIndex NOTIFY refractiveIndexChanged)

public:
    TestConfigurationModel(SetupMapItemInterface *testCfg, QObject *parent = nullptr);

    QString cableFiberType() const { return text("cableFiberType"); }
    QString cableManufacturer() const { return text("cableManufacturer"); }
    QString cableName() const { return text("cableName"); }
    QString description() const { return text("description"); }
    QString expectedPolarity() const { return text("expectedPolarity"); }
    double lengthLimit() const { return number("lengthLimit"); }
    QString limitName() const { return text("limitName"); }
    QList<bool> lossEvalSelection() const { return selectionFlags(text("lossEvalSelection")); }
    double lossLimitWlen1() const { return number("lossLimitWlen1"); }
    double lossLimitWlen2() const { return number("lossLimitWlen2"); }
    QString performanceGrade() const { return text("performanceGrade"); }
    QString referenceMethod() const { return text("referenceMethod"); }
    double refractiveIndex() const { return number("refractiveIndex"); }

    // "TRUE,FALSE,..." as one flag per part, empty parts kept: a part is true only when it is
    // "TRUE" exactly; fiber 1 first.
    static QList<bool> selectionFlags(const QString &text);

signals:
    void cableFiberTypeChanged();
    void cableManufacturerChanged();
    void cableNameChanged();
    void descriptionChanged();
    void expectedPolarityChanged();
    void lengthLimitChanged();
    void limitNameChanged();
    void lossEvalSelectionChanged();
    void lossLimitWlen1Changed();
    void lossLimitWlen2Changed();
    void performanceGradeChanged();
    void referenceMethodChanged();
    void refractiveIndexChanged();
    void testConfigurationNameChanged();

public slots:
    void onSetupTestCfgChanged();

private:
    QString text(const char *key) const;
    double number(const char *key) const;

    SetupMapItemInterface *m_testCfg;
};

#endif
