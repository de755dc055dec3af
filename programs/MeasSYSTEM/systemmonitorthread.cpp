#include "systemmonitorthread.h"

#include "inputeventnode.h"
#include "instrroot.h"

#include <QDebug>
#include <QFile>
#include <QTextStream>
#include <QTimer>

SystemMonitorThread::SystemMonitorThread(int *lastKeyCode, QObject *parent)
    : QThread(parent)
    , m_pollBeat(new QTimer(this))
    , m_combinationDelay(new QTimer(this))
    , m_longPressDelay(new QTimer(this))
    , m_keys(new InputEventNode(QStringLiteral("/dev/input/event0")))
    , m_touch(new InputEventNode(QStringLiteral("/dev/input/event1")))
    , m_powerKey(new InputEventNode(QStringLiteral("/dev/input/event2")))
    , m_extra(new InputEventNode(QStringLiteral("/dev/input/event3")))
    , m_lastKeyCode(lastKeyCode)
    , m_activityFile(new QFile(InstrumentRoot::path(QStringLiteral("/var/log/ZELAct.log"))))
    , m_extraFile(new QFile(InstrumentRoot::path(QStringLiteral("/dev/input/event3"))))
{
    m_pollBeat->setInterval(BeatMs);
    m_pollBeat->setTimerType(BeatTimerType);
    m_combinationDelay->setInterval(200);
    m_combinationDelay->setSingleShot(true);
    m_longPressDelay->setInterval(1000);
    m_longPressDelay->setSingleShot(true);
    connect(this, &QThread::started, this, &SystemMonitorThread::startObservation);
}

SystemMonitorThread::~SystemMonitorThread()
{
    delete m_activityFile;
    delete m_extraFile;
}

void SystemMonitorThread::run()
{
    exec();
}

void SystemMonitorThread::startObservation()
{
    disconnect(this, &QThread::started, this, &SystemMonitorThread::startObservation);
    connect(m_pollBeat, &QTimer::timeout, this, &SystemMonitorThread::pollBeat);
    connect(m_combinationDelay, &QTimer::timeout, this, &SystemMonitorThread::keyCombinationHandler);
    connect(m_longPressDelay, &QTimer::timeout, this, &SystemMonitorThread::powerKeyOffRequest);
    for (InputEventNode *node : {m_keys.get(), m_touch.get(), m_powerKey.get()}) {
        if (node->open())
            node->name();
    }
    m_extraOpen = false;
    m_observing = true;
    pausePolls(false);
}

void SystemMonitorThread::pausePolls(bool pause)
{
    if (pause || !m_observing) {
        m_pollBeat->stop();
    } else if (!m_pollBeat->isActive()) {
        // Each poll's first read comes one period after the start, as of a timer of its own.
        m_beats = 0;
        m_pollBeat->start();
    }
}

void SystemMonitorThread::pollBeat()
{
    ++m_beats;
    observeKeyCombination();
    if (m_beats % PowerKeyBeats == 0)
        observePowerOffKey();
    if (m_beats % ActivityBeats == 0)
        observeUserActivity();
    if (m_beats == PowerKeyBeats * ActivityBeats)
        m_beats = 0; // both counts start again together
}

void SystemMonitorThread::stopObservation()
{
    m_observing = false;
    for (QTimer *t : {m_pollBeat, m_combinationDelay, m_longPressDelay})
        t->stop();
    m_powerKey->close();
    m_touch->close();
    m_keys->close();
    if (m_extraOpen)
        m_extra->close();
    m_extraOpen = false;
    quit();
}

void SystemMonitorThread::grabInputDevices(bool grab)
{
    m_keys->grab(grab);
    m_touch->grab(grab);
    m_powerKey->grab(grab);
    if (m_extraOpen)
        m_extra->grab(grab);
}

int SystemMonitorThread::readPowerKeyEvent()
{
    const QByteArray data = m_powerKey->read();
    if (data.size() < InputEventRecord::Size)
        return -1;
    int value = -1;
    for (const InputEventRecord &r : InputEventRecord::parse(data)) {
        if (r.type == InputEventRecord::Key && r.code == PowerKeyCode)
            value = r.value;
    }
    return value;
}

void SystemMonitorThread::observePowerOffKey()
{
    const QByteArray data = m_powerKey->read();
    if (data.isEmpty())
        return;
    emit userActivity();
    for (const InputEventRecord &r : InputEventRecord::parse(data)) {
        if (r.type != InputEventRecord::Key || r.code != PowerKeyCode)
            continue;
        if (r.value == 1) {
            m_longPressDelay->start();
        } else if (m_longPressDelay->isActive()) {
            m_longPressDelay->stop();
            qDebug() << "Power key pressed and released (value" << r.value << "): standby requested";
            emit powerKeyStandbyRequest();
        }
    }
}

void SystemMonitorThread::observeKeyCombination()
{
    const QSet<quint16> before = m_pressedKeys;
    const QByteArray data = m_keys->read();
    if (data.isEmpty())
        return;
    for (const InputEventRecord &r : InputEventRecord::parse(data)) {
        if (r.type != InputEventRecord::Key)
            continue;
        if (m_lastKeyCode)
            *m_lastKeyCode = r.code;
        if (r.value == 1 || r.value == 2)
            m_pressedKeys.insert(r.code);
        else if (r.value == 0)
            m_pressedKeys.remove(r.code);
    }
    if (m_pressedKeys != before && !m_pressedKeys.isEmpty())
        m_combinationDelay->start();
    emit userActivity();
}

void SystemMonitorThread::keyCombinationHandler()
{
    if (m_pressedKeys.size() == 2 && m_pressedKeys.contains(63) && m_pressedKeys.contains(64))
        emit screenshotKeyEvent();
}

void SystemMonitorThread::observeUserActivity()
{
    bool changed = false;
    if (m_activityFile->open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(m_activityFile);
        uint counter = 0;
        in >> counter;
        m_activityFile->close();
        if (counter != m_activityCounter) {
            m_activityCounter = counter;
            changed = true;
        }
    }
    const bool touched = !m_touch->read().isEmpty();

    if (m_extraFile->exists()) {
        if (!m_extraOpen) {
            m_extraOpen = m_extra->open();
        } else if (!m_extra->read().isEmpty()) {
            emit userActivity();
            return;
        }
    } else if (m_extraOpen) {
        if (m_extra->close())
            m_extraOpen = false;
    }
    if (changed || touched)
        emit userActivity();
}
