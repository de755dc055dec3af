#include "reportgenerator.h"

#include "datetimeformatter.h"
#include "instrroot.h"

#include <QDate>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSaveFile>

namespace {
const char styleSheet[] = "body { font-family: sans-serif; margin: 2em; color: #202020; }\n"
                          "h1 { font-size: 1.6em; }\n"
                          "table { border-collapse: collapse; }\n"
                          "td, th { border: 1px solid #a0a0a0; padding: 0.3em 0.8em; text-align: left; }\n";

bool writeFile(const QString &path, const QByteArray &content)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(content);
    return file.commit();
}

QImage logo()
{
    QImage image(120, 40, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x15, 0x76, 0xc9));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(0, 0, 120, 40), 6, 6);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(10, 10, 20, 20));
    return image;
}
}

ReportGenerator::ReportGenerator(QStringList appIds)
    : m_appIds(appIds)
{
}

ReportGenerator::~ReportGenerator() = default;

void ReportGenerator::setApplicationName(QString name)
{
    m_applicationName = name;
}

void ReportGenerator::setProjectName(QString name)
{
    m_projectName = name;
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

void ReportGenerator::setDateFormat(QString format)
{
    m_dateFormat = format;
}

void ReportGenerator::setH24Format(bool h24)
{
    m_h24Format = h24;
}

void ReportGenerator::generateHTMLFile(QStringList appIds, QString name)
{
    if (appIds.isEmpty())
        return;
    const QString path = InstrumentRoot::path(QStringLiteral("/norv/datafs/external/") + appIds.first()
                                              + QStringLiteral("/reports/") + name);
    if (QFileInfo::exists(path)) {
        qDebug().noquote() << "ReportGenerator::generateHTMLFile() directory exists: " + path;
        return;
    }
    if (!QDir().mkpath(path)) {
        qDebug().noquote() << "ReportGenerator::generateHTMLFile() cannot create " + path;
        return;
    }
    const QDate date(m_year, m_month, m_day);
    const QString dateText = date.isValid() ? DateTimeFormatter::formatDate(date, m_dateFormat) : QString();
    QString html;
    html += QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>")
            + (m_applicationName + QStringLiteral(" - ") + name).toHtmlEscaped()
            + QStringLiteral("</title>\n<link rel=\"stylesheet\" href=\"style.css\">\n</head>\n<body>\n")
            + QStringLiteral("<img src=\"logo.png\" alt=\"\">\n<h1>") + m_applicationName.toHtmlEscaped()
            + QStringLiteral("</h1>\n<p>") + name.toHtmlEscaped() + QStringLiteral("</p>\n<p>")
            + m_projectName.toHtmlEscaped() + QStringLiteral("</p>\n<p>") + dateText.toHtmlEscaped()
            + QStringLiteral("</p>\n<table>\n");
    for (const QString &storageName : qAsConst(m_storageNames))
        html += QStringLiteral("<tr><td>") + storageName.toHtmlEscaped() + QStringLiteral("</td></tr>\n");
    html += QStringLiteral("</table>\n</body>\n</html>\n");
    if (!writeFile(path + QStringLiteral("/index.html"), html.toUtf8())
        || !writeFile(path + QStringLiteral("/style.css"), QByteArray(styleSheet))
        || !logo().save(path + QStringLiteral("/logo.png"), "PNG"))
        qDebug().noquote() << "ReportGenerator::generateHTMLFile() cannot write " + path;
}
