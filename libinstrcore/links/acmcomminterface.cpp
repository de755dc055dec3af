#include "acmcomminterface.h"

#include "filenamerules.h"
#include "instrroot.h"
#include "labelnumber.h"
#include "linkcodec_p.h"
#include "measapp.h"
#include "setupcomponentmanager.h"
#include "setupmapmapitem.h"

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include "ttyport.h"
#include <QThread>
#include <QUrl>

int ACMCommInterface::projectSwitchPauseMs = 1000;
int ACMCommInterface::maxAnswerBytes = 96 * 1024 * 1024;
int ACMCommInterface::maxAnswerMs = 120000;

namespace {

// Room reserved on the data file system for an imported file at the least, in KB.
const int ReservedKbPerFile = 600;
// Longest name of an imported file.
const int MaxFileNameChars = 235;

QString latin1UpToNul(const QByteArray &bytes)
{
    const int nul = bytes.indexOf('\0');
    return QString::fromLatin1(nul < 0 ? bytes : bytes.left(nul));
}

// A name that may stand as one file in a project directory: the instrument's file-name rule,
// and nothing that leads out of the directory.
bool isPlainFileName(const QString &name)
{
    return FileNameRules::evaluateFileName(name, MaxFileNameChars) && !name.contains(QLatin1Char('/'))
        && !name.contains(QLatin1Char('\\')) && !name.startsWith(QLatin1Char('.'));
}

} // namespace

ACMCommInterface::ACMCommInterface(const QString &portName, QObject *parent)
    : QObject(parent)
    , m_PortName(portName)
{
    // Echo off comes with the raw mode the port sets when it opens the device;
    // no shell command is run.
    m_SerialPort = new TtyPort(InstrumentRoot::path(QStringLiteral("/dev/") + portName));
    if (!isACMPortAvlb())
        qWarning().nospace() << "ACMCommInterface: Serial port " << portName << " doesn't exist!";
}

ACMCommInterface::~ACMCommInterface()
{
    if (m_SerialPort->isOpen())
        m_SerialPort->close();
    delete m_SerialPort;
}

bool ACMCommInterface::isACMPortAvlb() const
{
    return QFile::exists(InstrumentRoot::path(QStringLiteral("/dev/") + m_PortName));
}

bool ACMCommInterface::open()
{
    m_SerialPort->clearError();
    const bool opened = m_SerialPort->open();
    if (opened) {
        qDebug() << "ACMCommInterface::open(): ACM communication serial port: " << m_PortName;
        connect(m_SerialPort, &TtyPort::readyRead, this, &ACMCommInterface::serialDataRecieve,
                Qt::UniqueConnection);
    } else {
        qWarning() << "Failed to open ACM Communication Interface: " << m_PortName << " / error code: "
                   << int(m_SerialPort->error());
    }
    return opened;
}

void ACMCommInterface::close()
{
    qDebug() << "ACMCommInterface::Close(): ACM communication serial port: " << m_PortName;
    disconnect(m_SerialPort, &TtyPort::readyRead, this, &ACMCommInterface::serialDataRecieve);
    m_SerialPort->close();
}

bool ACMCommInterface::isOpen() const
{
    return m_SerialPort->isOpen();
}

void ACMCommInterface::clearUART()
{
    if (m_SerialPort->isOpen()) {
        m_SerialPort->clear(TtyPort::AllDirections);
        m_SerialPort->readAll();
    }
    m_RxBuffer.clear();
}

void ACMCommInterface::serialDataRecieve()
{
    if (!m_SerialPort->isOpen()) {
        qDebug() << "Serial port isn't open";
        return;
    }
    m_RxBuffer += m_SerialPort->readAll();
}

void ACMCommInterface::writeCommand(QString command)
{
    m_RxBuffer.clear();
    command += QLatin1Char('\n');
    m_SerialPort->write(command.toLatin1());
    m_SerialPort->flush();
}

QString ACMCommInterface::readResponse(bool isIdn)
{
    waitForDrain();
    const int allowedMisses = isIdn ? IdnMisses : QueryMisses;
    int misses = 0;
    QElapsedTimer arriving;
    arriving.start();
    bool dropped = false;
    while (!m_RxBuffer.contains('\n')) {
        if (m_RxBuffer.size() > maxAnswerBytes || arriving.elapsed() > maxAnswerMs) {
            qWarning() << "ACMCommInterface::readResponse(): answer without end after" << m_RxBuffer.size()
                       << "bytes and" << arriving.elapsed() << "ms: dropped";
            dropped = true;
            break;
        }
        if (m_SerialPort->waitForReadyRead(ReadWaitMs))
            continue;
        // Data that a notification queued before the wait counts as arrived.
        if (m_SerialPort->bytesAvailable() > 0) {
            serialDataRecieve();
            continue;
        }
        if (++misses > allowedMisses)
            break;
    }
    QString answer = dropped ? QString() : latin1UpToNul(m_RxBuffer);
    m_RxBuffer.clear();
    if (!dropped && !answer.contains(QLatin1Char('\r')))
        qDebug() << "Unexpected: No CR (ASCII-13) in the response";
    answer.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    return answer;
}

QString ACMCommInterface::sendCommandGetResponse(QString command, bool stripLineEnds, bool &ok)
{
    QString result;
    if (!m_SerialPort->isOpen()) {
        qDebug() << "The ACM communication port must be open for sending Commands";
        ok = false;
        return result;
    }
    if (command.contains(QLatin1Char('\n')) || command.contains(QLatin1Char('\r'))) {
        qWarning() << "ACMCommInterface: command with a line break not sent:" << clipIfImageData(command);
        ok = false;
        return result;
    }
    writeCommand(command);
    if (command.contains(QLatin1Char('?')))
        result = readResponse(command.contains(QLatin1String("*IDN?")));
    if (stripLineEnds)
        result.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    ok = true;
    return result;
}

QString ACMCommInterface::clipIfImageData(QString text)
{
    if (!text.startsWith(QLatin1String("#h:")))
        return text;
    const int colon = text.indexOf(QLatin1Char(':'));
    const int comma = text.indexOf(QLatin1Char(','));
    const QString length = (comma > colon) ? text.mid(colon + 1, comma - colon - 1) : QString();
    return QStringLiteral("ImageData (ca. ") + length + QStringLiteral(" char): ") + text.left(15)
        + QStringLiteral("..") + text.right(10) + QStringLiteral("     ---------- Image Data ----------");
}

QString ACMCommInterface::quotedParameter(const QString &text)
{
    QString inner = text;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QByteArray ACMCommInterface::decodeTransferredFile(const QString &answer)
{
    const QByteArray data = LinkCodec::uncompressCapped(LinkCodec::fromBase64(answer), MaxFileBytes);
    if (data.isEmpty() && !answer.isEmpty())
        qWarning() << "ACMCommInterface: transferred file does not decode (or claims over" << MaxFileBytes << "bytes)";
    return data;
}

QStringList ACMCommInterface::splitQuotedList(const QString &answer)
{
    if (answer.isEmpty())
        return QStringList();
    return answer.mid(1, answer.size() - 2).split(QStringLiteral("\",\""), Qt::SkipEmptyParts);
}

void ACMCommInterface::waitForDrain()
{
    // Only while bytes wait: with nothing left to write the wait would take its whole time.
    if (m_SerialPort->isOpen() && m_SerialPort->bytesToWrite() > 0)
        m_SerialPort->waitForBytesWritten(1000);
}

bool ACMCommInterface::importPicturesFromRemote(int &status)
{
    status = 0;
    bool ok = false;
    const QString apps = sendCommandGetResponse(QStringLiteral(":SYSTEM:APPM:LIST?"), true, ok);
    if (!ok)
        return false;
    if (apps.contains(QLatin1String("RAZEDU"))) {
        getProjectName(m_RemoteProjectRazedu);
        const bool imported = importPictureProjects(QStringLiteral("RAZEDU"), QStringLiteral(".razedu"), status);
        setProjectName(m_RemoteProjectRazedu);
        waitForDrain();
        if (!imported)
            return false;
    }
    if (apps.contains(QLatin1String("ZOV"))) {
        getProjectName(m_RemoteProjectZov);
        const bool imported = importPictureProjects(QStringLiteral("ZOV"), QStringLiteral(".zov"), status);
        setProjectName(m_RemoteProjectZov);
        waitForDrain();
        return imported;
    }
    return true;
}

bool ACMCommInterface::importPictureProjects(QString appName, QString suffix, int &status)
{
    status = 0;
    m_AppName = appName;
    m_CmdPrefix = QLatin1Char(':') + appName;
    m_FileSuffix = suffix;
    qDebug() << "importPictureGroup(...): try to import pictures from  ==> " << m_CmdPrefix << " <== ";

    QStringList localProjects;
    if (auto *projects = qobject_cast<SetupMapMapItem *>(
            SetupComponentManager::getInstance()->getSetupItemPtr(QStringLiteral("/PROJ_LIST"))))
        localProjects = projects->getAllKeys();
    qDebug() << "localProjectNameList = " << localProjects;
    const QStringList remoteProjects = getProjectNameList(status);
    qDebug() << "remoteProjectNameList = " << remoteProjects;
    QStringList projects;
    for (const QString &remote : remoteProjects) {
        qDebug() << "remoteProjectName = " << remote;
        if (localProjects.contains(remote))
            projects << remote;
    }
    qDebug() << "Resulting  projectNameList = " << projects;

    for (const QString &project : qAsConst(projects)) {
        qDebug() << "projectName = " << project;
        const QStringList storNames = getStorNameList(project, status);
        for (const QString &storName : storNames) {
            qDebug() << "storName = " << storName;
            const int dot = storName.lastIndexOf(QLatin1Char('.'));
            const QString label = dot < 0 ? storName : storName.left(dot);
            const QString oldIndex = dot < 0 ? QString() : storName.mid(dot + 1);

            const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(label, QByteArray(), QByteArray("~")));
            m_Index = QString::number(MeasApp::getNextInternalId(project, encoded) + 1);
            MeasApp::prependLeadingZeros(m_Index);
            qDebug() << "New Index for Filename:  m_Index = " << m_Index;
            m_NewResourcesString.clear();
            // Each stored test names its own result file; nothing of the test before is kept.
            m_NewResourcesFileName.clear();

            QStringList fileNames;
            int reads = 0;
            do {
                fileNames = getFileNameList(project, storName, status);
            } while (status == -1 && ++reads < 20);
            if (status == -1)
                return false;

            for (const QString &remoteName : qAsConst(fileNames)) {
                const QString fileName = QUrl::fromPercentEncoding(remoteName.toLatin1());
                qDebug() << "Remote fileName = " << fileName;
                bool stored = false;
                int tries = 0;
                do {
                    stored = importProjectFileFromRemoteStoreLocal(project, fileName, status);
                } while (stored && status == -1 && ++tries < 20);
                if (!stored || status == -1)
                    return false;
            }
            qDebug() << "m_NewResourcesFileName = " << m_NewResourcesFileName << "       m_NewResourcesString = "
                     << m_NewResourcesString;
            if (!updateResourceFile(project))
                return false;
            if (!deleteProjectFileOnRemote(project, label, oldIndex, status))
                return false;
        }
    }
    return true;
}

QStringList ACMCommInterface::getProjectNameList(int &status)
{
    status = 0;
    bool ok = false;
    const QString answer = sendCommandGetResponse(QStringLiteral(":SYSTEM:PROJ:LIST?"), true, ok);
    return splitQuotedList(answer);
}

QStringList ACMCommInterface::getStorNameList(QString project, int &status)
{
    status = 0;
    bool ok = false;
    sendCommandGetResponse(QStringLiteral(":SYSTEM:PROJ:NAME ") + quotedParameter(project), true, ok);
    if (!ok)
        return QStringList();
    waitForDrain();
    QThread::msleep(ulong(projectSwitchPauseMs));
    const QString answer = sendCommandGetResponse(m_CmdPrefix + QStringLiteral(":STOR:NAMES?"), true, ok);
    qDebug() << m_CmdPrefix + QStringLiteral(":STOR:NAMES? answerString = ") << answer;
    return splitQuotedList(answer);
}

QStringList ACMCommInterface::getFileNameList(QString project, QString storName, int &status)
{
    status = 0;
    bool ok = false;
    const QString command = m_CmdPrefix + QStringLiteral(":STOR:FILE:RD? ") + quotedParameter(project)
        + QLatin1Char(',') + quotedParameter(storName + m_FileSuffix);
    qDebug() << m_CmdPrefix + QStringLiteral(":STOR:FILE:RD?:   command = ") << command;
    const QByteArray data = decodeTransferredFile(sendCommandGetResponse(command, false, ok));
    if (data.isEmpty()) {
        status = -1;
        return QStringList();
    }
    const QString text = latin1UpToNul(data);
    const int key = text.indexOf(QLatin1String("RESOURCES"));
    if (key < 0)
        return QStringList();
    const int lineEnd = text.indexOf(QLatin1Char('\n'), key);
    const int quote = lineEnd < 0 ? -1 : text.indexOf(QLatin1Char('"'), lineEnd);
    if (quote < 0)
        return QStringList();
    int valueEnd = text.indexOf(QLatin1Char('\n'), quote);
    if (valueEnd < 0)
        valueEnd = text.size();
    const QString value = text.mid(quote + 1, qMax(0, valueEnd - 1 - (quote + 1)));
    const QStringList fileNames = value.split(QStringLiteral("\",\""), Qt::SkipEmptyParts);
    qDebug() << "fileNameList = " << fileNames;
    return fileNames;
}

bool ACMCommInterface::importProjectFileFromRemoteStoreLocal(QString project, QString fileName, int &status)
{
    status = 0;
    // label.index.suffix[.suffix...]: the suffix parts are the non-numbers from the right.
    QString base = fileName;
    QString suffix;
    for (;;) {
        const int dot = base.lastIndexOf(QLatin1Char('.'));
        if (dot < 0)
            return false;
        const QString part = base.mid(dot + 1);
        base.truncate(dot);
        if (LabelNumber::isDigits(part))
            break;
        suffix.prepend(QLatin1Char('.') + part);
    }

    bool ok = false;
    const QString command = m_CmdPrefix + QStringLiteral(":STOR:FILE:RD? ") + quotedParameter(project)
        + QLatin1Char(',') + quotedParameter(fileName);
    qDebug() << m_CmdPrefix + QStringLiteral(":STOR:FILE:RD?:   command = ") << command;
    const QByteArray data = decodeTransferredFile(sendCommandGetResponse(command, false, ok));
    if (data.isEmpty()) {
        status = -1;
        return true;
    }

    const QString targetName = QString::fromLatin1(QUrl::toPercentEncoding(base, QByteArray(), QByteArray("~")))
        + QLatin1Char('.') + m_Index + suffix;
    if (!isPlainFileName(project) || !isPlainFileName(targetName)) {
        qWarning() << "ACMCommInterface: refused file name from the second unit:" << targetName << "in"
                   << project;
        return false;
    }
    const QString projectDir = MeasApp::getStoragePath() + project;
    const QString filePathName = projectDir + QLatin1Char('/') + targetName;
    qDebug() << "filePathName = " << filePathName;
    const int neededKb = qMax(ReservedKbPerFile, int(data.size() / 1024) + 1);
    if (!MeasApp::checkDiskFree(QStringLiteral("/norv/datafs/external/storage"), neededKb)) {
        qWarning() << "ACMCommInterface: no room for" << neededKb << "KB on the data file system";
        return false;
    }
    if (!QDir().mkpath(projectDir)) {
        qDebug() << "could not open filePathName = " << filePathName;
        return false;
    }
    QSaveFile file(filePathName);
    if (!file.open(QIODevice::WriteOnly)) {
        qDebug() << "could not open filePathName = " << filePathName;
        return false;
    }
    const qint64 written = file.write(data);
    qDebug() << "Number of Bytes written = " << written;
    if (written != data.size() || !file.commit()) {
        file.cancelWriting();
        qDebug() << "could not write to filePathName = " << filePathName;
        return false;
    }
    if (suffix == m_FileSuffix)
        m_NewResourcesFileName = targetName;
    if (!m_NewResourcesString.isEmpty())
        m_NewResourcesString += QLatin1Char(',');
    m_NewResourcesString += QLatin1Char('"') + targetName + QLatin1Char('"');
    return true;
}

bool ACMCommInterface::updateResourceFile(QString project)
{
    qDebug() << "filePathName = " << MeasApp::getStoragePath();
    if (m_NewResourcesFileName.isEmpty()) {
        // The test brought no result file: there is nothing of this test to rewrite.
        qWarning() << "ACMCommInterface: the stored test has no" << m_FileSuffix << "result file";
        return false;
    }
    const QString resourceFile = MeasApp::getStoragePath() + project + QLatin1Char('/') + m_NewResourcesFileName;
    qDebug() << "filePathName of new RESOURCES file = " << resourceFile;
    QFile in(resourceFile);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug() << "could not open (e.g. .razedu) resourceFile = " << resourceFile;
        return false;
    }
    QStringList lines = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
    in.close();
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();

    QString out;
    bool replaced = false;
    for (int i = 0; i < lines.size(); ++i) {
        if (!replaced && i % 2 == 0 && lines.at(i) == QLatin1String("RESOURCES")) {
            out += lines.at(i) + QLatin1Char('\n') + m_NewResourcesString + QLatin1Char('\n');
            ++i; // the old value line
            replaced = true;
            continue;
        }
        out += lines.at(i) + QLatin1Char('\n');
    }
    if (!replaced)
        out += m_NewResourcesString + QLatin1Char('\n');

    // Written beside the result file and renamed over it: the old file stays whole until the
    // new one is complete.
    QSaveFile tmp(resourceFile);
    if (!tmp.open(QIODevice::WriteOnly)) {
        qDebug() << "could not open tmpResourceFile = " << resourceFile;
        return false;
    }
    const QByteArray bytes = out.toUtf8();
    if (tmp.write(bytes) != bytes.size() || !tmp.commit()) {
        tmp.cancelWriting();
        qDebug() << "could not write to filePathName = " << resourceFile;
        return false;
    }
    return true;
}

bool ACMCommInterface::deleteProjectFileOnRemote(QString project, QString label, QString index, int &status)
{
    status = 0;
    const QString command = m_CmdPrefix + QStringLiteral(":STOR:DEL ") + quotedParameter(project) + QLatin1Char(',')
        + quotedParameter(label) + QLatin1Char(',') + quotedParameter(index);
    qDebug() << m_CmdPrefix + QStringLiteral(":STOR:DEL:    command = ") << command;
    bool ok = false;
    const QString answer = sendCommandGetResponse(command, true, ok);
    qDebug() << m_CmdPrefix + QStringLiteral(":STOR:DEL answerString = ") << answer;
    waitForDrain();
    return ok;
}

bool ACMCommInterface::getProjectName(QString &name)
{
    bool ok = false;
    name = sendCommandGetResponse(QStringLiteral(":SYSTEM:PROJ:NAME?"), true, ok);
    return ok;
}

bool ACMCommInterface::setProjectName(QString name)
{
    bool ok = false;
    sendCommandGetResponse(QStringLiteral(":SYSTEM:PROJ:NAME ") + name, true, ok);
    waitForDrain();
    if (ok)
        QThread::msleep(ulong(projectSwitchPauseMs));
    return ok;
}
