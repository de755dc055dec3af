#include "fpgapeer.h"

FpgaPeer::FpgaPeer() = default;

FpgaPeer::~FpgaPeer()
{
    stop();
}

void FpgaPeer::setRegister(quint32 address, quint32 value)
{
    std::lock_guard<std::mutex> lock(m_registersMutex);
    m_registers.insert(address, value);
}

quint32 FpgaPeer::registerValue(quint32 address) const
{
    std::lock_guard<std::mutex> lock(m_registersMutex);
    return valueAt(address);
}

quint32 FpgaPeer::valueAt(quint32 address) const
{
    return m_registers.value(address, (address << 16) | (address & 0xFFFF));
}

void FpgaPeer::setResponder(Responder responder)
{
    std::lock_guard<std::mutex> lock(m_registersMutex);
    m_responder = std::move(responder);
}

void FpgaPeer::handleLine(const QByteArray &line)
{
    const QByteArray echo = line + '\r';
    QByteArray answer = echo;
    Responder responder;
    {
        std::lock_guard<std::mutex> lock(m_registersMutex);
        responder = m_responder;
    }
    if (responder && responder(line, answer)) {
        if (!answer.isEmpty())
            send(answer);
        return;
    }
    const QList<QByteArray> words = line.simplified().split(' ');
    bool ok1 = false, ok2 = false;
    const quint32 a = words.value(1).toUInt(&ok1, 16);
    const quint32 b = words.value(2).toUInt(&ok2, 16);
    std::lock_guard<std::mutex> lock(m_registersMutex);
    if (words.value(0) == "w" && words.size() == 3 && ok1 && ok2) {
        m_registers.insert(a, b);
    } else if (words.value(0) == "r" && words.size() == 2 && ok1) {
        answer += QByteArray::number(valueAt(a), 16) + "\r\n";
    } else if (words.value(0) == "r" && words.size() == 3 && ok1 && ok2 && b <= 0x10000) {
        QList<QByteArray> values;
        for (quint32 i = 0; i < b; ++i)
            values << QByteArray::number(valueAt(a + i), 16);
        answer += values.join(',') + "\r\n";
    } else {
        answer += "?\r\n";
    }
    send(answer);
}
