#ifndef DEVDATAMGRXGPON_H
#define DEVDATAMGRXGPON_H

#include "devdatamgrngpon2.h"

// Device data of the XGS-PON meter: the NG-PON2 layout with the tolerance and the minimum of the
// upstream pair (fttxTol41, fttxMin41) in place of levDiff34; 828 bytes.
class DevDataMgrXgpon : public DevDataMgrNgpon2
{
public:
    explicit DevDataMgrXgpon(QString fileName);
    ~DevDataMgrXgpon() override;
};

#endif
