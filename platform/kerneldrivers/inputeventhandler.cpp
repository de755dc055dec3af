#include "inputeventhandler.h"

#include <QtEndian>

#include <cerrno>
#include <cstring>

namespace {
const quint32 ReadRequest = 0x85C045F0;
const quint32 GrabRequest = 0x40044590;
const quint32 NameRequest = 0x80804506;
const int MaxRead = 1472;

QByteArray record(quint16 type, quint16 code, qint32 value)
{
    QByteArray out(16, '\0');
    qToLittleEndian<quint16>(type, out.data() + 8);
    qToLittleEndian<quint16>(code, out.data() + 10);
    qToLittleEndian<qint32>(value, out.data() + 12);
    return out;
}
} // namespace

InputEventHandler::InputEventHandler(int number)
    : m_number(number)
{
}

void InputEventHandler::opened(DriverClient &client)
{
    m_queues.insert(client.fd, QByteArray());
}

void InputEventHandler::closed(DriverClient &client)
{
    m_queues.remove(client.fd);
    if (m_grabber == client.fd)
        m_grabber = -1;
}

int InputEventHandler::ioctl(DriverClient &client, quint32 request, QByteArray &arg)
{
    if (request == ReadRequest) {
        ++m_reads;
        QByteArray &q = m_queues[client.fd];
        if (q.isEmpty())
            return -EAGAIN;
        // Only whole records leave the queue, as the kernel hands them out.
        int n = qMin(q.size(), MaxRead);
        if (q.size() >= 16)
            n -= n % 16;
        arg.fill('\0', MaxRead);
        std::memcpy(arg.data(), q.constData(), size_t(n));
        q.remove(0, n);
        return n;
    }
    if (request == GrabRequest && arg.size() == 4) {
        const qint32 on = qFromLittleEndian<qint32>(arg.constData());
        if (on) {
            if (m_grabber >= 0 && m_grabber != client.fd)
                return -EBUSY;
            m_grabber = client.fd;
        } else {
            if (m_grabber != client.fd)
                return -EINVAL;
            m_grabber = -1;
        }
        return 0;
    }
    if (request == NameRequest) {
        const QByteArray name = QStringLiteral("simulated event%1").arg(m_number).toLatin1();
        arg.fill('\0', 128);
        std::memcpy(arg.data(), name.constData(), size_t(name.size()));
        return name.size();
    }
    return -ENOTTY;
}

void InputEventHandler::queue(const QByteArray &bytes)
{
    for (auto it = m_queues.begin(); it != m_queues.end(); ++it) {
        if (m_grabber >= 0 && it.key() != m_grabber)
            continue;
        it.value().append(bytes);
    }
}

QString InputEventHandler::control(const QStringList &args)
{
    const QString cmd = args.value(0);
    bool ok1 = false, ok2 = false, ok3 = true;
    if (cmd == QLatin1String("key") && args.size() == 3) {
        const int code = args.at(1).toInt(&ok1);
        const int value = args.at(2).toInt(&ok2);
        if (!ok1 || !ok2)
            return QStringLiteral("ERR bad number");
        queue(record(1, quint16(code), value));
        return QStringLiteral("OK");
    }
    if (cmd == QLatin1String("event") && args.size() == 4) {
        const int type = args.at(1).toInt(&ok1);
        const int code = args.at(2).toInt(&ok2);
        const int value = args.at(3).toInt(&ok3);
        if (!ok1 || !ok2 || !ok3)
            return QStringLiteral("ERR bad number");
        queue(record(quint16(type), quint16(code), value));
        return QStringLiteral("OK");
    }
    if (cmd == QLatin1String("junk") && args.size() == 2) {
        const int n = args.at(1).toInt(&ok1);
        if (!ok1 || n < 1 || n > 15)
            return QStringLiteral("ERR bad size");
        queue(QByteArray(n, '\x7f'));
        return QStringLiteral("OK");
    }
    if (cmd == QLatin1String("reads") && args.size() == 1)
        return QString::number(m_reads);
    if (cmd == QLatin1String("state")) {
        int queued = 0;
        for (const QByteArray &q : qAsConst(m_queues))
            queued += q.size();
        return QStringLiteral("clients=%1 grabbed=%2 queued=%3").arg(m_queues.size()).arg(m_grabber >= 0 ? 1 : 0).arg(queued);
    }
    return QStringLiteral("ERR unknown command");
}
