// Every store of the run command's storing programs, as a station makes them on the bus: each
// program, handed its hardware as the home screen hands it, stores by ":STOR:WR"; the system's
// index books every store, before and after the restart of an import; the export's summary
// table (read with Python's csv) has a row for every result file; an import of the general copy
// while every file is still there writes nothing, answers so and does not restart; once the
// results are deleted, the import brings each file back byte for byte and restarts.
#include "instrumentrun.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

// A storing program of the run command.
struct Program
{
    QString app;    // lower-case application id
    QString group;  // the hardware group of /SHRD_RSC it takes (empty: it needs none)
    QString suffix; // of its result files
};
Q_DECLARE_METATYPE(Program)

namespace {

const QString storageRoot = QStringLiteral("/norv/datafs/external/storage/");

QString label(const Program &program)
{
    return QStringLiteral("Every ") + program.app;
}

// The label in the form its files are named by, and the index books it under.
QString fileForm(const Program &program)
{
    return label(program).replace(QLatin1Char(' '), QStringLiteral("%20"));
}

QStringList filesOf(const QString &folder, const Program &program)
{
    QStringList files = QDir(folder).entryList({fileForm(program) + QStringLiteral(".*")},
                                               QDir::Files | QDir::Hidden);
    files.sort();
    return files;
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// The system index's entry of the label: the application ids it books the label for.
QStringList bookedApps(InstrumentRun &run, const QString &project, const QString &name)
{
    const QString text = run.call(QStringLiteral("system"), QStringLiteral("/STOR_TEST_RSLT_INFO"), QStringLiteral("getValue"),
                                  {project, name}).value(0).toString();
    QStringList apps;
    for (const QJsonValue &app : QJsonDocument::fromJson(text.toUtf8()).object().value(QStringLiteral("appIds")).toArray())
        apps << app.toString();
    return apps;
}

bool allRunning(InstrumentRun &run, const QList<Program> &programs, int timeoutMs)
{
    return InstrumentRun::waitFor([&] {
        for (const Program &program : programs)
            if (run.call(program.app, QStringLiteral("/MEAS_APPL_OBJ"), QStringLiteral("getMeasApplicationStatus")).value(0).toString()
                != QLatin1String("Running"))
                return false;
        return true;
    }, timeoutMs);
}

} // namespace

class EveryStoreTest : public QObject
{
    Q_OBJECT

private slots:
    void bookedExportedImportedBack_data();
    void bookedExportedImportedBack();
};

void EveryStoreTest::bookedExportedImportedBack_data()
{
    QTest::addColumn<QString>("configuration");
    QTest::addColumn<QString>("peer");
    QTest::addColumn<QList<Program>>("programs");
    const QString meters = QStringLiteral("HW_METER");
    QTest::newRow("meters") << "CONFIG_REVO1"
                            << "mcu"
                            << QList<Program>{{"pon", meters, ".pnm"},        {"poncust", meters, ".pmc"},
                                              {"ngpon2", meters, ".ngp2"},    {"ngpon2dwdm", meters, ".ngp2dw"},
                                              {"xgpon", meters, ".xgp"},      {"bbpowfull", "KVX_410", ".pmf"},
                                              {"bbpow", QString(), ".pow"}};
}

void EveryStoreTest::bookedExportedImportedBack()
{
    QFETCH(QString, configuration);
    QFETCH(QString, peer);
    QFETCH(QList<Program>, programs);
    InstrumentRun run(QStringLiteral(SOURCE_DIR), qEnvironmentVariable("INSTR_BUILD_DIR", QStringLiteral(BUILD_DIR)));
    QVERIFY2(run.start({{QStringLiteral("INSTR_CONFIG"), configuration}, {QStringLiteral("INSTR_SERIAL_PEER"), peer}}),
             qPrintable(run.error()));
    QVERIFY2(allRunning(run, programs, 120000), qPrintable(run.output().right(900)));
    const QString project = run.value(QStringLiteral("system"), QStringLiteral("/PROJ_NAME")).toString();
    QVERIFY(!project.isEmpty());
    const QString folder = run.root() + storageRoot + project;

    // Each program stores once it measures on its hardware, as its window makes it the visible one.
    QHash<QString, QStringList> stored;
    for (const Program &program : qAsConst(programs)) {
        run.call(QStringLiteral("system"), QStringLiteral("/APP_ID_VSBL"), QStringLiteral("setValue"), {program.app});
        if (!program.group.isEmpty())
            run.call(QStringLiteral("system"), QStringLiteral("/SHRD_RSC"), QStringLiteral("setValue"),
                     {program.group, QVariant::fromValue(QDBusVariant(program.app))});
        QVERIFY2(InstrumentRun::waitFor([&] { return run.value(program.app, QStringLiteral("/STOR_AVLB")).toBool(); }, 30000),
                 qPrintable(program.app + QStringLiteral(": nothing to store\n") + run.logTail(program.app, 20)));
        QCOMPARE(run.remote(program.app, QStringLiteral(":STOR:WR"), {project, label(program)}), QString());
        QVERIFY2(InstrumentRun::waitFor([&] {
            return !run.value(program.app, QStringLiteral("/STOR_WR_BUSY")).toBool() && !filesOf(folder, program).isEmpty();
        }, 20000), qPrintable(program.app + QStringLiteral(": no file stored")));
        stored.insert(program.app, filesOf(folder, program));
        for (const QString &file : stored.value(program.app))
            QVERIFY2(file.endsWith(program.suffix), qPrintable(file));
    }
    // The index books every store, announced by its program.
    const auto everyStoreBooked = [&] {
        for (const Program &program : qAsConst(programs))
            if (!InstrumentRun::waitFor([&] { return bookedApps(run, project, fileForm(program)).contains(program.app.toUpper()); },
                                        20000))
                return program.app;
        return QString();
    };
    QString unbooked = everyStoreBooked();
    QVERIFY2(unbooked.isEmpty(), qPrintable(unbooked + QStringLiteral(" is not in the index: ")
                                             + run.call(QStringLiteral("system"), QStringLiteral("/STOR_TEST_RSLT_INFO"),
                                                        QStringLiteral("getValue"), {project, QStringLiteral("Every%20") + unbooked})
                                                   .value(0).toString()
                                             + QLatin1Char('\n') + run.logTail(QStringLiteral("MeasSYSTEM"), 15)
                                             + run.logTail(QStringLiteral("MeasPonWatt"), 15)));

    // A stick; the summary table and the general copy (ALL).
    QVERIFY(QDir().mkpath(run.root() + QStringLiteral("/var/tmp/sticks")));
    QFile device(run.root() + QStringLiteral("/dev/sda1"));
    QVERIFY(device.open(QIODevice::WriteOnly));
    device.close();
    QFile marker(run.root() + QStringLiteral("/var/tmp/marker.tmp"));
    QVERIFY(marker.open(QIODevice::WriteOnly) && marker.write("/dev/sda1\n") > 0);
    marker.close();
    QVERIFY(QFile::rename(marker.fileName(), run.root() + QStringLiteral("/var/tmp/sticks/usbflash1")));
    QVERIFY(InstrumentRun::waitFor([&] { return run.value(QStringLiteral("system"), QStringLiteral("/USB_MEM_AVLB")).toBool(); }, 20000));
    QCOMPARE(run.remote(QStringLiteral("system"), QStringLiteral(":STOR:DATA:EXP"), {QStringLiteral("ALL")}), QString());
    QVERIFY(InstrumentRun::waitFor([&] { return !run.value(QStringLiteral("system"), QStringLiteral("/STOR_DATA_EXP_BUSY")).toBool(); },
                                   60000));
    QVERIFY(!run.value(QStringLiteral("system"), QStringLiteral("/STOR_DATA_EXP_ERR")).toBool());
    const QString destination = run.value(QStringLiteral("system"), QStringLiteral("/STOR_DATA_EXP_DEST")).toString();
    QVERIFY2(destination.startsWith(QLatin1String("USB1/")), qPrintable(destination));
    const QString onStick = destination.mid(4);
    const QString copy = run.root() + QStringLiteral("/mnt/usbflash1") + onStick;
    const QStringList tables = QDir(copy).entryList({QStringLiteral("*.csv")}, QDir::Files);
    QCOMPARE(tables.size(), 1);
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QStringLiteral("import csv,json,sys\n"
                                                       "f=open(sys.argv[1],newline='',encoding='utf-8')\n"
                                                       "print(json.dumps([r[1]+' '+r[5] for r in csv.reader(f) if len(r)>5]))"),
                  copy + QLatin1Char('/') + tables.first()});
    QVERIFY(python.waitForFinished(30000));
    QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
    QStringList rows;
    for (const QJsonValue &row : QJsonDocument::fromJson(python.readAllStandardOutput()).array())
        rows << row.toString();
    for (const Program &program : qAsConst(programs)) {
        const int results = stored.value(program.app).filter(QRegularExpression(QRegularExpression::escape(program.suffix) + "$")).size();
        QVERIFY2(rows.count(program.app.toUpper() + QLatin1Char(' ') + label(program)) == results,
                 qPrintable(program.app + QStringLiteral(": ") + rows.join(QStringLiteral(" | "))));
    }

    // Imported while every file is still stored: nothing is written, the answer says so, no restart.
    const QString toolLog = run.root() + QStringLiteral("/var/log/systemtools.log");
    QCOMPARE(run.remote(QStringLiteral("system"), QStringLiteral(":STOR:DATA:IMP"), {onStick}), QStringLiteral("Parser Error: -100"));

    // Deleted, then imported: every file back as it was, and the instrument restarts.
    for (const Program &program : qAsConst(programs))
        QCOMPARE(run.remote(program.app, QStringLiteral(":STOR:DEL:ALL"), {project}), QString());
    for (const Program &program : qAsConst(programs))
        QVERIFY2(filesOf(folder, program).isEmpty(), qPrintable(filesOf(folder, program).join(QLatin1Char(' '))));
    const uint systemPid = run.bus().interface()->servicePid(QStringLiteral("com.norv.wyx.app.system")).value();
    // (the restart may end the system process before its answer reaches the bus)
    const QString answer = run.remote(QStringLiteral("system"), QStringLiteral(":STOR:DATA:IMP"), {onStick});
    QVERIFY2(!answer.startsWith(QLatin1String("Parser Error")), qPrintable(answer));
    for (const Program &program : qAsConst(programs)) {
        QCOMPARE(filesOf(folder, program), stored.value(program.app));
        for (const QString &file : stored.value(program.app))
            QVERIFY2(contentOf(folder + QLatin1Char('/') + file) == contentOf(copy + QLatin1Char('/') + project + QLatin1Char('/') + file),
                     qPrintable(file));
    }
    QVERIFY2(InstrumentRun::waitFor([&] {
        const QDBusReply<uint> pid = run.bus().interface()->servicePid(QStringLiteral("com.norv.wyx.app.system"));
        return pid.isValid() && pid.value() != systemPid;
    }, 120000), "the instrument did not restart");
    QVERIFY(allRunning(run, programs, 120000));
    // one restart: that of the second import
    QCOMPARE(QString::fromUtf8(contentOf(toolLog)).split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^reboot\\b"))).size(), 1);
    unbooked = everyStoreBooked();
    QVERIFY2(unbooked.isEmpty(), qPrintable(unbooked + QStringLiteral(" is not in the index after the restart")));
}

QTEST_GUILESS_MAIN(EveryStoreTest)
#include "tst_everystore.moc"
