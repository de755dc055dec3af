#include "exampleapp.h"

#include "demogenerator.h"
#include "devdatamgr.h"
#include "instrroot.h"
#include "measappcommands.h"
#include "remotecommandparser.h"
#include "resultdouble.h"
#include "resultint.h"
#include "setupboolmeasstat.h"
#include "setupstringinterface.h"
#include "storageelemsmap.h"

#include <QDBusConnection>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QTextStream>

const char *const ExampleApp::applicationId = "EXMP";

// The command table of the program: one row of its own, then the framework's rows.
const remoteCommandEntry_t RemoteCommandSet[] = {
    {":EXMP:PING?", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, ExampleApp::ping},
    MEASAPP_COMMAND_ROWS
    COMMON_COMMAND_ROWS
};

ExampleApp::ExampleApp(QString demoFile)
    : MeasApp(QString::fromLatin1(applicationId).toLower())
    , m_demoFile(demoFile)
{
    theSoftwareVersion = QStringLiteral("1.00");
    storSuffix = QStringLiteral(".exm");
    m_appDataDir = QStringLiteral("/external/EXMP");
    checkAppDirectories(m_appDataDir);
    m_appDataDir.prepend(QStringLiteral("/norv/datafs"));
    QDir().mkpath(InstrumentRoot::path(QStringLiteral("/norv/calibfs")));
    m_devData = new DevDataMgr(InstrumentRoot::path(QStringLiteral("/norv/calibfs/ConfigFile_exmp.dat")));
    registerDevDataManager(m_devData);
}

ExampleApp::~ExampleApp()
{
    delete m_demo;
}

void ExampleApp::initApp()
{
    m_driver = new ExampleDriver;
    m_driver->setParent(this);
    verifyDeviceDriver();
    registerDriver(m_driver);
    createComponents(QStringLiteral(".exm"), 5, true);
    m_driver->setDeviceData();
    m_setupFilePath.replace(QStringLiteral("/WYX-AppDir"), QStringLiteral("/external/EXMP"));
    restoreSetups(m_setupFilePath);
    synchronizeChildMaps();
    followCurrentProject(QStringLiteral("default"));
    printApplInfo();
    createDBusIfcConnections();
    m_status = QStringLiteral("Running");
}

void ExampleApp::createSetupComponents()
{
}

void ExampleApp::createResultComponents()
{
    m_power = new ResultDouble(QStringLiteral("/EXMP_POW"), -100.0, 100.0);
    m_count = new ResultInt(QStringLiteral("/EXMP_CNT"), 0, 1000000);
    m_demo = new DemoGenerator(m_demoFile);
    m_demo->initialize();
}

void ExampleApp::verifyDeviceDriver()
{
    checkDeviceDriver(QFileInfo(QStringLiteral("/dev/exmp_drv")));
}

void ExampleApp::measInit()
{
    m_measInterval = 200;
    qDebug() << "ExampleApp::measInit() interval" << m_measInterval;
    setMeasTimerInterval(m_measInterval);
    startMeasTimer();
}

void ExampleApp::updateResults()
{
    m_demo->updateDemoResults();
    m_storAvailable->forceSetValue(true);
    emit updateResultsFinished();
}

bool ExampleApp::prepareDataStoring()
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
    writeResultFileHeader(out, QStringLiteral("1.00"), path, false);
    out << "/EXMP_POW" << Qt::endl << m_power->getValue() << Qt::endl;
    file.close();
    m_storWriteBusy->forceSetValue(false);
    return true;
}

QString ExampleApp::getGeneralInfo()
{
    return QStringLiteral("ExampleApp / Version: ") + theSoftwareVersion;
}

void ExampleApp::ping()
{
    appInstance->getParser()->reply = QStringLiteral("pong");
}
