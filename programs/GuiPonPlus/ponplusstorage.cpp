// The stored-result list of the PON extended meter GUI: one StorageElement per result of the
// current project, filled from its ":STOR:RD?" record.

#include "ponextendedresultcontainer.h"
#include "storedrecord.h"
#include "ponextendedsetupcontainer.h"
#include "storageelement.h"

#include "datetimeformatter.h"
#include "powerlevelformatter.h"

#include <QDebug>
#include <QHash>
#include <QRegExp>

#include <functional>

namespace {

const QString missing = QStringLiteral("N/A");

// The items of a record by key (a later item of a key wins), each as its fields, key included.
class Record
{
public:
    explicit Record(const QString &reply)
    {
        if (reply.isEmpty())
            return;
        for (const QString &item : StoredRecord::recordTexts(reply))
            m_items.insert(item.section(QLatin1Char(','), 0, 0), item.split(QLatin1Char(',')));
    }
    bool contains(const QString &key) const { return m_items.contains(key); }
    QStringList item(const QString &key) const { return m_items.value(key); }
    // Field n, or the given text when the item or the field is missing.
    QString field(const QString &key, int n, const QString &otherwise = missing) const
    {
        const QStringList fields = m_items.value(key);
        return n < fields.size() && m_items.contains(key) ? fields.at(n) : otherwise;
    }
    // A result with a status: the value field when the status is 1 (as the conversion makes
    // it), else the status text; a missing item or field counts as status 0.
    QString result(const QString &key, int valueField, int statusField,
                   const std::function<QString(const QString &)> &convert = nullptr) const
    {
        bool number = false;
        const int status = field(key, statusField, QString()).trimmed().toInt(&number);
        if (!number || status != 1 || valueField >= item(key).size())
            return PONExtendedResultContainer::resultStatusText(number ? status : 0);
        const QString value = field(key, valueField);
        return convert ? convert(value) : value;
    }

private:
    QHash<QString, QStringList> m_items;
};

QString levelText(const QString &value, bool plusSign)
{
    return PowerLevelFormatter::format(value.trimmed().toDouble(), plusSign);
}

// The byte values of a PON-ID or serial-number item: field 2 the count, the values behind it,
// the status in a fixed field. A count past the item's last field reads only what is there.
QString byteText(const Record &record, const QString &key, int fieldsNeeded, int statusField, const QString &format,
                 bool ponId)
{
    if (!record.contains(key))
        return missing;
    const QStringList fields = record.item(key);
    if (fields.size() < fieldsNeeded)
        return PONExtendedResultContainer::resultStatusText(0);
    bool number = false;
    const int status = fields.at(statusField).trimmed().toInt(&number);
    if (!number || status != 1)
        return PONExtendedResultContainer::resultStatusText(number ? status : 0);
    const int count = fields.at(2).trimmed().toInt();
    QVariantList values;
    for (int i = 3; i < 3 + count && i < fields.size(); ++i)
        values << fields.at(i);
    return ponId ? PONExtendedSetupContainer::formatStoredPonId(values, format)
                 : PONExtendedSetupContainer::formatStoredOnuSerialNumber(values, format);
}

void set(StorageElement *e, const char *property, const QVariant &value)
{
    e->setProperty(property, value);
}

} // namespace

StorageElement *PONExtendedSetupContainer::storageElement(const QString &fiberId, const QString &internalId,
                                                          const QString &reply, const QString &dateFormatName, bool h24)
{
    const Record r(reply);
    auto *e = new StorageElement;
    e->setFiberID(fiberId);
    e->setInternalID(internalId);
    e->setMeasModePonType(r.field(QStringLiteral("/MEAS_MODE_PON_TYPE"), 1));
    for (const char *p : {"dataGponOltType", "dataGponOltTypeEval", "dataGponOnuStat", "dataGponOnuStatEval",
                          "dataGponOnuType", "dataGponOnuTypeEval"}) {
        const QString key = QLatin1Char('/') + QString::fromLatin1(p).replace(QRegExp("([A-Z])"), "_\\1").toUpper();
        set(e, p, r.result(key, 2, 3));
    }
    const auto flag = [&](const char *key, bool otherwise) {
        return r.contains(QLatin1String(key)) ? r.field(QLatin1String(key), 1) == QLatin1String("TRUE") : otherwise;
    };
    e->setSensDataGponOltTypeEvalEnab(flag("/SENS_DATA_GPON_OLT_TYPE_EVAL_ENAB", true));
    e->setSensDataGponOnuStatEvalEnab(flag("/SENS_DATA_GPON_ONU_STAT_EVAL_ENAB", false));
    e->setSensDataGponOnuTypeEvalEnab(flag("/SENS_DATA_GPON_ONU_TYPE_EVAL_ENAB", false));
    e->setSensIlWlen2EvalEnab(flag("/SENS_IL_WLEN2_EVAL_ENAB", false));
    e->setSensPowWlen1EvalEnab(flag("/SENS_POW_WLEN1_EVAL_ENAB", false));
    e->setSensPowWlen2EvalEnab(flag("/SENS_POW_WLEN2_EVAL_ENAB", false));
    e->setSensPowWlen3EvalEnab(flag("/SENS_POW_WLEN3_EVAL_ENAB", false));
    e->setSensThrsLctn(r.field(QStringLiteral("/SENS_THRS_LCTN"), 1));

    // The thresholds in force: element names each followed by its value.
    const QString thresholdKey = QStringLiteral("/SENS_THRS_MNGR");
    QStringList thresholds;
    if (r.contains(thresholdKey)) {
        QString text = r.item(thresholdKey).join(QLatin1Char(','));
        text.remove(QLatin1Char('{')).remove(QLatin1Char('}')).remove(QLatin1Char('"'));
        thresholds = text.split(QLatin1Char(','));
        thresholds.removeFirst();
    } else {
        qDebug() << "SetupContainer::updateStorageModel() : ERROR : SENS_THRS_MNGR is not available in storage data.";
    }
    for (const char *kind : {"IL_THRS_LOW", "IL_THRS_UPP", "POW_THRS_LOW", "POW_THRS_UPP"}) {
        for (int n = 1; n <= 3; ++n) {
            const QString element = QStringLiteral("%1_WLEN%2").arg(QLatin1String(kind)).arg(n);
            const int at = thresholds.indexOf(element);
            const QString text = at < 0 || at + 1 >= thresholds.size()
                                     ? missing
                                     : formatThresholdValue(thresholds.at(at + 1).trimmed().toDouble());
            // IL_THRS_LOW_WLEN1 -> ilThrsLowWlen1
            QString property;
            for (const QString &part : element.toLower().split(QLatin1Char('_')))
                property += property.isEmpty() ? part : part.left(1).toUpper() + part.mid(1);
            set(e, property.toLatin1().constData(), text);
        }
    }
    e->setSensThrsOdnClas(r.field(QStringLiteral("/SENS_THRS_ODN_CLAS"), 1));
    e->setThrsEval(r.result(QStringLiteral("/THRS_EVAL"), 2, 3));
    e->setDataGponPcbdOdnClas(r.result(QStringLiteral("/DATA_GPON_PCBD_ODN_CLAS"), 2, 3));
    e->setDataGponPcbdOnuId(r.result(QStringLiteral("/DATA_GPON_PCBD_ONU_ID"), 1, 2));
    const QString serialFormat = r.field(QStringLiteral("/DATA_GPON_PCBD_ONU_SER_NUMB_FRMT"), 1, QStringLiteral("8H"));
    e->setDataGponPcbdOnuSerNumb(byteText(r, QStringLiteral("/DATA_GPON_PCBD_ONU_SER_NUMB"), 13, 11, serialFormat, false));
    e->setDataGponPcbdOnuSerNumbFrmt(serialFormat);
    const QString ponIdFormat = r.field(QStringLiteral("/DATA_GPON_PCBD_PON_ID_FRMT"), 1, QStringLiteral("7H"));
    e->setDataGponPcbdPonId(byteText(r, QStringLiteral("/DATA_GPON_PCBD_PON_ID"), 12, 10, ponIdFormat, true));
    e->setDataGponPcbdPonIdFrmt(ponIdFormat);
    e->setDataGponPcbdSync(flag("/DATA_GPON_PCBD_SYNC", false));
    e->setDataGponPcbdTol(r.result(QStringLiteral("/DATA_GPON_PCBD_TOL"), 1, 2));
    e->setDataGponPcbdTolType(r.result(QStringLiteral("/DATA_GPON_PCBD_TOL_TYPE"), 1, 2));

    const auto plus = [](const QString &v) { return levelText(v, true); };
    const auto plain = [](const QString &v) { return levelText(v, false); };
    struct Wavelength
    {
        const char *property;
        const char *key;
        int valueField;
        std::function<QString(const QString &)> convert;
    };
    const Wavelength rows[] = {{"powDbmWlen", "/POW_DBM_WLEN", 1, plus},
                               {"powEvalWlen", "/POW_EVAL_WLEN", 2, nullptr},
                               {"powMrgnLowWlen", "/POW_MRGN_LOW_WLEN", 1, plus},
                               {"powMrgnUppWlen", "/POW_MRGN_UPP_WLEN", 1, plus},
                               {"ilWlen", "/IL_WLEN", 1, plain},
                               {"ilEvalWlen", "/IL_EVAL_WLEN", 2, nullptr},
                               {"ilMrgnLowWlen", "/IL_MRGN_LOW_WLEN", 1, plus},
                               {"ilMrgnUppWlen", "/IL_MRGN_UPP_WLEN", 1, plus}};
    for (int n = 1; n <= 3; ++n)
        set(e, QByteArray("sensWlen" + QByteArray::number(n)).constData(),
            r.field(QStringLiteral("/SENS_WLEN%1").arg(n), 1));
    for (const Wavelength &w : rows) {
        for (int n = 1; n <= 3; ++n)
            set(e, QByteArray(w.property + QByteArray::number(n)).constData(),
                r.result(QLatin1String(w.key) + QString::number(n), w.valueField, w.valueField + 1, w.convert));
    }
    e->setTimestamp(DateTimeFormatter::formatDateTime(r.field(QStringLiteral("TIMESTAMP"), 1), dateFormatName, h24));
    return e;
}

void PONExtendedSetupContainer::updateStorageModel(QString action, int index, int count, QStringList elemList)
{
    applyStorageChange(
        action, index, count, elemList,
        [this](const QString &fiberId, const QString &internalId, const QString &reply) -> QObject * {
            return storageElement(fiberId, internalId, reply, dateFormat(), h24Format());
        },
        true);
}
