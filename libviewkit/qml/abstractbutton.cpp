#include "abstractbutton.h"

#include <QKeyEvent>
#include <QMouseEvent>

AbstractButton::AbstractButton(QQuickItem *parent)
    : AbstractUiItem(parent)
{
    // Any Qt Quick item can take the focus; Tab is left to the declarative key handling.
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(true);
}

#define BUTTON_SETTER(Type, setter, member, signal) \
    void AbstractButton::setter(Type v) \
    { \
        if (v == member) \
            return; \
        member = v; \
        emit signal(); \
    }
BUTTON_SETTER(bool, setActiveFocusOnClick, m_activeFocusOnClick, activeFocusOnClickChanged)
BUTTON_SETTER(bool, setAutoRepeat, m_autoRepeat, autoRepeatChanged)
BUTTON_SETTER(const QString &, setIconFile, m_iconFile, iconFileChanged)
BUTTON_SETTER(bool, setCheckable, m_checkable, checkableChanged)
BUTTON_SETTER(bool, setPressed, m_pressed, pressedChanged)
BUTTON_SETTER(const QString &, setText, m_text, textChanged)
#undef BUTTON_SETTER

void AbstractButton::setIsDisabled(bool v)
{
    if (v)
        setChecked(false);
    if (v == m_isDisabled)
        return;
    m_isDisabled = v;
    emit isDisabledChanged();
}

void AbstractButton::setChecked(bool v)
{
    if (v && !m_checkable)
        setCheckable(true);
    if (v == m_checked)
        return;
    m_checked = v;
    emit checkedChanged();
}

void AbstractButton::toggle()
{
    setChecked(!m_checked);
}

namespace {
bool isClickKey(int key)
{
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}
}

void AbstractButton::keyPressEvent(QKeyEvent *event)
{
    if (!isClickKey(event->key())) {
        event->ignore();
        return;
    }
    event->accept();
    setPressed(true);
    emit pressed();
}

void AbstractButton::keyReleaseEvent(QKeyEvent *event)
{
    if (!isClickKey(event->key())) {
        event->ignore();
        return;
    }
    event->accept();
    // A key pressed elsewhere (the press that opened the dialog this button is in) is no click
    // here: one press is one action.
    const bool wasPressed = m_pressed;
    setPressed(false);
    if (!wasPressed) {
        emit canceled();
        return;
    }
    emit released();
    if (!m_isDisabled)
        emit clicked();
}

void AbstractButton::focusOutEvent(QFocusEvent *event)
{
    AbstractUiItem::focusOutEvent(event);
    setPressed(false);
}

void AbstractButton::hoverEnterEvent(QHoverEvent *event)
{
    AbstractUiItem::hoverEnterEvent(event);
}

void AbstractButton::hoverLeaveEvent(QHoverEvent *event)
{
    AbstractUiItem::hoverLeaveEvent(event);
    setPressed(false);
}

void AbstractButton::mouseMoveEvent(QMouseEvent *event)
{
    // The scene graph sends no hover leave to an item that holds the mouse grab: a move out of
    // the button counts as leaving it.
    if (!contains(event->localPos()))
        setPressed(false);
    event->accept();
}

void AbstractButton::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    setPressed(true);
    if (m_activeFocusOnClick)
        forceActiveFocus(Qt::MouseFocusReason);
    emit pressed();
}

void AbstractButton::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    const bool wasPressed = m_pressed;
    setPressed(false);
    if (m_activeFocusOnClick)
        forceActiveFocus(Qt::MouseFocusReason);
    if (!wasPressed) {
        emit canceled();
        return;
    }
    emit released();
    if (!m_isDisabled)
        emit clicked();
}

AbstractItemDelegate::AbstractItemDelegate(QQuickItem *parent)
    : AbstractButton(parent)
{
}

void AbstractItemDelegate::setIsHighlighted(bool v)
{
    if (v == m_isHighlighted)
        return;
    m_isHighlighted = v;
    emit isHighlightedChanged();
}
