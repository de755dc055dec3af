#ifndef HWDRIVERINTERFACEPON_H
#define HWDRIVERINTERFACEPON_H

#include "devicenode.h"
#include "hwdriverinterface.h"

#include <QHash>
#include <QVector>

// The hardware driver object of both PON measurement processes: setting changes arrive as
// "<value>@<setup path>" and go through a table keyed by setup path to the kernel driver's
// requests; raw readings come through a table keyed by result name. It also keeps the holder
// name in the driver and the access flag that lets setting changes reach the head.
class HWDriverInterfacePon : public HWDriverInterface
{
    Q_OBJECT

public:
    typedef bool (HWDriverInterfacePon::*SetupHandler)(QString);
    typedef QList<QVariant> (HWDriverInterfacePon::*ResultHandler)();

    explicit HWDriverInterfacePon(QString name);
    ~HWDriverInterfacePon() override;

    bool updateSettings(QString updateString) override;
    QList<QVariant> getRawResult(QString resultName) override;
    void setDeviceData() override;

    bool setRangeAuto(QString value);
    bool setRangeWlen1(QString value);
    bool setRangeWlen2(QString value);
    bool setRangeWlen3(QString value);
    bool setMuxPath(QString value);

    QList<QVariant> getAdcValWlen1();
    QList<QVariant> getAdcValWlen2();
    QList<QVariant> getAdcValWlen3();
    // Range 1, ADC value 1, range 2, ADC value 2, range 3, ADC value 3 into the first six
    // elements of `values` (which holds at least six), as read.
    void getAdcValues(QVector<int> &values);

    void notifyMeasTick();
    void notifyMeasInit();
    void notifyStandby();
    void notifyResume();

    // The holder name in the driver ("" when nobody holds the head or the read failed).
    QString getActiveApp();
    // Writes the holder name; a non-empty name allows setting changes, an empty one refuses them.
    void setActiveApp(QString name);

    bool isHwAccessAllowed() const { return hwAccessAllowed; }
    int fd() const { return driverFd; }

private:
    bool setRange(int wavelength, const QString &value, const char *handlerName);
    QList<QVariant> readAdc(unsigned long request);
    int request(unsigned long code, void *arg = nullptr);

    QHash<QString, SetupHandler> HWDriverSetupFunctions;
    QHash<QString, ResultHandler> HWDriverResultFunctions;
    int driverFd = -1;
    bool hwAccessAllowed = false;
    DeviceNode m_node;
};

#endif
