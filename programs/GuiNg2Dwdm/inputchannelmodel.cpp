#include "inputchannelmodel.h"

#include "dbusconnector.h"
#include "doublevalue.h"
#include "setupdoubleinterface.h"

InputChannelModel::InputChannelModel(const QString &measAppService, int wavelength, QObject *parent)
    : QObject(parent)
{
    const QDBusConnection bus = DBusConnector::getInstance()->getDBusConnection();
    m_passProxy = new SetupDoubleInterface(measAppService, QStringLiteral("/SENS_THRS_PASS_WLEN") + QString::number(wavelength),
                                           bus, this);
    m_overProxy = new SetupDoubleInterface(measAppService, QStringLiteral("/SENS_THRS_OVER_WLEN") + QString::number(wavelength),
                                           bus, this);
    m_lower = new DoubleValue(m_passProxy, this);
    m_upper = new DoubleValue(m_overProxy, this);
}
