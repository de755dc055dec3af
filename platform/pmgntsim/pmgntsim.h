#ifndef PMGNTSIM_H
#define PMGNTSIM_H

#include "hwdriverinterface.h"
#include "measapp.h"

#include <QDBusMessage>
#include <QStringList>
#include <QVariantList>

#include <memory>

class DevDataMgr;
class ResultEnum;
class ResultInt;
class SetupBool;

// Driver of the stand-in: no hardware.
class PmgntSimDriver : public HWDriverInterface
{
    Q_OBJECT

public:
    PmgntSimDriver() : HWDriverInterface(QStringLiteral("HWDriverInterface.pmgnt")) {}
    bool updateSettings(QString) override { return true; }
    QList<QVariant> getRawResult(QString) override { return {}; }
    void setDeviceData() override {}
};

// Stand-in for the power-management process (application id PMGNT): a measurement process on
// the framework (so it answers standby, terminate and reset like every application) with
//   /PMGNT_OBJECT  setRebootMode(i), resetPmicChargeTimer(), getPowerSupplyData() -> av
//                  (event, supply available, main voltage too low), refreshPmgntLeds() -> b
//   /MAIN_VLTG_LOW boolean setup (main-board voltage too low)
//   /POW_SPLY_CON  integer result (1: external supply connected)
//   /BATT_CAP_PERC integer result (battery charge in percent)
//   /BATT_CHRG_MODE enumeration result ("NoCharge", "Trickle", "Fast", "Full")
//   /BATT_TYPE     enumeration result ("None", "LiIon"; a battery is fitted)
// and a control object for tests and the simulated instrument:
//   /PMGNT_SIM     setSupply(b), setLowVoltage(b), setBattery(i), setChargeMode(i),
//                  setSupplyReplySize(i) (values in the next supply replies; 3 is right),
//                  failNext(s) (the next call of that method answers an error),
//                  calls() -> as ("<method> <args>", the latest 256), clearCalls()
class PmgntSim : public MeasApp
{
    Q_OBJECT

public:
    PmgntSim();
    ~PmgntSim() override;

    void initApp() override;
    void updateResults() override {}
    void measInit() override;
    void measTask() override {}
    void actCalibrationData() override {}
    void createSetupComponents() override;
    void createResultComponents() override;
    void verifyDeviceDriver() override {}

    // The calls it got, the latest kMaxRecordedCalls of them: a standby of days asks for the
    // supply every few seconds, and the list must not grow without end.
    static constexpr int kMaxRecordedCalls = 256;
    void record(const QString &line)
    {
        m_calls << line;
        while (m_calls.size() > kMaxRecordedCalls)
            m_calls.removeFirst();
    }
    QString takeFailure(const QString &method);

    SetupBool *lowVoltage = nullptr;
    ResultInt *supply = nullptr;
    ResultInt *batteryPercent = nullptr;
    ResultEnum *batteryChargeMode = nullptr;
    ResultEnum *batteryType = nullptr;
    bool supplyConnected = false;
    int replySize = 3;
    int event = 0;
    QStringList m_calls;
    QStringList m_failures;

public slots:
    QString getGeneralInfo() override { return QStringLiteral("PmgntSim"); }

private:
    PmgntSimDriver *m_driver = nullptr;
    // Its device-data file: the instrument's identity for "*IDN?" and /LOC_IDN_INFO.
    std::unique_ptr<DevDataMgr> m_devData;
};

// /PMGNT_OBJECT
class PmgntObject : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.norv.wyx.MeasApplInterface")

public:
    explicit PmgntObject(PmgntSim *sim) : QObject(sim), m_sim(sim) {}

public slots:
    void setRebootMode(int mode, const QDBusMessage &message);
    void resetPmicChargeTimer(const QDBusMessage &message);
    QVariantList getPowerSupplyData(const QDBusMessage &message);
    bool refreshPmgntLeds(const QDBusMessage &message);

private:
    bool failing(const QString &method, const QDBusMessage &message);
    PmgntSim *m_sim;
};

// /PMGNT_SIM
class PmgntControl : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.norv.wyx.PmgntSim")

public:
    explicit PmgntControl(PmgntSim *sim) : QObject(sim), m_sim(sim) {}

public slots:
    void setSupply(bool connected);
    void setLowVoltage(bool low);
    void setBattery(int percent);
    void setChargeMode(int mode);
    void setSupplyReplySize(int size);
    void failNext(const QString &method);
    QStringList calls();
    void clearCalls();

private:
    PmgntSim *m_sim;
};

#endif
