#ifndef HWDRIVERINTERFACEXGPON_H
#define HWDRIVERINTERFACEXGPON_H

#include "hwdriverinterfacengpon2.h"

// The driver object of the XGS-PON meter: the five-channel head's driver under this meter's
// class name, which its messages carry.
class HWDriverInterfaceXgpon : public HWDriverInterfaceNgpon2
{
    Q_OBJECT

public:
    explicit HWDriverInterfaceXgpon(QString name);
    ~HWDriverInterfaceXgpon() override;
};

#endif
