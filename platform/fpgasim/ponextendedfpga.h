#ifndef PONEXTENDEDFPGA_H
#define PONEXTENDEDFPGA_H

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QVector>

#include <mutex>

class FpgaPeer;

// The FPGA of the PON extended head behind its register link (installed on an FpgaPeer as its
// responder). It follows a downstream GPON signal: while capture is on, every PCBd block whose
// PLOAM message id is in the capture list, and every upstream burst marker, becomes a record of
// 15 16-bit words in the record ring at 0x8000..0xFFF7 (32760 words, the write pointer wraps).
//
// Registers: 0x0 identification, 0x4 BIP error count, 0x8 bit 0 "new records may be present"
// (set while capture is on), 0xC write pointer, 0x10 PCBd synchronisation (1 synchronised),
// 0x40 version, 0x100/0x104 the eight captured message ids (one per byte, most significant
// first), 0x110 start capture (write pointer back to 0), 0x114 stop capture, 0x11C init capture
// (write pointer back to 0), 0x204 peak detector enable.
//
// The downstream model: records queued by tests (queuePloam, queueBurst, queueRecord) enter the
// ring at the next read of register 0x8 or 0xC, in queue order; the OLT's PON-ID message and
// upstream bursts can also come at a rate (setPonIdEvery, setBurstEvery), counted from the
// time capture started.
class PonExtendedFpga
{
public:
    static constexpr quint32 RingStart = 0x8000;
    static constexpr quint32 RingWords = 0x7FF8;
    static constexpr int RecordWords = 15;

    PonExtendedFpga();

    // Installs the model as the peer's responder.
    void attach(FpgaPeer &peer);
    // Handles one command line; false for lines it leaves to the peer.
    bool handle(const QByteArray &line, QByteArray &answer);

    // A PCBd block (30 bytes: Psync, Ident, the 13 PLOAM octets, BIP, Plend twice) carrying
    // `ploam` (13 octets; shorter ones are padded with 0).
    static QVector<quint16> pcbdRecord(const QByteArray &ploam);
    // An upstream burst marker (word 3 = 0x0010 for ONU activity).
    static QVector<quint16> burstRecord(quint16 kind = 0x0010);
    // PLOAM messages of the OLT: PON-ID (type byte, 7-byte PON identifier, TOL) and
    // Assign_ONU-ID, Ranging_Time, Deactivate_ONU-ID, Disable_serial_number, Configure_Port-ID.
    static QByteArray ponIdPloam(quint8 typeByte, const QByteArray &ponId, quint16 tol);
    static QByteArray assignOnuIdPloam(quint8 onuId, const QByteArray &serial);
    static QByteArray rangingTimePloam(quint8 onuId);
    static QByteArray deactivatePloam(quint8 onuId);
    static QByteArray disableSerialPloam(const QByteArray &serial, bool disable);
    static QByteArray configurePortIdPloam(quint8 onuId);

    void queuePloam(const QByteArray &ploam);
    void queueBurst(quint16 kind = 0x0010);
    void queueRecord(const QVector<quint16> &words);
    // `count` records written to the ring at once, beginning at the write pointer (a full ring:
    // RingWords / RecordWords); PON-ID records when `ploam` is empty.
    void fillRing(int count, const QByteArray &ploam = QByteArray());
    void setPonIdEvery(int ms, const QByteArray &ploam);
    void setBurstEvery(int ms);
    void setSynced(bool synced);
    void setBipCount(quint16 count);
    void setIdentification(quint32 id, quint16 version);
    // The next ring read answers only `words` of the words asked for.
    void shortenNextRingRead(int words);
    void setWritePointer(quint32 offset);

    bool capturing() const;
    quint32 writePointer() const;
    int registerWrites(quint32 address) const;
    quint32 registerValue(quint32 address) const;
    quint16 ringWord(quint32 offset) const;

private:
    void writeRecord(const QVector<quint16> &words);
    void advanceLocked();
    bool capturedLocked(const QVector<quint16> &words) const;
    quint32 readLocked(quint32 address) const;

    mutable std::mutex m_mutex;
    QVector<quint16> m_ring;
    quint32 m_write = 0;
    bool m_capturing = false;
    bool m_synced = true;
    quint16 m_bip = 0;
    quint32 m_id = 0x190612;
    quint16 m_version = 0x0103;
    QHash<quint32, quint32> m_registers;
    QHash<quint32, int> m_writes;
    QList<QVector<quint16>> m_queue;
    int m_shortRead = -1;
    QElapsedTimer m_captureClock;
    int m_ponIdEvery = 0;
    int m_ponIdsWritten = 0;
    QByteArray m_ponIdPloam;
    int m_burstEvery = 0;
    int m_burstsWritten = 0;
    quint32 m_ident = 0;
};

#endif
