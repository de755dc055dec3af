#include "instrumentrun.h"

#include "textlayoutcheck.h"
#include "servicename.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusConnectionInterface>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QTcpServer>
#include <QThread>

#include <csignal>

#include <X11/Xlib.h>

namespace {
const QString appPrefix = QStringLiteral("com.norv.wyx.app.");
const QString inspectPrefix = QStringLiteral("com.norv.wyx.guiobserve.");
const QString measInterface = QStringLiteral("com.norv.wyx.MeasApplInterface");
const QString observeInterface = QStringLiteral("com.norv.wyx.GuiObserve");

QRect rectOf(const QJsonValue &v)
{
    const QJsonArray a = v.toArray();
    return a.size() == 4 ? QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt()) : QRect();
}

int freePort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

QColor mostFrequentColour(const QImage &picture, const QRect &area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[picture.pixel(x, y) & 0xffffff];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return QColor(best);
}

QString artifactDir()
{
    const QString dir = qEnvironmentVariable("INSTR_BUILD_DIR", QDir::tempPath()) + QStringLiteral("/test-artifacts");
    QDir().mkpath(dir);
    return dir;
}
} // namespace

InstrumentRun::InstrumentRun(const QString &sourceDir, const QString &buildDir)
    : m_sourceDir(sourceDir)
    , m_buildDir(buildDir)
    , m_rootDir(m_dir.path() + QStringLiteral("/root"))
{
}

InstrumentRun::~InstrumentRun()
{
    stop();
}

bool InstrumentRun::start(const QMap<QString, QString> &environment, int timeoutMs)
{
    if (!m_dir.isValid() || !m_xvfb.start()) {
        m_error = QStringLiteral("no temporary folder or no Xvfb");
        return false;
    }
    m_rootDir = m_dir.path() + QStringLiteral("/root");
    m_output.clear();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    env.insert(QStringLiteral("INSTR_RUN_NO_BUILD"), QStringLiteral("1"));
    env.insert(QStringLiteral("INSTR_RUN_ROOT"), m_rootDir);
    env.insert(QStringLiteral("INSTR_BUILD_DIR"), m_buildDir);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), m_xvfb.display());
    env.insert(QStringLiteral("INSTR_GUI_OBSERVE"), QStringLiteral("1"));
    env.insert(QStringLiteral("DEVINFOD_PORT"), QString::number(freePort()));
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        env.insert(it.key(), it.value());
    m_devinfodPort = env.value(QStringLiteral("DEVINFOD_PORT")).toInt();
    m_run.setProcessEnvironment(env);
    m_run.setProcessChannelMode(QProcess::MergedChannels);
    m_run.start(QStringLiteral("bash"), {m_sourceDir + QStringLiteral("/scripts/run-instrument.sh")});
    const bool up = waitFor([this] {
        m_run.waitForReadyRead(50);
        m_output += QString::fromLocal8Bit(m_run.readAll());
        // (the line that names the bus and the temporary folder follows the one of the running instrument)
        return m_output.contains(QLatin1String("instrument: to reach it from another shell")) || m_run.state() == QProcess::NotRunning;
    }, timeoutMs);
    const QRegularExpression busLine(QStringLiteral("instrument: session bus +(\\S+)"));
    const QRegularExpressionMatch match = busLine.match(m_output);
    if (!up || !match.hasMatch() || m_run.state() == QProcess::NotRunning) {
        // (a test's message shows about 1,000 characters: the end of the output tells the most)
        m_error = QStringLiteral("the run command did not start:\n") + m_output.right(900);
        return false;
    }
    m_busAddress = match.captured(1);
    const QRegularExpressionMatch tmp = QRegularExpression(QStringLiteral("instrument: to reach it from another shell: .* TMPDIR='([^']*)'"))
                                            .match(m_output);
    m_tmpDir = tmp.hasMatch() ? tmp.captured(1) : QString();
    static int connections = 0;
    m_busName = QStringLiteral("instrumentrun%1").arg(++connections);
    if (!settleOwnNames(QDBusConnection::connectToBus(m_busAddress, m_busName)).isConnected()) {
        m_error = QStringLiteral("no connection to ") + m_busAddress;
        return false;
    }
    return true;
}

bool InstrumentRun::killProcess(const QString &app, int timeoutMs)
{
    return killOn(bus(), app, timeoutMs);
}

bool InstrumentRun::killPartnerProcess(const QString &app, int timeoutMs)
{
    const QDBusConnection partner = partnerBus();
    return partner.isConnected() && killOn(partner, app, timeoutMs);
}

bool InstrumentRun::killOn(QDBusConnection bus, const QString &app, int timeoutMs)
{
    const QString service = appPrefix + app.toLower();
    const QDBusReply<uint> pid = bus.interface()->servicePid(service);
    if (!pid.isValid() || pid.value() == 0)
        return false;
    ::kill(static_cast<pid_t>(pid.value()), SIGKILL);
    return waitFor([&] {
        const QDBusReply<bool> present = bus.interface()->isServiceRegistered(service);
        return present.isValid() && !present.value();
    }, timeoutMs);
}

QString InstrumentRun::output() const
{
    if (m_run.state() != QProcess::NotRunning || m_run.bytesAvailable() > 0)
        m_output += QString::fromLocal8Bit(m_run.readAll());
    return m_output;
}

qint64 InstrumentRun::startedPid(const QString &program) const
{
    const QRegularExpression line(QStringLiteral("instrument: started (?:\\S*/)?") + QRegularExpression::escape(program)
                                  + QStringLiteral(" \\(pid (\\d+),"));
    qint64 pid = 0;
    for (QRegularExpressionMatchIterator it = line.globalMatch(m_output); it.hasNext();)
        pid = it.next().captured(1).toLongLong();
    return pid;
}

bool InstrumentRun::startAgain(const QString &program, const QStringList &arguments)
{
    return startIn(m_rootDir, m_busAddress, program, arguments);
}

bool InstrumentRun::startAgainOnPartner(const QString &program, const QStringList &arguments)
{
    const QString address = partnerBusAddress();
    return !address.isEmpty() && startIn(m_rootDir + QStringLiteral("/partner"), address, program, arguments);
}

bool InstrumentRun::startIn(const QString &root, const QString &busAddress, const QString &program, const QStringList &arguments)
{
    auto *process = new QProcess;
    QProcessEnvironment env = m_run.processEnvironment();
    env.insert(QStringLiteral("INSTR_ROOT"), root);
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    env.insert(QStringLiteral("PATH"), m_buildDir + QStringLiteral("/bin:") + env.value(QStringLiteral("PATH")));
    env.insert(QStringLiteral("LD_LIBRARY_PATH"), m_buildDir + QStringLiteral("/lib"));
    env.insert(QStringLiteral("QT_NO_GLIB"), QStringLiteral("1"));
    // The key files of a program's shared memory are found by the folder: the GUIs of the run look
    // for them in the run's.
    if (!m_tmpDir.isEmpty())
        env.insert(QStringLiteral("TMPDIR"), m_tmpDir);
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setStandardOutputFile(root + QStringLiteral("/var/log/") + program + QStringLiteral("-again.log"),
                                   QIODevice::Append);
    process->start(m_buildDir + QStringLiteral("/bin/") + program, arguments);
    m_startedAgain << process;
    return process->waitForStarted(10000);
}

int InstrumentRun::waitForEndOfStartedAgain(int timeoutMs)
{
    QProcess *process = m_startedAgain.isEmpty() ? nullptr : m_startedAgain.last();
    if (!process || !process->waitForFinished(timeoutMs) || process->exitStatus() != QProcess::NormalExit)
        return -1;
    return process->exitCode();
}

void InstrumentRun::stop()
{
    for (QProcess *process : qAsConst(m_startedAgain)) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(5000)) {
                process->kill();
                process->waitForFinished(3000);
            }
        }
        delete process;
    }
    m_startedAgain.clear();
    if (m_run.state() != QProcess::NotRunning) {
        ::kill(static_cast<pid_t>(m_run.processId()), SIGTERM);
        if (!m_run.waitForFinished(15000)) {
            m_run.kill();
            m_run.waitForFinished(3000);
        }
    }
    if (!m_busName.isEmpty()) {
        QDBusConnection::disconnectFromBus(m_busName);
        m_busName.clear();
    }
    if (!m_partnerBusName.isEmpty()) {
        QDBusConnection::disconnectFromBus(m_partnerBusName);
        m_partnerBusName.clear();
    }
    m_xvfb.stop();
}

QDBusConnection InstrumentRun::bus() const
{
    return QDBusConnection(m_busName);
}

namespace {
QString tailOf(const QString &path, int lines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QStringList all = QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'));
    return all.mid(qMax(0, all.size() - lines)).join(QLatin1Char('\n'));
}
} // namespace

QString InstrumentRun::logTail(const QString &program, int lines) const
{
    return tailOf(m_rootDir + QStringLiteral("/var/log/") + program + QStringLiteral(".log"), lines);
}

QString InstrumentRun::partnerLogTail(const QString &program, int lines) const
{
    return tailOf(m_rootDir + QStringLiteral("/partner/var/log/") + program + QStringLiteral(".log"), lines);
}

QString InstrumentRun::pairLogTails(const QString &program, int lines) const
{
    return QStringLiteral("--- this unit's %1\n").arg(program) + logTail(program, lines)
        + QStringLiteral("\n--- the partner's %1\n").arg(program) + partnerLogTail(program, lines)
        + QStringLiteral("\n--- the fiber bench\n") + logTail(QStringLiteral("fiberbench"), 12);
}

QVariantList InstrumentRun::variantsOf(const QVariant &answer)
{
    if (answer.userType() != qMetaTypeId<QDBusArgument>())
        return answer.toList();
    QVariantList out;
    const QDBusArgument argument = answer.value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant element;
        argument >> element;
        out << element.variant();
    }
    argument.endArray();
    return out;
}

bool InstrumentRun::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        if (condition())
            return true;
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(100);
    }
}

namespace {
QVariantList callOn(const QDBusConnection &bus, const QString &app, const QString &path, const QString &method,
                    const QVariantList &args)
{
    QDBusMessage message = QDBusMessage::createMethodCall(appPrefix + app.toLower(), path, measInterface, method);
    message.setArguments(args);
    const QDBusMessage reply = bus.call(message, QDBus::Block, 5000);
    QVariantList out;
    if (reply.type() != QDBusMessage::ReplyMessage)
        return out;
    for (QVariant v : reply.arguments()) {
        if (v.userType() == qMetaTypeId<QDBusVariant>())
            v = v.value<QDBusVariant>().variant();
        out << v;
    }
    return out;
}
} // namespace

QVariantList InstrumentRun::call(const QString &app, const QString &path, const QString &method,
                                 const QVariantList &args) const
{
    return callOn(bus(), app, path, method, args);
}

QString InstrumentRun::partnerBusAddress() const
{
    QFile file(m_rootDir + QStringLiteral("/partner/var/run/bus-address"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

QDBusConnection InstrumentRun::partnerBus()
{
    // a reboot of the instrument starts the partner unit's bus anew, at another address
    if (!m_partnerBusName.isEmpty() && !QDBusConnection(m_partnerBusName).isConnected()) {
        QDBusConnection::disconnectFromBus(m_partnerBusName);
        m_partnerBusName.clear();
    }
    if (m_partnerBusName.isEmpty()) {
        const QString address = partnerBusAddress();
        if (address.isEmpty())
            return QDBusConnection(QString());
        m_partnerBusName = m_busName + QStringLiteral("partner");
        settleOwnNames(QDBusConnection::connectToBus(address, m_partnerBusName));
    }
    return QDBusConnection(m_partnerBusName);
}

QVariantList InstrumentRun::partnerCall(const QString &app, const QString &path, const QString &method,
                                        const QVariantList &args)
{
    const QDBusConnection partner = partnerBus();
    if (!partner.isConnected())
        return {};
    return callOn(partner, app, path, method, args);
}

QVariant InstrumentRun::value(const QString &app, const QString &path, const QString &method) const
{
    return call(app, path, method).value(0);
}

QString InstrumentRun::drvctl(const QStringList &command) const
{
    return drvctlOn(m_rootDir, command);
}

QString InstrumentRun::partnerDrvctl(const QStringList &command) const
{
    return drvctlOn(m_rootDir + QStringLiteral("/partner"), command);
}

QString InstrumentRun::drvctlOn(const QString &root, const QStringList &command) const
{
    QProcess tool;
    tool.start(QStringLiteral("/usr/bin/python3"), QStringList{m_sourceDir + QStringLiteral("/scripts/drvctl.py"),
                                                                QStringLiteral("--root"), root} + command);
    if (!tool.waitForFinished(10000))
        return QStringLiteral("ERR drvctl did not answer");
    const QString answer = QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
    return tool.exitCode() == 0 ? answer : QStringLiteral("ERR ") + answer;
}

QString InstrumentRun::socketLine(const QString &socket, const QString &line) const
{
    QLocalSocket peer;
    peer.connectToServer(m_rootDir + QStringLiteral("/var/run/") + socket);
    if (!peer.waitForConnected(3000))
        return QStringLiteral("ERR no connection to ") + socket + QStringLiteral(" (") + peer.errorString() + QLatin1Char(')');
    peer.write(line.toUtf8() + '\n');
    peer.waitForBytesWritten(3000);
    QByteArray answer;
    while (!answer.contains('\n') && peer.waitForReadyRead(5000))
        answer += peer.readAll();
    return QString::fromUtf8(answer).trimmed();
}

bool InstrumentRun::setValue(const QString &app, const QString &path, const QVariant &value) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(appPrefix + app.toLower(), path, measInterface,
                                                       QStringLiteral("setValue"));
    call << value;
    return bus().call(call, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}

QString InstrumentRun::remote(const QString &app, const QString &header, const QStringList &parameters) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(appPrefix + app.toLower(), QStringLiteral("/MEAS_APPL_OBJ"),
                                                       measInterface, QStringLiteral("executeRemoteCommand"));
    call << header;
    for (int i = 0; i < 4; ++i)
        call << parameters.value(i);
    const QDBusMessage reply = bus().call(call, QDBus::Block, 10000);
    return reply.arguments().isEmpty() ? reply.errorMessage() : reply.arguments().first().toString();
}

bool InstrumentRun::waitForHome(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // The home screen's window, then the keyboard for it (there is no window manager).
    const bool shown = waitFor([this] {
        QProcess search;
        search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--classname"),
                                                 QStringLiteral("GuiLobby"), QStringLiteral("windowfocus")});
        search.waitForFinished(5000);
        return search.exitCode() == 0 && focusedApp() == QLatin1String("SYSTEM");
    }, timeoutMs);
    return shown;
}

QString InstrumentRun::waitForStartComplete(int timeoutMs)
{
    if (waitFor([this] { return value(QStringLiteral("system"), QStringLiteral("/INST_STRT_CMPL")).toBool(); }, timeoutMs))
        return QString();
    // The home screen logs each look at the GUIs: "LOSS READY: true ; MPO READY: false ; ...".
    QStringList waited;
    QString lastLook;
    for (const QString &line : logTail(QStringLiteral("GuiLobby"), 400).split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String(" READY: ")))
            lastLook = line;
    }
    static const QRegularExpression notReady(QStringLiteral("(\\S+) READY: false"));
    // (a GUI reports ready once its measurement process runs: what that one says of itself)
    for (auto it = notReady.globalMatch(lastLook); it.hasNext();) {
        const QString id = it.next().captured(1);
        const QVariantList status = call(id.toLower(), QStringLiteral("/MEAS_APPL_OBJ"), QStringLiteral("getMeasApplicationStatus"));
        waited << QStringLiteral("%1 (its process: %2)").arg(id, status.isEmpty() ? QStringLiteral("no answer") : status.value(0).toString());
    }
    qInfo().noquote() << "--- the home screen's last look at the GUIs:" << lastLook;
    qInfo().noquote() << "--- the end of the home screen's log:\n" << logTail(QStringLiteral("GuiLobby"), 15);
    qInfo().noquote() << "--- the end of the system process's log:\n" << logTail(QStringLiteral("MeasSYSTEM"), 40);
    return QStringLiteral("the start did not complete within %1 s; the home screen waited for: %2")
        .arg(timeoutMs / 1000)
        .arg(lastLook.isEmpty() ? QStringLiteral("(no look at the GUIs yet)") : waited.join(QLatin1String(", ")));
}

bool InstrumentRun::keys(const QString &names)
{
    for (const QString &key : names.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("key"), key});
        if (!xdotool.waitForFinished(5000) || xdotool.exitCode() != 0)
            return false;
        // What the key did reaches the screen before the next one, as with a user's hand.
        waitFor([] { return false; }, 250);
    }
    return true;
}

bool InstrumentRun::tap(const QString &text)
{
    const QList<ShownText> shown = texts();
    for (const ShownText &t : shown) {
        if (t.text != text)
            continue;
        // The windows fill the display from its top left corner.
        return tapAt(t.box.intersected(QRect(0, 0, 320, 240)).center());
    }
    return false;
}

bool InstrumentRun::tapAt(const QPoint &point)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(point.x()),
                                              QString::number(point.y()), QStringLiteral("click"), QStringLiteral("1")});
    if (!xdotool.waitForFinished(5000) || xdotool.exitCode() != 0)
        return false;
    waitFor([] { return false; }, 250);
    return true;
}

QString InstrumentRun::observerOf(const QString &app) const
{
    return inspectPrefix + app.toLower();
}

QHash<qulonglong, QString> InstrumentRun::appWindows() const
{
    QHash<qulonglong, QString> windows;
    const QStringList names = bus().interface()->registeredServiceNames().value();
    for (const QString &name : names) {
        if (!name.startsWith(inspectPrefix))
            continue;
        QDBusMessage call = QDBusMessage::createMethodCall(name, QStringLiteral("/GUI_OBSERVE"), observeInterface,
                                                           QStringLiteral("windowId"));
        const QDBusMessage reply = bus().call(call, QDBus::Block, 3000);
        if (!reply.arguments().isEmpty() && reply.arguments().first().toULongLong())
            windows.insert(reply.arguments().first().toULongLong(), name.mid(inspectPrefix.size()).toUpper());
    }
    return windows;
}

QString InstrumentRun::focusedApp() const
{
    QProcess focus;
    focus.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
    focus.waitForFinished(5000);
    const qulonglong window = focus.readAllStandardOutput().trimmed().toULongLong();
    return window ? appWindows().value(window) : QString();
}

QString InstrumentRun::topApp() const
{
    const QHash<qulonglong, QString> windows = appWindows();
    Display *display = XOpenDisplay(m_xvfb.display().toLocal8Bit().constData());
    if (!display)
        return QString();
    QString top;
    Window root = 0, parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    // The children of the root window come bottom first; without a window manager the
    // applications' windows are among them.
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (int i = int(count) - 1; i >= 0 && top.isEmpty(); --i) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
                top = windows.value(qulonglong(children[i]));
        }
        if (children)
            XFree(children);
    }
    XCloseDisplay(display);
    return top;
}

bool InstrumentRun::waitForFocus(const QString &app, int timeoutMs)
{
    return waitFor([&] { return focusedApp() == app.toUpper(); }, timeoutMs);
}

QList<ShownText> InstrumentRun::texts(const QString &app) const
{
    const QString target = app.isEmpty() ? focusedApp() : app;
    QList<ShownText> out;
    if (target.isEmpty())
        return out;
    QDBusMessage call = QDBusMessage::createMethodCall(observerOf(target), QStringLiteral("/GUI_OBSERVE"),
                                                       observeInterface, QStringLiteral("texts"));
    const QDBusMessage reply = bus().call(call, QDBus::Block, 5000);
    if (reply.arguments().isEmpty())
        return out;
    const QJsonArray items = QJsonDocument::fromJson(reply.arguments().first().toString().toUtf8()).array();
    for (const QJsonValue &v : items) {
        const QJsonObject o = v.toObject();
        ShownText t;
        t.text = o.value(QStringLiteral("text")).toString();
        t.name = o.value(QStringLiteral("name")).toString();
        t.box = rectOf(o.value(QStringLiteral("box")));
        t.ink = rectOf(o.value(QStringLiteral("ink")));
        t.color = QColor(o.value(QStringLiteral("color")).toString());
        t.behind = QColor(o.value(QStringLiteral("behind")).toString());
        t.pixelSize = o.value(QStringLiteral("pixelSize")).toInt();
        t.bold = o.value(QStringLiteral("bold")).toBool();
        t.enabled = o.value(QStringLiteral("enabled")).toBool(true);
        t.elided = o.value(QStringLiteral("elided")).toBool();
        t.clipped = o.value(QStringLiteral("clipped")).toBool();
        t.covered = o.value(QStringLiteral("covered")).toBool();
        out << t;
    }
    return out;
}

QStringList InstrumentRun::keyTarget(const QString &app) const
{
    bool enabled = false;
    const QStringList names = keyFocus(app, &enabled);
    return enabled ? names : QStringList();
}

QStringList InstrumentRun::keyFocus(const QString &app, bool *enabled) const
{
    if (enabled)
        *enabled = false;
    const QString target = app.isEmpty() ? focusedApp() : app;
    if (target.isEmpty())
        return {};
    QDBusMessage call = QDBusMessage::createMethodCall(observerOf(target), QStringLiteral("/GUI_OBSERVE"),
                                                       observeInterface, QStringLiteral("keyTarget"));
    const QDBusMessage reply = bus().call(call, QDBus::Block, 5000);
    if (reply.arguments().isEmpty())
        return {};
    const QJsonObject o = QJsonDocument::fromJson(reply.arguments().first().toString().toUtf8()).object();
    if (enabled)
        *enabled = o.value(QStringLiteral("enabled")).toBool();
    QStringList names;
    for (const QJsonValue &v : o.value(QStringLiteral("names")).toArray())
        names << v.toString();
    for (const QJsonValue &v : o.value(QStringLiteral("types")).toArray())
        names << v.toString();
    return names;
}

QString InstrumentRun::waitForText(const QRegularExpression &pattern, int timeoutMs, const QString &app)
{
    QString found;
    waitFor([&] {
        const QList<ShownText> shown = texts(app);
        for (const ShownText &t : shown)
            if (pattern.match(t.text).hasMatch()) {
                found = t.text;
                return true;
            }
        return false;
    }, timeoutMs);
    return found;
}

QString InstrumentRun::joined(const QList<ShownText> &texts)
{
    QStringList all;
    for (const ShownText &t : texts)
        all << t.text;
    return all.join(QStringLiteral(" | "));
}

bool InstrumentRun::isValueText(const QString &text)
{
    return TextLayoutCheck::isValueText(text);
}

QStringList InstrumentRun::grabAndCheck(const QString &name, const QString &app)
{
    const QString target = app.isEmpty() ? focusedApp() : app;
    QStringList faults;
    if (target.isEmpty())
        return {QStringLiteral("no window has the keyboard")};
    const QList<ShownText> shown = texts(target);
    QDBusMessage call = QDBusMessage::createMethodCall(observerOf(target), QStringLiteral("/GUI_OBSERVE"),
                                                       observeInterface, QStringLiteral("grab"));
    call << QString(name).replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9.]+")), QStringLiteral("-"));
    const QDBusMessage reply = bus().call(call, QDBus::Block, 5000);
    const QString file = reply.arguments().isEmpty() ? QString() : reply.arguments().first().toString();
    QImage picture(file);
    m_lastGrab = picture;
    if (picture.isNull())
        return {QStringLiteral("%1: no picture of the window").arg(name)};
    const QString kept = artifactDir() + QLatin1Char('/') + QFileInfo(file).fileName();
    QFile::remove(kept);
    QFile::copy(file, kept);
    for (const ShownText &t : shown) {
        // A text under an open dialog is not on the screen.
        if (!t.enabled || t.covered || !isValueText(t.text))
            continue;
        const QString what = QStringLiteral("%1: \"%2\"%3").arg(name, t.text.left(40),
                                                                 t.name.isEmpty() ? QString() : QStringLiteral(" (") + t.name + QLatin1Char(')'));
        if (t.clipped)
            faults << what + QStringLiteral(" is clipped");
        // The status bar's title path is elided at its start by design: the page's own title,
        // at its end, stays whole.
        if (t.elided && t.name != QLatin1String("statusBarTitle"))
            faults << what + QStringLiteral(" is cut short");
        // Texts whose colours the screen's design fixes (the microscope's verdicts: the table's
        // summary green or red on the palette's light purple, each zone's green or red on white,
        // and the stored results' pass/fail column green or red on the row's bar) are left out
        // of the contrast check.
        static const QRegularExpression designedColours(
            QStringLiteral("^(inspectionSummaryText|zoneVerdict\\d|cell_passStat)$"));
        if (designedColours.match(t.name).hasMatch())
            continue;
        const QRect area = t.ink.intersected(picture.rect());
        if (area.width() < 2 || area.height() < 2)
            continue;
        // The text's colour as drawn: the pixel of its glyphs farthest in contrast from the
        // colour around them, or the item's own colour where that is farther (the edges of
        // glyphs are blended). What is around a small text may be a line beside it: the most
        // frequent colour under the glyphs is tried as the background too.
        const QColor under = mostFrequentColour(picture, area);
        double ratio = 0;
        QColor ink, behind;
        for (const QColor &background : {t.behind, under}) {
            double best = TextLayoutCheck::contrastRatio(t.color, background);
            QColor bestInk = t.color;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x) {
                    const QColor pixel(picture.pixel(x, y));
                    const double r = TextLayoutCheck::contrastRatio(pixel, background);
                    if (r > best) {
                        best = r;
                        bestInk = pixel;
                    }
                }
            if (best > ratio) {
                ratio = best;
                ink = bestInk;
                behind = background;
            }
        }
        // Large text: 24 px, or 18.66 px bold.
        const bool large = t.pixelSize >= 24 || (t.bold && t.pixelSize >= 19);
        const double needed = large ? 3.0 : 4.5;
        if (ratio + 0.005 < needed)
            faults << what + QStringLiteral(" has contrast %1:1 (%2 on %3, %4 needed)")
                                 .arg(ratio, 0, 'f', 2).arg(ink.name(), behind.name()).arg(needed);
    }
    return faults;
}
