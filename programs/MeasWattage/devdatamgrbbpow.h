#ifndef DEVDATAMGRBBPOW_H
#define DEVDATAMGRBBPOW_H

#include "devdatamgr.h"

// Device data of the broadband meter: the 45 parameters after the common header (bytes 348 to
// 585). An existing file of another size is grown with zeros or cut to the 586 bytes.
class DevDataMgrBbPow : public DevDataMgr
{
public:
    static constexpr qint64 FileSize = 586;

    explicit DevDataMgrBbPow(QString fileName);
    ~DevDataMgrBbPow() override;
};

#endif
