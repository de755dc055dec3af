#include "abstractbutton.h"
#include "abstractdialog.h"
#include "mapdatalistmodel.h"
#include "menuitem.h"
#include "qmlfixture.h"
#include "sequenceindicator.h"

#include <QPainter>
#include <QSignalSpy>

#include <memory>

// The item base, buttons, dialogs, notification popup, keyboards, model items, the map list model
// and the sequence indicator, created from QML through the framework's modules.
class tst_UiItems : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup() { CHECK_NO_WARNINGS(); }

    void background_data();
    void background();
    void background_sameTwiceAndNull();
    void contentItem_replacedIsDeleted();
    void overlayModal();

    void button_mouse_data();
    void button_mouse();
    void button_keys();
    void button_checkAndDisable();
    void button_focusOutDropsPressed();

    void dialog_openWithMap();
    void dialog_endings();
    void popup_colourAndTimeout();
    void popup_textOnlyStays();
    void popup_asHighAsEachText();
    void keyboard_keyClicked();
    void letterKeyboard_shiftCycle();
    void inputDialog_notImplementedWarnings();

    void menuItem_position_data();
    void menuItem_position();
    void lightSource_selectedOrder();
    void utilities_textFromValues();

    void mapModel_rolesAndClamping();
    void mapModel_setValuesBracket();
    void lengthConverter();

    void sequence_rules();
    void sequenceIndicator_workedExample();
    void sequenceIndicator_noSequence();

private:
    QmlFixture m_qml;
};

void tst_UiItems::initTestCase()
{
    WarningGuard::install();
}

// A background is sized to the item on the axes where it sits at the origin.
void tst_UiItems::background_data()
{
    QTest::addColumn<QByteArray>("props");
    QTest::addColumn<double>("z");
    QTest::addColumn<QSizeF>("sizeAfterResize");
    QTest::newRow("origin follows both axes") << QByteArray("") << -1.0 << QSizeF(200, 80);
    QTest::newRow("explicit z kept") << QByteArray("z: 3") << 3.0 << QSizeF(200, 80);
    QTest::newRow("x 5 keeps its width") << QByteArray("x: 5; width: 10") << -1.0 << QSizeF(10, 80);
    QTest::newRow("y 5 keeps its height") << QByteArray("y: 5; height: 7") << -1.0 << QSizeF(200, 7);
}

void tst_UiItems::background()
{
    QFETCH(QByteArray, props);
    QFETCH(double, z);
    QFETCH(QSizeF, sizeAfterResize);
    std::unique_ptr<QQuickItem> item(m_qml.createAs<QQuickItem>(
        "import QtQuick 2.15\nimport Quolm.Zel.Framework.Components 1.0\n"
        "UiItem { width: 100; height: 40; background: Rectangle { " + props + " } }"));
    QVERIFY(item);
    auto *ui = static_cast<AbstractUiItem *>(item.get());
    QVERIFY(ui->background());
    QCOMPARE(ui->background()->z(), z);
    item->setSize(QSizeF(200, 80));
    QCOMPARE(ui->background()->size(), sizeAfterResize);
}

void tst_UiItems::background_sameTwiceAndNull()
{
    AbstractUiItem item;
    QSignalSpy changed(&item, &AbstractUiItem::backgroundChanged);
    auto *first = new QQuickItem;
    QPointer<QQuickItem> watch(first);
    item.setBackground(first);
    item.setBackground(first);
    QCOMPARE(changed.count(), 1);
    item.setBackground(nullptr);
    QCOMPARE(changed.count(), 2);
    QVERIFY(watch.isNull());
}

void tst_UiItems::contentItem_replacedIsDeleted()
{
    AbstractUiItem item;
    QQuickItem otherParent;
    auto *first = new QQuickItem(&otherParent);
    QPointer<QQuickItem> watch(first);
    item.setContentItem(first);
    QCOMPARE(first->parentItem(), &otherParent);
    auto *second = new QQuickItem;
    item.setContentItem(second);
    QVERIFY(watch.isNull());
    QCOMPARE(second->parentItem(), &item);
}

void tst_UiItems::overlayModal()
{
    AbstractOverlayItem item;
    QSignalSpy changed(&item, &AbstractOverlayItem::modalChanged);
    item.setModal(true);
    item.setModal(true);
    item.setModal(false);
    QCOMPARE(changed.count(), 2);
}

namespace {
const QByteArray buttonQml = "import QtQuick 2.15\nimport Quolm.Zel.Framework.Components.Base 1.0\n"
                             "AbstractButton { width: 60; height: 40 }";

// Records the button's signals as names, in order.
QStringList *record(AbstractButton *button)
{
    auto *log = new QStringList;
    QObject::connect(button, &AbstractButton::pressed, button, [log]() { *log << "pressed"; });
    QObject::connect(button, &AbstractButton::released, button, [log]() { *log << "released"; });
    QObject::connect(button, &AbstractButton::clicked, button, [log]() { *log << "clicked"; });
    QObject::connect(button, &AbstractButton::canceled, button, [log]() { *log << "canceled"; });
    QObject::connect(button, &QObject::destroyed, [log]() { delete log; });
    return log;
}
}

void tst_UiItems::button_mouse_data()
{
    QTest::addColumn<bool>("disabled");
    QTest::addColumn<bool>("leave");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("click") << false << false << QStringList{"pressed", "released", "clicked"};
    QTest::newRow("move off and release") << false << true << QStringList{"pressed", "canceled"};
    QTest::newRow("disabled") << true << false << QStringList{"pressed", "released"};
}

void tst_UiItems::button_mouse()
{
    QFETCH(bool, disabled);
    QFETCH(bool, leave);
    QFETCH(QStringList, expected);
    std::unique_ptr<AbstractButton> button(m_qml.createAs<AbstractButton>(buttonQml));
    QVERIFY(button);
    m_qml.show(button.get());
    button->setIsDisabled(disabled);
    QStringList *log = record(button.get());
    bool pressedBetween = false;
    connect(button.get(), &AbstractButton::pressed, this, [&]() { pressedBetween = button->isPressed(); });
    QTest::mousePress(m_qml.window(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    if (leave)
        QTest::mouseMove(m_qml.window(), QPoint(150, 150));
    QTest::mouseRelease(m_qml.window(), Qt::LeftButton, Qt::NoModifier, leave ? QPoint(150, 150) : QPoint(10, 10));
    QCOMPARE(*log, expected);
    QVERIFY(pressedBetween);
    QVERIFY(!button->isPressed());
    QVERIFY(button->hasActiveFocus());
}

void tst_UiItems::button_keys()
{
    std::unique_ptr<QQuickItem> root(m_qml.createAs<QQuickItem>(
        "import QtQuick 2.15\nimport Quolm.Zel.Framework.Components.Base 1.0\n"
        "Item { property alias first: a; property alias second: b; property int tabs: 0; width: 200; height: 50\n"
        "  AbstractButton { id: a; width: 60; height: 40; focus: true; KeyNavigation.right: b }\n"
        "  AbstractButton { id: b; x: 70; width: 60; height: 40\n"
        "    Keys.onPressed: if (event.key === Qt.Key_Tab) { parent.tabs++; event.accepted = true } } }"));
    QVERIFY(root);
    m_qml.show(root.get());
    auto *first = qvariant_cast<AbstractButton *>(root->property("first"));
    auto *second = qvariant_cast<AbstractButton *>(root->property("second"));
    first->forceActiveFocus();
    QStringList *log = record(first);
    QTest::keyClick(m_qml.window(), Qt::Key_Space);
    QTest::keyClick(m_qml.window(), Qt::Key_Return);
    QCOMPARE(*log, (QStringList{"pressed", "released", "clicked", "pressed", "released", "clicked"}));
    // Other keys reach the declarative key navigation and the Keys handlers.
    QTest::keyClick(m_qml.window(), Qt::Key_Right);
    QVERIFY(second->hasActiveFocus());
    QTest::keyClick(m_qml.window(), Qt::Key_Tab);
    QCOMPARE(root->property("tabs").toInt(), 1);
}

void tst_UiItems::button_checkAndDisable()
{
    AbstractButton button;
    QSignalSpy checkable(&button, &AbstractButton::checkableChanged);
    button.setChecked(true);
    QVERIFY(button.checkable() && button.checked());
    QCOMPARE(checkable.count(), 1);
    button.setIsDisabled(true);
    QVERIFY(!button.checked());
    QVERIFY(button.isDisabled());
    button.toggle();
    QVERIFY(button.checked());
}

void tst_UiItems::button_focusOutDropsPressed()
{
    std::unique_ptr<AbstractButton> button(m_qml.createAs<AbstractButton>(buttonQml));
    m_qml.show(button.get());
    button->forceActiveFocus();
    QTest::keyPress(m_qml.window(), Qt::Key_Space);
    QVERIFY(button->isPressed());
    QStringList *log = record(button.get());
    button->setFocus(false);
    m_qml.window()->contentItem()->forceActiveFocus();
    QVERIFY(!button->isPressed());
    QVERIFY(log->isEmpty());
}

void tst_UiItems::dialog_openWithMap()
{
    std::unique_ptr<AbstractDialog> dialog(m_qml.createAs<AbstractDialog>(
        "import QtQuick 2.15\nimport Quolm.Zel.Framework.Components.Base 1.0\nAbstractDialog { }"));
    QVERIFY(dialog);
    QVERIFY(!dialog->isVisible());
    QSignalSpy opened(dialog.get(), &AbstractDialog::opened);
    WarningGuard::expect(QStringLiteral("Couldn't set property \"noSuchThing\", value: "));
    dialog->open({{QStringLiteral("titleText"), QStringLiteral("Hello")}, {QStringLiteral("noSuchThing"), 1}});
    QCOMPARE(dialog->titleText(), QStringLiteral("Hello"));
    QVERIFY(dialog->isVisible());
    dialog->open();
    QCOMPARE(opened.count(), 2);
}

void tst_UiItems::dialog_endings()
{
    AbstractDialog dialog;
    QSignalSpy closed(&dialog, &AbstractDialog::closed);
    QSignalSpy accepted(&dialog, &AbstractDialog::accepted);
    QSignalSpy dismissed(&dialog, &AbstractDialog::dismissed);
    dialog.close();
    dialog.accept();
    QCOMPARE(closed.count(), 0);
    QCOMPARE(accepted.count(), 1);
    dialog.open();
    dialog.dismiss();
    dialog.reject();
    QCOMPARE(dismissed.count(), 1);
    QCOMPARE(closed.count(), 1);
}

void tst_UiItems::popup_colourAndTimeout()
{
    std::unique_ptr<AbstractNotificationPopup> popup(m_qml.createAs<AbstractNotificationPopup>(
        "import QtQuick 2.15\nimport Quolm.Zel.Framework.Components 1.0\n"
        "NotificationPopup { width: 300; dismissIconFile: \"icon_fail_16x16.png\" }"));
    QVERIFY(popup);
    m_qml.show(popup.get());
    const QColor styleColour = StyleManager::style()->notificationPopupBackgroundColor();
    QCOMPARE(popup->backgroundColor(), styleColour);
    popup->show(QStringLiteral("Saved"), QColor(Qt::red), 300, false);
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->backgroundColor(), QColor(Qt::red));
    popup->setBackgroundColor(QColor(Qt::blue));
    popup->resetBackgroundColor(); // the show colour still wins
    QCOMPARE(popup->backgroundColor(), QColor(Qt::red));
    m_qml.grab(QStringLiteral("notificationpopup-red"));
    // A click does not hide a popup that cannot be dismissed.
    QTest::mouseClick(m_qml.window(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    QVERIFY(popup->isVisible());
    QTRY_VERIFY(!popup->isVisible());
    QCOMPARE(popup->backgroundColor(), styleColour);
    // show(timeout) keeps the timeout for later plain shows.
    popup->show(200);
    QCOMPARE(popup->timeout(), 200);
    QTRY_VERIFY(!popup->isVisible());
}

// Each text has its room, a shorter one after a longer one too; a short one the minimum.
void tst_UiItems::popup_asHighAsEachText()
{
    std::unique_ptr<AbstractNotificationPopup> popup(m_qml.createAs<AbstractNotificationPopup>(
        "import QtQuick 2.15\nimport Quolm.Zel.Framework.Components 1.0\nNotificationPopup { width: 300 }"));
    QVERIFY(popup);
    m_qml.show(popup.get());
    QQuickItem *label = nullptr;
    for (QQuickItem *child : popup->childItems())
        if (child->property("wrapMode").isValid())
            label = child;
    QVERIFY(label);
    for (const QString &text : {QStringLiteral("one<br>two<br>three<br>four<br>five"), QStringLiteral("one<br>two<br>three"),
                                QStringLiteral("one<br>two<br>three<br>four"), QStringLiteral("one")}) {
        popup->show(text);
        QTRY_COMPARE(popup->height(), qMax(label->implicitHeight() + 20, 40.0));
        QVERIFY(label->implicitHeight() + 20 <= popup->height());
    }
    QCOMPARE(popup->height(), 40.0);
}

void tst_UiItems::popup_textOnlyStays()
{
    std::unique_ptr<AbstractNotificationPopup> popup(m_qml.createAs<AbstractNotificationPopup>(
        "import QtQuick 2.15\nimport Quolm.Zel.Framework.Components 1.0\nNotificationPopup { width: 300 }"));
    m_qml.show(popup.get());
    popup->show(QStringLiteral("Hello"));
    QTest::qWait(100);
    QVERIFY(popup->isVisible());
    QTest::mouseClick(m_qml.window(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    QVERIFY(!popup->isVisible());
}

void tst_UiItems::keyboard_keyClicked()
{
    AbstractKeyboard keyboard;
    QSignalSpy clicked(&keyboard, &AbstractKeyboard::keyClicked);
    emit keyboard.characterKeyClicked(QStringLiteral("a"));
    emit keyboard.backSpaceKeyClicked();
    emit keyboard.enterKeyClicked();
    emit keyboard.cursorLeftKeyClicked();
    emit keyboard.cursorRightKeyClicked();
    emit keyboard.changeKeyboardClicked();
    QCOMPARE(clicked.count(), 3);
}

// The letter keyboard driven with keys: navigate to shift, engage it, type a capital; the engaged
// shift ends after one key, the locked one stays.
void tst_UiItems::letterKeyboard_shiftCycle()
{
    std::unique_ptr<AbstractKeyboard> keyboard(m_qml.createAs<AbstractKeyboard>(
        "import QtQuick 2.15\nimport Quolm.Zel.Framework.Components 1.0\n"
        "LetterKeyboard { width: 320; height: 140 }"));
    QVERIFY(keyboard);
    m_qml.show(keyboard.get());
    QStringList typed;
    connect(keyboard.get(), &AbstractKeyboard::characterKeyClicked, this, [&](const QString &c) { typed << c; });
    QVariant result;
    QMetaObject::invokeMethod(keyboard.get(), "firstKey", Q_RETURN_ARG(QVariant, result));
    auto *first = qvariant_cast<QQuickItem *>(result);
    QVERIFY(first);
    first->forceActiveFocus();
    QTest::keyClick(m_qml.window(), Qt::Key_Return); // q
    QTest::keyClick(m_qml.window(), Qt::Key_Down);
    QTest::keyClick(m_qml.window(), Qt::Key_Down); // shift
    QTest::keyClick(m_qml.window(), Qt::Key_Return); // engaged
    QCOMPARE(keyboard->property("shiftState").toInt(), 1);
    m_qml.grab(QStringLiteral("letterkeyboard-shift"));
    QTest::keyClick(m_qml.window(), Qt::Key_Right); // z
    QTest::keyClick(m_qml.window(), Qt::Key_Return);
    QCOMPARE(keyboard->property("shiftState").toInt(), 0);
    QTest::keyClick(m_qml.window(), Qt::Key_Return);
    QCOMPARE(typed, (QStringList{"q", "Z", "z"}));
    QTest::keyClick(m_qml.window(), Qt::Key_Left);
    QTest::keyClick(m_qml.window(), Qt::Key_Return);
    QTest::keyClick(m_qml.window(), Qt::Key_Return);
    QCOMPARE(keyboard->property("shiftState").toInt(), 2);
    QTest::keyClick(m_qml.window(), Qt::Key_Right);
    QTest::keyClick(m_qml.window(), Qt::Key_Return);
    QCOMPARE(keyboard->property("shiftState").toInt(), 2);
    QCOMPARE(typed.last(), QStringLiteral("Z"));
}

void tst_UiItems::inputDialog_notImplementedWarnings()
{
    AbstractAlphanumericInputDialog dialog;
    QCOMPARE(dialog.inputHint(), QStringLiteral("Test Input Hint"));
    WarningGuard::expect(QStringLiteral(": >>> NOT IMPLEMENTED ! <<<"));
    QSignalSpy changed(&dialog, &AbstractAlphanumericInputDialog::errorTextChanged);
    dialog.setErrorText(QStringLiteral("x"));
    QCOMPARE(dialog.errorText(), QString());
    QVERIFY(!dialog.hasErrors());
    QCOMPARE(changed.count(), 0);
}

void tst_UiItems::menuItem_position_data()
{
    QTest::addColumn<QVariantMap>("position");
    QTest::addColumn<bool>("stored");
    QTest::newRow("row only") << QVariantMap{{"row", 1}} << false;
    QTest::newRow("third key") << QVariantMap{{"row", 1}, {"column", 1}, {"x", 0}} << false;
    QTest::newRow("misspelt column") << QVariantMap{{"row", 1}, {"colum", 1}} << false;
    QTest::newRow("zero zero equals the empty map") << QVariantMap{{"row", 0}, {"column", 0}} << false;
    QTest::newRow("column 1 row 0") << QVariantMap{{"row", 0}, {"column", 1}} << true;
}

void tst_UiItems::menuItem_position()
{
    QFETCH(QVariantMap, position);
    QFETCH(bool, stored);
    MenuItem item;
    QSignalSpy changed(&item, &MenuItem::onScreenMenuPositionChanged);
    item.setOnScreenMenuPosition(position);
    QCOMPARE(changed.count(), stored ? 1 : 0);
    QCOMPARE(item.onScreenMenuPosition(), stored ? position : QVariantMap());
}

void tst_UiItems::lightSource_selectedOrder()
{
    LightSourceModelItem item;
    QStringList order;
    connect(&item, &ModelItem::valueChanged, this, [&]() { order << "value"; });
    connect(&item, &LightSourceModelItem::selectedChanged, this, [&]() { order << "selected"; });
    item.setSelected(true);
    QCOMPARE(order, (QStringList{"value", "selected"}));
    QCOMPARE(item.value(), QVariant(true));
}

void tst_UiItems::utilities_textFromValues()
{
    std::unique_ptr<QObject> object(m_qml.create(
        "import QtQuick 2.15\nimport Quolm.Zel.Framework.Components 1.0\n"
        "import \"qrc:/V2Ui/Quolm/Zel/Framework/Components/Js/Utilities.js\" as Utilities\n"
        "QtObject { property list<QtObject> items: [ModelItem { text: \"a\"; value: 1 }, ModelItem { text: \"b\"; value: 2 },"
        " ModelItem { text: \"c\"; value: 2 }]\n"
        "  property string found: Utilities.textFromValues(2, items)\n"
        "  property string missing: Utilities.textFromValues(\"2\", items)\n"
        "  property string none: Utilities.textFromValues(undefined, items) }"));
    QVERIFY2(object, qPrintable(m_qml.errors()));
    QCOMPARE(object->property("found").toString(), QStringLiteral("b"));
    QCOMPARE(object->property("missing").toString(), QString());
    QCOMPARE(object->property("none").toString(), QString());
}

void tst_UiItems::mapModel_rolesAndClamping()
{
    MapDataListModel model;
    model.insertItem(0, {{"power", -3.5}, {"isValid", true}});
    model.insertItem(0, {{"power", -1.0}, {"isOver", false}});
    const QHash<int, QByteArray> roles = model.roleNames();
    QCOMPARE(roles.value(33), QByteArray("isValid"));
    QCOMPARE(roles.value(34), QByteArray("power"));
    QCOMPARE(roles.value(35), QByteArray("isOver"));
    model.insertItem(-5, {{"power", 1.0}});
    model.insertItem(99, {{"power", 9.0}});
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.data(model.index(0), 34), QVariant(1.0));
    QCOMPARE(model.data(model.index(3), 34), QVariant(9.0));
    QCOMPARE(model.data(model.index(0), 33), QVariant());
    QCOMPARE(model.data(model.index(-1), 34), QVariant());
    QCOMPARE(model.data(model.index(1), 99), QVariant());
    model.removeItem(model.rowCount());
    QCOMPARE(model.rowCount(), 4);
    model.removeItem(-1);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.data(model.index(0), 34), QVariant(-1.0));
    model.reset();
    QCOMPARE(model.rowCount(), 0);
    model.insertItem(0, {{"z", 1}});
    QCOMPARE(model.roleNames().value(33), QByteArray("z"));
    MapDataListModel copies({{"a", 1}}, 3);
    QCOMPARE(copies.rowCount(), 3);
}

void tst_UiItems::mapModel_setValuesBracket()
{
    MapDataListModel model;
    for (int i = 0; i < 3; ++i)
        model.insertItem(i, {{"v", i}});
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setItemValue(0, QStringLiteral("v"), 0);
    QCOMPARE(changed.count(), 0);
    model.beginSetItemValues(2);
    model.setItemValue(2, QStringLiteral("v"), 5);
    model.setItemValue(2, QStringLiteral("w"), 6);
    model.setItemValue(0, QStringLiteral("v"), 7);
    QCOMPARE(changed.count(), 0);
    model.endSetItemValues();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 2);
    model.endSetItemValues();
    QCOMPARE(changed.count(), 1);
    model.setItemValue(1, QStringLiteral("v"), 8);
    QCOMPARE(changed.count(), 2);
    model.setItemValue(3, QStringLiteral("v"), 8);
    QCOMPARE(changed.count(), 2);
}

void tst_UiItems::lengthConverter()
{
    std::unique_ptr<QObject> object(m_qml.create(
        "import QtQuick 2.15\nimport Quolm.Zel.Framework.Utilities 1.0\n"
        "QtObject { property LengthConverter c: LengthConverter { }\n"
        "  property real feet: c.meterToFeet(1.0)\n  property real metres: c.feetToMeter(3.28084)\n"
        "  property real kept: c.meterToFeet(5.0, false)\n  property real back: c.feetToMeter(3.28084, true) }"));
    QVERIFY2(object, qPrintable(m_qml.errors()));
    QCOMPARE(object->property("feet").toDouble(), 3.28084);
    QCOMPARE(object->property("metres").toDouble(), 1.0);
    QCOMPARE(object->property("kept").toDouble(), 5.0);
    QCOMPARE(object->property("back").toDouble(), 1.0);
}

namespace {
const QByteArray indicatorQml =
    "import QtQuick 2.15\nimport Quolm.Zel.Framework.Components 1.0\n"
    "SequenceIndicator {\n"
    "  property alias seq: s\n"
    "  iconCurrent: style.iconPathBlueMedium + \"icon_sequence-current_13x13.png\"\n"
    "  iconDoneOk: \":/ICONS/icons/icons-blue-medium/icon_sequence-done-ok_13x13.png\"\n"
    "  iconUndone: style.iconPathBlueMedium + \"icon_sequence-undone_5x5.png\"\n"
    "  iconDoneWarning: style.iconPathYellowMedium + \"icon_step-sequence-done-warning_13x13.png\"\n"
    "  lineColorDone: \"#ff0000\"\n"
    "  width: implicitWidth; height: implicitHeight\n"
    "  sequence: Sequence { id: s; Step { name: \"a\" } Step { } Step { } Step { } } }";
}

void tst_UiItems::sequence_rules()
{
    Sequence sequence;
    for (int i = 0; i < 3; ++i) {
        QQmlListProperty<Step> list = sequence.steps();
        Sequence::appendStep(&list, new Step);
    }
    QCOMPARE(sequence.currentStepNumber(), -1);
    sequence.setCurrentStepNumber(3);
    QCOMPARE(sequence.currentStepNumber(), -1);
    sequence.setCurrentStepNumber(1);
    sequence.setStepResultOk(2);
    QCOMPARE(sequence.items().at(2)->result(), Step::ResultUnset);
    sequence.setStepResultWarning(0);
    QCOMPARE(sequence.items().at(0)->state(), Step::StateDone);
    sequence.unsetStepResult(0);
    QCOMPARE(sequence.items().at(0)->state(), Step::StateDone);
    QCOMPARE(sequence.items().at(0)->result(), Step::ResultUnset);
    sequence.reset();
    QCOMPARE(sequence.currentStep(), nullptr);
    for (Step *step : sequence.items()) {
        QCOMPARE(step->state(), Step::StateUndone);
        QCOMPARE(step->result(), Step::ResultUnset);
        QVERIFY(!step->isCurrentStep());
    }
}

// Four steps, 13-pixel current and done icons and a 5-pixel undone icon, step 0 current.
void tst_UiItems::sequenceIndicator_workedExample()
{
    std::unique_ptr<SequenceIndicator> indicator(m_qml.createAs<SequenceIndicator>(indicatorQml));
    QVERIFY(indicator);
    auto *sequence = qvariant_cast<Sequence *>(indicator->property("seq"));
    sequence->setCurrentStepNumber(0);
    QCOMPARE(indicator->implicitWidth(), 113.0);
    QCOMPARE(indicator->implicitHeight(), 13.0);
    QCOMPARE(indicator->stepCentres(), (QList<int>{6, 39, 72, 105}));

    QImage image(113, 13, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    indicator->paint(&painter);
    painter.end();
    const QColor red(Qt::red);
    QCOMPARE(image.pixelColor(15, 6), red);
    QCOMPARE(image.pixelColor(35, 6), red);
    QVERIFY(image.pixelColor(14, 6) != red);
    QVERIFY(image.pixelColor(36, 6) != red);
    // The undone icons sit at (37, 4): a filled 5-pixel dot centred at (39, 6).
    QCOMPARE(image.pixelColor(39, 6).rgb(), QColor(0x1576c9).rgb());
    QCOMPARE(image.pixelColor(39, 1).alpha(), 0);
    // The current icon is a ring: centre empty, edge drawn.
    QCOMPARE(image.pixelColor(6, 6).alpha(), 0);
    QVERIFY(image.pixelColor(6, 1).alpha() > 0);

    // Step 1 current, step 0 warned: the warning icon (yellow) at step 0.
    sequence->setCurrentStepNumber(1);
    sequence->setStepResultWarning(0);
    image.fill(Qt::transparent);
    painter.begin(&image);
    indicator->paint(&painter);
    painter.end();
    QCOMPARE(image.pixelColor(6, 6).rgb(), QColor(0xffc72c).rgb());
    QCOMPARE(image.pixelColor(39, 6).alpha(), 0);
    image.save(qEnvironmentVariable("INSTR_BUILD_DIR", QDir::tempPath()) + QStringLiteral("/test-artifacts/sequenceindicator.png"));
}

void tst_UiItems::sequenceIndicator_noSequence()
{
    SequenceIndicator indicator;
    indicator.setIconCurrent(QStringLiteral("qrc:/ICONS/icons/icons-blue-medium/icon_sequence-current_13x13.png"));
    QCOMPARE(indicator.implicitWidth(), 0.0);
    QCOMPARE(indicator.implicitHeight(), 0.0);
    QVERIFY(indicator.stepCentres().isEmpty());
}

QML_TEST_MAIN(tst_UiItems)
#include "tst_uiitems.moc"
