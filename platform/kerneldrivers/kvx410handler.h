#ifndef KVX410HANDLER_H
#define KVX410HANDLER_H

#include "driverhandler.h"
#include "processclaim.h"

// The optics driver of the power-meter and source platform (/dev/kvx410_drv): the name of the
// application that holds the optics, the MCU lock byte, the init word that each application
// ORs its bit into, the MCU boot line, the initialize, release, standby and resume requests, and
// for the Tier 1 head the supported flag (1 unless set), the propagation-delay counter and the
// end-of-initialisation request.
// Writing 1 to the lock while it is set fails with EBUSY, so taking the lock is one atomic
// test-and-set however many processes race for it. The holder name and the lock of a process
// that has gone (killed without freeing them) are freed when the node is next used.
//   control: "state" -> "holder=<name> lock=<n> init=<n> boot=<n> inits=<n> releases=<n>
//                        standby=<n> resumes=<n> bootlog=<levels, oldest first>"
//            "tier1" -> "supported=<n> delay=<n> finishinits=<n>"
//            "set holder [<name>]", "set lock <0|1>", "set init <n>", "set supported <0|1>",
//            "set delay <counter>" -> "OK"
//            "gate holder <n> <ms>" -> "OK": the next reads of the holder name wait until <n> of
//                them wait (or <ms> passed since the first) and are then answered together, so
//                that programs starting at once find the same holder; "gate" -> "released=<k>"
//                (how many reads the last opening answered together) "waiting=<n>"
class Kvx410Handler : public DriverHandler
{
public:
    QString nodeName() const override { return QStringLiteral("kvx410_drv"); }
    int ioctl(DriverClient &client, quint32 request, QByteArray &arg) override;
    QString control(const QStringList &args) override;
    void closed(DriverClient &client) override;

private:
    void releaseClaimsOfGoneProcesses();
    void openHolderGate();

    QByteArray m_holder;
    ProcessClaim m_holderClaim;
    quint8 m_lock = 0;
    ProcessClaim m_lockClaim;
    quint32 m_initWord = 0;
    quint8 m_boot = 0;
    int m_inits = 0;
    int m_releases = 0;
    int m_standby = 0;
    int m_resumes = 0;
    QStringList m_bootLog;
    quint8 m_supported = 1;
    quint32 m_delayCounter = 0;
    int m_finishInits = 0;
    // The holder gate: reads wait while it is set up, up to m_gateCount of them.
    int m_gateCount = 0;
    int m_gateMs = 0;
    int m_gateGeneration = 0;
    int m_gateReleased = 0;
    QList<QPair<int, quint32>> m_gatedReads; // client fd, request
};

#endif
