#pragma once

#include <QString>

#include <atomic>
#include <thread>

class ProbePeer;

// The USB host port a simulated probe hangs on: follows the port's supply switch
// ($INSTR_ROOT/sys/bus/platform/devices/wyx-usb/host<N>_state). "disable" takes the probe's
// supply, its device link and the hub's id files away; "enable" (or no switch file) brings them
// back. The device-detected attribute reads "true" while the follower runs. The follower sleeps
// until the switch's folder changes.
class UsbPortFollower
{
public:
    // device: the instrument path of the probe's device link (/dev/ttyACM_..._<N>); port 1 to 3.
    // start() once the peer serves its line; false for a port that cannot be switched.
    UsbPortFollower(ProbePeer &peer, const QString &device, int port);
    ~UsbPortFollower();
    bool start();
    void stop();
    // The port's number from a device name ending in "_1" to "_3"; 0 for any other.
    static int portOf(const QString &device);
    static QString stateFile(int port);
    static QString hubDeviceDir(int port);

private:
    void apply(bool powered);
    void follow(int watch);
    bool readPowered() const;
    ProbePeer &m_peer;
    QString m_device;
    int m_port;
    bool m_powered = true;
    std::atomic<bool> m_stop{false};
    int m_wake = -1; // eventfd that ends the follower's wait
    std::thread m_thread;
};
