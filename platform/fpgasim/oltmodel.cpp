#include "oltmodel.h"

#include "fpgapeer.h"

void OltModel::attach(FpgaPeer &peer)
{
    peer.setRegister(BuildRegister, 0x20261217);
    peer.setRegister(VersionRegister, 0x0102);
    peer.setRegister(TxDisableRegister, 1);
    peer.setResponder([this](const QByteArray &line, QByteArray &) {
        const QList<QByteArray> words = line.simplified().split(' ');
        bool ok1 = false, ok2 = false;
        const quint32 address = words.value(1).toUInt(&ok1, 16);
        const quint32 value = words.value(2).toUInt(&ok2, 16);
        if (words.value(0) == "w" && words.size() == 3 && ok1 && ok2)
            written(address, value);
        return false; // the peer stores the register and answers as always
    });
}

void OltModel::written(quint32 address, quint32 value)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const bool wasTransmitting = m_oltOn && m_txOn;
    QByteArray field;
    if (address == OltEnableRegister) {
        m_oltOn = value == 1;
    } else if (address == TxDisableRegister) {
        m_txOn = value == 0;
    } else if (address >= PloamBufferRegister && address < PloamSendRegister && (address - PloamBufferRegister) % 4 == 0) {
        m_buffer[(address - PloamBufferRegister) / 4] = value;
    } else if (address == PloamCountRegister) {
        m_count = value;
    } else if (address == PloamSendRegister && value == 1 && m_oltOn && m_txOn) {
        for (int i = 0; i < 12; ++i)
            field.append(char((m_buffer[i / 4] >> (24 - 8 * (i % 4))) & 0xFF));
        field.append(char(crc8(field)));
        m_sent << field;
    }
    const Downstream downstream = m_downstream;
    const bool transmitting = m_oltOn && m_txOn;
    lock.unlock();
    notify(downstream, transmitting != wasTransmitting, transmitting, field);
}

void OltModel::notify(const Downstream &downstream, bool changed, bool transmitting, const QByteArray &ploamd)
{
    if (downstream && (changed || !ploamd.isEmpty()))
        downstream(transmitting, ploamd);
}

void OltModel::setDownstream(Downstream downstream)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_downstream = std::move(downstream);
}

void OltModel::reset()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const bool wasTransmitting = m_oltOn && m_txOn;
    m_oltOn = false;
    m_txOn = false;
    m_count = 0;
    for (quint32 &word : m_buffer)
        word = 0;
    const Downstream downstream = m_downstream;
    lock.unlock();
    notify(downstream, wasTransmitting, false, QByteArray());
}

bool OltModel::oltOn() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_oltOn;
}

bool OltModel::transmitting() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_oltOn && m_txOn;
}

quint32 OltModel::ploamCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_count;
}

QByteArray OltModel::ploamMessage() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QByteArray bytes;
    for (int i = 0; i < 12; ++i)
        bytes.append(char((m_buffer[i / 4] >> (24 - 8 * (i % 4))) & 0xFF));
    return bytes;
}

QList<QByteArray> OltModel::sentPloams() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sent;
}

quint8 OltModel::crc8(const QByteArray &bytes)
{
    quint8 crc = 0;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80) ? quint8((crc << 1) ^ 0x07) : quint8(crc << 1);
    }
    return crc;
}
