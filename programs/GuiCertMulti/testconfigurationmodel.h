#ifndef TESTCONFIGURATIONMODEL_H
#define TESTCONFIGURATIONMODEL_H

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

class SetupMapMapItemInterface;

// One named entry of the Tier 1 receiver's configuration list (/TEST_CFG_LIST) for the views.
// Nothing is cached: every read is a call on the list and every write a setValue; the change
// comes back as the list's part-change signal. Connector type, expected polarity and test limit
// also come as selection models of their allowed values (which follow the fiber type).
class TestConfigurationModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString cableFiberType READ cableFiberType WRITE setCableFiberType NOTIFY cableFiberTypeChanged)
    Q_PROPERTY(double cableLossWlen1 READ cableLossWlen1 WRITE setCableLossWlen1 NOTIFY cableLossWlen1Changed)
    Q_PROPERTY(double cableLossWlen2 READ cableLossWlen2 WRITE setCableLossWlen2 NOTIFY cableLossWlen2Changed)
    Q_PROPERTY(QString cableManufacturer READ cableManufacturer WRITE setCableManufacturer NOTIFY cableManufacturerChanged)
    Q_PROPERTY(QString cableName READ cableName WRITE setCableName NOTIFY cableNameChanged)
    Q_PROPERTY(double connectorLoss READ connectorLoss WRITE setConnectorLoss NOTIFY connectorLossChanged)
    Q_PROPERTY(int connectorNumb READ connectorNumb WRITE setConnectorNumb NOTIFY connectorNumbChanged)
    Q_PROPERTY(QString connectorType READ connectorType WRITE setConnectorType NOTIFY connectorTypeChanged)
    Q_PROPERTY(QList<QObject *> connectorTypeSelectionModel READ connectorTypeSelectionModel NOTIFY connectorTypeSelectionModelChanged)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY descriptionChanged)
    Q_PROPERTY(QString expectedPolarity READ expectedPolarity WRITE setExpectedPolarity NOTIFY expectedPolarityChanged)
    Q_PROPERTY(QList<QObject *> expectedPolaritySelectionModel READ expectedPolaritySelectionModel NOTIFY expectedPolaritySelectionModelChanged)
    Q_PROPERTY(double lengthLimit READ lengthLimit WRITE setLengthLimit NOTIFY lengthLimitChanged)
    Q_PROPERTY(QString limitName READ limitName WRITE setLimitName NOTIFY limitNameChanged)
    Q_PROPERTY(QString limitCategory READ limitCategory NOTIFY limitCategoryChanged)
    Q_PROPERTY(QList<QObject *> limitNameSelectionModel READ limitNameSelectionModel NOTIFY limitNameSelectionModelChanged)
    Q_PROPERTY(QString limitType READ limitType NOTIFY limitTypeChanged)
    Q_PROPERTY(QVariantList lossEvalSelection READ lossEvalSelection WRITE setLossEvalSelection NOTIFY lossEvalSelectionChanged)
    Q_PROPERTY(double lossLimitWlen1 READ lossLimitWlen1 WRITE setLossLimitWlen1 NOTIFY lossLimitWlen1Changed)
    Q_PROPERTY(double lossLimitWlen2 READ lossLimitWlen2 WRITE setLossLimitWlen2 NOTIFY lossLimitWlen2Changed)
    Q_PROPERTY(QString performanceGrade READ performanceGrade NOTIFY performanceGradeChanged)
    Q_PROPERTY(QString referenceMethod READ referenceMethod WRITE setReferenceMethod NOTIFY referenceMethodChanged)
    Q_PROPERTY(double refractiveIndex READ refractiveIndex WRITE setRefractiveIndex NOTIFY refractiveIndexChanged)
    Q_PROPERTY(double spliceLoss READ spliceLoss WRITE setSpliceLoss NOTIFY spliceLossChanged)
    Q_PROPERTY(int spliceNumb READ spliceNumb WRITE setSpliceNumb NOTIFY spliceNumbChanged)
    Q_PROPERTY(QString testConfigurationName READ testConfigurationName WRITE setTestConfigurationName NOTIFY testConfigurationNameChanged)

public:
    TestConfigurationModel(SetupMapMapItemInterface *testCfgList, QObject *parent = nullptr);
    ~TestConfigurationModel() override;

    QString cableFiberType() const { return text("cableFiberType"); }
    void setCableFiberType(const QString &v) { write("cableFiberType", v); }
    double cableLossWlen1() const { return number("cableLossWlen1"); }
    void setCableLossWlen1(double v) { write("cableLossWlen1", v); }
    double cableLossWlen2() const { return number("cableLossWlen2"); }
    void setCableLossWlen2(double v) { write("cableLossWlen2", v); }
    QString cableManufacturer() const { return text("cableManufacturer"); }
    void setCableManufacturer(const QString &v) { write("cableManufacturer", v); }
    QString cableName() const { return text("cableName"); }
    void setCableName(const QString &v) { write("cableName", v); }
    double connectorLoss() const { return number("connectorLoss"); }
    void setConnectorLoss(double v) { write("connectorLoss", v); }
    int connectorNumb() const { return integer("connectorNumb"); }
    void setConnectorNumb(int v) { write("connectorNumb", v); }
    QString connectorType() const { return text("connectorType"); }
    void setConnectorType(const QString &v) { write("connectorType", v); }
    QList<QObject *> connectorTypeSelectionModel() const { return m_connectorTypes; }
    QString description() const { return text("description"); }
    void setDescription(const QString &v) { write("description", v); }
    QString expectedPolarity() const { return text("expectedPolarity"); }
    void setExpectedPolarity(const QString &v) { write("expectedPolarity", v); }
    QList<QObject *> expectedPolaritySelectionModel() const { return m_polarities; }
    double lengthLimit() const { return number("lengthLimit"); }
    void setLengthLimit(double v) { write("lengthLimit", v); }
    QString limitName() const { return text("limitName"); }
    void setLimitName(const QString &v) { write("limitName", v); }
    QString limitCategory() const { return text("limitCategory"); }
    QList<QObject *> limitNameSelectionModel() const { return m_limitNames; }
    QString limitType() const { return text("limitType"); }
    QVariantList lossEvalSelection() const;
    void setLossEvalSelection(const QVariantList &selection);
    double lossLimitWlen1() const { return number("lossLimitWlen1"); }
    void setLossLimitWlen1(double v) { write("lossLimitWlen1", v); }
    double lossLimitWlen2() const { return number("lossLimitWlen2"); }
    void setLossLimitWlen2(double v) { write("lossLimitWlen2", v); }
    QString performanceGrade() const;
    QString referenceMethod() const { return text("referenceMethod"); }
    void setReferenceMethod(const QString &v) { write("referenceMethod", v); }
    double refractiveIndex() const { return number("refractiveIndex"); }
    void setRefractiveIndex(double v) { write("refractiveIndex", v); }
    double spliceLoss() const { return number("spliceLoss"); }
    void setSpliceLoss(double v) { write("spliceLoss", v); }
    int spliceNumb() const { return integer("spliceNumb"); }
    void setSpliceNumb(int v) { write("spliceNumb", v); }
    QString testConfigurationName() const { return m_name; }
    void setTestConfigurationName(const QString &name);

    // "TRUE"/"FALSE" per fiber joined by ","; true exactly for the part "TRUE".
    static QVariantList selectionFromText(const QString &text);
    static QString selectionToText(const QVariantList &selection);

signals:
    void cableFiberTypeChanged();
    void cableLossWlen1Changed();
    void cableLossWlen2Changed();
    void cableManufacturerChanged();
    void cableNameChanged();
    void connectorLossChanged();
    void connectorNumbChanged();
    void connectorTypeChanged();
    void connectorTypeSelectionModelChanged();
    void descriptionChanged();
    void expectedPolarityChanged();
    void expectedPolaritySelectionModelChanged();
    void lengthLimitChanged();
    void limitNameChanged();
    void limitCategoryChanged();
    void limitNameSelectionModelChanged();
    void limitTypeChanged();
    void lossEvalSelectionChanged();
    void lossLimitWlen1Changed();
    void lossLimitWlen2Changed();
    void performanceGradeChanged();
    void referenceMethodChanged();
    void refractiveIndexChanged();
    void spliceLossChanged();
    void spliceNumbChanged();
    void testConfigurationNameChanged();

public slots:
    void onSetupRevo1MfrTestCfgListChangedPart(QString primaryKey, QString secondaryKey, QVariant newValue, bool deleted);

private:
    QString text(const char *key) const;
    double number(const char *key) const;
    int integer(const char *key) const;
    void write(const char *key, const QVariant &value);
    void rebuildSelection(const char *key, const char *iconText, QList<QObject *> &list);
    void rebuildSelections();
    void emitItemSignals();

    SetupMapMapItemInterface *m_testCfgList;
    QString m_name;
    QList<QObject *> m_connectorTypes;
    QList<QObject *> m_polarities;
    QList<QObject *> m_limitNames;
};

#endif
