#ifndef CRANGESAMPLETHREAD_H
#define CRANGESAMPLETHREAD_H

#include <QThread>

class HWDriverInterfaceNgpon2;

// The worker of a meter on the five-channel head: one run is one blocking sampling request of
// the driver; finished() hands the cycle back to the main thread.
class CRangeSampleThread : public QThread
{
public:
    CRangeSampleThread(HWDriverInterfaceNgpon2 *driver, QObject *parent);
    // The answer of the last sampling request (negative when it failed or timed out).
    int lastResult() const { return m_result; }

protected:
    void run() override;

private:
    HWDriverInterfaceNgpon2 *m_driver;
    int m_result = 0;
};

#endif
