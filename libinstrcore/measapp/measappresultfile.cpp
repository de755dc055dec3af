// Result files of MeasApp: the common header, the key-value reply form, the selective JSON
// read and the dependent files named in RESOURCES.

#include "measapp.h"

#include "devdatamgr.h"
#include "instrroot.h"
#include "jsonformatter.h"
#include "linereader.h"
#include "measappbus_p.h"
#include "remotecommandparser.h"
#include "resultcomponent.h"
#include "resultreply.h"
#include "measappkinds_p.h"
#include "setupstringinterface.h"
#include "systemclock.h"

#include <QDebug>
#include <QFile>
#include <QHash>

namespace {

QString resultFilePath(RemoteCommandParser *parser)
{
    return ResultReply::resultFile(InstrumentRoot::path(QStringLiteral("/norv/datafs/external/storage")) + QLatin1Char('/')
                                       + parser->GetParameter(0).toString(),
                                   parser->GetParameter(1).toString(), parser->GetParameter(2).toString(),
                                   MeasApp::storSuffix);
}

// The label of a result from the resources argument of the header writer.
QString labelFromResources(const QString &resources, QString *resourcesLine)
{
    QString label;
    if (resources.contains(QLatin1Char('/'))) {
        const QString fileName = resources.mid(resources.lastIndexOf(QLatin1Char('/')) + 1);
        *resourcesLine = QLatin1Char('"') + fileName + QLatin1Char('"');
        // The file name holds the label in its file-name form.
        label = QLatin1Char('"') + ResultReply::decodedLabel(fileName) + QLatin1Char('"');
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

QVariantList MeasApp::testResultOf(const QVariantList &evaluation, std::initializer_list<int> passing)
{
    bool passes = false;
    for (const int value : passing)
        passes = passes || evaluation.value(0).toInt() == value;
    const bool made = evaluation.size() >= 3 && evaluation.at(2).toInt() != int(ResultComponent::INVALID);
    return {passes ? 0 : 1, passes ? QStringLiteral("PASS") : QStringLiteral("FAIL"),
            int(made ? ResultComponent::IN_RANGE : ResultComponent::INVALID), evaluation.value(3)};
}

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
           << (useStoredTimestamp               ? m_headerTimestamp
               : !m_resultSetTimestamp.isEmpty() ? m_resultSetTimestamp
                                                 : SystemClock::now().toString(Qt::ISODate))
           << Qt::endl;
    stream << "RESOURCES" << Qt::endl << resourcesLine << Qt::endl;
    stream << "LABEL" << Qt::endl << label << Qt::endl;
    stream << "SERIALNUMBER" << Qt::endl << (deviceDataMgr ? deviceDataMgr->getSerialNumber() : QString()) << Qt::endl;
    stream << "CALIBRATED" << Qt::endl << (deviceDataMgr ? deviceDataMgr->getCalibrationDate() : QString()) << Qt::endl;
    stream << "/LOC_IDN_INFO" << Qt::endl << idnText << Qt::endl;
    stream << "/TEST_RSLT" << Qt::endl << testResult.join(QLatin1Char(',')) << Qt::endl;
    stream << "/STOR_NOTE" << Qt::endl << '"' << noteText << '"' << Qt::endl;
    stream << "/TEST_ID" << Qt::endl << testId << Qt::endl;
    // The header is in the file now (each end of line flushes the stream): a test of a kill in
    // the middle of a result file's write stops here.
    storeStepReached(QStringLiteral("result header"));
}

namespace {

// A lower bound of the reply form's size, from one pass over the file that keeps nothing: every
// byte read (text mode has already dropped the carriage returns) goes into the reply, except at
// most one trailing comma per value; each line feed becomes a "," or a ";", the last ";" goes.
qint64 replyFormLowerBound(QFile &file)
{
    qint64 bytes = 0;
    qint64 lines = 0;
    char buffer[64 * 1024];
    file.seek(0);
    for (;;) {
        const qint64 n = file.read(buffer, sizeof buffer);
        if (n <= 0)
            break;
        bytes += n;
        for (qint64 i = 0; i < n; ++i) {
            if (buffer[i] == '\n')
                ++lines;
        }
    }
    file.seek(0);
    return bytes - (lines + 2) / 2 - 1;
}

QString replyTooLarge(const QString &path)
{
    qWarning() << "Result file too large for a bus reply (at most" << MeasAppBus::maxReplyBytes
               << "bytes):" << path;
    QString error;
    MeasApp::createCommandError(error);
    return error;
}

} // namespace

QString MeasApp::readResultFile(QString &path)
{
    // The file is read once in text mode (no line ends), once more line by line into a reply
    // reserved at its final size: no stream buffer, no copies while the reply grows. A file
    // whose reply could not travel on the bus is refused before it is read into memory.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QString error;
        createCommandError(error);
        return error;
    }
    if (replyFormLowerBound(file) > MeasAppBus::maxReplyBytes)
        return replyTooLarge(path);
    LineReader reader(&file);
    QString reply;
    reply.reserve(int(qMin<qint64>(file.size() + 64, MeasAppBus::maxReplyBytes)));
    ResultReply::PairConverter converter;
    QByteArray line;
    while (!reader.atEnd()) {
        reader.readLine(line);
        const QString key = QString::fromUtf8(line);
        QString value;
        if (!reader.atEnd()) {
            reader.readLine(line);
            value = QString::fromUtf8(line);
        }
        reply += key + QLatin1Char(',');
        reply += converter.value(key, value) + QLatin1Char(';');
        if (reply.size() > MeasAppBus::maxReplyBytes)  // each character is a byte at least
            return replyTooLarge(path);
    }
    line.clear();
    reply.chop(1);
    file.close();
    if (MeasAppBus::utf8Size(reply) > MeasAppBus::maxReplyBytes)
        return replyTooLarge(path);
    reply.squeeze();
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
    // Keys are read only as far as the longest wanted key reaches, and the values of other keys
    // are skipped unread: only the selected values are held, and together they must fit into
    // one bus reply.
    qint64 longestKey = 1;
    for (const QString &key : wanted)
        longestKey = qMax(longestKey, qint64(key.toUtf8().size()) + 1);
    LineReader reader(&file);
    QByteArray line;
    QHash<QString, qint64> selectedBytes;
    qint64 totalBytes = 0;
    while (!reader.atEnd()) {
        bool truncated = false;
        reader.readLine(line, longestKey, &truncated);
        const QString key = QString::fromUtf8(line);
        if (truncated || !wanted.contains(key)) {
            reader.skipLine();
            continue;
        }
        QString value;
        line.clear();
        if (!reader.atEnd()) {
            // Kept only as far as the reply still has room: a longer value is refused.
            reader.readLine(line, MeasAppBus::maxReplyBytes - totalBytes + 1, &truncated);
            if (truncated) {
                parser->reply = replyTooLarge(path);
                return;
            }
            value = QString::fromUtf8(line);
        }
        // A key met again replaces its earlier value.
        if (selectedBytes.contains(key))
            totalBytes -= selectedBytes.value(key);
        else
            totalBytes += key.size() + 8;
        totalBytes += line.size();
        selectedBytes.insert(key, line.size());
        if (totalBytes > MeasAppBus::maxReplyBytes) {
            parser->reply = replyTooLarge(path);
            return;
        }
        selection.insert(key, value);
    }
    file.close();
    line.clear();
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
