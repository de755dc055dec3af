#include "storedresultelement.h"

#include "storedrecord.h"

namespace {
// Stores the value and tells whether it differed.
template <class T>
bool assign(T &member, const T &value)
{
    if (member == value)
        return false;
    member = value;
    return true;
}
}

StoredResultElement::StoredResultElement(QObject *parent)
    : QObject(parent)
{
}

void StoredResultElement::setFiberID(const QString &value) { if (assign(m_fiberID, value)) emit fiberIDChanged(); }
void StoredResultElement::setInternalID(const QString &value) { if (assign(m_internalID, value)) emit internalIDChanged(); }
void StoredResultElement::setTimeStamp(const QString &value) { if (assign(m_timeStamp, value)) emit timeStampChanged(); }
void StoredResultElement::setWlen(const QString &value) { if (assign(m_wlen, value)) emit wlenChanged(); }
void StoredResultElement::setPowerDbm(const QString &value) { if (assign(m_powerDbm, value)) emit powerDbmChanged(); }
void StoredResultElement::setPowerDb(const QString &value) { if (assign(m_powerDb, value)) emit powerDbChanged(); }
void StoredResultElement::setPowerWatt(const QString &value) { if (assign(m_powerWatt, value)) emit powerWattChanged(); }
void StoredResultElement::setPassStat(const QString &value) { if (assign(m_passStat, value)) emit passStatChanged(); }
void StoredResultElement::setThrsName(const QString &value) { if (assign(m_thrsName, value)) emit thrsNameChanged(); }
void StoredResultElement::setThrsOver(const QString &value) { if (assign(m_thrsOver, value)) emit thrsOverChanged(); }
void StoredResultElement::setThrsPass(const QString &value) { if (assign(m_thrsPass, value)) emit thrsPassChanged(); }
void StoredResultElement::setThrsWarn(const QString &value) { if (assign(m_thrsWarn, value)) emit thrsWarnChanged(); }
void StoredResultElement::setReference(const QString &value) { if (assign(m_reference, value)) emit referenceChanged(); }
void StoredResultElement::setSelected(bool value) { if (assign(m_selected, value)) emit selectedChanged(); }

void StoredResultElement::setPonTexts(const StoredRecord &record, const QString &dateFormatName, bool h24)
{
    setTimeStamp(record.timeStamp(dateFormatName, h24));
    setWlen(record.field(QStringLiteral("/SENS_WLEN"), 1));
    const QStringList power = record.powers(QStringLiteral("/POW_DBM_WLEN"), QStringLiteral("/POW_DB_WLEN"),
                                            QStringLiteral("/POW_WATT_WLEN"));
    setPowerDbm(power.at(0));
    setPowerDb(power.at(1));
    setPowerWatt(power.at(2));
    setPassStat(record.evaluation(QStringLiteral("/POW_THRS_EVAL_WLEN")));
    setThrsName(record.field(QStringLiteral("/SENS_THRS_NAME"), 1));
    setThrsOver(record.level(QStringLiteral("/SENS_THRS_OVER_WLEN")));
    setThrsPass(record.level(QStringLiteral("/SENS_THRS_PASS_WLEN")));
    setThrsWarn(record.level(QStringLiteral("/SENS_THRS_WARN_WLEN")));
    setReference(record.level(QStringLiteral("/SENS_POW_REF_WLEN")));
}
