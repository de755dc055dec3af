#ifndef ABSTRACTPAGE_H
#define ABSTRACTPAGE_H

#include "abstractbutton.h"
#include "abstractdialog.h"
#include "abstractmenu.h"
#include "abstractuiitem.h"

#include <QPointer>
#include <QQmlListProperty>

// One screen of a GUI: its dialogs, an optional menu with its drawer, the item that takes the
// focus when the page becomes active, and the id and title the window shows.
class VIEWKIT_EXPORT AbstractPage : public AbstractUiItem
{
    Q_OBJECT
    Q_PROPERTY(QQuickItem *defaultFocusItem READ defaultFocusItem WRITE setDefaultFocusItem NOTIFY defaultFocusItemChanged)
    Q_PROPERTY(AbstractDialog *dialog READ dialog NOTIFY dialogChanged)
    Q_PROPERTY(QQmlListProperty<AbstractDialog> dialogs READ dialogs NOTIFY dialogsChanged)
    Q_PROPERTY(bool isDialogOpen READ isDialogOpen NOTIFY isDialogOpenChanged)
    Q_PROPERTY(bool isMenuOpen READ isMenuOpen NOTIFY isMenuOpenChanged)
    Q_PROPERTY(AbstractMenu *menu READ menu WRITE setMenu NOTIFY menuChanged)
    Q_PROPERTY(AbstractButton *menuDrawer READ menuDrawer WRITE setMenuDrawer NOTIFY menuDrawerChanged)
    Q_PROPERTY(QString pageId READ pageId WRITE setPageId NOTIFY pageIdChanged)
    Q_PROPERTY(QString titleIconFile READ titleIconFile WRITE setTitleIconFile NOTIFY titleIconFileChanged)
    Q_PROPERTY(QString titleText READ titleText WRITE setTitleText NOTIFY titleTextChanged)

public:
    explicit AbstractPage(QQuickItem *parent = nullptr);
    ~AbstractPage() override;

    QQuickItem *defaultFocusItem() const { return m_defaultFocusItem; }
    void setDefaultFocusItem(QQuickItem *item);
    AbstractDialog *dialog() const { return m_dialog; }
    QQmlListProperty<AbstractDialog> dialogs();
    bool isDialogOpen() const { return !m_dialog.isNull(); }
    bool isMenuOpen() const;
    AbstractMenu *menu() const { return m_menu; }
    void setMenu(AbstractMenu *menu);
    AbstractButton *menuDrawer() const { return m_menuDrawer; }
    void setMenuDrawer(AbstractButton *drawer);
    QString pageId() const { return m_pageId; }
    void setPageId(const QString &v);
    QString titleIconFile() const { return m_titleIconFile; }
    void setTitleIconFile(const QString &v);
    QString titleText() const { return m_titleText; }
    void setTitleText(const QString &v);

    void appendDialog(AbstractDialog *dialog);
    void clearDialogs();
    // Gives the default focus item active focus when nothing else holds the page.
    void activatePage();

public slots:
    void onUpdateTick();
    void backKeyReleasedHandler();
    void menuKeyReleasedHandler();
    void onDialogOpened(AbstractDialog *dialog);
    void onDialogClosed(AbstractDialog *dialog);
    void onMenuDrawerClicked();
    void onMenuVisibleChanged();

signals:
    void defaultFocusItemChanged();
    void dialogChanged();
    void dialogsChanged();
    void isDialogOpenChanged();
    void isMenuOpenChanged();
    void menuChanged();
    void menuDrawerChanged();
    void pageIdChanged();
    void titleIconFileChanged();
    void titleTextChanged();
    void updateResultData();
    void pageActivated();

protected:
    void componentComplete() override;

private:
    static void dialogsAppend(QQmlListProperty<AbstractDialog> *list, AbstractDialog *dialog);
    static int dialogsCount(QQmlListProperty<AbstractDialog> *list);
    static AbstractDialog *dialogsAt(QQmlListProperty<AbstractDialog> *list, int index);
    static void dialogsClear(QQmlListProperty<AbstractDialog> *list);

    QPointer<AbstractDialog> m_dialog;
    QQuickItem *m_defaultFocusItem;
    QList<AbstractDialog *> m_dialogs;
    QPointer<AbstractMenu> m_menu;
    QPointer<AbstractButton> m_menuDrawer;
    QString m_pageId = QLatin1String("");
    QString m_titleIconFile = QLatin1String("");
    QString m_titleText = QLatin1String("");
};

// The bar at the top of the window: title, title icon and separator, display mode and
// transparency; relays the update tick.
class VIEWKIT_EXPORT AbstractStatusBar : public AbstractUiItem
{
    Q_OBJECT
    Q_PROPERTY(DisplayMode displayMode READ displayMode WRITE setDisplayMode NOTIFY displayModeChanged)
    Q_PROPERTY(bool invertForeground READ invertForeground WRITE setInvertForeground NOTIFY invertForegroundChanged)
    Q_PROPERTY(bool isExpanded READ isExpanded WRITE setIsExpanded NOTIFY isExpandedChanged)
    Q_PROPERTY(QString titleIconFile READ titleIconFile WRITE setTitleIconFile NOTIFY titleIconFileChanged)
    Q_PROPERTY(QString titleSeparator READ titleSeparator WRITE setTitleSeparator NOTIFY titleSeparatorChanged)
    Q_PROPERTY(QString titleText READ titleText WRITE setTitleText NOTIFY titleTextChanged)
    Q_PROPERTY(double transparency READ transparency WRITE setTransparency NOTIFY transparencyChanged)

public:
    enum DisplayMode { Normal = 0, Transparent = 1, Off = 2 };
    Q_ENUM(DisplayMode)

    explicit AbstractStatusBar(QQuickItem *parent = nullptr);

    DisplayMode displayMode() const { return m_displayMode; }
    void setDisplayMode(DisplayMode v);
    bool invertForeground() const { return m_invertForeground; }
    void setInvertForeground(bool v);
    bool isExpanded() const { return m_isExpanded; }
    void setIsExpanded(bool v);
    QString titleIconFile() const { return m_titleIconFile; }
    void setTitleIconFile(const QString &v);
    QString titleSeparator() const { return m_titleSeparator; }
    void setTitleSeparator(const QString &v);
    QString titleText() const { return m_titleText; }
    void setTitleText(const QString &v);
    double transparency() const { return m_transparency; }
    void setTransparency(double v);

public slots:
    void onUpdateTick();

signals:
    void displayModeChanged();
    void invertForegroundChanged();
    void isExpandedChanged();
    void titleIconFileChanged();
    void titleSeparatorChanged();
    void titleTextChanged();
    void transparencyChanged();
    void updateResultData();

private:
    DisplayMode m_displayMode = Normal;
    bool m_invertForeground = false;
    bool m_isExpanded = false;
    QString m_titleIconFile = QLatin1String("");
    QString m_titleSeparator = QStringLiteral(":");
    QString m_titleText = QLatin1String("");
    double m_transparency = 0.0;
};

#endif
