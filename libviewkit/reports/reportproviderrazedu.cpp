#include "reportproviderrazedu.h"

#include "datetimeformatter.h"
#include "razeduimageprovider.h"
#include "remotecommandparser.h"

#include <QUrl>

namespace {
QString lookup(const QMap<QString, QString> &records, const QString &key)
{
    const auto it = records.constFind(key);
    if (it == records.constEnd())
        return QStringLiteral("--");
    return it.value().split(QLatin1Char(',')).value(1, QStringLiteral("--"));
}

}

ReportProviderRAZEDU::ReportProviderRAZEDU(QObject *parent)
    : ReportProvider(parent)
    , m_isAdapter(false)
{
}

QString ReportProviderRAZEDU::getHeader()
{
    QString text = QStringLiteral("<table border=1 cellspacing=-1 cellpadding=1 align=\"center\">\n"
                                  "  <thead>\n"
                                  "    <tr>\n"
                                  "      <th width=\"95\">Fiber ID</th>\n"
                                  "      <th width=\"45\">Mode</th>\n"
                                  "      <th width=\"112\">Profile name</th>\n");
    text += m_isAdapter ? QStringLiteral("      <th width=\"73\">Inspection adapter</th>\n")
                        : QStringLiteral("      <th width=\"73\">Inspection tip</th>\n");
    text += QStringLiteral("      <th width=\"30\">Pass/<br>Fail</th>\n");
    for (const char zone : {'A', 'B', 'C', 'D', 'E', 'F'})
        text += QStringLiteral("      <th width=\"32\">Zone %1</th>\n").arg(QLatin1Char(zone));
    text += QStringLiteral("      <th width=50>Linked Data</th>\n"
                           "      <th width=\"110\">Timestamp</th>\n"
                           "    </tr>\n"
                           "  </thead>\n"
                           "  <tbody>\n");
    return text;
}

QString ReportProviderRAZEDU::getStorageEntry(QString fiberId, QString, QMap<QString, QString> records,
                                              QString dateFormat, bool h24)
{
    const QString stamp = records.contains(QStringLiteral("TIMESTAMP"))
        ? DateTimeFormatter::formatDateTime(lookup(records, QStringLiteral("TIMESTAMP")), dateFormat, h24)
        : QStringLiteral("--");
    const QString pass = lookup(records, QStringLiteral("/INSP_PASS"));
    QString passCell = QStringLiteral("--");
    if (pass == QLatin1String("TRUE"))
        passCell = QStringLiteral("<font color=\"green\">PASS</font>");
    else if (pass == QLatin1String("FALSE"))
        passCell = QStringLiteral("<font color=\"red\">FAIL</font>");

    // Stored texts are escaped; the fixed marks are markup of our own.
    QStringList cells{fiberId.toHtmlEscaped(),
                      lookup(records, QStringLiteral("/MICR_OPER_MODE")).toHtmlEscaped(),
                      lookup(records, QStringLiteral("/INSP_PRF_NAME")).toHtmlEscaped(),
                      lookup(records, QStringLiteral("/INSP_TIP_NAME")).toHtmlEscaped(),
                      passCell};
    // A zone the test did not judge (a snapshot, a zone beyond the profile's, one the
    // magnification did not show) is stored as "--" and reported so, never as FAIL.
    for (const char zone : {'A', 'B', 'C', 'D', 'E', 'F'}) {
        const QString verdict = lookup(records, QStringLiteral("/INSP_PASS_ZONE_") + QLatin1Char(zone));
        cells << (verdict == QLatin1String("TRUE")    ? QStringLiteral("PASS")
                  : verdict == QLatin1String("FALSE") ? QStringLiteral("FAIL")
                                                      : QStringLiteral("--"));
    }
    cells << QString() << stamp.toHtmlEscaped();
    QString row = QStringLiteral("    <tr>\n");
    for (const QString &cell : qAsConst(cells))
        row += QStringLiteral("      <td>") + cell + QStringLiteral("</td>\n");
    return row + QStringLiteral("    </tr>\n");
}

QString ReportProviderRAZEDU::getBottom()
{
    return QStringLiteral("  </tbody>\n</table>\n<br>\n<br>\n");
}

QString ReportProviderRAZEDU::getAttachmentsHeader()
{
    return QStringLiteral("<div align=\"center\">\n<table>\n");
}

QString ReportProviderRAZEDU::getAttachmentsBottom()
{
    return QStringLiteral("</table>\n</div>\n");
}

QString ReportProviderRAZEDU::getImageRowString(QString width, QString height, QString fileName)
{
    // The file name is a relative address: characters such as "#", "?" and "%" are encoded so
    // that the browser finds the file of that name next to the page.
    const QString source = QString::fromLatin1(QUrl::toPercentEncoding(fileName, "!$&'()*+,;=:@ "));
    return QStringLiteral("      <td><img width=\"") + width.toHtmlEscaped() + QStringLiteral("\" height=\"")
           + height.toHtmlEscaped() + QStringLiteral("\" src=\"") + source.toHtmlEscaped()
           + QStringLiteral("\">\n      </td>\n");
}

QString ReportProviderRAZEDU::getImageHeader(QString title, QMap<QString, QString> records, QString columnSpan)
{
    const QString pass = lookup(records, QStringLiteral("/INSP_PASS"));
    QString verdict = QStringLiteral("--");
    QString colour = QStringLiteral("#000000");
    if (pass == QLatin1String("TRUE"))
        verdict = QStringLiteral("PASS"), colour = QStringLiteral("#00ff00");
    else if (pass == QLatin1String("FALSE"))
        verdict = QStringLiteral("FAIL"), colour = QStringLiteral("#ff0000");
    return QStringLiteral("    <tr>\n      <td colspan=\"") + columnSpan.toHtmlEscaped()
           + QStringLiteral("\"><h2 align=\"center\">") + title.toHtmlEscaped()
           + QStringLiteral(" &nbsp;&nbsp;PASS/FAIL: <font color=\"") + colour + QStringLiteral("\">") + verdict
           + QStringLiteral("</font></h2></td>\n    </tr>\n");
}

QString ReportProviderRAZEDU::getAttachmentEntry(QString fiberId, QString internalId, QMap<QString, QString> records)
{
    const QString storageName = fiberId + QLatin1Char('.') + internalId;
    // The pictures lie next to the page, named like the stored result; a name that holds a "/"
    // or a "%" (the labels "a/b" and "a%2Fb") names them in its file-name form, as the stored
    // files are named: every name has pictures of its own ("a%2Fb" and "a%252Fb"; a name kept as
    // it is holds no "%", and one in its file-name form always does).
    QString pictureName = storageName;
    if (pictureName.contains(QLatin1Char('/')) || pictureName.contains(QLatin1Char('%')))
        RemoteCommandParser::createEncodedFileName(pictureName, RemoteCommandParser::fileNameMaxCharacters);
    const bool test = lookup(records, QStringLiteral("/MICR_OPER_MODE")) == QLatin1String("Test");
    {
        // The provider answers a failed request with the picture it handed out before: the
        // analysed pictures come from a provider of their own, so that a result whose overlay
        // cannot be made never shows a plain picture in its place.
        RAzeduImageProvider images(false);
        RAzeduImageProvider analysed(false);
        const auto take = [&](RAzeduImageProvider &provider, const char *magnification, const char *overlay,
                              const char *ending) {
            m_pictures.insert(pictureName + QLatin1String(ending),
                              provider.requestPixmap(RAzeduImageProvider::storedImageId(
                                                         QLatin1String(magnification), QLatin1String(overlay),
                                                         QStringLiteral("VGA"), m_projectName, storageName,
                                                         QStringLiteral("0")),
                                                     nullptr, QSize()));
        };
        take(images, "lowMagn", "noOverlay", ".lm.jpg");
        take(images, "highMagn", "noOverlay", ".hm.jpg");
        if (test) {
            take(analysed, "lowMagn", "overlay", ".tlm.jpg");
            take(analysed, "highMagn", "overlay", ".thm.jpg");
        }
    }
    const bool error = lookup(records, QStringLiteral("/INSP_ERR")) == QLatin1String("TRUE");

    QString text = QStringLiteral("<tr><td>\n"
                                  "<table align=\"left\" border=\"1\" cellspacing=\"2\" cellpadding=\"0\" "
                                  "style=\"border-color:#000000\">\n"
                                  "  <tbody>\n");
    text += getImageHeader(fiberId, records, test ? QStringLiteral("4") : QStringLiteral("2"));
    text += QStringLiteral("    <tr>\n");
    text += getImageRowString(QStringLiteral("256"), QStringLiteral("192"), pictureName + QStringLiteral(".hm.jpg"));
    text += getImageRowString(QStringLiteral("256"), QStringLiteral("192"), pictureName + QStringLiteral(".lm.jpg"));
    text += QStringLiteral("    </tr>\n");
    if (test && !error) {
        text += QStringLiteral("          <tr>\n");
        text += getImageRowString(QStringLiteral("256"), QStringLiteral("192"), pictureName + QStringLiteral(".thm.jpg"));
        text += getImageRowString(QStringLiteral("256"), QStringLiteral("192"), pictureName + QStringLiteral(".tlm.jpg"));
        text += QStringLiteral("          </tr>\n");
    }
    text += QStringLiteral("  </tbody>\n</table>\n</td></tr>\n");
    return text;
}

ReportProviderZOV::ReportProviderZOV(QObject *parent)
    : ReportProviderRAZEDU(parent)
{
    m_isAdapter = true;
}
