// The stored-result table of the XG-PON meter GUI: one StorageElement per stored result of the
// current project, in the order of the measurement process's stored-result names.

#include "actioncontainer.h"
#include "datetimeformatter.h"
#include "powerlevelformatter.h"
#include "storageelement.h"
#include "wattformatter.h"
#include "xgrozidivesetupcontainer.h"

#include <QDebug>
#include <QMap>

namespace {
const QString none = QStringLiteral("--");

// The records of a ":STOR:RD?" answer by key; a later record of a key replaces an earlier one.
QMap<QString, QStringList> records(const QString &reply)
{
    QMap<QString, QStringList> map;
    for (const QString &record : reply.split(QLatin1Char(';'))) {
        const QStringList fields = record.split(QLatin1Char(','));
        map.insert(fields.first().trimmed(), fields);
    }
    return map;
}

QString field(const QMap<QString, QStringList> &map, const char *key, int index)
{
    const auto it = map.constFind(QString::fromLatin1(key));
    if (it == map.constEnd() || index >= it->size())
        return none;
    return it->at(index);
}

// A number field; false when the record is missing or the field is no finite number.
bool number(const QMap<QString, QStringList> &map, const char *key, double *value)
{
    bool ok = false;
    *value = field(map, key, 1).trimmed().toDouble(&ok);
    return ok && qIsFinite(*value);
}

QString level(const QMap<QString, QStringList> &map, const char *key)
{
    double value = 0;
    return number(map, key, &value) ? PowerLevelFormatter::format(value, true) : none;
}

QString outOfRange(const QString &status)
{
    if (status == QLatin1String("2"))
        return QStringLiteral("LOW");
    if (status == QLatin1String("3"))
        return QStringLiteral("HIGH");
    return none;
}

void logLine(int stars, const QString &text)
{
    const QString line(stars, QLatin1Char('*'));
    qDebug().noquote() << line;
    qDebug().noquote() << text;
    qDebug().noquote() << line;
}
}

QObject *XGROZIdiveSetupContainer::storageElement(const QString &name, const QString &reply) const
{
    const QStringList parts = name.split(QLatin1Char('.'));
    const QString internalId = parts.last();
    const QString fiberId = parts.size() > 1 ? QStringList(parts.mid(0, parts.size() - 1)).join(QLatin1Char('.')) : name;
    const QMap<QString, QStringList> map = records(reply);

    auto *row = new StorageElement;
    row->setProperty("fiberID", fiberId);
    row->setProperty("internalID", internalId);
    const QString stamp = field(map, "TIMESTAMP", 1);
    row->setProperty("timeStamp", stamp == none ? none
                                                : DateTimeFormatter::formatDateTime(stamp, dateFormat(), h24Format()));
    row->setProperty("wlen", field(map, "/SENS_WLEN", 1));

    // The dBm record's status decides the three power texts.
    const QString status = map.contains(QStringLiteral("/POW_DBM_WLEN")) ? field(map, "/POW_DBM_WLEN", 2).trimmed()
                                                                          : QStringLiteral("-1");
    if (status == QLatin1String("1")) {
        row->setProperty("powerDbm", level(map, "/POW_DBM_WLEN"));
        row->setProperty("powerDb", level(map, "/POW_DB_WLEN"));
        double watts = 0;
        if (number(map, "/POW_WATT_WLEN", &watts)) {
            QString unit;
            const QString text = WattFormatter::format(watts, unit);
            row->setProperty("powerWatt", text + QLatin1Char(' ') + unit);
        } else {
            row->setProperty("powerWatt", none);
        }
    } else {
        for (const char *property : {"powerDbm", "powerDb", "powerWatt"})
            row->setProperty(property, outOfRange(status));
    }
    row->setProperty("passStat", field(map, "/POW_THRS_EVAL_WLEN", 2));
    row->setProperty("thrsName", field(map, "/SENS_THRS_NAME", 1));
    row->setProperty("thrsOver", level(map, "/SENS_THRS_OVER_WLEN"));
    row->setProperty("thrsPass", level(map, "/SENS_THRS_PASS_WLEN"));
    row->setProperty("thrsWarn", level(map, "/SENS_THRS_WARN_WLEN"));
    row->setProperty("reference", level(map, "/SENS_POW_REF_WLEN"));
    return row;
}

void XGROZIdiveSetupContainer::updateStorageModel(QString action, int index, int count, QStringList elemList)
{
    QStringList toRead;
    int insertAt = 0;
    if (action == QLatin1String("update")) {
        toRead = storageNames();
        qDeleteAll(m_storageModel);
        m_storageModel.clear();
    } else if (action == QLatin1String("add")) {
        toRead = elemList;
        insertAt = qBound(0, index, m_storageModel.size());
    } else if (action == QLatin1String("del")) {
        if (index < 0 || count < 0 || index + count > m_storageModel.size()) {
            logLine(63, QStringLiteral("SetupContainer::updateStorageModel() : ERROR : delete action requires more "
                                       "elements to delete than are in the list."));
            return;
        }
        for (int i = 0; i < count; ++i)
            delete m_storageModel.takeAt(index);
    } else {
        logLine(63, QStringLiteral("SetupContainer::updateStorageModel() : ERROR : unknown action: \"%1\"").arg(action));
        return;
    }

    for (const QString &name : toRead) {
        const QStringList parts = name.split(QLatin1Char('.'));
        const QString internalId = parts.last();
        const QString fiberId =
            parts.size() > 1 ? QStringList(parts.mid(0, parts.size() - 1)).join(QLatin1Char('.')) : name;
        const QStringList arguments{projectName(), fiberId, internalId};
        const QString reply = actionContainer()->ReadStorage(arguments);
        if (reply.isEmpty()) {
            logLine(67, QStringLiteral("SetupContainer::updateStorageModel() : Error FiberID : (\"%1\", \"%2\", \"%3\") "
                                       "doesn't exist!!!")
                            .arg(arguments[0], arguments[1], arguments[2]));
            continue;
        }
        QObject *row = storageElement(name, reply);
        if (action == QLatin1String("update"))
            m_storageModel.append(row);
        else
            m_storageModel.insert(insertAt++, row);
    }

    if (!storageModelUpdateSuspended())
        emit storageModelChanged();
}
