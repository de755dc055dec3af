#include "devicenode.h"
#include "displayinputstate.h"
#include "kerneldrvsimcontrol.h"
#include "tempinstrumentroot.h"
#include "xvfbserver.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QtEndian>

// The commands for the simulated input devices that the display's input gives, and the program
// on a real X display: each press and release reaches the keys and the touch screen.
class tst_DisplayInput : public QObject
{
    Q_OBJECT

private slots:
    void inputBecomesRecords_data();
    void inputBecomesRecords();
    void shortPressesReachTheDevices();
};

namespace {
// A key bitmap with the given X key codes down.
QByteArray keymap(std::initializer_list<int> down)
{
    QByteArray map(32, '\0');
    for (int code : down)
        map[code / 8] = char(quint8(map.at(code / 8)) | (1u << (code % 8)));
    return map;
}

// One event of the display: 'k' key or 'b' pointer button, its number, pressed or not.
struct Input
{
    char kind;
    int number;
    bool down;
};
} // namespace
Q_DECLARE_METATYPE(QList<Input>)

void tst_DisplayInput::inputBecomesRecords_data()
{
    QTest::addColumn<QByteArray>("heldKeys");
    QTest::addColumn<int>("heldButtons");
    QTest::addColumn<QList<Input>>("inputs");
    QTest::addColumn<QStringList>("commands");
    // X key code 38 is evdev 30 (the "a" key); 71 and 72 are F5 and F6 (63, 64).
    QTest::newRow("key pressed and released") << keymap({}) << 0 << QList<Input>{{'k', 38, true}, {'k', 38, false}}
                                              << QStringList{"input/event0 key 30 1", "input/event0 key 30 0"};
    QTest::newRow("two keys") << keymap({}) << 0 << QList<Input>{{'k', 71, true}, {'k', 72, true}}
                              << QStringList{"input/event0 key 63 1", "input/event0 key 64 1"};
    QTest::newRow("a key held at the start") << keymap({38}) << 0 << QList<Input>{{'k', 38, true}, {'k', 38, false}}
                                             << QStringList{"input/event0 key 30 0"};
    QTest::newRow("a release of a key not held") << keymap({}) << 0 << QList<Input>{{'k', 38, false}} << QStringList();
    QTest::newRow("codes below 8 and beyond 255") << keymap({}) << 0
                                                  << QList<Input>{{'k', 3, true}, {'k', 256, true}, {'k', -1, true}}
                                                  << QStringList();
    QTest::newRow("pointer click") << keymap({}) << 0 << QList<Input>{{'b', 1, true}, {'b', 1, false}}
                                   << QStringList{"input/event1 key 330 1", "input/event1 key 330 0"};
    QTest::newRow("second button is the same touch")
        << keymap({}) << 0 << QList<Input>{{'b', 1, true}, {'b', 3, true}, {'b', 1, false}, {'b', 3, false}}
        << QStringList{"input/event1 key 330 1", "input/event1 key 330 0"};
    QTest::newRow("a button held at the start") << keymap({}) << 2 << QList<Input>{{'b', 1, true}, {'b', 2, false}, {'b', 1, false}}
                                                << QStringList{"input/event1 key 330 0"};
    QTest::newRow("the wheel is no touch") << keymap({}) << 0 << QList<Input>{{'b', 4, true}, {'b', 4, false}, {'b', 5, true}}
                                           << QStringList();
}

void tst_DisplayInput::inputBecomesRecords()
{
    QFETCH(QByteArray, heldKeys);
    QFETCH(int, heldButtons);
    QFETCH(QList<Input>, inputs);
    QFETCH(QStringList, commands);
    DisplayInputState state;
    state.start(heldKeys, heldButtons);
    QStringList got;
    for (const Input &in : inputs)
        got << (in.kind == 'k' ? state.key(in.number, in.down) : state.button(in.number, in.down));
    QCOMPARE(got, commands);
}

// A key and a click as short as a program makes them (press and release back to back) reach
// the simulated keys and touch screen.
void tst_DisplayInput::shortPressesReachTheDevices()
{
    if (QStandardPaths::findExecutable("xdotool").isEmpty())
        QSKIP("xdotool is not installed");
    TempInstrumentRoot root;
    KernelDriverSimulatorProcess kernel;
    QVERIFY(kernel.start());
    XvfbServer x;
    QVERIFY(x.start());
    DeviceNode keys("/dev/input/event0");
    DeviceNode touch("/dev/input/event1");
    QVERIFY(keys.open());
    QVERIFY(touch.open());

    QProcess program;
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(DISPLAYINPUT_PROGRAM), QStringList());
    QVERIFY(program.waitForStarted());
    QByteArray output;
    QTRY_VERIFY_WITH_TIMEOUT((output += program.readAll()).contains("displayinput: ready")
                                 || program.state() != QProcess::Running,
                             20000);
    QVERIFY2(program.state() == QProcess::Running, output.constData());

    auto xdotool = [](const QStringList &args) {
        QProcess p;
        p.start(QStringLiteral("xdotool"), args);
        return p.waitForFinished(10000) && p.exitCode() == 0;
    };
    auto records = [](DeviceNode &node, int expected) {
        QByteArray all;
        QElapsedTimer t;
        t.start();
        while (all.size() < expected * 16 && t.elapsed() < 20000) {
            QByteArray buffer(1472, '\0');
            const int got = node.ioctl(0x85C045F0, buffer.data());
            if (got > 0)
                all += buffer.left(got);
            else
                QTest::qWait(20);
        }
        QStringList out;
        for (int i = 0; i + 16 <= all.size(); i += 16)
            out << QStringLiteral("%1 %2 %3")
                       .arg(qFromLittleEndian<quint16>(all.constData() + i + 8))
                       .arg(qFromLittleEndian<quint16>(all.constData() + i + 10))
                       .arg(qFromLittleEndian<qint32>(all.constData() + i + 12));
        return out;
    };
    // "a" is X key code 38 on Xvfb's keymap, evdev 30.
    QVERIFY(xdotool({"keydown", "--delay", "0", "a", "keyup", "--delay", "0", "a"}));
    QCOMPARE(records(keys, 2), QStringList({"1 30 1", "1 30 0"}));
    QVERIFY(xdotool({"mousemove", "10", "10", "mousedown", "1", "mouseup", "1"}));
    QCOMPARE(records(touch, 2), QStringList({"1 330 1", "1 330 0"}));

    program.kill();
    program.waitForFinished();
}

QTEST_GUILESS_MAIN(tst_DisplayInput)
#include "tst_displayinput.moc"
