#include "mpounit.h"

#include "mposourceseed.h"
#include "privatebus.h"
#include "servicename.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <chrono>
#include <thread>

namespace {

const QString iface = QStringLiteral("com.norv.wyx.MeasApplInterface");
const QString systemService = QStringLiteral("com.norv.wyx.app.system");

QVariant unwrap(QVariant v)
{
    if (v.userType() == qMetaTypeId<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    if (v.userType() == qMetaTypeId<QDBusArgument>()) {
        const QDBusArgument arg = v.value<QDBusArgument>();
        if (arg.currentSignature() == "av") {
            QVariantList list = qdbus_cast<QVariantList>(arg);
            for (QVariant &e : list)
                e = unwrap(e);
            return list;
        }
        if (arg.currentSignature() == "as")
            return qdbus_cast<QStringList>(arg);
        if (arg.currentType() == QDBusArgument::MapType)
            return qdbus_cast<QVariantMap>(arg);
    }
    return v;
}

} // namespace

namespace MpoTest {

bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QTest::qWait(20);
    }
    return true;
}

int lastParameter(const QString &line)
{
    return line.section(QLatin1Char(','), -1).toInt(nullptr, 16);
}

QVector<int> cableType(const QString &type)
{
    QVector<int> map;
    for (int i = 1; i <= 12; ++i)
        map << (type == QLatin1String("A") ? i : type == QLatin1String("B") ? 13 - i : (i % 2 == 1 ? i + 1 : i - 1));
    return map;
}

QList<int> ints(const QVariant &values)
{
    QList<int> out;
    for (const QVariant &v : values.toList())
        out << v.toInt();
    return out;
}

QString polarityResults(const MpoUnit &unit, const QString &meterApp)
{
    QStringList map, info;
    for (int m : ints(unit.call(meterApp, "/FIB_MAP", "getValues")))
        map << QString::number(m);
    for (int m : ints(unit.call(meterApp, "/FIB_MAP_INFO", "getValues")))
        info << QString::number(m);
    return QStringLiteral("map %1 info %2 polarity %3 detection %4")
        .arg(map.join(' '), info.join(' '), unit.value(meterApp, "/FIB_POL").toString(),
             unit.value(meterApp, "/POL_DTCT_INFO").toString());
}

bool waitForPolarity(const MpoUnit &unit, const QString &meterApp, const QList<int> &map, int type)
{
    return waitFor([&] {
        return ints(unit.call(meterApp, "/FIB_MAP", "getValues")) == map && unit.value(meterApp, "/FIB_POL").toInt() == type;
    }, 20000);
}

} // namespace MpoTest

MpoUnit::MpoUnit(const QString &name) : m_name(name) {}

MpoUnit::~MpoUnit()
{
    for (const QString &appId : m_programs.keys())
        stopProgram(appId);
    peer.stop();
    for (QProcess *p : {&m_standIn, &m_sim}) {
        if (p->state() == QProcess::NotRunning)
            continue;
        p->terminate();
        if (!p->waitForFinished(5000)) {
            p->kill();
            p->waitForFinished(3000);
        }
    }
    if (m_connection)
        QDBusConnection::disconnectFromBus(QStringLiteral("unit-") + m_name);
    m_connection.reset();
    if (m_bus.state() != QProcess::NotRunning) {
        m_bus.terminate();
        m_bus.waitForFinished(3000);
    }
}

bool MpoUnit::startBus()
{
    m_bus.start(QStringLiteral("dbus-daemon"), privateBusArguments());
    if (!m_bus.waitForStarted(5000))
        return false;
    QElapsedTimer t;
    t.start();
    while (!m_bus.canReadLine() && t.elapsed() < 10000)
        m_bus.waitForReadyRead(200);
    m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
    if (m_address.isEmpty())
        return false;
    m_connection.reset(new QDBusConnection(settleOwnNames(QDBusConnection::connectToBus(m_address, QStringLiteral("unit-") + m_name))));
    return m_connection->isConnected();
}

bool MpoUnit::start(bool multimode, bool ownMcu)
{
    if (!m_dir.isValid())
        return false;
    const QString r = root();
    for (const char *d : {"/var/log", "/var/tmp", "/var/run", "/dev", "/norv/calibfs", "/norv/datafs/settings",
                          "/norv/datafs/external/storage/Proj1"})
        QDir().mkpath(r + d);
    // the MPO MCU's firmware check is done
    QFile status(r + "/var/tmp/mtv410McuStat.txt");
    if (!status.open(QIODevice::WriteOnly) || status.write("[DATE]\n") <= 0)
        return false;
    status.close();
    qputenv("INSTR_ROOT", r.toLocal8Bit());
    seedMpoSourceDeviceData(multimode);
    if (QProcess::execute("/usr/bin/python3", {QStringLiteral(SEED_REVO1MFR), r}) != 0)
        return false;
    if (!startBus())
        return false;

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("INSTR_ROOT", r);
    env.insert("DBUS_SESSION_BUS_ADDRESS", m_address);
    m_sim.setProcessEnvironment(env);
    m_sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_sim.start(QStringLiteral(KERNELDRVSIM_PROGRAM), QStringList());
    QByteArray out;
    QElapsedTimer t;
    t.start();
    while (!out.contains("kerneldrvsim: ready") && t.elapsed() < 10000)
        if (m_sim.waitForReadyRead(200))
            out += m_sim.readAllStandardOutput();
    if (!out.contains("kerneldrvsim: ready"))
        return false;

    m_standIn.setProcessEnvironment(env);
    m_standIn.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_standIn.start(QStringLiteral(SYSTEMSTANDIN_PROGRAM), QStringList());
    if (!m_standIn.waitForStarted(5000))
        return false;
    if (!MpoTest::waitFor([this] { return m_connection->interface()->isServiceRegistered(systemService); }))
        return false;
    setSystemQuiet("/PROJ_NAME", "Proj1");
    setSystemQuiet("/DEV_DATA_INST_NUMB", "4830/12");
    setSystemQuiet("/DEV_DATA_DEV_HW_REV", "REV 3");

    if (!ownMcu)
        return true;
    optics.setInstrumentRoot(r);
    peer.setInstrumentRoot(r);
    peer.setResponder([this](const QByteArray &line, QByteArray &answer) {
        Script script;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lines << QString::fromLatin1(line);
            script = m_script;
        }
        return (script && script(line, answer)) || polarity.respond(line, answer) || optics.respond(line, answer);
    });
    peer.setWork([this](const QByteArray &line) { optics.work(line); });
    if (!peer.start())
        return false;
    QFile::remove(r + "/dev/ttymxc1");
    return QFile::link(peer.slavePath(), r + "/dev/ttymxc1");
}

bool MpoUnit::startProgram(const QString &program, const QString &appId)
{
    auto *process = new QProcess;
    m_programs.insert(appId, process);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("INSTR_ROOT", root());
    env.insert("DBUS_SESSION_BUS_ADDRESS", m_address);
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(process, &QProcess::readyRead, [this, process, appId] { m_logs[appId] += process->readAll(); });
    // A program that does not come up is reported with the end of its output.
    auto failed = [&](const char *what) {
        m_logs[appId] += process->readAll();
        qWarning().noquote() << program << what << "- exit code" << process->exitCode() << "- its last output:\n"
                             << QString::fromLocal8Bit(log(appId));
        return false;
    };
    process->start(QCoreApplication::applicationDirPath() + "/../bin/" + program, QStringList());
    if (!process->waitForStarted(5000))
        return failed("did not start");
    // A generous limit: on a machine loaded to several times its cores a start takes long, and the
    // wait ends as soon as the program reports itself running.
    if (!MpoTest::waitFor([&] { return call(appId, "/MEAS_APPL_OBJ", "getMeasApplicationStatus").toString() == "Running"; },
                          120000))
        return failed(process->state() == QProcess::NotRunning ? "ended before it ran" : "is not running after 120 s");
    call(appId, "/MEAS_APPL_OBJ", "instStartupComplete");
    return true;
}

void MpoUnit::stopProgram(const QString &appId)
{
    QProcess *process = m_programs.take(appId);
    if (!process)
        return;
    if (process->state() != QProcess::NotRunning) {
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(3000);
        }
    }
    delete process;
}

void MpoUnit::killProgram(const QString &appId)
{
    QProcess *process = m_programs.take(appId);
    if (!process)
        return;
    process->kill();
    process->waitForFinished(5000);
    m_logs[appId] += process->readAll() + "\n--- killed\n";
    delete process;
}

QVariant MpoUnit::call(const QString &appId, const QString &path, const QString &method, const QVariantList &args) const
{
    const QString service = appId == QLatin1String("system") ? systemService : QStringLiteral("com.norv.wyx.app.") + appId;
    QDBusMessage m = QDBusMessage::createMethodCall(service, path, iface, method);
    m.setArguments(args);
    const QDBusMessage reply = m_connection->call(m, QDBus::Block, 8000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return QVariant();
    return unwrap(reply.arguments().first());
}

QString MpoUnit::command(const QString &appId, const QString &header, const QStringList &params) const
{
    QVariantList args{header};
    for (int i = 0; i < 4; ++i)
        args << params.value(i);
    const QVariant reply = call(appId, "/MEAS_APPL_OBJ", "executeRemoteCommand", args);
    return reply.isValid() ? reply.toString() : QStringLiteral("(no reply)");
}

QVariant MpoUnit::system(const QString &path, const QString &method, const QVariantList &args) const
{
    return call(QStringLiteral("system"), path, method, args);
}

void MpoUnit::setSystemQuiet(const QString &path, const QVariant &value) const
{
    system("/STANDIN", "setQuiet", {path, QString(), QVariant::fromValue(QDBusVariant(value))});
}

QStringList MpoUnit::systemCalls(const QString &part) const
{
    QStringList matching;
    for (const QString &line : system("/STANDIN", "calls").toStringList())
        if (line.contains(part))
            matching << line;
    return matching;
}

void MpoUnit::setOwner(const QString &appId) const
{
    system("/SHRD_RSC", "setValue", {"MTV_410", QVariant::fromValue(QDBusVariant(appId))});
}

QString MpoUnit::nodeControl(const QString &command) const
{
    return KernelDriverSimulator::controlAt(root(), command);
}

QString MpoUnit::node(const QString &field) const
{
    const QStringList fields = nodeControl(QStringLiteral("mtv410_drv state")).split(QLatin1Char(' '));
    for (const QString &f : fields)
        if (f.startsWith(field + QLatin1Char('=')))
            return f.mid(field.size() + 1);
    return QStringLiteral("?");
}

QStringList MpoUnit::mcuLines(const QString &prefix) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QStringList lines;
    for (const QString &l : m_lines)
        if (l.startsWith(prefix))
            lines << l;
    return lines;
}

void MpoUnit::clearMcuLines()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.clear();
}

void MpoUnit::setScript(Script script)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_script = std::move(script);
}

void MpoUnit::delaySuspendAnswer(int ms)
{
    setScript([ms](const QByteArray &line, QByteArray &answer) {
        if (line != "S01E001,2")
            return false;
        if (ms >= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            return false; // the model answers now
        }
        answer.clear();
        return true;
    });
}

QString MpoUnit::awayAndBackWhileSuspending(const QString &appId, const QString &elsewhere, int answerAfterMs)
{
    delaySuspendAnswer(answerAfterMs);
    clearMcuLines();
    setOwner(elsewhere);
    QString failure;
    if (!MpoTest::waitFor([&] { return mcuLines().contains("S01E001,2"); }))
        failure = QStringLiteral("no suspend request\n");
    setOwner(appId);
    QElapsedTimer clock;
    clock.start();
    while (failure.isEmpty() && clock.elapsed() < 3000) {
        if (!value(appId, "/MEAS_ACT").toBool() || node("holder").toLower() != appId)
            failure = QStringLiteral("after %1 ms: MEAS_ACT %2, holder %3\n")
                          .arg(clock.elapsed())
                          .arg(value(appId, "/MEAS_ACT").toBool())
                          .arg(node("holder"));
        QTest::qWait(100);
    }
    setScript(nullptr);
    // (its release, called off, logs no end)
    const QByteArray all = fullLog(appId);
    if (failure.isEmpty() && all.mid(all.lastIndexOf("AppId has changed to:")).contains("Deactivation ready"))
        failure = QStringLiteral("the release ended after all\n");
    return failure.isEmpty() ? failure : failure + QString::fromLocal8Bit(log(appId));
}

QByteArray MpoUnit::log(const QString &appId) const
{
    return m_logs.value(appId).right(8000);
}
