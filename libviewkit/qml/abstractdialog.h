#ifndef ABSTRACTDIALOG_H
#define ABSTRACTDIALOG_H

#include "abstractuiitem.h"

#include <QColor>
#include <QTimer>
#include <QVariantMap>

// A dialog of a page: opened with a map of property values, ended by accept, reject or dismiss.
class VIEWKIT_EXPORT AbstractDialog : public AbstractUiItem
{
    Q_OBJECT
    Q_PROPERTY(QString dialogId READ dialogId WRITE setDialogId NOTIFY dialogIdChanged)
    Q_PROPERTY(QString titleIconFile READ titleIconFile WRITE setTitleIconFile NOTIFY titleIconFileChanged)
    Q_PROPERTY(QString titleText READ titleText WRITE setTitleText NOTIFY titleTextChanged)

public:
    explicit AbstractDialog(QQuickItem *parent = nullptr);

    QString dialogId() const { return m_dialogId; }
    void setDialogId(const QString &v);
    QString titleIconFile() const { return m_titleIconFile; }
    void setTitleIconFile(const QString &v);
    QString titleText() const { return m_titleText; }
    void setTitleText(const QString &v);

    Q_INVOKABLE void open(const QVariantMap &properties = QVariantMap());
    Q_INVOKABLE void close();
    Q_INVOKABLE void accept();
    Q_INVOKABLE void reject();
    Q_INVOKABLE void dismiss();

signals:
    void dialogIdChanged();
    void titleIconFileChanged();
    void titleTextChanged();
    void opened(AbstractDialog *dialog);
    void closed(AbstractDialog *dialog);
    void accepted(AbstractDialog *dialog);
    void rejected(AbstractDialog *dialog);
    void dismissed();

private:
    bool m_open = false;
    QString m_dialogId = QLatin1String("");
    QString m_titleIconFile = QLatin1String("");
    QString m_titleText = QLatin1String("");
};

// The text input dialog of the on-screen keyboard. It validates nothing.
class VIEWKIT_EXPORT AbstractAlphanumericInputDialog : public AbstractDialog
{
    Q_OBJECT
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(bool hasErrors READ hasErrors NOTIFY hasErrorsChanged)
    Q_PROPERTY(QString inputHint READ inputHint WRITE setInputHint NOTIFY inputHintChanged)
    Q_PROPERTY(QString inputText READ inputText WRITE setInputText NOTIFY inputTextChanged)

public:
    explicit AbstractAlphanumericInputDialog(QQuickItem *parent = nullptr);

    QString errorText() const;
    void setErrorText(const QString &text);
    bool hasErrors() const { return m_hasErrors; }
    QString inputHint() const { return m_inputHint; }
    void setInputHint(const QString &v);
    QString inputText() const { return m_inputText; }
    void setInputText(const QString &v);

signals:
    void errorTextChanged();
    void hasErrorsChanged();
    void inputHintChanged();
    void inputTextChanged();

private:
    bool m_hasErrors = false;
    QString m_inputHint = QStringLiteral("Test Input Hint");
    QString m_inputText = QLatin1String("");
};

// The window's single notification line.
class VIEWKIT_EXPORT AbstractNotificationPopup : public AbstractOverlayItem
{
    Q_OBJECT
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor RESET resetBackgroundColor NOTIFY backgroundColorChanged)
    Q_PROPERTY(bool canDismiss READ canDismiss WRITE setCanDismiss NOTIFY canDismissChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(QString dismissIconFile READ dismissIconFile WRITE setDismissIconFile NOTIFY dismissIconFileChanged)
    Q_PROPERTY(double minimumHeight READ minimumHeight WRITE setMinimumHeight NOTIFY minimumHeightChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(int timeout READ timeout WRITE setTimeout NOTIFY timeoutChanged)

public:
    explicit AbstractNotificationPopup(QQuickItem *parent = nullptr);

    QColor backgroundColor() const;
    void setBackgroundColor(const QColor &v);
    void resetBackgroundColor();
    bool canDismiss() const { return m_canDismiss; }
    void setCanDismiss(bool v);
    QColor color() const { return m_color; }
    void setColor(const QColor &v);
    QString dismissIconFile() const { return m_dismissIconFile; }
    void setDismissIconFile(const QString &v);
    double minimumHeight() const { return m_minimumHeight; }
    void setMinimumHeight(double v);
    QString text() const { return m_text; }
    void setText(const QString &v);
    int timeout() const { return m_timeout; }
    void setTimeout(int v);

public slots:
    void show();
    void show(int timeout);
    void show(const QString &text, int timeout = 0);
    void show(const QString &text, const QColor &backgroundColor, int timeout = 0, bool canDismiss = true);
    void hide();
    void onIsVisibleChanged();

signals:
    void backgroundColorChanged();
    void canDismissChanged();
    void colorChanged();
    void dismissIconFileChanged();
    void minimumHeightChanged();
    void textChanged();
    void timeoutChanged();

private:
    QColor m_backgroundColor;
    bool m_canDismiss = true;
    QColor m_color = QColor(Qt::white);
    QString m_dismissIconFile = QLatin1String("");
    double m_minimumHeight = 0;
    QColor m_showColor;
    QString m_text = QLatin1String("");
    int m_timeout = 0;
    QTimer m_hideTimer;
};

// The base of the on-screen keyboards.
class VIEWKIT_EXPORT AbstractKeyboard : public AbstractUiItem
{
    Q_OBJECT

public:
    enum KeyboardLayout { Letter = 0, Numeric = 1, SpecialCharacter = 2 };
    Q_ENUM(KeyboardLayout)

    explicit AbstractKeyboard(QQuickItem *parent = nullptr);

signals:
    void characterKeyClicked(QString character);
    void backSpaceKeyClicked();
    void enterKeyClicked();
    void cursorLeftKeyClicked();
    void cursorRightKeyClicked();
    void changeKeyboardClicked();
    void keyClicked();

protected slots:
    void onBackSpaceKeyClicked();
    void onCharacterKeyClicked();
    void onEnterKeyClicked();
};

#endif
