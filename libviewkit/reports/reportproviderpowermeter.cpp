#include "reportproviderpowermeter.h"

#include "datetimeformatter.h"
#include "powerlevelformatter.h"
#include "wattformatter.h"

#include <QDebug>
#include <QStringList>

namespace {
const QString none = QStringLiteral("--");

QString cell(const QString &text)
{
    return QStringLiteral("<td>") + text + QStringLiteral("</td>");
}

// Stored texts are escaped: a label or a set name never becomes markup of the page.
QString textCell(const QString &text)
{
    return cell(text.toHtmlEscaped());
}

QString level(const QString &text)
{
    if (text == none)
        return none;
    return PowerLevelFormatter::format(text.toDouble(), true);
}

QString field(const QMap<QString, QString> &records, const QString &key, int n)
{
    const auto it = records.constFind(key);
    if (it == records.constEnd())
        return none;
    const QStringList fields = it.value().split(QLatin1Char(','));
    return n < fields.size() ? fields.at(n) : none;
}

// The dBm, watt and dB cells; only the dBm record's status counts.
QStringList powerCells(const QMap<QString, QString> &records, const QString &dbm, const QString &watt,
                       const QString &db)
{
    const auto it = records.constFind(dbm);
    const QString status = it == records.constEnd() ? QStringLiteral("-1")
                                                    : it.value().split(QLatin1Char(',')).value(2, QStringLiteral("-1"));
    if (status == QLatin1String("2"))
        return {QStringLiteral("LOW"), QStringLiteral("LOW"), QStringLiteral("LOW")};
    if (status == QLatin1String("3"))
        return {QStringLiteral("HIGH"), QStringLiteral("HIGH"), QStringLiteral("HIGH")};
    if (status != QLatin1String("1"))
        return {none, none, none};
    QString wattText = field(records, watt, 1);
    if (wattText != none) {
        QString unit;
        const QString number = WattFormatter::format(wattText.toDouble(), unit);
        wattText = number + QLatin1Char(' ') + unit;
    }
    return {level(field(records, dbm, 1)), wattText, level(field(records, db, 1))};
}

QString timeStamp(const QMap<QString, QString> &records, const QString &dateFormat, bool h24)
{
    const QString stamp = field(records, QStringLiteral("TIMESTAMP"), 1);
    if (stamp == none && !records.contains(QStringLiteral("TIMESTAMP")))
        return none;
    return DateTimeFormatter::formatDateTime(stamp, dateFormat, h24);
}

QString head(const char *const columns[], int count)
{
    QString text = QStringLiteral("<table border=1 cellspacing=-1 cellpadding=1 align=\"center\"><thead><tr>");
    for (int i = 0; i < count; ++i)
        text += QLatin1String(columns[i]);
    return text + QStringLiteral("</tr></thead><tbody>");
}

const QString bottom = QStringLiteral("</tbody></table><br><br>");
}

ReportProviderPON::ReportProviderPON(QObject *parent)
    : ReportProvider(parent)
{
}

QString ReportProviderPON::getHeader()
{
    static const char *const columns[] = {
        "<th width=106>Fiber ID</th>",          "<th width=37>Wlen<br>[nm]</th>",
        "<th width=37>Pow<br>[dBm]</th>",       "<th width=49>Pow<br>[Watt]</th>",
        "<th width=37>Pow<br>[dB]</th>",        "<th width=37>Ref<br>[dBm]</th>",
        "<th width=29>Pass/<br>Fail</th>",      "<th width=106>Threshold Set</th>",
        "<th width=37>Over<br>Pass</th>",       "<th width=37>Pass<br>Warn</th>",
        "<th width=37>Warn<br>Fail</th>",       "<th width=50>Linked Data</th>",
        "<th width=110>Timestamp</th>"};
    return head(columns, 13);
}

QString ReportProviderPON::getStorageEntry(QString fiberId, QString, QMap<QString, QString> records,
                                           QString dateFormat, bool h24)
{
    const QStringList power = powerCells(records, QStringLiteral("/POW_DBM_WLEN"), QStringLiteral("/POW_WATT_WLEN"),
                                         QStringLiteral("/POW_DB_WLEN"));
    const QString evaluation = field(records, QStringLiteral("/POW_THRS_EVAL_WLEN"), 2);
    QString evaluationCell = evaluation.toHtmlEscaped();
    if (evaluation == QLatin1String("FAIL"))
        evaluationCell = QStringLiteral("<font color=\"red\">FAIL</font>");
    else if (evaluation == QLatin1String("PASS"))
        evaluationCell = QStringLiteral("<font color=\"green\">PASS</font>");
    else if (evaluation == QLatin1String("WARN"))
        evaluationCell = QStringLiteral("<font color=\"orange\">WARN</font>");

    QString row = QStringLiteral("<tr>");
    row += textCell(fiberId);
    row += textCell(field(records, QStringLiteral("/SENS_WLEN"), 1));
    for (const QString &text : power)
        row += textCell(text);
    row += textCell(level(field(records, QStringLiteral("/SENS_POW_REF_WLEN"), 1)));
    row += cell(evaluationCell);
    row += textCell(field(records, QStringLiteral("/SENS_THRS_NAME"), 1));
    row += textCell(level(field(records, QStringLiteral("/SENS_THRS_OVER_WLEN"), 1)));
    row += textCell(level(field(records, QStringLiteral("/SENS_THRS_PASS_WLEN"), 1)));
    row += textCell(level(field(records, QStringLiteral("/SENS_THRS_WARN_WLEN"), 1)));
    row += cell(QString());
    row += textCell(timeStamp(records, dateFormat, h24));
    return row + QStringLiteral("</tr>");
}

QString ReportProviderPON::getBottom()
{
    return bottom;
}

ReportProviderBBPOW::ReportProviderBBPOW(QObject *parent)
    : ReportProvider(parent)
{
}

QString ReportProviderBBPOW::getHeader()
{
    static const char *const columns[] = {
        "<th width=200>Fiber ID</th>",     "<th width=37>Wlen<br>[nm]</th>", "<th width=37>Pow<br>[dBm]</th>",
        "<th width=52>Pow<br>[Watt]</th>", "<th width=37>Pow<br>[dB]</th>",  "<th width=37>Ref<br>[dBm]</th>",
        "<th width=37>Pass/Fail</th>",     "<th width=37>Limit<br>[dBm]</th>", "<th width=29>Auto<br>Lambda</th>",
        "<th width=29>Tone<br>[Hz]</th>",  "<th width=50>Linked Data</th>",  "<th width=115>Timestamp</th>"};
    return head(columns, 12);
}

QString ReportProviderBBPOW::detectedText() const
{
    return tr("detected");
}

QString ReportProviderBBPOW::getStorageEntry(QString fiberId, QString, QMap<QString, QString> records,
                                             QString dateFormat, bool h24)
{
    const QString s = suffix();
    const QStringList power = powerCells(records, QStringLiteral("/POW_DBM") + s, QStringLiteral("/POW_WATT") + s,
                                         QStringLiteral("/POW_DB") + s);

    QString autoLambda = none;
    const QString detected = field(records, QStringLiteral("/AUTO_LMBD_DTCT"), 1);
    if (detected != none && detected.toInt() != 0)
        autoLambda = detectedText();

    QString tone = none;
    const auto toneRecord = records.constFind(QStringLiteral("/TONE"));
    if (toneRecord != records.constEnd()) {
        const QStringList fields = toneRecord.value().split(QLatin1Char(','));
        if (fields.value(2).toInt() != 0) {
            const int f = fields.value(1).toInt();
            if (f < 1000) {
                tone = f == 0 ? QStringLiteral("CW") : QString::number(f) + QStringLiteral(" Hz");
            } else if (f <= 9999) {
                const QString digits = QString::number(f);
                tone = digits.at(0) + QLatin1Char('.') + digits.at(1) + QStringLiteral(" kHz");
            } else {
                qDebug() << "PowerMeterSetupContainer::updateStorageModel() Error Frequency is too high!";
            }
        }
    }

    QString row = QStringLiteral("<tr>");
    row += textCell(fiberId);
    row += textCell(field(records, QStringLiteral("/SENS_WLEN"), 1));
    for (const QString &text : power)
        row += textCell(text);
    row += textCell(level(field(records, QStringLiteral("/SENS_POW_REF") + s, 1)));
    row += textCell(field(records, QStringLiteral("/POW_THRS_EVAL") + s, 2));
    row += textCell(level(field(records, QStringLiteral("/SENS_THRS_PASS") + s, 1)));
    row += textCell(autoLambda);
    row += textCell(tone);
    row += cell(QString());
    row += textCell(timeStamp(records, dateFormat, h24));
    return row + QStringLiteral("</tr>");
}

QString ReportProviderBBPOW::getBottom()
{
    return bottom;
}

ReportProviderBBPOWFULL::ReportProviderBBPOWFULL(QObject *parent)
    : ReportProviderBBPOW(parent)
{
}

QString ReportProviderBBPOWFULL::detectedText() const
{
    return tr("detected");
}
