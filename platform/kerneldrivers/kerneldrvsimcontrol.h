#ifndef KERNELDRVSIMCONTROL_H
#define KERNELDRVSIMCONTROL_H

#include <QProcess>
#include <QByteArray>
#include <QString>

#include <mutex>

// Client side of the simulated kernel drivers for tests and simulated peers.
namespace KernelDriverSimulator {
// Sends one control command ("mtv410_drv set busy 1") and returns the answer, or a text
// starting with "ERR " when the simulator cannot be reached.
QString control(const QString &command, int timeoutMs = 2000);
// The same for the simulator of another instrument root (a second simulated unit).
QString controlAt(const QString &instrumentRoot, const QString &command, int timeoutMs = 2000);
} // namespace KernelDriverSimulator

// One control connection to the simulator, kept open from one command to the next (the simulator
// answers any number of commands on a connection) for a simulated peer that sends several a
// second; made again when the simulator went away in between. Usable from several threads: one
// command at a time.
class KernelDriverSimulatorConnection
{
public:
    // The simulator of `instrumentRoot`; empty: the current root.
    explicit KernelDriverSimulatorConnection(const QString &instrumentRoot = QString());
    ~KernelDriverSimulatorConnection();
    KernelDriverSimulatorConnection(const KernelDriverSimulatorConnection &) = delete;
    KernelDriverSimulatorConnection &operator=(const KernelDriverSimulatorConnection &) = delete;

    void setInstrumentRoot(const QString &instrumentRoot);
    // As KernelDriverSimulator::control. A command that got no answer in time closes the
    // connection: a late answer is never taken for the next command's.
    QString control(const QString &command, int timeoutMs = 2000);
    // Sends a command whose answer nobody waits for (the simulator still answers it, and the
    // answer is taken off the connection before the next command's). False when it could not
    // be sent.
    bool post(const QString &command);

private:
    void closeLocked();
    bool connectLocked(const QByteArray &path, QString *error);
    // Takes the answers of posted commands off the connection, waiting at most `timeoutMs`
    // for each (0: only those already there). False when the connection was lost.
    bool drainLocked(int timeoutMs);

    std::mutex m_mutex;
    QString m_root;
    QByteArray m_path; // of the open connection
    int m_fd = -1;
    int m_unanswered = 0; // posted commands whose answers are still on the connection
};

// Starts the simulator program for the current instrument root, as the run command does, and
// stops it when destroyed.
class KernelDriverSimulatorProcess
{
public:
    KernelDriverSimulatorProcess() = default;
    ~KernelDriverSimulatorProcess();
    KernelDriverSimulatorProcess(const KernelDriverSimulatorProcess &) = delete;
    KernelDriverSimulatorProcess &operator=(const KernelDriverSimulatorProcess &) = delete;

    // Waits until the simulator reports it is ready.
    bool start(int timeoutMs = 10000);
    void stop();

private:
    // Ends the simulator with the test process, even when the test dies.
    class ChildProcess : public QProcess
    {
    protected:
        void setupChildProcess() override;
    };
    ChildProcess m_process;
};

#endif
