#include "journeysupport.h"

#include <QDBusArgument>
#include <QDBusVariant>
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

bool tapShown(InstrumentRun &run, const QRegularExpression &pattern, int timeoutMs, const QString &name)
{
    QRect box;
    InstrumentRun::waitFor([&] {
        box = QRect();
        for (const ShownText &t : run.texts())
            if (pattern.match(t.text).hasMatch() && t.box.intersects(QRect(0, 0, 320, 240))
                && (name.isEmpty() || t.name == name)) {
                box = t.box;
                break;
            }
        return !box.isNull();
    }, timeoutMs);
    return !box.isNull() && run.tapAt(box.intersected(QRect(0, 0, 320, 240)).center());
}

bool tapShown(InstrumentRun &run, const QString &text, int timeoutMs, const QString &name)
{
    return tapShown(run, exactly(text), timeoutMs, name);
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

Environment config(const char *configuration, const char *peer)
{
    return {{QStringLiteral("INSTR_CONFIG"), QString::fromLatin1(configuration)},
            {QStringLiteral("INSTR_SERIAL_PEER"), QString::fromLatin1(peer)}};
}

void opensOnly(InstrumentRun &, const Journey &)
{
}
