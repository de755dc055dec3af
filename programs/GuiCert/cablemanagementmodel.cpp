#include "cablemanagementmodel.h"

#include "cablemodel.h"
#include "mapdatamodelitem.h"
#include "modelitem.h"
#include "setupmaplistinterface.h"

#include <QCoreApplication>

namespace {
QString field(const QVariantMap &cable, const char *key)
{
    return cable.value(QLatin1String(key)).toString();
}
} // namespace

CableManagementModel::CableManagementModel(SetupMapListInterface *cableListInterface, QObject *parent)
    : QObject(parent)
    , m_cableList(checkedCableListInterface(cableListInterface,
                                            "CableManagementModel::CableManagementModel(SetupMapListInterface*, QObject*)"))
{
    if (m_cableList) {
#ifdef CERT_NEXT_CABLE_SLOTS
        connect(m_cableList, &SetupMapListInterface::setupChanged, this,
                &CableManagementModel::onSetupCertNextCblListChanged);
#else
        connect(m_cableList, &SetupMapListInterface::setupChanged, this,
                &CableManagementModel::onSetupCertCblListChanged);
#endif
    }
    // the selected cable works on the same proxy; a refused one makes it read empty as well
    m_selectedCable = new CableModel(cableListInterface, this);
    m_fiberTypeFilter = QString();
    m_cableManufacturerFilter = QString();
}

CableManagementModel::~CableManagementModel()
{
    qDeleteAll(m_cableListModel);
    qDeleteAll(m_manufacturerByFiberType.model);
    qDeleteAll(m_nameByManufacturer.model);
    qDeleteAll(m_nameByManufacturerAndFiberType.model);
}

#ifdef CERT_NEXT_CABLE_SLOTS
void CableManagementModel::onSetupCertNextCblListChanged()
#else
void CableManagementModel::onSetupCertCblListChanged()
#endif
{
    refreshAll();
}

void CableManagementModel::refreshAll()
{
    m_cables.clear();
    if (m_cableList) {
        for (int position = 0;; ++position) {
            const QDBusReply<int> size = m_cableList->size();
            if (!size.isValid() || position >= size.value())
                break;
            m_cables.append(m_cableList->getValue(position));
        }
    }

    qDeleteAll(m_cableListModel);
    m_cableListModel.clear();
    for (const QVariantMap &cable : qAsConst(m_cables))
        m_cableListModel.append(new MapDataModelItem(cable));
    emit cableListModelChanged();

    m_cableManufacturerList.clear();
    for (const QVariantMap &cable : qAsConst(m_cables)) {
        const QString manufacturer = field(cable, "Manufacturer");
        if (!m_cableManufacturerList.contains(manufacturer))
            m_cableManufacturerList.append(manufacturer);
    }
    emit cableManufacturerListChanged();

    rebuildManufacturersByFiberType();
    rebuildNamesByManufacturer();
    rebuildNamesByManufacturerAndFiberType();
}

void CableManagementModel::setFiberTypeFilter(const QString &filter)
{
    if (filter == m_fiberTypeFilter)
        return;
    m_fiberTypeFilter = filter;
    rebuildManufacturersByFiberType();
    rebuildNamesByManufacturerAndFiberType();
    emit fiberTypeFilterChanged();
}

void CableManagementModel::setCableManufacturerFilter(const QString &filter)
{
    if (filter == m_cableManufacturerFilter)
        return;
    m_cableManufacturerFilter = filter;
    rebuildNamesByManufacturer();
    rebuildNamesByManufacturerAndFiberType();
    emit cableManufacturerFilterChanged();
}

void CableManagementModel::setSelectedCableManufacturer(const QString &manufacturer)
{
    if (manufacturer == m_selectedCableManufacturer)
        return;
    m_selectedCableManufacturer = manufacturer;
    m_selectedCable->setCable(m_selectedCableManufacturer, m_selectedCableName);
    emit selectedCableManufacturerChanged();
}

void CableManagementModel::setSelectedCableName(const QString &name)
{
    if (name == m_selectedCableName)
        return;
    m_selectedCableName = name;
    m_selectedCable->setCable(m_selectedCableManufacturer, m_selectedCableName);
    emit selectedCableNameChanged();
}

void CableManagementModel::fill(Selection &selection, const QStringList &values, const char *iconText, bool unique)
{
    qDeleteAll(selection.model);
    selection.model.clear();
    selection.list.clear();
    for (const QString &value : values) {
        if (unique && selection.list.contains(value))
            continue;
        selection.list.append(value);
        auto *item = new ModelItem;
        item->setIconFile(QStringLiteral("icon_circle_26x26.png"));
        item->setIconText(QCoreApplication::translate("CableManagementModel", iconText));
        item->setText(value);
        item->setValue(value);
        selection.model.append(item);
    }
}

void CableManagementModel::rebuildManufacturersByFiberType()
{
    QStringList values;
    for (const QVariantMap &cable : qAsConst(m_cables))
        if (field(cable, "Type") == m_fiberTypeFilter)
            values.append(field(cable, "Manufacturer"));
    fill(m_manufacturerByFiberType, values, QT_TRANSLATE_NOOP("CableManagementModel", "CM"), true);
    emit cableManufacturerByFiberTypeModelChanged();
}

void CableManagementModel::rebuildNamesByManufacturer()
{
    QStringList values;
    for (const QVariantMap &cable : qAsConst(m_cables))
        if (field(cable, "Manufacturer") == m_cableManufacturerFilter)
            values.append(field(cable, "Name"));
    fill(m_nameByManufacturer, values, QT_TRANSLATE_NOOP("CableManagementModel", "CN"), false);
    emit cableNameByManufacturerModelChanged();
}

void CableManagementModel::rebuildNamesByManufacturerAndFiberType()
{
    QStringList values;
    for (const QVariantMap &cable : qAsConst(m_cables))
        if (field(cable, "Type") == m_fiberTypeFilter && field(cable, "Manufacturer") == m_cableManufacturerFilter)
            values.append(field(cable, "Name"));
    fill(m_nameByManufacturerAndFiberType, values, QT_TRANSLATE_NOOP("CableManagementModel", "CN"), false);
    emit cableNameByManufacturerAndFiberTypeModelChanged();
}
