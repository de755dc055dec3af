#include "reportproviderpowermeter.h"

#include "storedrecord.h"

#include <QStringList>

namespace {
const QString none = StoredRecord::none();

QString cell(const QString &text)
{
    return QStringLiteral("<td>") + text + QStringLiteral("</td>");
}

// Stored texts are escaped: a label or a set name never becomes markup of the page.
QString textCell(const QString &text)
{
    return cell(text.toHtmlEscaped());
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
    const StoredRecord record = StoredRecord::fromRecords(records, StoredRecord::NoNumberIsZero);
    const QStringList power = record.powers(QStringLiteral("/POW_DBM_WLEN"), QStringLiteral("/POW_DB_WLEN"),
                                            QStringLiteral("/POW_WATT_WLEN"));
    const QString evaluation = record.evaluation(QStringLiteral("/POW_THRS_EVAL_WLEN"));
    QString evaluationCell = evaluation.toHtmlEscaped();
    if (evaluation == QLatin1String("FAIL"))
        evaluationCell = QStringLiteral("<font color=\"red\">FAIL</font>");
    else if (evaluation == QLatin1String("PASS"))
        evaluationCell = QStringLiteral("<font color=\"green\">PASS</font>");
    else if (evaluation == QLatin1String("WARN"))
        evaluationCell = QStringLiteral("<font color=\"orange\">WARN</font>");

    QString row = QStringLiteral("<tr>");
    row += textCell(fiberId);
    row += textCell(record.field(QStringLiteral("/SENS_WLEN"), 1));
    for (const QString &text : {power.at(0), power.at(2), power.at(1)})
        row += textCell(text);
    row += textCell(record.level(QStringLiteral("/SENS_POW_REF_WLEN")));
    row += cell(evaluationCell);
    row += textCell(record.field(QStringLiteral("/SENS_THRS_NAME"), 1));
    row += textCell(record.level(QStringLiteral("/SENS_THRS_OVER_WLEN")));
    row += textCell(record.level(QStringLiteral("/SENS_THRS_PASS_WLEN")));
    row += textCell(record.level(QStringLiteral("/SENS_THRS_WARN_WLEN")));
    row += cell(QString());
    row += textCell(record.timeStamp(dateFormat, h24));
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
    const StoredRecord record = StoredRecord::fromRecords(records, StoredRecord::NoNumberIsZero);
    const QStringList power = record.powers(QStringLiteral("/POW_DBM") + s, QStringLiteral("/POW_DB") + s,
                                            QStringLiteral("/POW_WATT") + s);

    QString autoLambda = none;
    const QString detected = record.field(QStringLiteral("/AUTO_LMBD_DTCT"), 1);
    if (detected != none && detected.toInt() != 0)
        autoLambda = detectedText();

    QString row = QStringLiteral("<tr>");
    row += textCell(fiberId);
    row += textCell(record.field(QStringLiteral("/SENS_WLEN"), 1));
    for (const QString &text : {power.at(0), power.at(2), power.at(1)})
        row += textCell(text);
    row += textCell(record.level(QStringLiteral("/SENS_POW_REF") + s));
    row += textCell(record.evaluation(QStringLiteral("/POW_THRS_EVAL") + s));
    row += textCell(record.level(QStringLiteral("/SENS_THRS_PASS") + s));
    row += textCell(autoLambda);
    row += textCell(record.tone(QStringLiteral("/TONE")));
    row += cell(QString());
    row += textCell(record.timeStamp(dateFormat, h24));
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
