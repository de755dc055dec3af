#include "kvx410lossmeterapp.h"

#include "kvx410drivercore.h"
#include "setupboolmeasstat.h"

#include <QDebug>
#include <QTimer>

void Kvx410LossMeterApp::createDarkOffsetWatch()
{
    m_darkOffsetWatch = new QTimer(this);
    m_darkOffsetWatch->setSingleShot(true);
    m_darkOffsetWatch->setInterval(DarkOffsetTimeoutMs);
    connect(m_darkOffsetWatch, &QTimer::timeout, this, [this] { darkOffsetFailed(); });
}

void Kvx410LossMeterApp::performAutoZero()
{
    qDebug() << "Perform auto zero function";
    stopMeasTimer();
    m_storAvailable->forceSetValue(false);
    m_autoZeroTimer->stop();
    // everything the answer relies on is done before the command goes out: the answer may be
    // processed while it is still being sent
    m_autoZeroRequested = false;
    resetInputAveraging();
    m_darkOffsetWatch->start();
    requestDarkOffset();
}

void Kvx410LossMeterApp::darkOffsetAnswered(bool ok)
{
    if (!ok || !driverCore()->lastAnswerAcknowledged()) {
        darkOffsetFailed();
        return;
    }
    m_darkOffsetWatch->stop();
    QVector<int> samples;
    driverCore()->getFilteredMcuSamples(samples);
    if (!samples.isEmpty())
        qDebug() << "Offset delivered by measurement of dark offset: " << samples.first();
    m_autoZeroRequested = false;
    m_autoZeroTimer->start();
    startMeasTimer();
}

void Kvx410LossMeterApp::darkOffsetFailed()
{
    m_darkOffsetWatch->stop();
    qWarning() << "Dark offset measurement failed: auto-zero is retried.";
    if (!mayResumeAfterFailedZero())
        return;
    m_autoZeroRequested = true;
    m_autoZeroTimer->start();
    startMeasTimer();
}
