// Test-only stand-in for the processes a report reads from: the system process's device data and
// the measurement processes' stored results.
//
//     viewkit_reportstandin <device name> <serial number> <calibration date> <id>:<suffix>...
//
// Registers "com.norv.wyx.app.system" with /DEV_DATA_INST_NAME, /DEV_DATA_SER_NUMB and
// /DEV_DATA_CAL_DATE, and "com.norv.wyx.app.<id in lower case>" for every id with /MEAS_APPL_OBJ,
// which answers ":STOR:RD?" from the stored result files under the instrument root, found and
// read as the measurement base finds and reads them. Every command is written to standard
// output, one per line.

#include "instrroot.h"
#include "measapp.h"
#include "remotecommandparser.h"
#include "resultreply.h"
#include "servicename.h"
#include "toolusage.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QTextStream>

class DeviceDataItem : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.norv.wyx.MeasApplInterface")

public:
    explicit DeviceDataItem(const QString &text)
        : m_text(text)
    {
    }

public slots:
    QString getString() { return m_text; }

private:
    QString m_text;
};

class StoredResults : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.norv.wyx.MeasApplInterface")

public:
    explicit StoredResults(const QString &suffix)
        : m_suffix(suffix)
    {
    }

public slots:
    QString getMeasApplicationStatus() { return QStringLiteral("Running"); }
    QString executeRemoteCommand(const QString &header, const QString &project, const QString &fiberId,
                                 const QString &internalId, const QString &)
    {
        QTextStream(stdout) << header << '|' << project << '|' << fiberId << '|' << internalId << Qt::endl;
        if (header != QLatin1String(":STOR:RD?"))
            return QStringLiteral("Parser Error: -113");
        // As the measurement processes take them: the project and the number as names, the
        // fiber id as a label, looked up in its file-name form (or as typed, older files).
        QString label = fiberId;
        for (const QString &name : {project, internalId}) {
            if (!RemoteCommandParser::evaluateFileName(name))
                return QStringLiteral("Parser Error: -220");
        }
        if (label.isEmpty() || !RemoteCommandParser::createFileNameFromPlwkLabel(label))
            return QStringLiteral("Parser Error: -220");
        QString path = ResultReply::resultFile(InstrumentRoot::path(QStringLiteral("/norv/datafs/external/storage/") + project),
                                               label, internalId, m_suffix);
        return MeasApp::readResultFile(path);
    }

private:
    QString m_suffix;
};

int main(int argc, char **argv)
{
    // (--help is answered without an instrument root; anything else has been refused without one)
    if (const int end = ToolUsage::check(argc, argv,
                                         "usage: viewkit_reportstandin <device name> <serial number> <calibration date> <id>:<suffix>...\n"
                                         "Stand-in for the processes a report reads from (test helper).\n");
        end != ToolUsage::GoOn)
        return end;
    QCoreApplication app(argc, argv);
    const RemoteCommandParser rules; // the file-name rules
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 3)
        return 2;
    QDBusConnection bus = QDBusConnection::sessionBus();
    DeviceDataItem name(args.at(0)), serial(args.at(1)), calibration(args.at(2));
    bus.registerObject(QStringLiteral("/DEV_DATA_INST_NAME"), &name, QDBusConnection::ExportAllSlots);
    bus.registerObject(QStringLiteral("/DEV_DATA_SER_NUMB"), &serial, QDBusConnection::ExportAllSlots);
    bus.registerObject(QStringLiteral("/DEV_DATA_CAL_DATE"), &calibration, QDBusConnection::ExportAllSlots);
    QList<StoredResults *> processes;
    // One connection per service, so that each has its own /MEAS_APPL_OBJ.
    int index = 0;
    for (const QString &entry : args.mid(3)) {
        const QString id = entry.section(QLatin1Char(':'), 0, 0);
        auto *process = new StoredResults(entry.section(QLatin1Char(':'), 1));
        processes << process;
        QDBusConnection own = settleOwnNames(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                            QStringLiteral("reportstandin%1").arg(index++)));
        own.registerObject(QStringLiteral("/MEAS_APPL_OBJ"), process, QDBusConnection::ExportAllSlots);
        if (!registerServiceName(own, QStringLiteral("com.norv.wyx.app.") + id.toLower()))
            return 1;
    }
    // The system's name last: the tests wait for it.
    if (!registerServiceName(bus, QStringLiteral("com.norv.wyx.app.system")))
        return 1;
    const int result = app.exec();
    qDeleteAll(processes);
    return result;
}

#include "reportstandin.moc"
