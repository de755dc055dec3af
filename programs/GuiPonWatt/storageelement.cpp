#include "storageelement.h"

namespace {
// Stores the value and tells whether it differed.
template<class T>
bool assign(T &member, const T &value)
{
    if (member == value)
        return false;
    member = value;
    return true;
}
}

StorageElement::StorageElement(QObject *parent)
    : QObject(parent)
{
}

void StorageElement::setFiberID(const QString &value) { if (assign(m_fiberID, value)) emit fiberIDChanged(); }
void StorageElement::setInternalID(const QString &value) { if (assign(m_internalID, value)) emit internalIDChanged(); }
void StorageElement::setTimeStamp(const QString &value) { if (assign(m_timeStamp, value)) emit timeStampChanged(); }
void StorageElement::setWlen(const QString &value) { if (assign(m_wlen, value)) emit wlenChanged(); }
void StorageElement::setPowerDbm(const QString &value) { if (assign(m_powerDbm, value)) emit powerDbmChanged(); }
void StorageElement::setPowerDb(const QString &value) { if (assign(m_powerDb, value)) emit powerDbChanged(); }
void StorageElement::setPowerWatt(const QString &value) { if (assign(m_powerWatt, value)) emit powerWattChanged(); }
void StorageElement::setPassStat(const QString &value) { if (assign(m_passStat, value)) emit passStatChanged(); }
void StorageElement::setThrsName(const QString &value) { if (assign(m_thrsName, value)) emit thrsNameChanged(); }
void StorageElement::setThrsOver(const QString &value) { if (assign(m_thrsOver, value)) emit thrsOverChanged(); }
void StorageElement::setThrsPass(const QString &value) { if (assign(m_thrsPass, value)) emit thrsPassChanged(); }
void StorageElement::setThrsWarn(const QString &value) { if (assign(m_thrsWarn, value)) emit thrsWarnChanged(); }
void StorageElement::setReference(const QString &value) { if (assign(m_reference, value)) emit referenceChanged(); }
void StorageElement::setSelected(bool value) { if (assign(m_selected, value)) emit selectedChanged(); }
