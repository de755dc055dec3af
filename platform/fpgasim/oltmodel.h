#ifndef OLTMODEL_H
#define OLTMODEL_H

#include <QByteArray>
#include <QList>

#include <functional>
#include <mutex>

class FpgaPeer;

// The downstream side of a GPON OLT as the PON emulator's FPGA plays it, on top of the register
// link: OLT emulation (register 280), transmitter (344, 0 = on), the 16-byte PLOAM message
// buffer (320..332, four bytes per register, first byte most significant), the send trigger
// (336) and the message count (340). Every trigger while the OLT and its transmitter are on
// sends the PLOAMd field of the next downstream frame header: the 12 message bytes and their
// CRC-8 (x^8 + x^2 + x + 1). The FPGA identifies itself as version 1.2, build 2026/12/17.
class OltModel
{
public:
    static constexpr quint32 BuildRegister = 0;
    static constexpr quint32 VersionRegister = 64;
    static constexpr quint32 OltEnableRegister = 280;
    static constexpr quint32 PloamBufferRegister = 320;
    static constexpr quint32 PloamSendRegister = 336;
    static constexpr quint32 PloamCountRegister = 340;
    static constexpr quint32 TxDisableRegister = 344;

    // Answers for the peer from now on (its responder), with the identification registers set.
    void attach(FpgaPeer &peer);

    bool oltOn() const;
    bool transmitting() const;
    quint32 ploamCount() const;
    // The 12 message bytes in the buffer now.
    QByteArray ploamMessage() const;
    // Every PLOAMd field sent so far (13 bytes each).
    QList<QByteArray> sentPloams() const;
    static quint8 crc8(const QByteArray &bytes);
    // A reloaded FPGA: switches off, message buffer and count cleared (sent messages stay listed).
    void reset();

    // What leaves the OLT on its fiber: called on the peer's thread, outside the model's lock,
    // whenever the downstream signal comes or goes (`transmitting`: OLT and transmitter on) and
    // with every PLOAMd field sent (13 bytes; empty when only the signal changed).
    using Downstream = std::function<void(bool transmitting, const QByteArray &ploamd)>;
    void setDownstream(Downstream downstream);

private:
    void written(quint32 address, quint32 value);
    // Tells the downstream of a changed signal or a sent field; called without the lock held.
    static void notify(const Downstream &downstream, bool changed, bool transmitting, const QByteArray &ploamd);

    mutable std::mutex m_mutex;
    bool m_oltOn = false;
    bool m_txOn = false;
    quint32 m_count = 0;
    quint32 m_buffer[4] = {0, 0, 0, 0};
    QList<QByteArray> m_sent;
    Downstream m_downstream;
};

#endif
