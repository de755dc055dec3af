#include "cablemodel.h"

#include "setupmaplistinterface.h"

#include <QDebug>

QString cableListKey(const QString &manufacturer, const QString &name)
{
    return manufacturer + QLatin1String("%2C") + name;
}

SetupMapListInterface *checkedCableListInterface(SetupMapListInterface *cableListInterface, const char *function)
{
    auto error = [function]() {
        return qCritical().noquote().nospace() << "(ERR) [" << __LINE__ << "]  > " << function << ": ";
    };
    if (!cableListInterface) {
        error() << "Provided cableListInterface cannot be NULL!";
        return nullptr;
    }
    if (cableListInterface->path() != QLatin1String("/CBL_LIST")) {
        error() << "Provided cableListInterface::path() is \"" << cableListInterface->path()
                << "\". It has to be /CBL_LIST!";
        return nullptr;
    }
    return cableListInterface;
}

CableModel::CableModel(SetupMapListInterface *cableListInterface, QObject *parent)
    : QObject(parent)
    , m_cableList(checkedCableListInterface(cableListInterface,
                                            "CableModel::CableModel(SetupMapListInterface*, QObject*)"))
{
    if (!m_cableList)
        return;
#ifdef CERT_NEXT_CABLE_SLOTS
    connect(m_cableList, &SetupMapListInterface::setupChanged, this, &CableModel::onSetupCertNextCblListChanged);
#else
    connect(m_cableList, &SetupMapListInterface::setupChanged, this, &CableModel::onSetupCertCblListChanged);
#endif
}

void CableModel::setCable(const QString &manufacturer, const QString &name)
{
    m_manufacturerKey = manufacturer;
    m_nameKey = name;
    updatePosition();
}

#ifdef CERT_NEXT_CABLE_SLOTS
void CableModel::onSetupCertNextCblListChanged()
#else
void CableModel::onSetupCertCblListChanged()
#endif
{
    updatePosition();
}

void CableModel::updatePosition()
{
    m_position = -1;
    if (m_cableList && !(m_manufacturerKey.isEmpty() && m_nameKey.isEmpty())) {
        const QDBusReply<int> reply = m_cableList->getKeyPosition(cableListKey(m_manufacturerKey, m_nameKey));
        // a failed lookup is no position: writes must not land on the first cable
        if (reply.isValid())
            m_position = reply.value();
    }
    emit fiberTypeChanged();
    emit manufacturerChanged();
    emit nameChanged();
    emit refractiveIndexChanged();
}

QString CableModel::read(const char *key) const
{
    if (!m_cableList || m_position < 0)
        return QString();
    return m_cableList->getValue(m_position, QLatin1String(key)).toString();
}

void CableModel::write(const char *key, const QString &value)
{
    if (!m_cableList || m_position < 0)
        return;
    m_cableList->setValue(m_position, QLatin1String(key), value);
}
