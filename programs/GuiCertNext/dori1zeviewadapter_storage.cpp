// The stored tests of the active project as display-ready entries.
#include "dori1zeviewadapter.h"
#include "storedrecord.h"

#include "datetimeformatter.h"
#include "doublevalueformatter.h"
#include "viewlog_p.h"

#include <QHash>

#include <cmath>

namespace {
const double feetPerMetre = 3.28084;
const char *const pairKeys[][2] = {{"lrFib1", "LR_FIB1"}, {"lrFib2", "LR_FIB2"}, {"rlFib1", "RL_FIB1"}, {"rlFib2", "RL_FIB2"}};

QString extract(const QString &text, const QString &open, const QString &close)
{
    const int start = text.indexOf(open);
    if (start < 0)
        return QString();
    const int from = start + open.size();
    int end = text.indexOf(close, from);
    const int next = text.indexOf(open, from);
    if (end < 0 || (next >= 0 && next < end))
        end = next >= 0 ? next : text.size();
    return text.mid(from, end - from);
}
} // namespace

QString Tier1ViewAdapter::storageDataNumber(const QString &key, const QString &text)
{
    return extract(text, QLatin1String("{\"") + key + QLatin1String("\","), QStringLiteral("}"));
}

QString Tier1ViewAdapter::storageDataString(const QString &key, const QString &text)
{
    return extract(text, QLatin1String("{\"") + key + QLatin1String("\",\""), QStringLiteral("\"}"));
}

void Tier1ViewAdapter::updateStorageMapDataModel(QString action, int index, int count, QStringList items)
{
    if (action == QLatin1String("update")) {
        const QStringList names = storedNames();
        m_storageList.clear();
        for (const QString &name : names) {
            QVariantMap entry;
            if (storedEntry(name, &entry))
                m_storageList.append(entry);
        }
    } else if (action == QLatin1String("add")) {
        // an insertion point outside the list appends (or puts first)
        int position = qBound(0, index, m_storageList.size());
        for (const QString &name : qAsConst(items)) {
            QVariantMap entry;
            if (storedEntry(name, &entry))
                m_storageList.insert(position++, entry);
        }
    } else if (action == QLatin1String("del")) {
        if (static_cast<qint64>(index) + count > m_storageList.size()) {
            VIEW_WARNING() << "Delete action requires more elements to delete than are in the list.";
            return;
        }
        const int first = qMax(0, index);
        const int last = index + count; // one past the last
        if (last > first)
            m_storageList.erase(m_storageList.begin() + first, m_storageList.begin() + last);
    } else {
        VIEW_WARNING() << "Unknown action: \"" << action << "\"";
        return;
    }
    emit storageMapDataModelChanged();
}

bool Tier1ViewAdapter::storedEntry(const QString &name, QVariantMap *entry)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString label = dot < 0 ? name : name.left(dot);
    const QString id = dot < 0 ? QString() : name.mid(dot + 1);
#ifdef TIER1_REVO1
    // a row keeps what the list shows; the detail is read again when a row is opened
    QVariantMap detail;
    if (!storedDetail(label, id, &detail))
        return false;
    for (const char *key : {"labelName", "internalId", "dateTime", "testResult", "wavelength", "timeStamp"})
        entry->insert(QLatin1String(key), detail.value(QLatin1String(key)));
    return true;
#else
    return storedDetail(label, id, entry);
#endif
}

#ifdef TIER1_REVO1
QVariantMap Tier1ViewAdapter::storageMapDataModelItem(int index)
{
    if (index < 0 || index >= m_storageList.size())
        return QVariantMap();
    const QVariantMap row = m_storageList.at(index).toMap();
    QVariantMap detail;
    storedDetail(row.value(QStringLiteral("labelName")).toString(), row.value(QStringLiteral("internalId")).toString(),
                 &detail);
    return detail;
}
#endif

bool Tier1ViewAdapter::storedDetail(const QString &label, const QString &id, QVariantMap *entry)
{
    const QString reply = readStorageItem(activeProjectName(), label, id);
    if (reply.isEmpty()) {
        VIEW_WARNING() << "Storage item \"" << label << "\".\"" << id << "\" doesn't exist!!!";
        return false;
    }
    QHash<QString, QString> record;
    for (const QString &part : StoredRecord::recordTexts(reply)) {
        const int comma = part.indexOf(QLatin1Char(','));
        if (comma < 0)
            record.insert(part, part);
        else
            record.insert(part.left(comma), part.mid(comma + 1));
    }
    auto orNotAvailable = [&record](const char *key) {
        const auto it = record.constFind(QLatin1String(key));
        return it == record.constEnd() ? DATA_NOT_AVAILABLE_TEXT_STRING : it.value();
    };
    auto doubleResult = [&](const QString &key) { return processDoubleResultStorageData(key, record.value(key)); };
    auto enumResult = [&](const QString &key) { return processEnumResultStorageData(key, record.value(key)); };
    const QString setup = record.value(QStringLiteral("/TEST_STP_LIST_DATA"));

    entry->insert(QStringLiteral("labelName"), label);
    entry->insert(QStringLiteral("internalId"), id);
    entry->insert(QStringLiteral("dateTime"),
                  DateTimeFormatter::formatDateTime(orNotAvailable("TIMESTAMP"), systemDateFormat(),
                                                    systemTimeFormat() == QLatin1String("24H")));
    // the two records of one test share the header's time stamp: what groups them into one test
    entry->insert(QStringLiteral("timeStamp"), record.value(QStringLiteral("TIMESTAMP")));
    entry->insert(QStringLiteral("isBidiTest"), storageDataString(QStringLiteral("Direction"), setup) == QLatin1String("Bi"));
    entry->insert(QStringLiteral("testResult"), enumResult(QStringLiteral("/TEST_RSLT")).text);
    const QString unit = orNotAvailable("/LNGT_UNIT");
    entry->insert(QStringLiteral("lengthUnit"), unit);
    entry->insert(QStringLiteral("wavelength"), orNotAvailable("/SENS_WLEN"));
    for (const char *side : {"local", "remote"}) {
        const QStringList fields =
            record.value(QLatin1String(side[0] == 'l' ? "/LOC_IDN_INFO" : "/REM_IDN_INFO")).split(QLatin1Char(','));
        if (fields.size() < 4)
            continue;
        const char *const names[] = {"IdnInstrumentName", "IdnInstrumentNumber", "IdnSerialNumber", "IdnSoftwareVersion"};
        for (int i = 0; i < 4; ++i)
            entry->insert(QLatin1String(side) + QLatin1String(names[i]), fields.at(i));
    }

    // A limit set in feet is stored as set ("LengthLimitFeet") next to its metres: converted
    // back with another factor, 5000 ft would read 5000.1 ft. Numbers the screens wrote are
    // stored as text, in quotes.
    auto setupNumber = [&setup](const QString &key) {
        const QString text = storageDataNumber(key, setup);
        return text.startsWith(QLatin1Char('"')) ? storageDataString(key, setup) : text;
    };
    bool inFeet = false;
    double limit = 0.0;
    if (unit == QLatin1String("ft"))
        limit = setupNumber(QStringLiteral("LengthLimitFeet")).toDouble(&inFeet);
    if (!inFeet) {
        limit = setupNumber(QStringLiteral("LengthLimitMeter")).toDouble();
        if (unit == QLatin1String("ft"))
            limit *= feetPerMetre;
    }
    if (!std::isfinite(limit))
        limit = 0.0;
    const QString lengthLimit = m_lengthFormatter->format(limit);
    entry->insert(QStringLiteral("lengthLimit"), lengthLimit);
    const ResultData lossLimit = doubleResult(QStringLiteral("/THRS_PASS_WLEN"));
    bool numeric = false;
    lossLimit.text.toDouble(&numeric);
    entry->insert(QStringLiteral("lossLimit"), numeric ? m_lossFormatter->format(QVariant(lossLimit.text)) : QString());

    const ResultData length = doubleResult(QStringLiteral("/FIB_LNGT"));
    const ResultData lengthEval = enumResult(QStringLiteral("/FIB_LNGT_THRS_EVAL"));
    const ResultData lengthMargin = doubleResult(QStringLiteral("/FIB_LNGT_MRGN"));
    entry->insert(QStringLiteral("lengthResult"),
                  QVariantMap{{QStringLiteral("isFail"), lengthEval.text == resultFail()},
                              {QStringLiteral("isPass"), lengthEval.text == resultPass()},
                              {QStringLiteral("isValid"),
                               length.status != RESULT_STATUS_INVALID && lengthEval.status != RESULT_STATUS_INVALID},
                              {QStringLiteral("length"), length.status == RESULT_STATUS_VALID
                                                             ? m_lengthFormatter->format(QVariant(length.text))
                                                             : length.text},
                              {QStringLiteral("margin"), formatMarginResult(lengthMargin.text, QStringLiteral("0"),
                                                                            lengthLimit, m_lengthFormatter)},
                              {QStringLiteral("unit"), unit}});

    QVariantMap losses;
    for (const auto &pair : pairKeys) {
        const QString prefix = QLatin1String(pair[0]);
        const QString lossKey = QLatin1String("/POW_DB_") + QLatin1String(pair[1]) + QLatin1String("_WLEN");
        const ResultData loss = doubleResult(lossKey);
        const ResultData verdict = enumResult(lossKey + QLatin1String("_EVAL"));
        const ResultData margin =
            doubleResult(QLatin1String("/POW_THRS_EVAL_MRGN_") + QLatin1String(pair[1]) + QLatin1String("_WLEN"));
        insertLossPair(losses, prefix, loss, verdict, margin.text, lossLimit.text);
    }
    entry->insert(QStringLiteral("lossResults"), losses);
    return true;
}
