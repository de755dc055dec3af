// Data export to a USB stick, the import of inspection pictures over the USB-ACM link and the
// home screen's GUI preferences (screenshot settings).
#include "homescreenviewadapter.h"

#include "setupenuminterface.h"

// The names of the /IMP_PIC_ERR and /IMP_PIC_STAT indexes as the pages show them.
QString HomeScreenViewAdapter::importingInspectionResultsFromAcmError() const
{
    return QString::number(m_impPicErr->getValue());
}

QString HomeScreenViewAdapter::importingInspectionResultsFromAcmState() const
{
    return QString::number(m_impPicStat->getValue());
}

void HomeScreenViewAdapter::exportStorageToUsb(QString format)
{
    Q_UNUSED(format)
}

void HomeScreenViewAdapter::importInspectionResultsFromAcm()
{
}

void HomeScreenViewAdapter::initGuiPreferences()
{
}
