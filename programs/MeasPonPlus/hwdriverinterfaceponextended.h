#ifndef HWDRIVERINTERFACEPONEXTENDED_H
#define HWDRIVERINTERFACEPONEXTENDED_H

#include "devicenode.h"
#include "hwdriverinterface.h"
#include "kpv430ioctl.h"

#include <QHash>
#include <QList>
#include <QVariant>

class FpgaInterface;

// The hardware driver of the PON extended meter: the head's kernel driver "/dev/kpv430_drv"
// (one request per operation) and the head's FPGA on the register link "ttymxc1". Setting
// changes arrive as "<value>@<setup path>" and go through a table keyed by setup path.
class HWDriverInterfacePonExtended : public HWDriverInterface
{
    Q_OBJECT

public:
    typedef bool (HWDriverInterfacePonExtended::*SetupHandler)(QString);

    explicit HWDriverInterfacePonExtended(QString name);
    ~HWDriverInterfacePonExtended() override;

    bool updateSettings(QString updateString) override;
    QList<QVariant> getRawResult(QString resultName) override;
    void setDeviceData() override;

    bool loadFpgaDevice(const QString &fileName);
    bool initFpgaInterface();
    void closeFpgaInterface();
    void enableFpgaPower(bool on);
    HwStatusRecord getHwStatus();
    void prepareHwForStandby();
    void resumeHwFromStandby();
    void requestMeasData();
    // The measurement record; false (and the record zeroed) when the driver refused the read.
    bool getMeasData(MeasDataRecord &record);
    qint32 getAdcValue();
    void resetBurstIntegrator();
    void setOffsetValues(const WlenOffsetRecord &record);
    void updateApdDac(qint32 op2, qint32 op2Limit);
    void setHolderName(const QString &name);
    QString getHolderName();
    QString getFpgaIdentification();
    qint32 getPcbdBipCount();
    bool isPcbdSynced();

    // The FPGA link (null before initFpgaInterface).
    FpgaInterface *fpga() const { return m_fpga; }
    bool isNodeOpen() const { return m_node.isOpen(); }

    bool setApdDacValue(QString value);
    bool setFpgaPowerEnable(QString value);
    bool setDeveloperModeEnable(QString value);
    bool setMuxPathSel(QString value);
    bool setFpgaPeakDetectEnable(QString value);
    bool setAutoRange(QString value);
    bool setRangeWlen1(QString value);
    bool setRangeWlen2(QString value);
    bool setRangeWlen3(QString value);
    bool setPcbdCaptureMsgIds(QString value);

private:
    int request(unsigned long code, void *arg = nullptr);
    bool sendInt(unsigned long code, const QString &value);
    bool sendFlag(unsigned long code, const QString &value);
    bool setRange(int wavelength, const QString &value);

    QHash<QString, SetupHandler> m_setupFunctions;
    QHash<QString, QList<QVariant> (HWDriverInterfacePonExtended::*)()> m_rawResultFunctions;
    DeviceNode m_node;
    FpgaInterface *m_fpga = nullptr;
};

#endif
