#ifndef DEVDATAMGRNGPON2_H
#define DEVDATAMGRNGPON2_H

#include "devdatamgr.h"

#include <QList>
#include <QString>

// Device data of the five-channel meter head: after the common header the parameters of the
// meter's layout (NG-PON2: 79 parameters, 820 bytes; XGS-PON: 80, 828 bytes; NG-PON2 DWDM: 88,
// 930 bytes), all sharing the first 66 (acf, ADC limits, gains, offsets, power limits, channel
// count). An existing file of another size is grown with zeros or cut to the layout's size, with
// a line that begins with `logName`.
class DevDataMgrNgpon2 : public DevDataMgr
{
public:
    enum Layout { Ngpon2 = 0, Xgpon = 1, Ngpon2Dwdm = 2 };
    static constexpr quint32 FirstOffset = 348;
    static constexpr qint64 FileSize = 820;

    // The NG-PON2 layout, "NGPON2" in the resize line.
    explicit DevDataMgrNgpon2(QString fileName);
    ~DevDataMgrNgpon2() override;

    Layout layout() const { return m_layout; }
    // The parameter keys of a layout in file order (valid for the program's life).
    static QList<const char *> keys(Layout layout = Ngpon2);
    static qint64 layoutFileSize(Layout layout);
    // The path of the device-data setting that mirrors `key` ("/DEV_DATA_GR2_WLEN5" for "gr2W5").
    static QString settingPath(const QString &key);

protected:
    DevDataMgrNgpon2(QString fileName, Layout layout, const QString &logName);

private:
    Layout m_layout;
};

#endif
