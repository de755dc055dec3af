#include "hwdriverinterfacexgpon.h"

HWDriverInterfaceXgpon::HWDriverInterfaceXgpon(QString name)
    : HWDriverInterfaceNgpon2(name, QStringLiteral("HWDriverInterfaceXgpon"), QStringLiteral("HWDriverInterfacexgpon"))
{
}

HWDriverInterfaceXgpon::~HWDriverInterfaceXgpon() = default;
