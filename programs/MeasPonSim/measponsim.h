#ifndef MEASPONSIM_H
#define MEASPONSIM_H

#include "measapp.h"

#include <QVector>

class DevDataMgrPonEmu;
class HWDriverInterfacePonEmu;
class SetupArrayItem;
class SetupInt;
class SetupString;

// The PON emulator (application PONEMU): plays the downstream side of a GPON OLT through an FPGA.
// It loads the FPGA image at start and after standby, switches the emulated OLT and its
// transmitter, and sets the PLOAM message of the downstream frame header, its count and its
// send trigger; templates fill the message. It measures nothing and stores no results.
class MeasPonSim : public MeasApp
{
    Q_OBJECT

public:
    static const char *const applicationId;
    static const char *const fpgaImage;

    explicit MeasPonSim(const QString &appId);
    ~MeasPonSim() override;

    static MeasPonSim *instance() { return s_instance; }

    void initApp() override;
    void measInit() override;
    void measTask() override {}
    void actCalibrationData() override {}
    void createSetupComponents() override;
    void createResultComponents() override {}
    void createStorageHideComponents() override;
    void verifyDeviceDriver() override;

    // Remote-command handlers.
    static void ExecAppFactDef();
    static void ExecCalDataAct();
    static void dvlpFpgaPrgm();
    static void ExecQDvlpFpgaRd();
    static void ExecDvlpFpgaWr();
    static void ExecSourGponGtcPcbdPloamSend();

    HWDriverInterfacePonEmu *driver() const { return m_driver; }
    int measInterval() const { return m_measInterval; }

public slots:
    void updateResults() override {}
    QString getGeneralInfo() override;
    void prepareToStandby() override;
    void resumeFromStandby() override;
    void onSourGponGtcPcbdPloamSelChanged(int id);

private slots:
    void fpgaLinkRestored();

private:
    void loadFpga();

    static MeasPonSim *s_instance;
    HWDriverInterfacePonEmu *m_driver = nullptr;
    DevDataMgrPonEmu *m_devData = nullptr;
    SetupString *m_fpgaIdn = nullptr;
    SetupArrayItem *m_ploamMessage = nullptr;
    SetupArrayItem *m_templates[3] = {};
    SetupInt *m_ploamSelect = nullptr;
    // What the FPGA forgets in standby: pushed to it again after the image is reloaded.
    QVector<SetupComponent *> m_fpgaSetups;
};

#endif
