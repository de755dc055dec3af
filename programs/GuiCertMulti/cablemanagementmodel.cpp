#include "cablemanagementmodel.h"

#include "modelitem.h"
#include "setupmapmapiteminterface.h"

#include <QDebug>

CableManagementModel::CableManagementModel(SetupMapMapItemInterface *cableListInterface, QObject *parent)
    : QObject(parent)
{
    if (!cableListInterface) {
        qCritical().noquote() << "(ERR)" << Q_FUNC_INFO << ": Provided cableListInterface cannot be NULL!";
    } else if (cableListInterface->path() != QLatin1String("/CBL_LIST")) {
        qCritical().noquote() << "(ERR)" << Q_FUNC_INFO << ": Provided cableListInterface::path() is \""
                                     + cableListInterface->path() + "\". It has to be /CBL_LIST!";
    } else {
        m_cableList = cableListInterface;
        connect(m_cableList,
                QOverload<const QString &, const QString &, const QVariant &, bool>::of(
                    &SetupMapMapItemInterface::setupChangedPart),
                this, &CableManagementModel::onSetupRevo1MfrCblListChangedPart);
    }
}

CableManagementModel::~CableManagementModel()
{
    clear(m_byFiberType);
    clear(m_byManufacturer);
    clear(m_byBoth);
}

bool CableManagementModel::hasFiberType(const QString &properties, const QString &fiberType)
{
    return properties.contains(QStringLiteral("\"cableFiberType\": \"") + fiberType + QLatin1Char('"'));
}

void CableManagementModel::clear(Selection &selection)
{
    qDeleteAll(selection.model);
    selection.model.clear();
    selection.list.clear();
}

void CableManagementModel::append(Selection &selection, const QString &text, const char *iconText)
{
    auto *item = new ModelItem(this);
    item->setIconFile(QStringLiteral("icon_circle_26x26.png"));
    item->setIconText(tr(iconText));
    item->setText(text);
    item->setValue(text);
    selection.list << text;
    selection.model << item;
}

void CableManagementModel::setFiberTypeFilter(const QString &filter)
{
    if (filter == m_fiberTypeFilter)
        return;
    m_fiberTypeFilter = filter;
    updateManufacturersByFiberType();
    updateNamesByManufacturerAndFiberType();
    emit fiberTypeFilterChanged();
}

void CableManagementModel::setCableManufacturerFilter(const QString &filter)
{
    if (filter == m_manufacturerFilter)
        return;
    m_manufacturerFilter = filter;
    updateNamesByManufacturer();
    updateNamesByManufacturerAndFiberType();
    emit cableManufacturerFilterChanged();
}

void CableManagementModel::updateAll()
{
    updateManufacturers();
    updateManufacturersByFiberType();
    updateNamesByManufacturer();
    updateNamesByManufacturerAndFiberType();
}

void CableManagementModel::onSetupRevo1MfrCblListChangedPart(QString, QString, QVariant, bool)
{
    updateAll();
}

void CableManagementModel::updateManufacturers()
{
    m_manufacturers.clear();
    if (m_cableList) {
        const QDBusReply<QStringList> keys = m_cableList->getAllKeys();
        if (keys.isValid())
            m_manufacturers = keys.value();
    }
    emit cableManufacturerListChanged();
}

void CableManagementModel::updateManufacturersByFiberType()
{
    clear(m_byFiberType);
    if (m_cableList) {
        const QDBusReply<QStringList> keys = m_cableList->getAllKeys();
        for (const QString &maker : keys.isValid() ? keys.value() : QStringList()) {
            const auto cables = m_cableList->getValue(maker);
            for (auto it = cables.cbegin(); it != cables.cend(); ++it) {
                if (hasFiberType(it.value().toString(), m_fiberTypeFilter) && !m_byFiberType.list.contains(maker)) {
                    append(m_byFiberType, maker, QT_TR_NOOP("CM"));
                    break;
                }
            }
        }
    }
    emit cableManufacturerByFiberTypeModelChanged();
}

void CableManagementModel::updateNamesByManufacturer()
{
    clear(m_byManufacturer);
    if (m_cableList)
        for (const QString &name : m_cableList->getAllKeys(m_manufacturerFilter))
            append(m_byManufacturer, name, QT_TR_NOOP("CN"));
    emit cableNameByManufacturerModelChanged();
}

void CableManagementModel::updateNamesByManufacturerAndFiberType()
{
    clear(m_byBoth);
    if (m_cableList)
        for (const QString &name : m_cableList->getAllKeys(m_manufacturerFilter))
            if (hasFiberType(m_cableList->getStringValue(m_manufacturerFilter, name), m_fiberTypeFilter))
                append(m_byBoth, name, QT_TR_NOOP("CN"));
    emit cableNameByManufacturerAndFiberTypeModelChanged();
}
