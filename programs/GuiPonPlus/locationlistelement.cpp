#include "locationlistelement.h"

#include "listelements.h"
#include "setupmapiteminterface.h"
#include "setupthresholdmanagerinterface.h"

#include <QDebug>
#include <QQmlEngine>

void LocationListElement::registerQmlType()
{
    qmlRegisterUncreatableType<LocationListElement>("com.quolmsolutions.zel.fullspan.qmlcomponents", 1, 0,
                                                    "LocationListElement",
                                                    QStringLiteral("LocationListElement cannot be instantiated in QML."));
    qRegisterMetaType<LocationListElement *>("LocationListElement*");
    qRegisterMetaType<QQmlListProperty<LocationListElement>>("QQmlListProperty<LocationListElement>");
}

LocationListElement::LocationListElement(const QString &name, SetupThresholdManagerInterface *thresholdManager,
                                         SetupMapItemInterface *odnClassNames)
    : m_odnClassNames(odnClassNames)
    , m_thresholdManager(thresholdManager)
{
    if (!thresholdManager || !odnClassNames || !thresholdManager->getLocationNames().value().contains(name)) {
        qDebug() << "LocationListElement::LocationListElement(...): " << "name " << name << "does not exist.";
        return;
    }
    m_description = thresholdManager->getLocationDescription(name).value();
    m_editable = thresholdManager->isLocationEditable(name).value();
    m_name = name;
    m_showAsDeleted = false;
    m_odnClassSelectionIndex = odnClassNames->getAllKeys().value().isEmpty() ? -1 : 0;
    connect(thresholdManager, qOverload<>(&SetupThresholdManagerInterface::setupChanged), this,
            &LocationListElement::onThresholdManagerSetupChanged);
}

LocationListElement::~LocationListElement()
{
    qDeleteAll(m_odnClassSelection);
    qDeleteAll(m_thresholdSets);
}

void LocationListElement::setShowAsDeleted(bool value)
{
    if (value == m_showAsDeleted)
        return;
    m_showAsDeleted = value;
    emit showAsDeletedChanged();
}

QList<QObject *> LocationListElement::odnClassSelectionListModel()
{
    if (m_odnClassSelection.isEmpty() && m_odnClassNames) {
        for (const QString &odnClass : m_odnClassNames->getAllKeys().value()) {
            auto *entry = new SelectionElement(tr("Threshold Set") + QStringLiteral("  |  ") + odnClass,
                                               QStringLiteral("enumEntry"), odnClass);
            entry->setMaxValueChars(15);
            m_odnClassSelection << entry;
        }
        emit odnClassSelectionListModelChanged();
    }
    return m_odnClassSelection;
}

void LocationListElement::setOdnClassSelectionListModelSelectionIndex(int value)
{
    if (value == m_odnClassSelectionIndex)
        return;
    m_odnClassSelectionIndex = value;
    emit odnClassSelectionListModelSelectionIndexChanged();
    emit editThresholdSetElementChanged();
}

void LocationListElement::onThresholdManagerSetupChanged()
{
    if (!m_thresholdManager->getLocationNames().value().contains(m_name))
        return;
    const QString description = m_thresholdManager->getLocationDescription(m_name).value();
    if (description != m_description) {
        m_description = description;
        emit descriptionChanged();
    }
    const bool editable = m_thresholdManager->isLocationEditable(m_name).value();
    if (editable != m_editable) {
        m_editable = editable;
        emit isEditableChanged();
    }
}
