#ifndef CABLEMANAGEMENTMODEL_H
#define CABLEMANAGEMENTMODEL_H

#include "qmltypes.h"

#include <QObject>
#include <QStringList>
#include <QVariantMap>

class CableModel;
class SetupMapListInterface;

// The process's cable list (/CBL_LIST) for the views: every cable as a list row, the
// manufacturers, and the manufacturers and names that pass the fiber-type and manufacturer
// filters, each as a text list and as a selection model. Rebuilt whole on every change of the
// list; the selected cable follows the chosen manufacturer and name.
class CableManagementModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString fiberTypeFilter READ fiberTypeFilter WRITE setFiberTypeFilter NOTIFY fiberTypeFilterChanged FINAL)
    Q_PROPERTY(ListModel cableListModel READ cableListModel NOTIFY cableListModelChanged FINAL)
    Q_PROPERTY(QString cableManufacturerFilter READ cableManufacturerFilter WRITE setCableManufacturerFilter
                   NOTIFY cableManufacturerFilterChanged FINAL)
    Q_PROPERTY(QStringList cableManufacturerList READ cableManufacturerList NOTIFY cableManufacturerListChanged FINAL)
    Q_PROPERTY(QStringList cableManufacturerByFiberTypeList READ cableManufacturerByFiberTypeList
                   NOTIFY cableManufacturerByFiberTypeListChanged FINAL)
    Q_PROPERTY(ListModel cableManufacturerByFiberTypeModel READ cableManufacturerByFiberTypeModel
                   NOTIFY cableManufacturerByFiberTypeModelChanged FINAL)
    Q_PROPERTY(QStringList cableNameByManufacturerList READ cableNameByManufacturerList
                   NOTIFY cableNameByManufacturerListChanged FINAL)
    Q_PROPERTY(ListModel cableNameByManufacturerModel READ cableNameByManufacturerModel
                   NOTIFY cableNameByManufacturerModelChanged FINAL)
    Q_PROPERTY(QStringList cableNameByManufacturerAndFiberTypeList READ cableNameByManufacturerAndFiberTypeList
                   NOTIFY cableNameByManufacturerAndFiberTypeListChanged FINAL)
    Q_PROPERTY(ListModel cableNameByManufacturerAndFiberTypeModel READ cableNameByManufacturerAndFiberTypeModel
                   NOTIFY cableNameByManufacturerAndFiberTypeModelChanged FINAL)
    Q_PROPERTY(QString selectedCableManufacturer READ selectedCableManufacturer WRITE setSelectedCableManufacturer
                   NOTIFY selectedCableManufacturerChanged FINAL)
    Q_PROPERTY(CableModel *selectedCable READ selectedCable NOTIFY selectedCableChanged FINAL)
    Q_PROPERTY(QString selectedCableName READ selectedCableName WRITE setSelectedCableName
                   NOTIFY selectedCableNameChanged FINAL)

public:
    CableManagementModel(SetupMapListInterface *cableListInterface, QObject *parent = nullptr);
    ~CableManagementModel() override;

    QString fiberTypeFilter() const { return m_fiberTypeFilter; }
    void setFiberTypeFilter(const QString &filter);
    ListModel cableListModel() const { return m_cableListModel; }
    QString cableManufacturerFilter() const { return m_cableManufacturerFilter; }
    void setCableManufacturerFilter(const QString &filter);
    QStringList cableManufacturerList() const { return m_cableManufacturerList; }
    QStringList cableManufacturerByFiberTypeList() const { return m_manufacturerByFiberType.list; }
    ListModel cableManufacturerByFiberTypeModel() const { return m_manufacturerByFiberType.model; }
    QStringList cableNameByManufacturerList() const { return m_nameByManufacturer.list; }
    ListModel cableNameByManufacturerModel() const { return m_nameByManufacturer.model; }
    QStringList cableNameByManufacturerAndFiberTypeList() const { return m_nameByManufacturerAndFiberType.list; }
    ListModel cableNameByManufacturerAndFiberTypeModel() const { return m_nameByManufacturerAndFiberType.model; }
    QString selectedCableManufacturer() const { return m_selectedCableManufacturer; }
    void setSelectedCableManufacturer(const QString &manufacturer);
    CableModel *selectedCable() const { return m_selectedCable; }
    QString selectedCableName() const { return m_selectedCableName; }
    void setSelectedCableName(const QString &name);

    // Reads the whole list again and rebuilds every list and model (as a change of the list does).
    void refreshAll();

signals:
    void fiberTypeFilterChanged();
    void cableManufacturerFilterChanged();
    void cableListModelChanged();
    void cableManufacturerListChanged();
    void cableManufacturerByFiberTypeListChanged();
    void cableManufacturerByFiberTypeModelChanged();
    void cableNameByManufacturerListChanged();
    void cableNameByManufacturerModelChanged();
    void cableNameByManufacturerAndFiberTypeListChanged();
    void cableNameByManufacturerAndFiberTypeModelChanged();
    void selectedCableManufacturerChanged();
    void selectedCableChanged();
    void selectedCableNameChanged();

protected slots:
#ifdef CERT_NEXT_CABLE_SLOTS
    void onSetupCertNextCblListChanged();
#else
    void onSetupCertCblListChanged();
#endif

private:
    // A text list and its selection model, filled together.
    struct Selection
    {
        QStringList list;
        ListModel model;
    };
    void rebuildManufacturersByFiberType();
    void rebuildNamesByManufacturer();
    void rebuildNamesByManufacturerAndFiberType();
    // Empties the pair and fills it with the values in order (duplicates dropped when asked).
    void fill(Selection &selection, const QStringList &values, const char *iconText, bool unique);

    SetupMapListInterface *m_cableList = nullptr;
    QList<QVariantMap> m_cables;
    QString m_fiberTypeFilter;
    QString m_cableManufacturerFilter;
    ListModel m_cableListModel;
    QStringList m_cableManufacturerList;
    Selection m_manufacturerByFiberType;
    Selection m_nameByManufacturer;
    Selection m_nameByManufacturerAndFiberType;
    QString m_selectedCableManufacturer;
    QString m_selectedCableName;
    CableModel *m_selectedCable = nullptr;
};

#endif
