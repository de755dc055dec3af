#ifndef EXAMPLEAPP_H
#define EXAMPLEAPP_H

#include "hwdriverinterface.h"
#include "measapp.h"

class DemoGenerator;
class ResultDouble;
class ResultInt;

// Driver of the example process: accepts every setting, has no hardware.
class ExampleDriver : public HWDriverInterface
{
    Q_OBJECT

public:
    ExampleDriver() : HWDriverInterface(QStringLiteral("HWDriverInterface.exmp")) {}
    bool updateSettings(QString updateString) override
    {
        splitUpdateString(updateString);
        return true;
    }
    QList<QVariant> getRawResult(QString) override { return {}; }
    void setDeviceData() override {}
};

// A small measurement process built on MeasApp, the way every program builds one: it shows
// demo results, stores them as result files and answers the common commands.
class ExampleApp : public MeasApp
{
    Q_OBJECT

public:
    static const char *const applicationId;

    explicit ExampleApp(QString demoFile);
    ~ExampleApp() override;

    void initApp() override;
    void updateResults() override;
    void measInit() override;
    void measTask() override {}
    void actCalibrationData() override {}
    void createSetupComponents() override;
    void createResultComponents() override;
    void verifyDeviceDriver() override;
    bool prepareDataStoring() override;

    static void ping();

public slots:
    QString getGeneralInfo() override;

private:
    ExampleDriver *m_driver = nullptr;
    DevDataMgr *m_devData = nullptr;
    DemoGenerator *m_demo = nullptr;
    ResultDouble *m_power = nullptr;
    ResultInt *m_count = nullptr;
    QString m_demoFile;
};

#endif
