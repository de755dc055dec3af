#ifndef DEVDATAMGRPON_H
#define DEVDATAMGRPON_H

#include "devdatamgr.h"

// Device data of the PON head: the 47 parameters after the common header (bytes 348 to 623).
// An existing file of another size is grown with zeros or cut to the 624 bytes of this table.
class DevDataMgrPon : public DevDataMgr
{
public:
    static constexpr quint32 FirstOffset = 348;
    static constexpr qint64 FileSize = 624;

    explicit DevDataMgrPon(QString fileName);
    ~DevDataMgrPon() override;

    // The parameter keys in the order of the table (they stay valid for the program's life).
    static const char *const *keys();
    static int keyCount();
};

#endif
