#ifndef MPOMCUPEER_H
#define MPOMCUPEER_H

#include "kerneldrvsimcontrol.h"
#include "ptypeer.h"

#include <QVector>

#include <functional>

// The MPO platform's microcontroller on ttymxc1. A command "<obj><id:2><cmd><count:3 hex>[,p...]"
// raises the busy line (through the simulated MPO kernel driver), is worked on, answered with
// "<obj><id>A<count>[,v...]" + LF, and the busy line drops; trigger commands (P: M G m F K C H Q,
// G: T) are answered as soon as the busy line is up and stay busy afterwards; an atomic command
// without work time (setAtomicWorkMs(0)) is answered at once, its line left down. "S01V000" answers with the firmware
// version. Any other line is a test command, answered with "OK <line>".
class MpoMcuPeer : public PtyPeer
{
public:
    // A scripted answer: return true with `answer` set to send it instead of the normal one
    // (an empty answer sends nothing).
    using Responder = std::function<bool(const QByteArray &line, QByteArray &answer)>;
    // Work on a line that the responder answered, done while the busy line is up (after the
    // answer of a trigger, before that of an atomic command).
    using Work = std::function<void(const QByteArray &line)>;

    MpoMcuPeer();
    ~MpoMcuPeer() override;

    void setFirmwareVersion(const QByteArray &version);
    // How long the MCU works on a command with its busy line up (15 ms): on a trigger after its
    // answer, on an atomic command before it. Sets both.
    void setWorkMs(int ms);
    // The same for atomic commands alone.
    void setAtomicWorkMs(int ms);
    void setResponder(Responder responder);
    void setWork(Work work);
    // A hung MCU: the busy line stays up after the answer.
    void setHangBusy(bool hang);
    // An MCU that works on and on (the measurement cycle that waits for it comes late): held,
    // the busy line goes up at once and stays up, after the answers too; released, it drops.
    // Called from another thread than the line's.
    void holdBusy(bool held);
    // The instrument root whose simulated kernel driver carries the busy line (a second unit
    // served by the same program); empty: the current root.
    void setInstrumentRoot(const QString &root);

    static bool isTrigger(char object, char command);

    // One command line as the MCU link words it: "<obj><id:2><cmd><count:3 hex>[,p...]".
    struct Command
    {
        char object = 0;
        int id = 0;
        char command = 0;
        QVector<int> params;
    };
    // False for a line of another form.
    static bool parseCommand(const QByteArray &line, Command &out);
    // The answer "<obj><id>A<count>[,v...]" + LF to `line` ('N' in place of 'A' with `nack`).
    static QByteArray answer(const QByteArray &line, const QVector<int> &values, bool nack = false);

protected:
    void handleLine(const QByteArray &line) override;

private:
    void setBusy(bool busy, bool waitForRaise = true);
    // An atomic command without work time leaves the line alone when it is down: it would be up
    // for no time, and the link, which looks at it only after the answer, finds it down either
    // way. It raises and drops it while the line may be up from before (a hung MCU, the first
    // command, whose line state the peer has not set yet).
    bool pulseNeeded();
    bool hangs();
    void endBusy();

    std::mutex m_configMutex;
    QByteArray m_version = "V2.1";
    int m_workMs = 15;
    int m_atomicWorkMs = 15;
    Responder m_responder;
    Work m_work;
    bool m_hangBusy = false;
    bool m_held = false;
    // the held flag's check and the line's drop after a command, against a hold that comes between
    std::mutex m_lineMutex;
    // the line as this peer last set it (only the line's thread sets and reads it); unknown
    // before the first command
    bool m_lineUp = true;
    // the busy line is raised and dropped twice per command: over one kept connection
    KernelDriverSimulatorConnection m_driver;
};

#endif
