#ifndef FPGAPEER_H
#define FPGAPEER_H

#include "ptypeer.h"

#include <QHash>

#include <functional>

// An FPGA on its register link: "w <addr> <value>" sets a register, "r <addr> [<count>]" reads
// one or more; each answer is the echo of the command line (CR included) followed by the values
// in hexadecimal, separated by commas. Registers never written read as (addr << 16) | (addr &
// 0xFFFF), so RAM reads show their own addresses in the low 16 bits.
class FpgaPeer : public PtyPeer
{
public:
    // A scripted answer: return true with `answer` set to send it instead of the normal one.
    using Responder = std::function<bool(const QByteArray &line, QByteArray &answer)>;

    FpgaPeer();
    ~FpgaPeer() override;

    void setRegister(quint32 address, quint32 value);
    quint32 registerValue(quint32 address) const;
    void setResponder(Responder responder);

protected:
    void handleLine(const QByteArray &line) override;

private:
    quint32 valueAt(quint32 address) const;

    mutable std::mutex m_registersMutex;
    QHash<quint32, quint32> m_registers;
    Responder m_responder;
};

#endif
