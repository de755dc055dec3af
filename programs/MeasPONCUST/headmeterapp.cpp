#include "headmeterapp.h"

#include "devdatamgr.h"
#include "instrroot.h"
#include "ponstoragecommands.h"
#include "remotecommandparser.h"
#include "resultcomponentmanager.h"
#include "setupboolmeasstat.h"
#include "setupcomponentmanager.h"
#include "storageelemsmap.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

HeadMeterApp::HeadMeterApp(QString appId, QString className)
    : MeasApp(appId)
    , m_className(className)
{
}

void HeadMeterApp::stopMeasuring()
{
    m_storAvailable->forceSetValue(false);
    stopMeasTimer();
    if (measAct)
        measAct->forceSetValue(false);
    ResultComponentManager::getInstance()->makeResultsInvalid();
}

void HeadMeterApp::pushToHardware(const QStringList &paths)
{
    for (const QString &path : paths)
        if (SetupComponent *setup = SetupComponentManager::getInstance()->getSetupItemPtr(path))
            setup->updateHardware();
}

void HeadMeterApp::prepareToStandby()
{
    stopMeasTimer();
    storeSetups(m_setupFilePath);
    headToStandby();
    m_status = QStringLiteral("ReadyForStandby");
}

void HeadMeterApp::resumeFromStandby()
{
    qDebug().noquote() << "resumeFromStandby()";
    const QString holder = headHolder();
    if (holder == m_appId) {
        headFromStandby();
        qDebug().noquote() << QStringLiteral("\"%1\" restarts measurement timer.").arg(holder);
        startMeasTimer();
    }
    m_status = QStringLiteral("Running");
}

bool HeadMeterApp::prepareDataStoring()
{
    if (storingInProgress) {
        qDebug().noquote() << QStringLiteral("Warning: %1::prepareDataStoring(): Storing of data is already running!")
                                  .arg(m_className);
        return false;
    }
    storingInProgress = true;
    connect(this, &MeasApp::updateResultsFinished, this, &HeadMeterApp::doDataStoring, Qt::UniqueConnection);
    return true;
}

void HeadMeterApp::takeStoringTurn()
{
    disconnect(this, &MeasApp::updateResultsFinished, this, &HeadMeterApp::doDataStoring);
}

void HeadMeterApp::calibrationDataCommand()
{
    QString reply;
    if (headHolder() == m_appId) {
        syncData();
        actCalibrationData();
    } else {
        qDebug().noquote() << "Hardware access is not allowed";
        createCommandError(reply);
    }
    getParser()->reply = reply;
}

void HeadMeterApp::deleteDeviceData(DevDataMgr *manager)
{
    // The device-data mirrors only reach the manager on a bus call, which no longer comes.
    if (MeasApp::deviceDataMgr == manager)
        MeasApp::deviceDataMgr = nullptr;
    delete manager;
}

// ---------------------------------------------------------------------------------------------
// Result sets of several files

QString HeadMeterApp::resultSetJournalPath() const
{
    return InstrumentRoot::path(m_appDataDir + QStringLiteral("/ResultSet.journal"));
}

bool HeadMeterApp::beginResultSet(const QString &project, const QStringList &fileNames)
{
    // One percent-encoded entry a line: the project folder, then the files. A line break or a
    // delimiter in a name cannot split an entry.
    QByteArray text = QUrl::toPercentEncoding(project) + '\n';
    for (const QString &name : fileNames)
        text += QUrl::toPercentEncoding(name) + '\n';
    QDir().mkpath(QFileInfo(resultSetJournalPath()).absolutePath());
    QSaveFile journal(resultSetJournalPath());
    if (!journal.open(QIODevice::WriteOnly) || journal.write(text) != text.size() || !journal.commit()) {
        qWarning().noquote() << QStringLiteral("(ERR) %1::doDataStoring(): the store journal \"%2\" cannot be written; "
                                               "nothing stored")
                                    .arg(m_className, resultSetJournalPath());
        return false;
    }
    return true;
}

QStringList HeadMeterApp::endResultSet(const QString &project, const QStringList &fileNames, const QStringList &written)
{
    QStringList kept = written;
    if (written.size() != fileNames.size()) {
        const QString folder = getStoragePath() + project + QLatin1Char('/');
        for (const QString &name : written)
            QFile::remove(folder + name);
        if (!written.isEmpty())
            qWarning().noquote() << QStringLiteral("(ERR) %1::doDataStoring(): the incomplete result \"%2\" removed")
                                        .arg(m_className, project + QLatin1Char('/') + written.first());
        kept.clear();
    }
    QFile::remove(resultSetJournalPath());
    return kept;
}

void HeadMeterApp::settleInterruptedResultSet()
{
    QFile journal(resultSetJournalPath());
    if (!journal.open(QIODevice::ReadOnly))
        return;
    QStringList entries;
    for (const QByteArray &line : journal.readAll().split('\n'))
        if (!line.isEmpty())
            entries << QUrl::fromPercentEncoding(line);
    journal.close();
    QFile::remove(resultSetJournalPath());

    // Only result files of this program inside the storage area are touched.
    const QString project = entries.value(0);
    const QStringList names = entries.mid(1);
    bool valid = !project.isEmpty() && !names.isEmpty() && PonStorageCommands::pathInsideStorage({project});
    for (const QString &name : names)
        valid = valid && name.endsWith(storSuffix) && PonStorageCommands::pathInsideStorage({project, name});
    if (!valid) {
        qWarning().noquote() << QStringLiteral("(ERR) %1: store journal of an interrupted store refused: %2")
                                    .arg(m_className, entries.join(QLatin1Char(' ')));
        return;
    }

    const QString folder = getStoragePath() + project + QLatin1Char('/');
    QStringList present;
    for (const QString &name : names) {
        if (QFileInfo(folder + name).isFile())
            present << name;
        // What a file's write left under its temporary name.
        const QRegularExpression partial(QStringLiteral("^%1\\.[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(name)));
        for (const QString &left : QDir(folder).entryList(QDir::Files | QDir::Hidden))
            if (partial.match(left).hasMatch())
                QFile::remove(folder + left);
    }
    if (present.size() == names.size()) {
        qWarning().noquote() << QStringLiteral("%1: the interrupted store of \"%2\" is complete (%3 files); kept")
                                    .arg(m_className, project + QLatin1Char('/') + names.first())
                                    .arg(names.size());
    } else {
        for (const QString &name : present)
            QFile::remove(folder + name);
        qWarning().noquote() << QStringLiteral("(ERR) %1: the interrupted store of \"%2\" has %3 of %4 files; removed")
                                    .arg(m_className, project + QLatin1Char('/') + names.first())
                                    .arg(present.size())
                                    .arg(names.size());
    }
    if (m_storNames)
        m_storNames->updateStorageElemsMap();
    // The system builds the label's entry of its index again from the files there are now.
    QString first = names.first();
    first.chop(storSuffix.size());
    measResultsDeleted(project, m_appId, {first});
}
