#ifndef DEVDATAMGRPONEXTENDED_H
#define DEVDATAMGRPONEXTENDED_H

#include "devdatamgr.h"

// Device data of the PON extended head: the 86 calibration parameters after the common header
// (bytes 348 to 881). An existing file of another size is grown with zeros or cut to the 882
// bytes of this table.
class DevDataMgrPonExtended : public DevDataMgr
{
public:
    static constexpr quint32 FirstOffset = 348;
    static constexpr qint64 FileSize = 882;

    struct Parameter
    {
        const char *key;
        quint32 size;
        DevDataMgr::devDataType type;
    };

    explicit DevDataMgrPonExtended(QString fileName);
    ~DevDataMgrPonExtended() override;

    // The parameters in file order, each directly after the one before it.
    static const Parameter *parameters();
    static int parameterCount();
};

#endif
