#include "ponextendedfpga.h"

#include "fpgapeer.h"

#include <QList>

namespace {
const quint32 psync = 0xB6AB31E0;

QByteArray answerValues(const QByteArray &echo, const QList<quint32> &values)
{
    QList<QByteArray> texts;
    for (quint32 v : values)
        texts << QByteArray::number(v, 16);
    return echo + texts.join(',') + "\r\n";
}

QByteArray padded(QByteArray bytes, int size)
{
    bytes = bytes.left(size);
    return bytes + QByteArray(size - bytes.size(), '\0');
}
} // namespace

PonExtendedFpga::PonExtendedFpga()
    : m_ring(int(RingWords), 0)
{
    // The default capture list of the meter: Assign_ONU-ID, Ranging_Time, Deactivate_ONU-ID,
    // Disable_serial_number, Request_Key, Configure_Port-ID, PON-ID.
    m_registers.insert(0x100, 0x03040506);
    m_registers.insert(0x104, 0x090D0E15);
}

void PonExtendedFpga::attach(FpgaPeer &peer)
{
    peer.setResponder([this](const QByteArray &line, QByteArray &answer) { return handle(line, answer); });
}

QVector<quint16> PonExtendedFpga::pcbdRecord(const QByteArray &ploam)
{
    QByteArray block;
    for (int shift = 24; shift >= 0; shift -= 8)
        block.append(char((psync >> shift) & 0xFF));
    block.append(QByteArray(4, '\0')); // Ident
    block.append(padded(ploam, 13));
    block.append('\0');                // BIP
    block.append(QByteArray(8, '\0')); // Plend, twice
    QVector<quint16> words;
    for (int i = 0; i < 30; i += 2)
        words << quint16((quint8(block.at(i)) << 8) | quint8(block.at(i + 1)));
    return words;
}

QVector<quint16> PonExtendedFpga::burstRecord(quint16 kind)
{
    QVector<quint16> words(RecordWords, 0);
    words[0] = words[1] = 0xAFFE;
    words[3] = kind;
    return words;
}

QByteArray PonExtendedFpga::ponIdPloam(quint8 typeByte, const QByteArray &ponId, quint16 tol)
{
    QByteArray p;
    p.append(char(0xFF)).append(char(21)).append(char(typeByte)).append(padded(ponId, 7));
    p.append(char(tol >> 8)).append(char(tol & 0xFF));
    return padded(p, 13);
}

QByteArray PonExtendedFpga::assignOnuIdPloam(quint8 onuId, const QByteArray &serial)
{
    QByteArray p;
    p.append(char(0xFF)).append(char(3)).append(char(onuId)).append(padded(serial, 8));
    return padded(p, 13);
}

QByteArray PonExtendedFpga::rangingTimePloam(quint8 onuId)
{
    return padded(QByteArray(1, char(onuId)) + char(4), 13);
}

QByteArray PonExtendedFpga::deactivatePloam(quint8 onuId)
{
    return padded(QByteArray(1, char(onuId)) + char(5), 13);
}

QByteArray PonExtendedFpga::disableSerialPloam(const QByteArray &serial, bool disable)
{
    QByteArray p;
    p.append(char(0xFF)).append(char(6)).append(char(disable ? 0xFF : 0x0F)).append(padded(serial, 8));
    return padded(p, 13);
}

QByteArray PonExtendedFpga::configurePortIdPloam(quint8 onuId)
{
    return padded(QByteArray(1, char(onuId)) + char(14), 13);
}

void PonExtendedFpga::queuePloam(const QByteArray &ploam)
{
    queueRecord(pcbdRecord(ploam));
}

void PonExtendedFpga::queueBurst(quint16 kind)
{
    queueRecord(burstRecord(kind));
}

void PonExtendedFpga::queueRecord(const QVector<quint16> &words)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue << words;
}

void PonExtendedFpga::fillRing(int count, const QByteArray &ploam)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const QVector<quint16> record =
        pcbdRecord(ploam.isEmpty() ? ponIdPloam(0x20, QByteArrayLiteral("NORVPON"), 350) : ploam);
    for (int i = 0; i < count; ++i)
        writeRecord(record);
}

void PonExtendedFpga::setPonIdEvery(int ms, const QByteArray &ploam)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ponIdEvery = qMax(0, ms);
    m_ponIdPloam = ploam;
    m_ponIdsWritten = 0;
    m_captureClock.restart();
}

void PonExtendedFpga::setBurstEvery(int ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_burstEvery = qMax(0, ms);
    m_burstsWritten = 0;
    m_captureClock.restart();
}

void PonExtendedFpga::setSynced(bool synced)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_synced = synced;
}

void PonExtendedFpga::setBipCount(quint16 count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bip = count;
}

void PonExtendedFpga::setIdentification(quint32 id, quint16 version)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_id = id;
    m_version = version;
}

void PonExtendedFpga::shortenNextRingRead(int words)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_shortRead = qMax(0, words);
}

void PonExtendedFpga::setWritePointer(quint32 offset)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_write = offset % RingWords;
}

bool PonExtendedFpga::capturing() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_capturing;
}

quint32 PonExtendedFpga::writePointer() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_write;
}

int PonExtendedFpga::registerWrites(quint32 address) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_writes.value(address);
}

quint32 PonExtendedFpga::registerValue(quint32 address) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return readLocked(address);
}

quint16 PonExtendedFpga::ringWord(quint32 offset) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_ring.at(int(offset % RingWords));
}

void PonExtendedFpga::writeRecord(const QVector<quint16> &words)
{
    for (int i = 0; i < RecordWords; ++i) {
        m_ring[int(m_write)] = words.value(i);
        m_write = (m_write + 1) % RingWords;
    }
}

bool PonExtendedFpga::capturedLocked(const QVector<quint16> &words) const
{
    if (words.value(0) == 0xAFFE && words.value(1) == 0xAFFE)
        return true;
    if ((quint32(words.value(0)) << 16 | words.value(1)) != psync)
        return true; // a damaged block is written as it came
    // the message id is PLOAM octet 2, byte 9 of the block: the low byte of word 4
    const quint8 id = quint8(words.value(4) & 0xFF);
    const quint64 list = (quint64(m_registers.value(0x100)) << 32) | m_registers.value(0x104);
    for (int shift = 56; shift >= 0; shift -= 8)
        if (id != 0 && quint8((list >> shift) & 0xFF) == id)
            return true;
    return false;
}

void PonExtendedFpga::advanceLocked()
{
    if (!m_capturing) {
        m_queue.clear();
        return;
    }
    while (!m_queue.isEmpty()) {
        const QVector<quint16> record = m_queue.takeFirst();
        if (capturedLocked(record))
            writeRecord(record);
    }
    const qint64 elapsed = m_captureClock.isValid() ? m_captureClock.elapsed() : 0;
    if (m_ponIdEvery > 0 && m_synced) {
        const QVector<quint16> record = pcbdRecord(m_ponIdPloam);
        for (; qint64(m_ponIdsWritten + 1) * m_ponIdEvery <= elapsed; ++m_ponIdsWritten)
            if (capturedLocked(record))
                writeRecord(record);
    }
    if (m_burstEvery > 0)
        for (; qint64(m_burstsWritten + 1) * m_burstEvery <= elapsed; ++m_burstsWritten)
            writeRecord(burstRecord());
}

quint32 PonExtendedFpga::readLocked(quint32 address) const
{
    switch (address) {
    case 0x0:
        return m_id;
    case 0x4:
        return m_bip;
    case 0x8:
        return m_capturing ? 1 : 0;
    case 0xC:
        return m_write;
    case 0x10:
        return m_synced ? 1 : 0;
    case 0x40:
        return m_version;
    default:
        if (address >= RingStart && address < RingStart + RingWords)
            return m_ring.at(int(address - RingStart));
        return m_registers.value(address);
    }
}

bool PonExtendedFpga::handle(const QByteArray &line, QByteArray &answer)
{
    const QList<QByteArray> words = line.simplified().split(' ');
    bool ok1 = false, ok2 = false;
    const quint32 a = words.value(1).toUInt(&ok1, 16);
    const quint32 b = words.value(2).toUInt(&ok2, 16);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (words.value(0) == "w" && words.size() == 3 && ok1 && ok2) {
        ++m_writes[a];
        switch (a) {
        case 0x110:
            m_capturing = true;
            m_write = 0;
            m_queue.clear();
            m_captureClock.restart();
            m_ponIdsWritten = m_burstsWritten = 0;
            break;
        case 0x114:
            m_capturing = false;
            break;
        case 0x11C:
            m_write = 0;
            break;
        default:
            m_registers.insert(a, b);
        }
        return true; // the echo alone
    }
    if (words.value(0) != "r" || !ok1 || (words.size() == 3 && !ok2) || words.size() > 3)
        return false;
    const quint32 count = words.size() == 3 ? b : 1;
    if (a == 0x8 || a == 0xC)
        advanceLocked();
    const bool ring = a >= RingStart && a < RingStart + RingWords;
    if (!ring && count != 1)
        return false;
    if (ring && quint64(a) + count > RingStart + RingWords)
        return false;
    quint32 n = count;
    if (ring && m_shortRead >= 0) {
        n = qMin(count, quint32(m_shortRead));
        m_shortRead = -1;
    }
    QList<quint32> values;
    for (quint32 i = 0; i < n; ++i)
        values << readLocked(a + i);
    answer = answerValues(answer, values);
    return true;
}
