#include "displayinputstate.h"

#include <QTest>

// The commands for the simulated input devices that two looks at the display give.
class tst_DisplayInput : public QObject
{
    Q_OBJECT

private slots:
    void changesBecomeRecords_data();
    void changesBecomeRecords();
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
} // namespace

void tst_DisplayInput::changesBecomeRecords_data()
{
    QTest::addColumn<QByteArray>("beforeKeys");
    QTest::addColumn<bool>("beforeButtons");
    QTest::addColumn<QByteArray>("afterKeys");
    QTest::addColumn<bool>("afterButtons");
    QTest::addColumn<QStringList>("commands");
    // X key code 38 is evdev 30 (the "a" key); 71 and 72 are F5 and F6 (63, 64).
    QTest::newRow("nothing changed") << keymap({38}) << false << keymap({38}) << false << QStringList();
    QTest::newRow("key pressed") << keymap({}) << false << keymap({38}) << false << QStringList{"input/event0 key 30 1"};
    QTest::newRow("key released") << keymap({38}) << false << keymap({}) << false << QStringList{"input/event0 key 30 0"};
    QTest::newRow("two keys at once") << keymap({}) << false << keymap({71, 72}) << false
                                      << QStringList{"input/event0 key 63 1", "input/event0 key 64 1"};
    QTest::newRow("pointer pressed") << keymap({}) << false << keymap({}) << true << QStringList{"input/event1 key 330 1"};
    QTest::newRow("pointer released") << keymap({}) << true << keymap({}) << false << QStringList{"input/event1 key 330 0"};
    QTest::newRow("codes below 8 are none") << keymap({}) << false << keymap({3}) << false << QStringList();
}

void tst_DisplayInput::changesBecomeRecords()
{
    QFETCH(QByteArray, beforeKeys);
    QFETCH(bool, beforeButtons);
    QFETCH(QByteArray, afterKeys);
    QFETCH(bool, afterButtons);
    QFETCH(QStringList, commands);
    DisplayInputState state;
    // The first look only takes the state in: what is held at the start is no new input.
    QCOMPARE(state.update(beforeKeys, beforeButtons), QStringList());
    QCOMPARE(state.update(afterKeys, afterButtons), commands);
}

QTEST_APPLESS_MAIN(tst_DisplayInput)
#include "tst_displayinput.moc"
