#include "reportgenerator.h"

#include "dbusconnector.h"
#include "instrroot.h"
#include "remotecommandinterface.h"
#include "reportprovider.h"
#include "reportproviderpowermeter.h"
#include "reportproviderrazedu.h"
#include "resultreply.h"
#include "setupdevdatainterface.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>

namespace {
const QString styleSheetName = QStringLiteral("defaultStyle.css");
const QString logoName = QStringLiteral("NORVLogo.png");

ReportProvider *providerFor(const QString &appId)
{
    if (appId == QLatin1String("PON") || appId == QLatin1String("XGPON"))
        return new ReportProviderPON(nullptr);
    if (appId == QLatin1String("BBPOW"))
        return new ReportProviderBBPOW(nullptr);
    if (appId == QLatin1String("BBPOWFULL"))
        return new ReportProviderBBPOWFULL(nullptr);
    if (appId == QLatin1String("RAZEDU") || appId == QLatin1String("ZOV"))
        return new ReportProviderRAZEDU(nullptr);
    return new ReportProvider(nullptr);
}

QString deviceData(const QDBusConnection &bus, const char *path)
{
    SetupDevDataInterface item(QStringLiteral("com.norv.wyx.app.system"), QLatin1String(path), bus);
    return item.getString();
}

// A picture key names one file inside the report folder, nothing else.
bool isPictureName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0)) && name != logoName
           && name != styleSheetName && name != QLatin1String("index.html");
}
}

ReportGenerator::ReportGenerator(QStringList appIds)
{
    for (const QString &id : qAsConst(appIds)) {
        if (!m_providers.contains(id))
            m_providers.insert(id, providerFor(id));
    }
}

ReportGenerator::~ReportGenerator()
{
    qDeleteAll(m_providers);
}

void ReportGenerator::setProjectName(QString name)
{
    m_projectName = name;
}

void ReportGenerator::setApplicationName(QString name)
{
    m_applicationName = name;
}

void ReportGenerator::setDateFormat(QString format)
{
    m_dateFormat = format;
}

void ReportGenerator::setH24Format(bool h24)
{
    m_h24Format = h24;
}

void ReportGenerator::setStorageNames(QStringList names)
{
    m_storageNames = names;
}

void ReportGenerator::setDate(int day, int month, int year)
{
    m_day = day;
    m_month = month;
    m_year = year;
}

QPair<QString, QString> ReportGenerator::splitStorageName(const QString &storageName)
{
    const QStringList parts = storageName.split(QLatin1Char('.'));
    if (parts.size() == 2)
        return {parts.at(0), parts.at(1)};
    if (parts.size() == 1)
        return {storageName, storageName};
    return {parts.mid(0, parts.size() - 1).join(QLatin1Char('.')), parts.last()};
}

QString ReportGenerator::dateText(int day, int month, int year, const QString &format)
{
    const QString d = QString::number(day), m = QString::number(month), y = QString::number(year);
    if (format == QLatin1String("MM/DD/YYYY"))
        return m + QLatin1Char('/') + d + QLatin1Char('/') + y;
    if (format == QLatin1String("DD.MM.YYYY"))
        return d + QLatin1Char('.') + m + QLatin1Char('.') + y;
    if (format == QLatin1String("DD/MM/YYYY"))
        return d + QLatin1Char('/') + m + QLatin1Char('/') + y;
    if (format == QLatin1String("YYYY/MM/DD"))
        return y + QLatin1Char('/') + m + QLatin1Char('/') + d;
    if (format == QLatin1String("YYYY-MM-DD"))
        return y + QLatin1Char('-') + m + QLatin1Char('-') + d;
    return QString();
}

QMap<QString, QString> ReportGenerator::recordMap(const QString &reply)
{
    QMap<QString, QString> records;
    if (reply.isEmpty())
        return records;
    // Split where the reply separates records, not inside a quoted label or note.
    for (const QStringList &fields : ResultReply::records(reply))
        records.insert(fields.first(), fields.join(QLatin1Char(',')));
    return records;
}

QString ReportGenerator::generateHTML(QStringList appIds, QString name, QString folder)
{
    if (appIds.isEmpty() || !m_providers.contains(appIds.first()))
        return QString();
    const QString appId = appIds.first();
    ReportProvider *provider = m_providers.value(appId);
    const QDBusConnection bus = DBusConnector::getInstance()->getDBusConnection();
    auto *process = new RemoteCommandInterface(QStringLiteral("com.norv.wyx.app.") + appId.toLower(),
                                               QStringLiteral("/MEAS_APPL_OBJ"), bus);
    const auto fetch = [&](const QPair<QString, QString> &ids) {
        return process->executeCommand(QStringLiteral(":STOR:RD?"), {m_projectName, ids.first, ids.second});
    };

    // Every text that comes from outside (names typed by the user, stored results, device data)
    // is escaped: none of it becomes markup of the page.
    QString html = QStringLiteral("<!DOCTYPE html>\n<html>\n  <head>\n    <meta charset=\"utf-8\">\n");
    html += QStringLiteral("    <link rel=\"stylesheet\" type=\"text/css\" href=\"") + styleSheetName + QStringLiteral("\" />\n");
    html += QStringLiteral("  </head>\n\n  <body>\n");
    html += QStringLiteral("    <img src=\"") + logoName + QStringLiteral("\" align=\"left\" height=\"50\" width=\"143\">\n");
    html += QStringLiteral("    <p align=\"right\">Report date: ") + dateText(m_day, m_month, m_year, m_dateFormat)
            + QStringLiteral("</p>\n");
    html += QStringLiteral("    <br>\n");
    html += QStringLiteral("    <h1 align=\"center\">") + m_applicationName.toHtmlEscaped() + QStringLiteral(" Report")
            + QStringLiteral("<br>Report: ") + name.toHtmlEscaped() + QStringLiteral(" - Project: ")
            + m_projectName.toHtmlEscaped() + QStringLiteral("</h1>\n\n");
    const QString deviceName = deviceData(bus, "/DEV_DATA_INST_NAME");
    const QString serialNumber = deviceData(bus, "/DEV_DATA_SER_NUMB");
    const QString calibrationDate = deviceData(bus, "/DEV_DATA_CAL_DATE");
    html += QStringLiteral("    <h2 align=\"center\">Device Name: ") + deviceName.toHtmlEscaped()
            + QStringLiteral(" - Serial No: ") + serialNumber.toHtmlEscaped() + QStringLiteral(" - Calibration Date ")
            + calibrationDate.toHtmlEscaped() + QStringLiteral("</h2>\n\n");
    html += QStringLiteral("<h2 align=\"center\"> Measurement results </h2>\n");

    provider->m_projectName = m_projectName;
    html += provider->getHeader();
    for (const QString &storageName : qAsConst(m_storageNames)) {
        const auto ids = splitStorageName(storageName);
        const QString reply = fetch(ids);
        if (!reply.isEmpty())
            html += provider->getStorageEntry(ids.first, ids.second, recordMap(reply), m_dateFormat, m_h24Format);
    }
    html += provider->getBottom();

    html += provider->getAttachmentsHeader();
    for (const QString &storageName : qAsConst(m_storageNames)) {
        const auto ids = splitStorageName(storageName);
        if (storageName.split(QLatin1Char('.')).size() == 2)
            qDebug() << "Fiber ID " << ids.first << ", Internal ID " << ids.second;
        else
            qDebug() << "FiberID: " << ids.first;
        const QString reply = fetch(ids);
        if (!reply.isEmpty())
            html += provider->getAttachmentEntry(ids.first, ids.second, recordMap(reply));
        const QMap<QString, QPixmap> pictures = provider->getPictures();
        for (auto it = pictures.constBegin(); it != pictures.constEnd(); ++it) {
            bool ok = false;
            if (isPictureName(it.key()))
                ok = it.value().save(folder + it.key());
            qDebug() << it.key() << ": " << it.value() << " ok: " << ok;
        }
        provider->clearPictures();
    }
    html += provider->getAttachmentsBottom();
    html += QStringLiteral("  </body>\n</html>");
    delete process;
    return html;
}

void ReportGenerator::generateHTMLFile(QStringList appIds, QString name)
{
    if (appIds.isEmpty())
        return;
    // The report name is one folder below the reports folder, never a path.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/'))
        || name.contains(QChar(0))) {
        qDebug() << "ReportGenerator::generateHTMLFile() not a report name: " << name;
        return;
    }
    const QString folder = InstrumentRoot::path(QStringLiteral("/norv/datafs/external/") + appIds.first()
                                                + QStringLiteral("/reports/") + name)
                           + QLatin1Char('/');
    if (QFileInfo::exists(folder)) {
        qDebug() << "ReportGenerator::generateHTMLFile() directory exists: " << folder;
        return;
    }
    QDir().mkpath(folder);
    QImage logo(QStringLiteral(":/PICTURES/pictures/NORV_Logos/NORV_logo_color-black"));
    if (!logo.isNull())
        logo.save(folder + logoName);
    QFile styleSource(QStringLiteral(":/") + styleSheetName);
    QFile styleCopy(folder + styleSheetName);
    if (styleSource.open(QIODevice::ReadOnly) && styleCopy.open(QIODevice::WriteOnly))
        styleCopy.write(styleSource.readAll());
    styleSource.close();
    styleCopy.close();
    QFile page(folder + QStringLiteral("index.html"));
    qDebug() << page.fileName();
    if (!page.open(QIODevice::WriteOnly))
        return;
    // Written as UTF-8, the charset the page declares: every name and text keeps its letters.
    page.write(generateHTML(appIds, name, folder).toUtf8());
    page.close();
}
