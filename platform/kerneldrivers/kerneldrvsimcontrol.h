#ifndef KERNELDRVSIMCONTROL_H
#define KERNELDRVSIMCONTROL_H

#include <QProcess>
#include <QString>

// Client side of the simulated kernel drivers for tests and simulated peers.
namespace KernelDriverSimulator {
// Sends one control command ("mtv410_drv set busy 1") and returns the answer, or a text
// starting with "ERR " when the simulator cannot be reached.
QString control(const QString &command, int timeoutMs = 2000);
// The same for the simulator of another instrument root (a second simulated unit).
QString controlAt(const QString &instrumentRoot, const QString &command, int timeoutMs = 2000);
} // namespace KernelDriverSimulator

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
