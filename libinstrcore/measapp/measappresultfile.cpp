// Result files of MeasApp: the common header, the key-value reply form, the selective JSON
// read and the dependent files named in RESOURCES.

#include "measapp.h"

#include "devdatamgr.h"
#include "instrroot.h"
#include "jsonformatter.h"
#include "measappbus_p.h"
#include "remotecommandparser.h"
#include "measappkinds_p.h"
#include "setupstringinterface.h"

#include <QDebug>
#include <QFile>

namespace {

QString resultFilePath(RemoteCommandParser *parser)
{
    return InstrumentRoot::path(QStringLiteral("/norv/datafs/external/storage")) + QLatin1Char('/')
           + parser->GetParameter(0).toString() + QLatin1Char('/') + parser->GetParameter(1).toString()
           + QLatin1Char('.') + parser->GetParameter(2).toString() + MeasApp::storSuffix;
}

// The label of a result from the resources argument of the header writer.
QString labelFromResources(const QString &resources, QString *resourcesLine)
{
    QString label;
    if (resources.contains(QLatin1Char('/'))) {
        const QString fileName = resources.mid(resources.lastIndexOf(QLatin1Char('/')) + 1);
        *resourcesLine = QLatin1Char('"') + fileName + QLatin1Char('"');
        label = *resourcesLine;
    } else {
        *resourcesLine = resources;
        const QStringList parts = resources.split(QStringLiteral("\",\""));
        label = parts.value(0);
        for (QString part : parts) {
            if (part.startsWith(QLatin1Char('"')))
                part.remove(0, 1);
            if (part.endsWith(QLatin1Char('"')))
                part.chop(1);
            if (part.endsWith(MeasApp::storSuffix)) {
                RemoteCommandParser::createDecodedLabelName(part);
                label = part;
                break;
            }
        }
    }
    for (int cut = 0; cut < 2; ++cut) {
        const int dot = label.lastIndexOf(QLatin1Char('.'));
        label = dot < 0 ? QString() : label.left(dot);
    }
    if (label.startsWith(QLatin1Char('"')))
        label.remove(0, 1);
    return label;
}

} // namespace

void MeasApp::writeResultFileHeader(QTextStream &stream, QString version, QString resources, bool useStoredTimestamp)
{
    QString resourcesLine;
    const QString label = labelFromResources(resources, &resourcesLine);

    QStringList testResult;
    for (const QVariant &v : qAsConst(m_testResultComp)) {
        if (v.type() == QVariant::DateTime)
            testResult << v.toDateTime().toString(Qt::ISODate);
        else
            testResult << v.toString();
    }
    auto *note = qobject_cast<SetupString *>(SetupComponentManager::getInstance()->getSetupItemPtr(QStringLiteral("/STOR_NOTE")));
    const QString noteText = note ? note->getValue() : QString();
    const QString idnText = m_locIdnInfo ? m_locIdnInfo->getValue() : QString();
    const QString testId = MeasAppBus::call(m_testIdIf, QStringLiteral("getString")).toString();

    stream << "APPNAME" << Qt::endl << m_appId << Qt::endl;
    stream << "VERSION" << Qt::endl << version << Qt::endl;
    stream << "TIMESTAMP" << Qt::endl
           << (useStoredTimestamp ? m_headerTimestamp : QDateTime::currentDateTime().toString(Qt::ISODate)) << Qt::endl;
    stream << "RESOURCES" << Qt::endl << resourcesLine << Qt::endl;
    stream << "LABEL" << Qt::endl << label << Qt::endl;
    stream << "SERIALNUMBER" << Qt::endl << (deviceDataMgr ? deviceDataMgr->getSerialNumber() : QString()) << Qt::endl;
    stream << "CALIBRATED" << Qt::endl << (deviceDataMgr ? deviceDataMgr->getCalibrationDate() : QString()) << Qt::endl;
    stream << "/LOC_IDN_INFO" << Qt::endl << idnText << Qt::endl;
    stream << "/TEST_RSLT" << Qt::endl << testResult.join(QLatin1Char(',')) << Qt::endl;
    stream << "/STOR_NOTE" << Qt::endl << '"' << noteText << '"' << Qt::endl;
    stream << "/TEST_ID" << Qt::endl << testId << Qt::endl;
}

QString MeasApp::readResultFile(QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QString error;
        createCommandError(error);
        return error;
    }
    QTextStream in(&file);
    in.setCodec("UTF-8");
    QString reply;
    bool quoting = false;
    while (!in.atEnd()) {
        const QString key = in.readLine();
        QString value = in.atEnd() ? QString() : in.readLine();
        if (key == QLatin1String("RESOURCES"))
            quoting = true;
        reply += key + QLatin1Char(',');
        if (quoting && !value.contains(QLatin1Char('"'))) {
            value.replace(QLatin1Char(','), QStringLiteral("\",\""));
            value = QLatin1Char('"') + value + QLatin1Char('"');
            quoting = false;
        }
        if (value.endsWith(QLatin1Char(',')))
            value.chop(1);
        reply += value + QLatin1Char(';');
    }
    reply.chop(1);
    file.close();
    return reply;
}

void MeasApp::storeQRead()
{
    RemoteCommandParser *parser = appInstance->m_parser;
    QString path = resultFilePath(parser);
    parser->reply = readResultFile(path);
}

void MeasApp::storeQReadSel()
{
    RemoteCommandParser *parser = appInstance->m_parser;
    const QString path = resultFilePath(parser);
    const QStringList wanted = JsonFormatter::getSettingsMap(parser->GetParameter(3).toString()).keys();
    QVariantMap selection;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QString error;
        createCommandError(error);
        parser->reply = error;
        return;
    }
    QTextStream in(&file);
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
        const QString key = in.readLine();
        const QString value = in.atEnd() ? QString() : in.readLine();
        if (wanted.contains(key))
            selection.insert(key, value);
    }
    file.close();
    parser->reply = JsonFormatter::getJson(selection);
}

QStringList MeasApp::dependentFileNames(const QString &path, bool *readable)
{
    QStringList names;
    QFile file(path);
    if (readable)
        *readable = false;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qWarning() << "Unable to open result file: " << path;
        return names;
    }
    if (readable)
        *readable = true;
    QTextStream in(&file);
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
        const QString key = in.readLine();
        QString value = in.atEnd() ? QString() : in.readLine();
        if (key != QLatin1String("RESOURCES"))
            continue;
        const QString separator = prepareForStringSplit(value);
        for (const QString &name : value.split(separator, Qt::SkipEmptyParts)) {
            if (name.endsWith(storSuffix))
                continue;
            // Dependent files lie next to the result: a name that leads elsewhere is refused.
            if (name.contains(QLatin1Char('/')) || name == QLatin1String(".") || name == QLatin1String("..")) {
                qWarning() << "Dependent file name outside the project refused: " << name;
                continue;
            }
            names << name;
        }
        break;
    }
    file.close();
    return names;
}

void MeasApp::removeDependentFiles(QString path)
{
    const QString dir = path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
    for (const QString &name : dependentFileNames(path)) {
        const QString dependent = dir + name;
        const bool ok = QFile::remove(dependent);
        qDebug().noquote() << QStringLiteral("Deleting \"%1\": %2.").arg(dependent, ok ? "OK" : "FAILED");
    }
}
