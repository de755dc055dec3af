// HTML reports of a classic GUI: listing, making, showing, deleting and copying them to a USB
// stick. Report names become folder names: only a single plain file name is accepted.

#include "setupcontainer.h"
#include "setupcontainer_p.h"

#include "actioncontainer.h"
#include "datetimeformatter.h"
#include "instrclock.h"
#include "instrroot.h"
#include "listelements.h"
#include "remotecommandparser.h"
#include "reportgenerator.h"
#include "setupboolinterface.h"
#include "setupenuminterface.h"
#include "storageelemsmapinterface.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

#include <unistd.h>

namespace {
// The measurement base's rule for file names, and no character that would make the name more
// than one path component.
bool isReportName(const QString &name)
{
    static const QString forbidden = QStringLiteral("<>?:\"'|\\/*;^`");
    for (const QChar c : name) {
        if (forbidden.contains(c))
            return false;
    }
    return RemoteCommandParser::evaluateFileName(name);
}

bool refuse(const char *function, const QString &name)
{
    if (isReportName(name))
        return false;
    QString shown = name;
    for (QChar &c : shown) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char('?');
    }
    qDebug().noquote() << QStringLiteral("SetupContainer::%1() : not a valid report name: ").arg(QLatin1String(function))
                              + shown;
    return true;
}

// Copies a folder with its files and sub-folders. Anything that is neither a plain file nor a
// folder (links, pipes, devices) fails the copy: nothing outside the report is followed.
bool copyFolder(const QString &source, const QString &target)
{
    if (!QDir().mkdir(target))
        return false;
    const QFileInfoList entries = QDir(source).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        const QString to = target + QLatin1Char('/') + entry.fileName();
        if (entry.isSymLink())
            return false;
        if (entry.isDir()) {
            if (!copyFolder(entry.filePath(), to))
                return false;
        } else if (entry.isFile()) {
            if (!QFile::copy(entry.filePath(), to))
                return false;
        } else {
            return false;
        }
    }
    return true;
}
}

QList<QObject *> SetupContainer::reportTableModel() const
{
    return d->reportTableModel;
}

QString SetupContainer::reportsDirectory() const
{
    return InstrumentRoot::path(QStringLiteral("/norv/datafs/external/") + appID() + QStringLiteral("/reports"))
           + QLatin1Char('/');
}

void SetupContainer::updateReportTableModel()
{
    SetupContainerPrivate::clearList(d->reportTableModel);
    const QFileInfoList entries = QDir(reportsDirectory())
                                      .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                     QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        auto *element = new ReportTableElement;
        element->setReportName(entry.fileName());
        QDateTime created = entry.birthTime();
        if (!created.isValid())
            created = entry.metadataChangeTime();
        // The file system keeps the time of this process's clock; the list shows the instrument's.
        created = InstrumentClock::fromOwnClock(created);
        qDebug() << "reportName.filename() " << entry.fileName();
        qDebug() << "reportName.created().date() " << created.date();
        element->setDate(DateTimeFormatter::formatDate(created.date(), d->enumText(QStringLiteral("/DATE_FORM"))));
        d->reportTableModel.append(element);
    }
    emit reportTableModelChanged();
}

QString SetupContainer::reportPage(const QString &url) const
{
    const QUrl address(url);
    if (!address.isLocalFile())
        return QString();
    const QString root = QDir(reportsDirectory()).canonicalPath();
    const QFileInfo file(address.toLocalFile());
    const QString path = file.canonicalFilePath();
    // Links are resolved first: a page that only appears to lie in the folder is not read.
    if (root.isEmpty() || path.isEmpty() || !path.startsWith(root + QLatin1Char('/')) || !file.isFile())
        return QString();
    const qint64 maxPageBytes = 8 * 1024 * 1024;
    QFile page(path);
    if (file.size() > maxPageBytes || !page.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(page.read(maxPageBytes));
}

void SetupContainer::viewReport(QString name)
{
    if (refuse("viewReport", name))
        return;
    setBrowserUrl(QString());
    setBrowserUrl(QStringLiteral("file://") + reportsDirectory() + name + QStringLiteral("/index.html"));
}

void SetupContainer::generateHTMLReport(QString name)
{
    if (refuse("generateHTMLReport", name))
        return;
    const QString id = appID();
    const QStringList appIds{id};
    ReportGenerator generator(appIds);
    auto *names = d->proxy<StorageElemsMapInterface>(QStringLiteral("/STOR_NAMES"));
    qDebug() << "storageNames() : " << replyValue(names->getValues());
    generator.setApplicationName(d->appNames.value(id));
    generator.setProjectName(projectName());
    generator.setStorageNames(replyValue(names->getValues()));

    int fields[3] = {0, 0, 0};
    const char *errors[3] = {"SetupContainer::dateYear() Error!! DateFormat isn't correct!",
                             "SetupContainer::dateMonth() Error!! DateFormat isn't correct!",
                             "SetupContainer::dateDay() Error!! DateFormat isn't correct!"};
    // Day, month and year, each from an answer of its own.
    for (int index : {2, 1, 0}) {
        const QStringList parts = d->actions->getSystemDate().split(QLatin1Char(','));
        if (parts.size() == 3)
            fields[index] = parts.at(index).toInt();
        else
            qDebug() << errors[index];
    }
    generator.setDate(fields[2], fields[1], fields[0]);
    generator.setDateFormat(d->enumText(QStringLiteral("/DATE_FORM")));
    generator.setH24Format(d->boolValue(QStringLiteral("/TIME_H24")));
    generator.generateHTMLFile(appIds, name);
    updateReportTableModel();
}

void SetupContainer::deleteHTMLReport(QString name)
{
    qDebug().noquote() << "deleteHTMLReport() : " + name;
    if (refuse("deleteHTMLReport", name))
        return;
    const QString path = reportsDirectory() + name;
    const QFileInfo report(path);
    qDebug() << "Filenames: "
             << QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Unsorted);
    // A link is removed as a link: nothing it points at is touched.
    if (report.isSymLink() || !report.isDir())
        QFile::remove(path);
    else
        QDir(path).removeRecursively();
    updateReportTableModel();
}

bool SetupContainer::exportHTMLReport(QString name)
{
    if (refuse("exportHTMLReport", name))
        return false;
    QString stick;
    if (QFileInfo::exists(InstrumentRoot::path(QStringLiteral("/var/tmp/sticks/usbflash1"))))
        stick = InstrumentRoot::path(QStringLiteral("/mnt/usbflash1"));
    else if (QFileInfo::exists(InstrumentRoot::path(QStringLiteral("/var/tmp/sticks/usbflash2"))))
        stick = InstrumentRoot::path(QStringLiteral("/mnt/usbflash2"));
    else
        return false;

    QString target = stick + QLatin1Char('/') + name;
    for (int counter = 1; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++counter) {
        qDebug().noquote() << "Directory \"" + target + "\" already exists";
        target = stick + QLatin1Char('/') + name + QString::number(counter);
    }
    const QString source = reportsDirectory() + name;
    const QFileInfo sourceInfo(source);
    const bool copied = sourceInfo.isDir() && !sourceInfo.isSymLink() && copyFolder(source, target);
    qDebug().noquote() << source << target;
    qDebug() << "Return value: " << (copied ? 0 : 1);
    if (!copied) {
        // No partial report is left on the stick.
        if (QFileInfo(target).isDir() && !QFileInfo(target).isSymLink())
            QDir(target).removeRecursively();
        return false;
    }
    ::sync();
    QThread::usleep(1000000);
    return true;
}
