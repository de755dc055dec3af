#include "journeysupport.h"

#include <QDBusArgument>
#include <QDBusVariant>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>

QList<double> numbersIn(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("[-+]?\\d+(?:\\.\\d+)?"));
    QList<double> out;
    auto it = number.globalMatch(text);
    while (it.hasNext())
        out << it.next().captured(0).toDouble();
    return out;
}

bool showsNumber(const QList<ShownText> &texts, double value, double tolerance)
{
    for (const ShownText &t : texts)
        for (double n : numbersIn(t.text))
            if (qAbs(n - value) <= tolerance)
                return true;
    return false;
}

QVariantList variantsOf(const QVariant &answer)
{
    return InstrumentRun::variantsOf(answer);
}

double powerOf(InstrumentRun &run, const QString &app, const QString &path, bool array)
{
    if (!array)
        return run.value(app, path).toDouble();
    return variantsOf(run.value(app, path, QStringLiteral("getValues"))).value(0).toDouble();
}

void MeterJob::operator()(InstrumentRun &run, const Journey &journey) const
{
    static const QRegularExpression noReading(QStringLiteral("\\b(LOW|Low|FAIL)\\b|--|<"));
    // The meter measures once it holds its head (a process without /MEAS_ACT always does).
    InstrumentRun::waitFor([&] {
        const QVariant active = run.value(journey.app, QStringLiteral("/MEAS_ACT"));
        return !active.isValid() || active.toBool();
    }, 20000);
    const QString answer = light(run, false);
    QVERIFY2(!answer.startsWith(QLatin1String("ERR")), qPrintable(answer));
    double onBus = qQNaN();
    const bool reached = InstrumentRun::waitFor([&] {
        onBus = powerOf(run, journey.app, path, array);
        return qAbs(onBus - power) < 0.5;
    }, 20000);
    QVERIFY2(reached, qPrintable(QStringLiteral("%1 %2 reads %3, not %4").arg(journey.app, path).arg(onBus).arg(power)));
    const bool shown = InstrumentRun::waitFor([&] {
        onBus = powerOf(run, journey.app, path, array);
        return showsNumber(run.texts(), onBus, 0.011);
    }, 10000);
    QVERIFY2(shown, qPrintable(QStringLiteral("bus %1, screen: %2").arg(onBus).arg(InstrumentRun::joined(run.texts()))));
    CHECK_GRAB_KNOWN(run, QStringLiteral("journey-%1-value").arg(journey.tag), journey.pageFault);

    const QString darkAnswer = light(run, true);
    QVERIFY2(!darkAnswer.startsWith(QLatin1String("ERR")), qPrintable(darkAnswer));
    const bool darkOnScreen = InstrumentRun::waitFor([&] {
        const QList<ShownText> shown = run.texts();
        if (showsNumber(shown, power, 0.011))
            return false;
        for (const ShownText &t : shown)
            if (noReading.match(t.text).hasMatch())
                return true;
        return false;
    }, 20000);
    QVERIFY2(darkOnScreen, qPrintable(InstrumentRun::joined(run.texts())));
    CHECK_GRAB_KNOWN(run, QStringLiteral("journey-%1-dark").arg(journey.tag), journey.pageFault);
}

bool ownCountInView(InstrumentRun &run, const QString &appName, int timeoutMs)
{
    return InstrumentRun::waitFor([&] {
        const QList<ShownText> shown = run.texts();
        int buttons = 240;
        for (const ShownText &t : shown)
            if (t.text == QLatin1String("Decr. ID"))
                buttons = t.box.top();
        // no other cell lies over it
        int own = -1;
        for (int i = 0; i < shown.size(); ++i)
            if (shown.at(i).name == QLatin1String("storedCountName") && shown.at(i).text == appName)
                own = i;
        if (own < 0 || shown.at(own).box.top() < 0 || shown.at(own).box.bottom() >= buttons)
            return false;
        for (int i = 0; i < shown.size(); ++i)
            if (i != own && shown.at(i).name == QLatin1String("storedCountName") && shown.at(i).box.intersects(shown.at(own).box))
                return false;
        return true;
    }, timeoutMs);
}

QRegularExpression exactly(const QString &text)
{
    return QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(text) + QLatin1Char('$'));
}

bool tapSettled(InstrumentRun &run, const std::function<QRect(const QList<ShownText> &)> &find, int timeoutMs)
{
    const QRect screen(0, 0, 320, 240);
    QRect box;
    QRect last;
    InstrumentRun::waitFor([&] {
        const QRect now = find(run.texts()).intersected(screen);
        box = !now.isEmpty() && now == last ? now : QRect();
        last = now;
        return !box.isEmpty();
    }, timeoutMs);
    return !box.isEmpty() && run.tapAt(box.center());
}

bool tapShown(InstrumentRun &run, const QRegularExpression &pattern, int timeoutMs, const QString &name)
{
    return tapSettled(run, [&](const QList<ShownText> &texts) {
        for (const ShownText &t : texts)
            if (pattern.match(t.text).hasMatch() && t.box.intersects(QRect(0, 0, 320, 240))
                && (name.isEmpty() || t.name == name))
                return t.box;
        return QRect();
    }, timeoutMs);
}

bool tapShown(InstrumentRun &run, const QString &text, int timeoutMs, const QString &name)
{
    return tapShown(run, exactly(text), timeoutMs, name);
}

bool headerInView(InstrumentRun &run, const QString &header, int timeoutMs)
{
    const QRect window(0, 0, 320, 240);
    return InstrumentRun::waitFor([&] {
        for (const ShownText &t : run.texts())
            if (t.text == header && !t.covered && window.contains(t.ink))
                return true;
        return false;
    }, timeoutMs);
}

bool tableAtRightEnd(InstrumentRun &run, const QString &lastHeader)
{
    QStringList presses;
    for (int i = 0; i < 30; ++i)
        presses << QStringLiteral("Right");
    if (!run.keys(presses.join(QLatin1Char(' '))) || !headerInView(run, lastHeader, 10000))
        return false;
    // Standing still: the texts in the same places on two looks in a row.
    QString before;
    return InstrumentRun::waitFor([&] {
        QStringList now;
        for (const ShownText &t : run.texts())
            now << t.text + QLatin1Char('@') + QString::number(t.box.x());
        const QString look = now.join(QLatin1Char(' '));
        const bool still = look == before;
        before = look;
        return still;
    }, 10000);
}

QStringList settledGrabFaults(InstrumentRun &run, const QString &name)
{
    QStringList faults = run.grabAndCheck(name);
    for (int again = 0; again < 2 && !faults.isEmpty(); ++again) {
        InstrumentRun::waitFor([] { return false; }, 1000);
        faults = run.grabAndCheck(name);
    }
    return faults;
}

bool pressOn(InstrumentRun &run, const QString &item, const QString &keys, int timeoutMs, QString *where)
{
    QStringList target;
    const bool ready = InstrumentRun::waitFor([&] { return (target = run.keyTarget()).contains(item); }, timeoutMs);
    if (where)
        *where = QStringLiteral("the keys go to [%1] of %2").arg(target.join(QStringLiteral(" < ")), run.focusedApp());
    return ready && run.keys(keys);
}

bool openTile(InstrumentRun &run, const QString &app, int tile, QString *why)
{
    const QString system = QStringLiteral("SYSTEM");
    auto focusedTile = [&] {
        const QStringList focus = run.keyFocus(system);
        return focus.value(0).startsWith(QLatin1String("tile_")) && focus.contains(QLatin1String("applicationGrid"))
                   ? focus.first() : QString();
    };
    auto fail = [&](const QString &what) {
        if (why)
            *why = what + QStringLiteral("; the keys go to [%1] of %2").arg(run.keyFocus().join(QStringLiteral(" < ")), run.focusedApp());
        return false;
    };
    QStringList path;
    for (int i = 0; i < tile / 3; ++i)
        path << QStringLiteral("Down");
    for (int i = 0; i < tile % 3; ++i)
        path << QStringLiteral("Right");
    QString at;
    if (!InstrumentRun::waitFor([&] { return !(at = focusedTile()).isEmpty(); }, 60000))
        return fail(QStringLiteral("no tile of the home screen has the focus"));
    // (back on the home screen from its application, the focus is still on its tile)
    if (at == QStringLiteral("tile_") + app)
        path.clear();
    for (const QString &key : path) {
        const QString from = at;
        if (!run.keys(key) || !InstrumentRun::waitFor([&] { return (at = focusedTile()) != from && !at.isEmpty(); }, 10000))
            return fail(key + QStringLiteral(" did not move the focus from ") + from);
    }
    QString where;
    // (the tile turns usable once the home screen has learnt that its GUI is ready)
    if (!pressOn(run, QStringLiteral("tile_") + app, QStringLiteral("Return"), 60000, &where))
        return fail(QStringLiteral("the tile of %1 never took the keys").arg(app));
    if (!run.waitForFocus(app, 60000))
        return fail(QStringLiteral("Return on the tile of %1 did not open it").arg(app));
    return true;
}

bool tapReady(InstrumentRun &run, const QString &text, int timeoutMs)
{
    return tapSettled(run, [&](const QList<ShownText> &texts) {
        for (const ShownText &t : texts)
            if (t.text == text && t.enabled && !t.covered && t.box.intersects(QRect(0, 0, 320, 240)))
                return t.box;
        return QRect();
    }, timeoutMs);
}

namespace {
bool takesTap(const QList<ShownText> &texts, const QString &text)
{
    for (const ShownText &t : texts)
        if (t.text == text && t.enabled && !t.covered && t.box.intersects(QRect(0, 0, 320, 240)))
            return true;
    return false;
}
} // namespace

bool openSoftkeyMenu(InstrumentRun &run, const QString &softkey, const QString &entry, QString *why)
{
    auto fail = [&](const QString &what) {
        if (why)
            *why = what + QStringLiteral("; the keys go to [%1]; shown: %2")
                              .arg(run.keyFocus().join(QStringLiteral(" < ")), InstrumentRun::joined(run.texts()));
        return false;
    };
    // The page with the keys and no dialog over it (a store's busy dialog and its summary, which
    // closes by itself, take the taps and keys until they close).
    auto dialogShown = [&] {
        for (const ShownText &t : run.texts())
            if (t.name == QLatin1String("dialogTitle"))
                return true;
        return false;
    };
    if (!InstrumentRun::waitFor([&] { return !dialogShown() && !run.keyTarget().isEmpty(); }, 20000))
        return fail(QStringLiteral("the page never took the keys"));
    if (!takesTap(run.texts(), softkey)) {
        if (!run.keys(QStringLiteral("m")))
            return fail(QStringLiteral("no menu key"));
        if (!InstrumentRun::waitFor([&] { return takesTap(run.texts(), softkey); }, 10000))
            return fail(QStringLiteral("the menu key did not bring up ") + softkey);
    }
    if (!tapReady(run, softkey))
        return fail(softkey + QStringLiteral(" never took a tap"));
    if (run.waitForText(exactly(entry), 10000).isEmpty())
        return fail(QStringLiteral("the tap on %1 did not show %2").arg(softkey, entry));
    return true;
}

bool backTo(InstrumentRun &run, const std::function<bool()> &there, QString *why, int layers)
{
    auto layer = [&] {
        QStringList shown{run.keyFocus().join(QLatin1Char('<'))};
        for (const ShownText &t : run.texts())
            if (t.name == QLatin1String("statusBarTitle") || t.name == QLatin1String("listMenuTitle")
                || t.name == QLatin1String("dialogTitle"))
                shown << t.name + QLatin1Char('=') + t.text;
        return shown.join(QLatin1Char(' '));
    };
    QStringList pressed; // the layers the back key was pressed on
    auto fail = [&](const QString &what) {
        if (why)
            *why = what + QStringLiteral("; pressed on: ") + pressed.join(QStringLiteral(" / "))
                   + QStringLiteral("; shown: ") + InstrumentRun::joined(run.texts());
        return false;
    };
    for (int i = 0; i < layers; ++i) {
        if (there())
            return true;
        if (!InstrumentRun::waitFor([&] { return there() || !run.keyTarget().isEmpty(); }, 20000))
            return fail(QStringLiteral("the window never took the keys"));
        if (there())
            return true;
        const QString before = layer();
        pressed << before;
        if (!run.keys(QStringLiteral("b")))
            return fail(QStringLiteral("no back key"));
        QString after;
        if (!InstrumentRun::waitFor([&] { return there() || (after = layer()) != before; }, 10000))
            return fail(QStringLiteral("the back key changed nothing on ") + before);
    }
    return InstrumentRun::waitFor(there, 10000) || fail(QStringLiteral("still not there after %1 back keys").arg(layers));
}

Environment config(const char *configuration, const char *peer)
{
    return {{QStringLiteral("INSTR_CONFIG"), QString::fromLatin1(configuration)},
            {QStringLiteral("INSTR_SERIAL_PEER"), QString::fromLatin1(peer)}};
}

void opensOnly(InstrumentRun &, const Journey &)
{
}

QString workflowTask(qulonglong id, const QString &name, const QJsonArray &tests, const QJsonObject &cableInfo,
                     const QJsonObject &connectorInfo)
{
    const QJsonArray labels{QJsonObject{{"label", "F001"}, {"workflowId", 501}}, QJsonObject{{"label", "F002"}, {"workflowId", 502}}};
    const QJsonObject profile{{"name", name + " profile"}, {"description", "from the service"}, {"testsInfo", tests},
                              {"cableInfo", cableInfo}, {"connectorInfo", connectorInfo}};
    const QJsonObject info{{"projectId", 17}, {"site", QJsonObject{{"name", "Site North"}}}, {"labels", labels},
                           {"locationPath", QJsonArray{"Hall", "Rack 3"}}, {"testProfile", profile}};
    const QJsonObject task{{"workflowId", QStringLiteral("@ID@")}, {"name", name}, {"type", "task"}, {"info", info}};
    // the id as a bare 64-bit integer
    return QString::fromUtf8(QJsonDocument(task).toJson(QJsonDocument::Compact))
        .replace(QStringLiteral("\"@ID@\""), QString::number(id));
}

QJsonObject workflowRecord(InstrumentRun &run, const QString &name)
{
    const QString answer = run.remote(QStringLiteral("system"), QStringLiteral(":PLWK:STOR:RD?"), {name});
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QStringLiteral("import json,base64,sys\n"
                                                       "a=json.loads(sys.stdin.buffer.read().decode('utf-8'))\n"
                                                       "raw=base64.b64decode(a['contents'], validate=True).decode('utf-8')\n"
                                                       "a['contents']=json.loads(raw) if raw else {}\n"
                                                       "sys.stdout.write(json.dumps(a))\n")});
    python.write(answer.toUtf8());
    python.closeWriteChannel();
    if (!python.waitForFinished(10000) || python.exitCode() != 0)
        return QJsonObject();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

QString workflowEntry(InstrumentRun &run, const QString &suffix, int timeoutMs)
{
    QString name;
    InstrumentRun::waitFor([&] {
        for (const QVariant &key : run.call(QStringLiteral("system"), QStringLiteral("/PLWK_WRPR_RSLT_LIST"),
                                            QStringLiteral("getAllKeys")).value(0).toList())
            if (key.toString().endsWith(suffix))
                name = key.toString();
        return !name.isEmpty();
    }, timeoutMs);
    return name;
}

QMap<QString, QString> storedItems(InstrumentRun &run, const QString &app, const QString &project, const QString &file)
{
    const QStringList parts = file.split(QLatin1Char('.'));
    QMap<QString, QString> items;
    const QString answer = run.remote(app, QStringLiteral(":STOR:RD?"), {project, parts.value(0), parts.value(1)});
    for (const QString &record : answer.split(QLatin1Char(';')))
        items.insert(record.section(QLatin1Char(','), 0, 0), record.section(QLatin1Char(','), 1));
    return items;
}

QString indexedVerdict(InstrumentRun &run, const QString &appId, const QString &label, int timeoutMs)
{
    QString verdict;
    InstrumentRun::waitFor([&] {
        const QString project = run.value(QStringLiteral("system"), QStringLiteral("/PROJ_NAME")).toString();
        const QJsonObject entry = QJsonDocument::fromJson(run.call(QStringLiteral("system"), QStringLiteral("/STOR_TEST_RSLT_INFO"),
                                                                   QStringLiteral("getValue"), {project, label})
                                                              .value(0).toString().toUtf8())
                                      .object();
        const QJsonObject app = entry.value(appId).toObject();
        const QJsonArray testIds = app.value(QStringLiteral("testIds")).toArray();
        if (testIds.isEmpty())
            return false;
        verdict = app.value(testIds.last().toString()).toObject().value(QStringLiteral("testResult")).toString();
        return true;
    }, timeoutMs);
    return verdict;
}

bool applicationsAnswer(InstrumentRun &run, const QStringList &apps, int timeoutMs)
{
    return InstrumentRun::waitFor([&] {
        for (const QString &app : apps)
            if (run.call(app, QStringLiteral("/MEAS_APPL_OBJ"), QStringLiteral("getMeasApplicationStatus")).value(0).toString()
                != QLatin1String("Running"))
                return false;
        return true;
    }, timeoutMs);
}

QString taskNotice(InstrumentRun &run, int timeoutMs)
{
    return run.waitForText(QRegularExpression(QStringLiteral("^Received ")), timeoutMs, QStringLiteral("SYSTEM"));
}

bool startWorkflowTest(InstrumentRun &run, const QString &app, int cell, QString *why)
{
    auto named = [&](const QString &name) {
        for (const ShownText &t : run.texts(QStringLiteral("SYSTEM")))
            if (t.name == name)
                return true;
        return false;
    };
    QString where;
    auto fail = [&](const QString &what) {
        if (why)
            *why = what + QStringLiteral("; ") + where;
        qWarning().noquote() << what << "; the home screen's log:\n" << run.logTail(QStringLiteral("GuiLobby"), 40);
        return false;
    };
    if (!run.waitForHome(20000))
        return fail(QStringLiteral("the home screen does not have the keyboard"));
    // The dashboard's START TEST opens the label list (a list left open shows at once).
    if (!named(QStringLiteral("labelName"))) {
        if (!pressOn(run, QStringLiteral("startWorkflowButton"), QStringLiteral("Return"), 20000, &where))
            return fail(QStringLiteral("START TEST never took the keys"));
        if (!InstrumentRun::waitFor([&] { return named(QStringLiteral("labelName")); }, 20000))
            return fail(QStringLiteral("START TEST opened no label list"));
    }
    // A label left unfolded folds with the back key; then Return unfolds the first label with
    // its tests in the keys' hands.
    if (named(QStringLiteral("testName"))) {
        if (!pressOn(run, QStringLiteral("testRow"), QStringLiteral("b"), 20000, &where))
            return fail(QStringLiteral("the unfolded label's tests never took the keys"));
        if (!InstrumentRun::waitFor([&] { return !named(QStringLiteral("testName")); }, 10000))
            return fail(QStringLiteral("the back key did not fold the label"));
    }
    if (!pressOn(run, QStringLiteral("WorkflowListDelegate"), QStringLiteral("Return"), 20000, &where))
        return fail(QStringLiteral("no label of the list took the keys"));
    QStringList target;
    if (!InstrumentRun::waitFor([&] { return (target = run.keyFocus()).contains(QLatin1String("testCell_0")); }, 10000)) {
        where = QStringLiteral("the keys go to [%1]").arg(target.join(QStringLiteral(" < ")));
        return fail(QStringLiteral("Return did not unfold the label's tests"));
    }
    // Right moves the highlight a cell at a time; the cell takes Return once its application is
    // ready.
    for (int i = 0; i < cell; ++i) {
        const QString next = QStringLiteral("testCell_%1").arg(i + 1);
        if (!run.keys(QStringLiteral("Right"))
            || !InstrumentRun::waitFor([&] { return run.keyFocus().contains(next); }, 10000))
            return fail(QStringLiteral("Right did not move to ") + next);
    }
    if (!pressOn(run, QStringLiteral("testCell_%1").arg(cell), QStringLiteral("Return"), 60000, &where))
        return fail(QStringLiteral("the test cell never took the keys"));
    if (!run.waitForFocus(app, 60000))
        return fail(QStringLiteral("Return on the test cell did not open ") + app);
    return true;
}
