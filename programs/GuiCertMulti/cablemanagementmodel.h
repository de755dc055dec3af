#ifndef CERTMULTI_CABLEMANAGEMENTMODEL_H
#define CERTMULTI_CABLEMANAGEMENTMODEL_H

#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariant>

class SetupMapMapItemInterface;

// The Tier 1 receiver's cable list (/CBL_LIST: manufacturer -> cable -> JSON text of its
// properties) for the configuration editor: every manufacturer, the manufacturers and cable names
// that pass the fiber-type and manufacturer filters, as text lists and as selection models.
class CableManagementModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString fiberTypeFilter READ fiberTypeFilter WRITE setFiberTypeFilter NOTIFY fiberTypeFilterChanged)
    Q_PROPERTY(QString cableManufacturerFilter READ cableManufacturerFilter WRITE setCableManufacturerFilter
                   NOTIFY cableManufacturerFilterChanged)
    Q_PROPERTY(QStringList cableManufacturerList READ cableManufacturerList NOTIFY cableManufacturerListChanged)
    Q_PROPERTY(QStringList cableManufacturerByFiberTypeList READ cableManufacturerByFiberTypeList
                   NOTIFY cableManufacturerByFiberTypeListChanged)
    Q_PROPERTY(QList<QObject *> cableManufacturerByFiberTypeModel READ cableManufacturerByFiberTypeModel
                   NOTIFY cableManufacturerByFiberTypeModelChanged)
    Q_PROPERTY(QStringList cableNameByManufacturerList READ cableNameByManufacturerList
                   NOTIFY cableNameByManufacturerListChanged)
    Q_PROPERTY(QList<QObject *> cableNameByManufacturerModel READ cableNameByManufacturerModel
                   NOTIFY cableNameByManufacturerModelChanged)
    Q_PROPERTY(QStringList cableNameByManufacturerAndFiberTypeList READ cableNameByManufacturerAndFiberTypeList
                   NOTIFY cableNameByManufacturerAndFiberTypeListChanged)
    Q_PROPERTY(QList<QObject *> cableNameByManufacturerAndFiberTypeModel READ cableNameByManufacturerAndFiberTypeModel
                   NOTIFY cableNameByManufacturerAndFiberTypeModelChanged)

public:
    CableManagementModel(SetupMapMapItemInterface *cableListInterface, QObject *parent = nullptr);
    ~CableManagementModel() override;

    QString fiberTypeFilter() const { return m_fiberTypeFilter; }
    void setFiberTypeFilter(const QString &filter);
    QString cableManufacturerFilter() const { return m_manufacturerFilter; }
    void setCableManufacturerFilter(const QString &filter);
    QStringList cableManufacturerList() const { return m_manufacturers; }
    QStringList cableManufacturerByFiberTypeList() const { return m_byFiberType.list; }
    QList<QObject *> cableManufacturerByFiberTypeModel() const { return m_byFiberType.model; }
    QStringList cableNameByManufacturerList() const { return m_byManufacturer.list; }
    QList<QObject *> cableNameByManufacturerModel() const { return m_byManufacturer.model; }
    QStringList cableNameByManufacturerAndFiberTypeList() const { return m_byBoth.list; }
    QList<QObject *> cableNameByManufacturerAndFiberTypeModel() const { return m_byBoth.model; }

    // Recomputes every list (as a change of the cable list does).
    void updateAll();
    // Whether a cable's property text names the fiber type in the form the process writes it.
    static bool hasFiberType(const QString &properties, const QString &fiberType);

signals:
    void fiberTypeFilterChanged();
    void cableManufacturerFilterChanged();
    void cableManufacturerListChanged();
    void cableManufacturerByFiberTypeListChanged();
    void cableManufacturerByFiberTypeModelChanged();
    void cableNameByManufacturerListChanged();
    void cableNameByManufacturerModelChanged();
    void cableNameByManufacturerAndFiberTypeListChanged();
    void cableNameByManufacturerAndFiberTypeModelChanged();

public slots:
    void onSetupRevo1MfrCblListChangedPart(QString primaryKey, QString secondaryKey, QVariant newValue, bool deleted);

private:
    struct Selection
    {
        QStringList list;
        QList<QObject *> model;
    };
    void clear(Selection &selection);
    void append(Selection &selection, const QString &text, const char *iconText);
    void updateManufacturers();
    void updateManufacturersByFiberType();
    void updateNamesByManufacturer();
    void updateNamesByManufacturerAndFiberType();

    SetupMapMapItemInterface *m_cableList = nullptr;
    QString m_fiberTypeFilter;
    QString m_manufacturerFilter;
    QStringList m_manufacturers;
    Selection m_byFiberType;
    Selection m_byManufacturer;
    Selection m_byBoth;
};

#endif
