#ifndef HWDRIVERINTERFACEPONEMU_H
#define HWDRIVERINTERFACEPONEMU_H

#include "devicenode.h"
#include "hwdriverinterface.h"

#include <QHash>

#include <functional>

class FpgaInterface;

// The PON emulator's driver: the kernel driver node (FPGA switch, image load, power status,
// holder name) and the FPGA's register link, through which the OLT switches, the PLOAM message,
// its count and its send trigger are written and the FPGA identification is read.
class HWDriverInterfacePonEmu : public HWDriverInterface
{
    Q_OBJECT

public:
    // FPGA images are plain file names in this folder.
    static QString imageDirectory() { return QStringLiteral("/norv/fpga/"); }
    // Registers 0..544 are 32-bit control registers at multiples of 4; above, 16-bit memory.
    static constexpr quint32 LastControlRegister = 544;

    explicit HWDriverInterfacePonEmu(const QString &name);
    ~HWDriverInterfacePonEmu() override;

    bool updateSettings(QString updateString) override;
    QList<QVariant> getRawResult(QString resultName) override;
    void setDeviceData() override {}

    void setActiveApplication(const QString &name);
    bool openFpgaLink();
    void setFpgaEnable(quint8 on);
    quint16 readFpgaStatus();
    // Loads an image of the image folder; false for a name that is not a plain file name there.
    bool loadFpgaDevice(const QString &fileName);
    QString getFpgaIdentification();
    // The handlers below and the send trigger answer false when the FPGA did not take the write
    // (the line is gone, no answer in time).
    bool sendPloamMessage(quint32 value);
    void hwPrepareToStandby();
    void hwResumeFromStandby();

    bool setPloamCount(const QString &value);
    bool setOltEnable(const QString &value);
    bool setOltTxEnable(const QString &value);
    bool writePcbdPloamDataToFpga(const QString &value);

    // The register link (null before openFpgaLink).
    FpgaInterface *fpgaLink() const { return m_fpgaLink; }
    static bool isPlainImageName(const QString &fileName);

private:
    int request(unsigned long code, void *arg = nullptr);
    bool writeRegister(quint32 address, quint32 value);

    QHash<QString, std::function<bool(const QString &)>> HWDriverSetupFunctions;
    QHash<QString, std::function<QList<QVariant>()>> HWDriverResultFunctions;
    DeviceNode m_node;
    FpgaInterface *m_fpgaLink = nullptr;
};

#endif
