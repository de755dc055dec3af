#ifndef STYLE_H
#define STYLE_H

#include "viewkit_export.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QUrl>

// The theme of a GUI process: colours, font sizes, the font and the icon folders every view
// takes. Only the theme is stored; everything else is derived from it when read.
class VIEWKIT_EXPORT Style : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Theme theme READ theme WRITE setTheme NOTIFY themeChanged)
    Q_PROPERTY(QFont font READ font NOTIFY fontChanged)
    Q_PROPERTY(int fontPixelSizeXS READ fontPixelSizeXS NOTIFY fontPixelSizeChanged)
    Q_PROPERTY(int fontPixelSizeS READ fontPixelSizeS NOTIFY fontPixelSizeChanged)
    Q_PROPERTY(int fontPixelSizeM READ fontPixelSizeM NOTIFY fontPixelSizeChanged)
    Q_PROPERTY(int fontPixelSizeL READ fontPixelSizeL NOTIFY fontPixelSizeChanged)
    Q_PROPERTY(int fontPixelSizeXL READ fontPixelSizeXL NOTIFY fontPixelSizeChanged)
    Q_PROPERTY(int fontPixelSizeXXL READ fontPixelSizeXXL NOTIFY fontPixelSizeChanged)
    Q_PROPERTY(int notificationPopupFontPixelSize READ notificationPopupFontPixelSize NOTIFY fontChanged)
    Q_PROPERTY(int statusBarFontPixelSize READ statusBarFontPixelSize NOTIFY fontChanged)

// Fixed colours, the same in both themes.
#define STYLE_FIXED_COLORS(X) \
    X(colorBlack, 0x000000) X(colorBlueDark, 0x0040a6) X(colorBlueLight, 0x00a9e0) \
    X(colorBlueMedium, 0x1576c9) X(colorGreenDark, 0x1e7d1e) X(colorGreenMedium, 0x2cb34a) \
    X(colorGreyDark, 0x4d4d4d) X(colorGreyLight, 0xd6d6d6) X(colorGreyMedium, 0xaeaeae) \
    X(colorGreySuperDark, 0x202020) X(colorGreySuperDuperLight, 0xfafafa) \
    X(colorGreySuperLight, 0xe6e6e6) X(colorPurpleDark, 0x200020) X(colorPurpleMedium, 0x500778) \
    X(colorRedDark, 0xa0001e) X(colorRedMedium, 0xe00035) X(colorWhite, 0xffffff) \
    X(colorYellowMedium, 0xffb500)

// Role colours: light form, dark form.
#define STYLE_ROLE_COLORS(X) \
    X(applicationBackgroundColor, 0xffffff, 0x4d4d4d) X(backgroundColor, 0xfafafa, 0x202020) \
    X(backgroundColorDisabled, 0xfafafa, 0x202020) X(backgroundColorHighlighted, 0xe6e6e6, 0x4d4d4d) \
    X(backgroundColorPressed, 0xd6d6d6, 0x202020) X(buttonBackgroundDisabled, 0xd6d6d6, 0x202020) \
    X(buttonBackgroundEngaged, 0xffb500, 0xffb500) X(buttonBackgroundFocused, 0x500778, 0x500778) \
    X(buttonBackgroundNormal, 0x1576c9, 0x00a9e0) X(buttonBackgroundPressed, 0x1576c9, 0x1576c9) \
    X(buttonForegroundDisabled, 0xaeaeae, 0x202020) X(buttonForegroundEngaged, 0xffb500, 0xffb500) \
    X(buttonForegroundFocused, 0xffffff, 0x4d4d4d) X(buttonForegroundNormal, 0x4d4d4d, 0xe6e6e6) \
    X(buttonForegroundPressed, 0xffffff, 0x4d4d4d) X(captionTextColor, 0xaeaeae, 0xd6d6d6) \
    X(dialogBackgroundColor, 0xffffff, 0x4d4d4d) X(menuBackgroundColor, 0xfafafa, 0x4d4d4d) \
    X(menuButtonBackgroundFocused, 0xe6e6e6, 0xaeaeae) X(menuButtonBackgroundNormal, 0xfafafa, 0x4d4d4d) \
    X(menuButtonBackgroundPressed, 0xd6d6d6, 0x1576c9) X(menuButtonForegroundDisabled, 0xaeaeae, 0xaeaeae) \
    X(menuButtonForegroundFocused, 0x202020, 0xfafafa) X(menuButtonForegroundNormal, 0x4d4d4d, 0xe6e6e6) \
    X(menuButtonForegroundPressed, 0xfafafa, 0xfafafa) X(pageBackgroundColor, 0xffffff, 0x4d4d4d) \
    X(primaryTextColor, 0x4d4d4d, 0xe6e6e6) X(primaryTextColorDisabled, 0xaeaeae, 0x202020) \
    X(primaryTextColorHighlighted, 0x202020, 0xfafafa) X(primaryTextColorInverted, 0xffffff, 0x4d4d4d) \
    X(sectionBackgroundColor, 0xe6e6e6, 0x4d4d4d) X(sectionTextColor, 0xaeaeae, 0x00a9e0) \
    X(secondaryTextColor, 0x4d4d4d, 0xaeaeae) X(secondaryTextColorDisabled, 0xaeaeae, 0x202020) \
    X(secondaryTextColorHighlighted, 0x202020, 0xfafafa) X(secondaryTextColorInverted, 0xfafafa, 0x202020) \
    X(notificationPopupBackgroundColor, 0x2cb34a, 0x2cb34a) X(statusBarBackground, 0x200020, 0x200020) \
    X(statusBarForeground, 0xfafafa, 0xfafafa) X(statusBarForegroundInverted, 0x202020, 0x202020)

// Colour icon folders, the same in both themes (folder name under the icon root).
#define STYLE_ICON_FOLDERS(X) \
    X(iconPathBlack, "black") X(iconPathBlueLight, "blue-light") X(iconPathBlueMedium, "blue-medium") \
    X(iconPathGreenMedium, "green-medium") X(iconPathGreyDark, "grey-dark") \
    X(iconPathGreyLight, "grey-light") X(iconPathGreyMedium, "grey-medium") \
    X(iconPathPurpleMedium, "purple-medium") X(iconPathRedMedium, "red-medium") \
    X(iconPathWhite, "white") X(iconPathYellowMedium, "yellow-medium")

// State and status-bar icon folders: light form, dark form.
#define STYLE_STATE_ICON_FOLDERS(X) \
    X(iconPathDisabled, IconGreyMedium, IconGreyDark) \
    X(iconPathEngaged, IconYellowMedium, IconYellowMedium) \
    X(iconPathHighlighted, IconPurpleMedium, IconPurpleMedium) \
    X(iconPathInverted, IconWhite, IconPurpleMedium) \
    X(iconPathNormal, IconBlueMedium, IconBlueMedium) \
    X(iconPathPressed, IconBlueMedium, IconBlueMedium) \
    X(statusBarIconPath, IconWhite, IconWhite) \
    X(statusBarIconPathInverted, IconGreySuperDark, IconGreySuperDark)

#define STYLE_DECLARE_FIXED(name, rgb) Q_PROPERTY(QColor name READ name NOTIFY paletteChanged)
#define STYLE_DECLARE_ROLE(name, light, dark) Q_PROPERTY(QColor name READ name NOTIFY paletteChanged)
#define STYLE_DECLARE_FOLDER(name, folder) Q_PROPERTY(QUrl name READ name NOTIFY iconPathChanged)
#define STYLE_DECLARE_STATE(name, light, dark) Q_PROPERTY(QUrl name READ name NOTIFY iconPathChanged)
    STYLE_FIXED_COLORS(STYLE_DECLARE_FIXED)
    STYLE_ROLE_COLORS(STYLE_DECLARE_ROLE)
    STYLE_ICON_FOLDERS(STYLE_DECLARE_FOLDER)
    STYLE_STATE_ICON_FOLDERS(STYLE_DECLARE_STATE)

public:
    // Of type int: the meta-object and QML write any number into the property; every value
    // but Light is taken as Dark.
    enum Theme : int { Light = 0, Dark = 1 };
    Q_ENUM(Theme)

    explicit Style(QObject *parent = nullptr);

    Theme theme() const { return m_theme; }
    void setTheme(Theme theme);

    QFont font() const;
    int fontPixelSizeXS() const { return 9; }
    int fontPixelSizeS() const { return 10; }
    int fontPixelSizeM() const { return 12; }
    int fontPixelSizeL() const { return 13; }
    int fontPixelSizeXL() const { return 14; }
    int fontPixelSizeXXL() const { return 16; }
    int notificationPopupFontPixelSize() const { return 13; }
    int statusBarFontPixelSize() const { return 12; }

#define STYLE_FIXED_GETTER(name, rgb) QColor name() const { return QColor(QRgb(rgb)); }
    STYLE_FIXED_COLORS(STYLE_FIXED_GETTER)
#undef STYLE_FIXED_GETTER
#define STYLE_ROLE_GETTER(name, light, dark) \
    QColor name() const { return QColor(QRgb(isLight() ? light : dark)); }
    STYLE_ROLE_COLORS(STYLE_ROLE_GETTER)
#undef STYLE_ROLE_GETTER
#define STYLE_FOLDER_GETTER(name, folder) \
    QUrl name() const { return QUrl(QStringLiteral("qrc:/ICONS/icons/icons-" folder "/")); }
    STYLE_ICON_FOLDERS(STYLE_FOLDER_GETTER)
#undef STYLE_FOLDER_GETTER
#define STYLE_STATE_GETTER(name, light, dark) \
    QUrl name() const { return iconFolder(isLight() ? light : dark); }
    STYLE_STATE_ICON_FOLDERS(STYLE_STATE_GETTER)
#undef STYLE_STATE_GETTER

signals:
    void fontChanged();
    void fontPixelSizeChanged(); // declared for the bindings; the sizes never change
    void paletteChanged();
    void iconPathChanged();
    void themeChanged();

private:
    // The folders the state properties choose from.
    enum IconFolder {
        IconBlueMedium, IconGreyDark, IconGreyMedium, IconGreySuperDark, IconPurpleMedium,
        IconWhite, IconYellowMedium
    };
    static QUrl iconFolder(IconFolder folder);
    bool isLight() const { return m_theme == Light; }

    Theme m_theme = Dark;
};

// Holder of the process-wide Style.
class VIEWKIT_EXPORT StyleManager : public QObject
{
    Q_OBJECT
public:
    static Style *style();

private:
    static Style *m_style;
};

#endif // STYLE_H
