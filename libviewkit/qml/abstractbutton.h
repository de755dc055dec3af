#ifndef ABSTRACTBUTTON_H
#define ABSTRACTBUTTON_H

#include "abstractuiitem.h"

// The clickable item: touch and the keys Space, Return and Enter become pressed, released,
// clicked and canceled.
class VIEWKIT_EXPORT AbstractButton : public AbstractUiItem
{
    Q_OBJECT
    Q_PROPERTY(bool activeFocusOnClick READ activeFocusOnClick WRITE setActiveFocusOnClick NOTIFY activeFocusOnClickChanged)
    Q_PROPERTY(bool autoRepeat READ autoRepeat WRITE setAutoRepeat NOTIFY autoRepeatChanged)
    Q_PROPERTY(QString iconFile READ iconFile WRITE setIconFile NOTIFY iconFileChanged)
    Q_PROPERTY(bool isDisabled READ isDisabled WRITE setIsDisabled NOTIFY isDisabledChanged)
    Q_PROPERTY(bool checked READ checked WRITE setChecked NOTIFY checkedChanged)
    Q_PROPERTY(bool checkable READ checkable WRITE setCheckable NOTIFY checkableChanged)
    Q_PROPERTY(bool pressed READ isPressed WRITE setPressed NOTIFY pressedChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    explicit AbstractButton(QQuickItem *parent = nullptr);

    bool activeFocusOnClick() const { return m_activeFocusOnClick; }
    void setActiveFocusOnClick(bool v);
    bool autoRepeat() const { return m_autoRepeat; }
    void setAutoRepeat(bool v);
    QString iconFile() const { return m_iconFile; }
    void setIconFile(const QString &v);
    bool isDisabled() const { return m_isDisabled; }
    void setIsDisabled(bool v);
    bool checked() const { return m_checked; }
    void setChecked(bool v);
    bool checkable() const { return m_checkable; }
    void setCheckable(bool v);
    bool isPressed() const { return m_pressed; }
    void setPressed(bool v);
    QString text() const { return m_text; }
    void setText(const QString &v);

public slots:
    void toggle();

signals:
    void activeFocusOnClickChanged();
    void autoRepeatChanged();
    void iconFileChanged();
    void isDisabledChanged();
    void checkedChanged();
    void checkableChanged();
    void pressedChanged();
    void textChanged();
    void pressed();
    void released();
    void clicked();
    void canceled();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void hoverEnterEvent(QHoverEvent *event) override;
    void hoverLeaveEvent(QHoverEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_activeFocusOnClick = true;
    bool m_autoRepeat = false;
    QString m_iconFile = QLatin1String("");
    bool m_isDisabled = false;
    bool m_checked = false;
    bool m_checkable = false;
    bool m_pressed = false;
    QString m_text = QLatin1String("");
};

// A button used as a row of a list view.
class VIEWKIT_EXPORT AbstractItemDelegate : public AbstractButton
{
    Q_OBJECT
    Q_PROPERTY(bool isHighlighted READ isHighlighted WRITE setIsHighlighted NOTIFY isHighlightedChanged)

public:
    explicit AbstractItemDelegate(QQuickItem *parent = nullptr);

    bool isHighlighted() const { return m_isHighlighted; }
    void setIsHighlighted(bool v);

signals:
    void isHighlightedChanged();

private:
    bool m_isHighlighted = false;
};

#endif
