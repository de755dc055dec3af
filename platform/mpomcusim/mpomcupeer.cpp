#include "mpomcupeer.h"

#include "kerneldrvsimcontrol.h"

#include <QRegularExpression>

#include <chrono>

MpoMcuPeer::MpoMcuPeer() = default;

MpoMcuPeer::~MpoMcuPeer()
{
    stop();
}

void MpoMcuPeer::setFirmwareVersion(const QByteArray &version)
{
    std::lock_guard<std::mutex> lock(m_configMutex);
    m_version = version;
}

void MpoMcuPeer::setWorkMs(int ms)
{
    std::lock_guard<std::mutex> lock(m_configMutex);
    m_workMs = ms;
    m_atomicWorkMs = ms;
}

void MpoMcuPeer::setAtomicWorkMs(int ms)
{
    std::lock_guard<std::mutex> lock(m_configMutex);
    m_atomicWorkMs = ms;
}

void MpoMcuPeer::setHangBusy(bool hang)
{
    std::lock_guard<std::mutex> lock(m_configMutex);
    m_hangBusy = hang;
}

void MpoMcuPeer::setInstrumentRoot(const QString &root)
{
    m_driver.setInstrumentRoot(root);
}

void MpoMcuPeer::holdBusy(bool held)
{
    std::lock_guard<std::mutex> line(m_lineMutex);
    {
        std::lock_guard<std::mutex> lock(m_configMutex);
        m_held = held;
    }
    // on the line's own connection: after any drop the line's thread posted before
    m_driver.control(held ? QStringLiteral("mtv410_drv set busy 1") : QStringLiteral("mtv410_drv set busy 0"));
}

void MpoMcuPeer::endBusy()
{
    std::lock_guard<std::mutex> line(m_lineMutex);
    if (!hangs())
        setBusy(false);
}

void MpoMcuPeer::setResponder(Responder responder)
{
    std::lock_guard<std::mutex> lock(m_configMutex);
    m_responder = std::move(responder);
}

void MpoMcuPeer::setWork(Work work)
{
    std::lock_guard<std::mutex> lock(m_configMutex);
    m_work = std::move(work);
}

bool MpoMcuPeer::isTrigger(char object, char command)
{
    return (object == 'P' && QByteArray("MGmFKCHQ").contains(command)) || (object == 'G' && command == 'T');
}

bool MpoMcuPeer::parseCommand(const QByteArray &line, Command &out)
{
    static const QRegularExpression format(QStringLiteral("^([A-Z])(\\d\\d)([A-Za-z])([0-9A-F]{3})((,[0-9a-f]+)*)$"));
    const QRegularExpressionMatch m = format.match(QString::fromLatin1(line));
    if (!m.hasMatch())
        return false;
    out.object = m.captured(1).at(0).toLatin1();
    out.id = m.captured(2).toInt();
    out.command = m.captured(3).at(0).toLatin1();
    out.params.clear();
    for (const QString &p : m.captured(5).split(QLatin1Char(','), Qt::SkipEmptyParts))
        out.params << int(p.toUInt(nullptr, 16));
    return true;
}

QByteArray MpoMcuPeer::answer(const QByteArray &line, const QVector<int> &values, bool nack)
{
    QByteArray text = line.left(3) + (nack ? 'N' : 'A') + QByteArray::number(values.size(), 16).toUpper().rightJustified(3, '0');
    for (int v : values)
        text += ',' + QByteArray::number(quint32(v), 16);
    return text + '\n';
}

bool MpoMcuPeer::hangs()
{
    std::lock_guard<std::mutex> lock(m_configMutex);
    return m_hangBusy || m_held;
}

bool MpoMcuPeer::pulseNeeded()
{
    return m_lineUp || hangs();
}

void MpoMcuPeer::setBusy(bool busy, bool waitForRaise)
{
    m_lineUp = busy;
    // Raised, the line must be up before the answer goes out: the driver's answer is waited for,
    // unless the answer follows at once with no work between (an atomic command without work
    // time: a link that finds the line still down has the answer already; such a command raises
    // the line only while it may be up from before, see handleLine). Dropped after the answer,
    // nothing waits for it: the command goes out on the same connection, so the driver takes it
    // after the raise.
    if (busy && waitForRaise)
        m_driver.control(QStringLiteral("mtv410_drv set busy 1"));
    else if (busy)
        m_driver.post(QStringLiteral("mtv410_drv set busy 1"));
    else
        m_driver.post(QStringLiteral("mtv410_drv set busy 0"));
}

void MpoMcuPeer::handleLine(const QByteArray &line)
{
    Responder responder;
    Work lineWork;
    QByteArray version;
    int workMs;
    int atomicWorkMs;
    {
        std::lock_guard<std::mutex> lock(m_configMutex);
        responder = m_responder;
        lineWork = m_work;
        version = m_version;
        workMs = m_workMs;
        atomicWorkMs = m_atomicWorkMs;
    }
    const auto sleepMs = [](int ms) {
        if (ms > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    };
    const auto work = [&] { sleepMs(workMs); };
    const auto atomicWork = [&] { sleepMs(atomicWorkMs); };
    QByteArray scripted;
    if (responder && responder(line, scripted)) {
        // a trigger is answered at once and keeps the MCU busy while it works
        const bool trigger = line.size() > 3 && isTrigger(line.at(0), line.at(3));
        // the busy line is up before the trigger's answer, as the MCU raises it: a link that
        // has the answer and then finds the line down takes the work as done
        const bool pulse = trigger || atomicWorkMs > 0 || pulseNeeded();
        if (pulse)
            setBusy(true, trigger || atomicWorkMs > 0 || hangs());
        if (trigger && !scripted.isEmpty())
            send(scripted);
        if (trigger)
            work();
        else
            atomicWork();
        if (lineWork)
            lineWork(line);
        if (!trigger && !scripted.isEmpty())
            send(scripted);
        if (pulse)
            endBusy();
        return;
    }
    if (line == "S01V000") {
        send("S01A000," + version + '\n');
        return;
    }
    Command c;
    if (!parseCommand(line, c)) {
        setBusy(true);
        work();
        send("OK " + line + '\n');
        endBusy();
        return;
    }
    const char object = c.object;
    const char command = c.command;
    // values of the response: per position readings for the receiver's measurement reads
    int count = 0;
    if (object == 'P' && command == 'D')
        count = 12;
    else if (object == 'P' && command == 'V')
        count = 36;
    else if (object == 'S' && command == 'T')
        count = 1;
    QVector<int> values;
    for (int i = 0; i < count; ++i)
        values << 100 * (i + 1) + c.id;
    const QByteArray response = answer(line, values);
    if (isTrigger(object, command)) {
        setBusy(true);
        send(response);
        work();
    } else if (atomicWorkMs > 0 || pulseNeeded()) {
        setBusy(true, atomicWorkMs > 0 || hangs());
        atomicWork();
        send(response);
    } else {
        send(response);
        return;
    }
    endBusy();
}
