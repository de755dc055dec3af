#include "abstractdialog.h"

#include "style.h"
#include "viewlog_p.h"
#include "writeproperties_p.h"

AbstractDialog::AbstractDialog(QQuickItem *parent)
    : AbstractUiItem(parent)
{
    setFlag(ItemIsFocusScope, true);
    setVisible(false);
}

#define DIALOG_SETTER(Class, Type, setter, member, signal) \
    void Class::setter(Type v) \
    { \
        if (v == member) \
            return; \
        member = v; \
        emit signal(); \
    }
DIALOG_SETTER(AbstractDialog, const QString &, setDialogId, m_dialogId, dialogIdChanged)
DIALOG_SETTER(AbstractDialog, const QString &, setTitleIconFile, m_titleIconFile, titleIconFileChanged)
DIALOG_SETTER(AbstractDialog, const QString &, setTitleText, m_titleText, titleTextChanged)
DIALOG_SETTER(AbstractAlphanumericInputDialog, const QString &, setInputHint, m_inputHint, inputHintChanged)
DIALOG_SETTER(AbstractAlphanumericInputDialog, const QString &, setInputText, m_inputText, inputTextChanged)
DIALOG_SETTER(AbstractNotificationPopup, bool, setCanDismiss, m_canDismiss, canDismissChanged)
DIALOG_SETTER(AbstractNotificationPopup, const QColor &, setColor, m_color, colorChanged)
DIALOG_SETTER(AbstractNotificationPopup, const QString &, setDismissIconFile, m_dismissIconFile, dismissIconFileChanged)
DIALOG_SETTER(AbstractNotificationPopup, double, setMinimumHeight, m_minimumHeight, minimumHeightChanged)
DIALOG_SETTER(AbstractNotificationPopup, const QString &, setText, m_text, textChanged)
DIALOG_SETTER(AbstractNotificationPopup, int, setTimeout, m_timeout, timeoutChanged)
#undef DIALOG_SETTER

void AbstractDialog::open(const QVariantMap &properties)
{
    VIEW_WRITE_PROPERTIES(this, properties)
    m_open = true;
    setVisible(true);
    emit opened(this);
}

void AbstractDialog::close()
{
    // The dialog's own flag: a dialog on a hidden page is still open.
    if (!m_open)
        return;
    m_open = false;
    setVisible(false);
    emit closed(this);
}

void AbstractDialog::accept()
{
    emit accepted(this);
    close();
}

void AbstractDialog::reject()
{
    emit rejected(this);
    close();
}

void AbstractDialog::dismiss()
{
    emit dismissed();
    close();
}

AbstractAlphanumericInputDialog::AbstractAlphanumericInputDialog(QQuickItem *parent)
    : AbstractDialog(parent)
{
}

QString AbstractAlphanumericInputDialog::errorText() const
{
    VIEW_WARNING() << ">>> NOT IMPLEMENTED ! <<<";
    return QLatin1String("");
}

void AbstractAlphanumericInputDialog::setErrorText(const QString &)
{
    VIEW_WARNING() << ">>> NOT IMPLEMENTED ! <<<";
}

AbstractNotificationPopup::AbstractNotificationPopup(QQuickItem *parent)
    : AbstractOverlayItem(parent)
{
    m_minimumHeight = height();
    setVisible(false);
    m_hideTimer.setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, &AbstractNotificationPopup::hide);
    connect(this, &QQuickItem::visibleChanged, this, &AbstractNotificationPopup::onIsVisibleChanged);
}

QColor AbstractNotificationPopup::backgroundColor() const
{
    if (m_showColor.isValid())
        return m_showColor;
    if (m_backgroundColor.isValid())
        return m_backgroundColor;
    return style()->notificationPopupBackgroundColor();
}

void AbstractNotificationPopup::setBackgroundColor(const QColor &v)
{
    if (v == m_backgroundColor)
        return;
    m_backgroundColor = v;
    emit backgroundColorChanged();
}

void AbstractNotificationPopup::resetBackgroundColor()
{
    m_backgroundColor = QColor();
    emit backgroundColorChanged();
}

void AbstractNotificationPopup::show()
{
    setVisible(true);
}

void AbstractNotificationPopup::show(int timeout)
{
    setTimeout(timeout);
    // A notification that replaces a shown one has its own time, not what was left of the other's.
    if (isVisible())
        onIsVisibleChanged();
    else
        show();
}

void AbstractNotificationPopup::show(const QString &text, int timeout)
{
    setText(text);
    show(timeout);
}

void AbstractNotificationPopup::show(const QString &text, const QColor &backgroundColor, int timeout, bool canDismiss)
{
    m_showColor = backgroundColor;
    setCanDismiss(canDismiss);
    setText(text);
    show(timeout);
    emit backgroundColorChanged();
}

void AbstractNotificationPopup::hide()
{
    setVisible(false);
    m_showColor = QColor();
    emit backgroundColorChanged();
}

void AbstractNotificationPopup::onIsVisibleChanged()
{
    if (isVisible() && m_timeout > 0)
        m_hideTimer.start(m_timeout);
    else
        m_hideTimer.stop();
}

AbstractKeyboard::AbstractKeyboard(QQuickItem *parent)
    : AbstractUiItem(parent)
{
    setFlag(ItemIsFocusScope, true);
    connect(this, &AbstractKeyboard::backSpaceKeyClicked, this, &AbstractKeyboard::onBackSpaceKeyClicked);
    connect(this, &AbstractKeyboard::characterKeyClicked, this, &AbstractKeyboard::onCharacterKeyClicked);
    connect(this, &AbstractKeyboard::enterKeyClicked, this, &AbstractKeyboard::onEnterKeyClicked);
}

void AbstractKeyboard::onBackSpaceKeyClicked()
{
    emit keyClicked();
}

void AbstractKeyboard::onCharacterKeyClicked()
{
    emit keyClicked();
}

void AbstractKeyboard::onEnterKeyClicked()
{
    emit keyClicked();
}
