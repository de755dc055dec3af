#ifndef TESTAPP_H
#define TESTAPP_H

#include "devdatamgr.h"
#include "hwdriverinterface.h"
#include "instrroot.h"
#include "measapp.h"
#include "setupboolmeasstat.h"
#include "setupstringinterface.h"
#include "storageelemsmap.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QTextStream>
#include <functional>

// A measurement process for the framework's tests: id "tapp", suffix ".tap". It records the
// calls of its hooks, and its store writes a result file at once (or what the test asks).
class TestApp : public MeasApp
{
    Q_OBJECT

public:
    class Driver : public HWDriverInterface
    {
    public:
        Driver() : HWDriverInterface(QStringLiteral("HWDriverInterface.tapp")) {}
        bool updateSettings(QString s) override { updates << s; return true; }
        QList<QVariant> getRawResult(QString) override { return {}; }
        void setDeviceData() override {}
        QStringList updates;
    };

    TestApp()
        : MeasApp(QStringLiteral("tapp"))
    {
        theSoftwareVersion = QStringLiteral("1.00");
        storSuffix = QStringLiteral(".tap");
        QDir().mkpath(InstrumentRoot::path(QStringLiteral("/norv/calibfs")));
        devData = new DevDataMgr(InstrumentRoot::path(QStringLiteral("/norv/calibfs/ConfigFile_tapp.dat")));
        // The identification string is read from the system file: create it as well.
        DevDataMgr systemFile(InstrumentRoot::path(DevDataMgr::getSystemConfigFileName()));
        registerDevDataManager(devData);
    }
    ~TestApp() override { delete devData; }

    // The start-up of a program up to the bus links.
    void initApp() override
    {
        registerDriver(&driver);
        createComponents(QStringLiteral(".tap"), resultSize, storage);
        m_setupFilePath.replace(QStringLiteral("/WYX-AppDir"), QStringLiteral("/external/TAPP"));
        createDBusIfcConnections();
        m_status = QStringLiteral("Running");
    }
    // The start-up of a program as the measurement programs do it: setups restored, then the
    // project's result directory opened, then running.
    void startLikeProgram()
    {
        registerDriver(&driver);
        createComponents(QStringLiteral(".tap"), resultSize, storage);
        m_setupFilePath.replace(QStringLiteral("/WYX-AppDir"), QStringLiteral("/external/TAPP"));
        restoreSetups(m_setupFilePath);
        const QString project = currentProjectName();
        m_storNames->changeActDir(project.isEmpty() ? QStringLiteral("default") : project);
        createDBusIfcConnections();
        m_status = QStringLiteral("Running");
    }
    void updateResults() override { ++updates; }
    void measInit() override {}
    void measTask() override {}
    void actCalibrationData() override {}
    void createSetupComponents() override {}
    void createResultComponents() override {}
    void verifyDeviceDriver() override {}
    void activateMeasApplication(bool activate) override { activations << activate; }
    bool validateTestConfig(QVariantMap config) override
    {
        validated << config;
        return validateResult && MeasApp::validateTestConfig(config);
    }
    bool importTestConfig(QVariantMap config) override
    {
        imported << config;
        return MeasApp::importTestConfig(config);
    }
    bool prepareDataStoring() override
    {
        ++stores;
        if (storeHook)
            return storeHook(this);
        return writeNow(QStringLiteral("/TAPP_VAL"), QStringLiteral("42"));
    }

    // Writes the pending result file with the common header and one body pair.
    bool writeNow(const QString &key, const QString &value, const QString &resources = QString())
    {
        QString number;
        QString path;
        if (m_immediateStore) {
            number = QStringLiteral("1");
            prependLeadingZeros(number);
            path = InstrumentRoot::path(m_storeDir) + QLatin1Char('/') + m_storeFileName + QLatin1Char('.') + number + storSuffix;
        } else {
            number = QString::number(getNextInternalId(m_storeDir, m_storeFileName) + 1);
            prependLeadingZeros(number);
            path = getStoragePath() + m_storeDir + QLatin1Char('/') + m_storeFileName + QLatin1Char('.') + number + storSuffix;
        }
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            return false;
        QTextStream out(&file);
        out.setCodec("UTF-8");
        writeResultFileHeader(out, QStringLiteral("1.00"), resources.isEmpty() ? path : resources, false);
        out << key << Qt::endl << value << Qt::endl;
        file.close();
        lastWritten = path;
        if (!keepBusy)
            storWriteBusy()->forceSetValue(false);
        return true;
    }

    QString getGeneralInfo() override { return QStringLiteral("TestApp / Version: ") + theSoftwareVersion; }

    using MeasApp::m_headerTimestamp;
    using MeasApp::storeResultSet;
    using MeasApp::m_immediateStore;
    using MeasApp::m_storeDir;
    using MeasApp::m_storeFileName;
    using MeasApp::m_testResultComp;
    using MeasApp::m_status;
    using MeasApp::m_storNames;
    using MeasApp::currentProjectName;
    using MeasApp::m_projListIf;
    using MeasApp::m_testCfgListProjIf;
    using MeasApp::m_cableSetListsIf;
    using MeasApp::m_labelListsIf;
    using MeasApp::m_testProfileListIf;
    using MeasApp::m_testResultInfoIf;
    using MeasApp::m_testResultInfoSyncIf;

    Driver driver;
    DevDataMgr *devData = nullptr;
    int resultSize = 5;
    bool storage = true;
    int updates = 0;
    int stores = 0;
    bool keepBusy = false;
    bool validateResult = true;
    QString lastWritten;
    std::function<bool(TestApp *)> storeHook;
    QList<bool> activations;
    QList<QVariantMap> validated;
    QList<QVariantMap> imported;
};

#endif
