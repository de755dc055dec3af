#ifndef LOCATIONLISTELEMENT_H
#define LOCATIONLISTELEMENT_H

#include <QList>
#include <QObject>
#include <QString>

class SetupMapItemInterface;
class SetupThresholdManagerInterface;

// One location of the threshold manager of MeasPonPlus in the location list: its name, its
// description and whether it may be changed, read again at every change of the manager, and the
// view's mark of a deletion waiting for confirmation. QML reads it; it cannot create one.
class LocationListElement : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString description READ description NOTIFY descriptionChanged)
    Q_PROPERTY(bool isEditable READ isEditable NOTIFY isEditableChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(bool showAsDeleted READ showAsDeleted WRITE setShowAsDeleted NOTIFY showAsDeletedChanged)
    Q_PROPERTY(QList<QObject *> thresholdSetsListModel READ thresholdSetsListModel NOTIFY thresholdSetsListModelChanged)
    Q_PROPERTY(QList<QObject *> odnClassSelectionListModel READ odnClassSelectionListModel NOTIFY odnClassSelectionListModelChanged)
    Q_PROPERTY(int odnClassSelectionListModelSelectionIndex READ odnClassSelectionListModelSelectionIndex
                   WRITE setOdnClassSelectionListModelSelectionIndex NOTIFY odnClassSelectionListModelSelectionIndexChanged)

public:
    LocationListElement(const QString &name, SetupThresholdManagerInterface *thresholdManager,
                        SetupMapItemInterface *odnClassNames);
    ~LocationListElement() override;

    // Makes the type known to QML ("com.quolmsolutions.zel.fullspan.qmlcomponents" 1.0), which
    // may use it but not create one.
    static void registerQmlType();

    QString description() const { return m_description; }
    bool isEditable() const { return m_editable; }
    QString name() const { return m_name; }
    // The name is fixed when the element is made.
    void setName(const QString &) {}
    bool showAsDeleted() const { return m_showAsDeleted; }
    void setShowAsDeleted(bool value);
    QList<QObject *> thresholdSetsListModel() const { return m_thresholdSets; }
    QList<QObject *> odnClassSelectionListModel();
    int odnClassSelectionListModelSelectionIndex() const { return m_odnClassSelectionIndex; }
    void setOdnClassSelectionListModelSelectionIndex(int value);

public slots:
    void onThresholdManagerSetupChanged();

signals:
    void descriptionChanged();
    void editThresholdSetElementChanged();
    void odnClassSelectionListModelSelectionIndexChanged();
    void odnClassSelectionListModelChanged();
    void isEditableChanged();
    void nameChanged();
    void showAsDeletedChanged();
    void thresholdSetsListModelChanged();

private:
    SetupMapItemInterface *m_odnClassNames = nullptr;
    SetupThresholdManagerInterface *m_thresholdManager = nullptr;
    QString m_description;
    int m_odnClassSelectionIndex = -1;
    bool m_editable = false;
    QString m_name;
    bool m_showAsDeleted = false;
    QList<QObject *> m_odnClassSelection;
    QList<QObject *> m_thresholdSets;
};

#endif
