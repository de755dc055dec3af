#include "crangesamplethread.h"

#include "hwdriverinterfacengpon2.h"

CRangeSampleThread::CRangeSampleThread(HWDriverInterfaceNgpon2 *driver, QObject *parent)
    : QThread(parent)
    , m_driver(driver)
{
}

void CRangeSampleThread::run()
{
    m_result = m_driver->sampleAdcValues();
}
