#include "headmeterapp.h"

#include "devdatamgr.h"
#include "remotecommandparser.h"
#include "resultcomponentmanager.h"
#include "setupboolmeasstat.h"
#include "setupcomponentmanager.h"

#include <QDebug>

HeadMeterApp::HeadMeterApp(QString appId, QString className)
    : MeasApp(appId)
    , m_className(className)
{
}

void HeadMeterApp::stopMeasuring()
{
    m_storAvailable->forceSetValue(false);
    stopMeasTimer();
    if (measAct)
        measAct->forceSetValue(false);
    ResultComponentManager::getInstance()->makeResultsInvalid();
}

void HeadMeterApp::pushToHardware(const QStringList &paths)
{
    for (const QString &path : paths)
        if (SetupComponent *setup = SetupComponentManager::getInstance()->getSetupItemPtr(path))
            setup->updateHardware();
}

void HeadMeterApp::prepareToStandby()
{
    stopMeasTimer();
    storeSetups(m_setupFilePath);
    headToStandby();
    m_status = QStringLiteral("ReadyForStandby");
}

void HeadMeterApp::resumeFromStandby()
{
    if (logsLifecycle())
        qDebug().noquote() << "resumeFromStandby()";
    const QString holder = headHolder();
    if (holder == m_appId) {
        headFromStandby();
        if (logsLifecycle())
            qDebug().noquote() << QStringLiteral("\"%1\" restarts measurement timer.").arg(holder);
        startMeasTimer();
    }
    m_status = QStringLiteral("Running");
}

bool HeadMeterApp::prepareDataStoring()
{
    if (storingInProgress) {
        qDebug().noquote() << QStringLiteral("Warning: %1::prepareDataStoring(): Storing of data is already running!")
                                  .arg(m_className);
        return false;
    }
    storingInProgress = true;
    connect(this, &MeasApp::updateResultsFinished, this, &HeadMeterApp::doDataStoring, Qt::UniqueConnection);
    return true;
}

void HeadMeterApp::takeStoringTurn()
{
    disconnect(this, &MeasApp::updateResultsFinished, this, &HeadMeterApp::doDataStoring);
}

void HeadMeterApp::calibrationDataCommand()
{
    QString reply;
    if (headHolder() == m_appId) {
        syncData();
        actCalibrationData();
    } else {
        qDebug().noquote() << calibrationRefusedLine();
        createCommandError(reply);
    }
    getParser()->reply = reply;
}

void HeadMeterApp::deleteDeviceData(DevDataMgr *manager)
{
    // The device-data mirrors only reach the manager on a bus call, which no longer comes.
    if (MeasApp::deviceDataMgr == manager)
        MeasApp::deviceDataMgr = nullptr;
    delete manager;
}
