#include "style.h"

Style *StyleManager::m_style = nullptr;

Style::Style(QObject *parent)
    : QObject(parent)
{
    setTheme(Light);
}

void Style::setTheme(Theme theme)
{
    if (theme != Light)
        theme = Dark;
    if (theme == m_theme)
        return;
    m_theme = theme;
    emit themeChanged();
    emit paletteChanged();
    emit iconPathChanged();
    emit fontChanged();
}

QFont Style::font() const
{
    return QFont(QStringLiteral("Segoe UI"));
}

QUrl Style::iconFolder(IconFolder folder)
{
    static const char *const names[] = {
        "blue-medium", "grey-dark", "grey-medium", "grey-superdark", "purple-medium", "white",
        "yellow-medium"};
    return QUrl(QStringLiteral("qrc:/ICONS/icons/icons-") + QLatin1String(names[folder]) + QLatin1Char('/'));
}

Style *StyleManager::style()
{
    if (!m_style)
        m_style = new Style;
    return m_style;
}
