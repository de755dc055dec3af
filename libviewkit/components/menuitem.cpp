#include "menuitem.h"

#include "abstractmenu.h"

#define ITEM_SETTER(Class, Type, setter, member, signal) \
    void Class::setter(Type v) \
    { \
        if (v == member) \
            return; \
        member = v; \
        emit signal(); \
    }
ITEM_SETTER(MenuItem, bool, setIsCurrentItem, m_isCurrentItem, isCurrentItemChanged)
ITEM_SETTER(MenuItem, bool, setShowInOnScreenMenu, m_showInOnScreenMenu, showInOnScreenMenuChanged)
ITEM_SETTER(ButtonModelItem, const QString &, setButtonId, m_buttonId, buttonIdChanged)
ITEM_SETTER(ButtonModelItem, const QString &, setIconFile, m_iconFile, iconFileChanged)
ITEM_SETTER(ButtonModelItem, const QString &, setName, m_name, nameChanged)
ITEM_SETTER(LightSourceModelItem, const bool &, setEngaged, m_engaged, engagedChanged)
ITEM_SETTER(LightSourceModelItem, const int &, setIndex, m_index, indexChanged)
ITEM_SETTER(LightSourceModelItem, QString, setLevel, m_level, levelChanged)
ITEM_SETTER(LightSourceModelItem, const QString &, setMaxLevel, m_maxLevel, maxLevelChanged)
ITEM_SETTER(LightSourceModelItem, const QString &, setMinLevel, m_minLevel, minLevelChanged)
ITEM_SETTER(LightSourceModelItem, const int &, setOutput, m_output, outputChanged)
ITEM_SETTER(LightSourceModelItem, QString, setWavelength, m_wavelength, wavelengthChanged)
#undef ITEM_SETTER

MenuItem::MenuItem(ModelItem *parent)
    : ModelItem(parent)
{
}

void MenuItem::setOnScreenMenuPosition(QVariantMap position)
{
    if (position.size() != 2)
        return;
    const QString column = QStringLiteral("column");
    const QString row = QStringLiteral("row");
    if (!position.contains(column) || !position.contains(row))
        return;
    if (position.value(column).toInt() == m_onScreenMenuPosition.value(column).toInt()
        && position.value(row).toInt() == m_onScreenMenuPosition.value(row).toInt())
        return;
    m_onScreenMenuPosition = position;
    emit onScreenMenuPositionChanged();
}

void MenuItem::trigger()
{
    if (disabled())
        return;
    emit triggered();
    if (AbstractMenu *menu = qobject_cast<AbstractMenu *>(parent()))
        menu->onMenuItemTriggered(this);
}

ButtonModelItem::ButtonModelItem(QObject *parent)
    : AbstractModelItem(parent)
{
}

LightSourceModelItem::LightSourceModelItem(QObject *parent)
    : ModelItem(parent)
{
}

void LightSourceModelItem::setSelected(const bool &v)
{
    if (v == m_selected)
        return;
    m_selected = v;
    setValue(QVariant(v));
    emit selectedChanged();
}
