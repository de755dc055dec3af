#ifndef DEVDATAMGRNGPON2_H
#define DEVDATAMGRNGPON2_H

#include "devdatamgr.h"

#include <QString>

// Device data of the five-channel meter head: the 79 parameters after the common header
// (bytes 348 to 819). An existing file of another size is grown with zeros or cut to the 820
// bytes of this table. `logName` begins the resize message ("NGPON2").
class DevDataMgrNgpon2 : public DevDataMgr
{
public:
    static constexpr quint32 FirstOffset = 348;
    static constexpr qint64 FileSize = 820;

    explicit DevDataMgrNgpon2(QString fileName, const QString &logName = QStringLiteral("NGPON2"));
    ~DevDataMgrNgpon2() override;

    // The parameter keys in the order of the table (valid for the program's life).
    static const char *const *keys();
    static int keyCount();
    // The path of the device-data setting that mirrors `key` ("/DEV_DATA_GR2_WLEN5" for "gr2W5").
    static QString settingPath(const QString &key);
};

#endif
