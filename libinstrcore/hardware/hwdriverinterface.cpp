#include "hwdriverinterface.h"

HWDriverInterface::HWDriverInterface(const QString &name)
    : QObject(nullptr)
    , m_driverName(name)
{
}

HWDriverInterface::~HWDriverInterface() = default;

void HWDriverInterface::splitUpdateString(QString &updateString)
{
    const int at = updateString.lastIndexOf(QLatin1Char('@'));
    if (at < 0) {
        m_updateSetupValue = QString();
        m_updateSetupName = QString();
        return;
    }
    m_updateSetupValue = updateString.left(at);
    m_updateSetupName = updateString.mid(at + 1);
}
