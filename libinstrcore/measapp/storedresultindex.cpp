#include "storedresultindex.h"

#include "jsonformatter.h"

#include <QFile>
#include <QSet>
#include <QStringList>
#include <QTextStream>

namespace {
const QString kAppId = QStringLiteral("appId");
const QString kTestId = QStringLiteral("testId");
const QString kResult = QStringLiteral("testResult");
const QString kTimeStamp = QStringLiteral("timeStamp");
const QString kAppIds = QStringLiteral("appIds");
const QString kTestIds = QStringLiteral("testIds");
const QString kFileName = QStringLiteral("fileName");
// The time stamp of a test entry no file has filled yet.
const QString kNoTime = QStringLiteral("1970");
} // namespace

QVariantMap StoredResultIndex::readHeader(const QString &path)
{
    QVariantMap header;
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return header;
    QTextStream in(&file);
    in.setCodec("UTF-8");
    bool testIdSeen = false;
    bool resultSeen = false;
    bool timeSeen = false;
    // A header line is short; a longer line is no header (and is not read whole).
    const qint64 maxLine = 64 * 1024;
    while (!in.atEnd() && !(testIdSeen && resultSeen && timeSeen)) {
        const QString key = in.readLine(maxLine);
        if (in.atEnd() && key.isEmpty())
            break;
        const QString value = in.readLine(maxLine);
        if (key == QLatin1String("APPNAME")) {
            header.insert(kAppId, value.toUpper());
        } else if (key == QLatin1String("/TEST_ID")) {
            header.insert(kTestId, value);
            testIdSeen = true;
        } else if (key == QLatin1String("/TEST_RSLT")) {
            const QStringList fields = value.split(QLatin1Char(','));
            header.insert(kResult, fields.size() < 3 || fields.at(2) == QLatin1String("0") ? QStringLiteral("INVALID")
                                                                                        : fields.at(1));
            resultSeen = true;
        } else if (key == QLatin1String("TIMESTAMP")) {
            header.insert(kTimeStamp, value);
            timeSeen = true;
        }
    }
    return header;
}

QString StoredResultIndex::wholeTestResult(const QString &a, const QString &b)
{
    for (const char *verdict : {"FAIL", "PASS", "INVALID"}) {
        if (a == QLatin1String(verdict) || b == QLatin1String(verdict))
            return QLatin1String(verdict);
    }
    return a.isEmpty() ? b : a;
}

bool StoredResultIndex::lists(const QString &entryJson, const QString &appId)
{
    return JsonFormatter::getSettingsMap(entryJson).value(kAppIds).toStringList().contains(appId);
}

bool StoredResultIndex::agrees(const QString &entryJson, const QMap<QString, QVariantMap> &headers)
{
    // Per application id and test id: the newest time stamp and the files that have it.
    struct Newest
    {
        QString timeStamp = kNoTime;
        QMap<QString, QString> results;
    };
    QMap<QString, QMap<QString, Newest>> expected;
    for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
        Newest &newest = expected[it->value(kAppId).toString()][it->value(kTestId).toString()];
        const QString time = it->value(kTimeStamp).toString();
        if (newest.timeStamp < time) {
            newest.timeStamp = time;
            newest.results.clear();
            newest.results.insert(it.key(), it->value(kResult).toString());
        } else if (newest.timeStamp == time && kNoTime < time) {
            newest.results.insert(it.key(), it->value(kResult).toString());
        }
    }

    const QVariantMap entry = JsonFormatter::getSettingsMap(entryJson);
    const QStringList appIds = entry.value(kAppIds).toStringList();
    for (auto app = expected.cbegin(); app != expected.cend(); ++app) {
        if (!appIds.contains(app.key()))
            return false;
        const QVariantMap booked = entry.value(app.key()).toMap();
        const QStringList testIds = booked.value(kTestIds).toStringList();
        if (QSet<QString>(testIds.cbegin(), testIds.cend()).size() != app->size())
            return false;
        for (auto test = app->cbegin(); test != app->cend(); ++test) {
            if (!testIds.contains(test.key()))
                return false;
            const QVariantMap t = booked.value(test.key()).toMap();
            const QString fileName = t.value(kFileName).toString();
            if (t.value(kTimeStamp).toString() != test->timeStamp)
                return false;
            // No file newer than the default: the entry stays as a new one is made.
            QString whole;
            for (const QString &result : test->results)
                whole = wholeTestResult(whole, result);
            if (test->results.isEmpty() ? !fileName.isEmpty() || !t.value(kResult).toString().isEmpty()
                                        : !test->results.contains(fileName) || whole != t.value(kResult).toString())
                return false;
        }
    }
    return true;
}
