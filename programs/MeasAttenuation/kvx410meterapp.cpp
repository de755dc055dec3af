#include "kvx410meterapp.h"

#include "kvx410drivercore.h"
#include "kvx410handover.h"
#include "laserauxfunc.h"
#include "resultcomponentmanager.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"

#include <QDebug>
#include <QTimer>

Kvx410MeterApp::Kvx410MeterApp(QString appId)
    : MeasApp(appId)
{
}

void Kvx410MeterApp::lockHardwareSetups(bool lock, const QString &reason)
{
    LaserAuxFunc::lockSetups(m_hardwareSetups, lock, reason);
}

void Kvx410MeterApp::startTicking()
{
    startMeasTimer();
    m_autoZeroTimer->start();
}

void Kvx410MeterApp::stopTicking()
{
    stopMeasTimer();
    m_autoZeroTimer->stop();
}

void Kvx410MeterApp::visibleAppHasChanged(QString visibleApp)
{
    m_handOver->requestIfVisible(visibleApp);
}

void Kvx410MeterApp::actDeactMeasurement()
{
    if (!m_handOver->isShared())
        return;
    const QString holder = m_handOver->owner();
    if (holder.toLower() != m_appId) {
        if (m_suspended)
            return;
        m_storAvailable->forceSetValue(false);
        leaveOptics();
        stopTicking();
        lockHardwareSetups(true, m_handOver->lockReason(holder));
        ResultComponentManager::getInstance()->makeResultsInvalid();
        if (m_handOver->beginSuspend()) {
            qDebug() << "No pending commands, suspend application immediately!";
            suspendMeasurement();
        }
        return;
    }
    // bounded waits for the holder name and the MCU lock
    if (!m_handOver->takeHardware())
        return;
    // the calibration could not reach the MCU when the start found the optics held
    takeOpticsBack(m_handOver->takeCalibrationDue());
    m_autoZeroRequested = true;
    lockHardwareSetups(false);
    startTicking();
    m_suspended = false;
}

void Kvx410MeterApp::suspendMeasurement()
{
    m_measAct->forceSetValue(false);
    m_suspended = true;
    m_handOver->freeHardware();
}

void Kvx410MeterApp::finishMeasSuspend()
{
    m_handOver->finishSuspend();
    suspendMeasurement();
}

void Kvx410MeterApp::activateMeasApplication(bool activate)
{
    if (m_singleApplication) {
        qDebug() << m_appId << " is single application -> skip activateMeasApplication()";
        return;
    }
    if (!activate) {
        stopTicking();
        m_storAvailable->forceSetValue(false);
        m_autoZeroRequested = false;
        lockHardwareSetups(true);
        driverCore()->suspendForRst();
        return;
    }
    driverCore()->reopenMcuInterface();
    lockHardwareSetups(false);
    if (!m_suspended) {
        resumeAfterRst();
        startTicking();
    }
}

void Kvx410MeterApp::instStartupComplete()
{
    qDebug() << "Startup complete; Single Application: " << (m_singleApplication ? "true" : "false");
    driverCore()->setMcuQueuing(true);
}
