#ifndef HWDRIVERINTERFACERAZEDU_H
#define HWDRIVERINTERFACERAZEDU_H

#include "devdatamgr.h"
#include "hwdriverinterface.h"

#include <QHash>
#include <QVariantList>

// The microscope talks to its probe through the probe library only: its driver accepts every
// setting and delivers no raw result.
class HWDriverInterfaceRAzedu : public HWDriverInterface
{
    Q_OBJECT
public:
    explicit HWDriverInterfaceRAzedu(QString name);
    ~HWDriverInterfaceRAzedu() override;

    bool updateSettings(QString update) override;
    QVariantList getRawResult(QString name) override;
    void setDeviceData() override;

private:
    using SetupFunction = bool (HWDriverInterfaceRAzedu::*)(QString);
    using ResultFunction = QVariantList (HWDriverInterfaceRAzedu::*)();
    QHash<QString, SetupFunction> HWDriverSetupFunctions;
    QHash<QString, ResultFunction> HWDriverResultFunctions;
};

// Device data of the microscope: the common area and the measurement cycle time behind it. A
// file of another size is grown with zeros or cut to 352 bytes.
class DevDataMgrRAzedu : public DevDataMgr
{
public:
    static constexpr unsigned MeasUpdTimeOffset = 348;
    static constexpr qint64 FileSize = MeasUpdTimeOffset + 4;

    explicit DevDataMgrRAzedu(QString fileName);
    ~DevDataMgrRAzedu() override;
};

#endif
