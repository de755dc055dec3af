#ifndef DEVDATAMGRNGPON2DWDM_H
#define DEVDATAMGRNGPON2DWDM_H

#include "devdatamgrngpon2.h"

// Device data of the NG-PON2 DWDM meter: channel wavelengths as doubles, a crosstalk value for
// each of the ten channel pairs and the downstream wavelength allocation text; 930 bytes.
class DevDataMgrNgpon2Dwdm : public DevDataMgrNgpon2
{
public:
    explicit DevDataMgrNgpon2Dwdm(QString fileName);
    ~DevDataMgrNgpon2Dwdm() override;
};

#endif
