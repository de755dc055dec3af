#ifndef MENUITEM_H
#define MENUITEM_H

#include "modelitem.h"

#include <QVariantMap>

// The entry of a menu: a model item with an on-screen place and a current-item mark.
class VIEWKIT_EXPORT MenuItem : public ModelItem
{
    Q_OBJECT
    Q_PROPERTY(bool isCurrentItem READ isCurrentItem WRITE setIsCurrentItem NOTIFY isCurrentItemChanged)
    Q_PROPERTY(QVariantMap onScreenMenuPosition READ onScreenMenuPosition WRITE setOnScreenMenuPosition NOTIFY onScreenMenuPositionChanged)
    Q_PROPERTY(bool showInOnScreenMenu READ showInOnScreenMenu WRITE setShowInOnScreenMenu NOTIFY showInOnScreenMenuChanged)

public:
    explicit MenuItem(ModelItem *parent = nullptr);

    bool isCurrentItem() const { return m_isCurrentItem; }
    void setIsCurrentItem(bool v);
    QVariantMap onScreenMenuPosition() const { return m_onScreenMenuPosition; }
    // Takes a map of exactly "column" and "row"; anything else is ignored.
    void setOnScreenMenuPosition(QVariantMap position);
    bool showInOnScreenMenu() const { return m_showInOnScreenMenu; }
    void setShowInOnScreenMenu(bool v);

    Q_INVOKABLE void trigger() override;

signals:
    void isCurrentItemChanged();
    void onScreenMenuPositionChanged();
    void showInOnScreenMenuChanged();

private:
    bool m_isCurrentItem = false;
    QVariantMap m_onScreenMenuPosition;
    bool m_showInOnScreenMenu = false;
};

// The entry of a grid of tile buttons.
class VIEWKIT_EXPORT ButtonModelItem : public AbstractModelItem
{
    Q_OBJECT
    Q_PROPERTY(QString buttonId READ buttonId WRITE setButtonId NOTIFY buttonIdChanged)
    Q_PROPERTY(QString iconFile READ iconFile WRITE setIconFile NOTIFY iconFileChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)

public:
    explicit ButtonModelItem(QObject *parent = nullptr);

    QString buttonId() const { return m_buttonId; }
    void setButtonId(const QString &v);
    QString iconFile() const { return m_iconFile; }
    void setIconFile(const QString &v);
    QString name() const { return m_name; }
    void setName(const QString &v);

signals:
    void buttonIdChanged();
    void iconFileChanged();
    void nameChanged();

private:
    QString m_buttonId = QLatin1String("");
    QString m_iconFile = QLatin1String("");
    QString m_name = QLatin1String("");
};

// One built-in light source of the light-source GUIs.
class VIEWKIT_EXPORT LightSourceModelItem : public ModelItem
{
    Q_OBJECT
    Q_PROPERTY(bool engaged READ engaged WRITE setEngaged NOTIFY engagedChanged)
    Q_PROPERTY(int index READ index NOTIFY indexChanged)
    Q_PROPERTY(QString level READ level WRITE setLevel NOTIFY levelChanged)
    Q_PROPERTY(QString maxLevel READ maxLevel NOTIFY maxLevelChanged)
    Q_PROPERTY(QString minLevel READ minLevel NOTIFY minLevelChanged)
    Q_PROPERTY(int output READ output NOTIFY outputChanged)
    Q_PROPERTY(bool selected READ selected WRITE setSelected NOTIFY selectedChanged)
    Q_PROPERTY(QString wavelength READ wavelength NOTIFY wavelengthChanged)

public:
    explicit LightSourceModelItem(QObject *parent = nullptr);

    bool engaged() const { return m_engaged; }
    void setEngaged(const bool &v);
    int index() const { return m_index; }
    void setIndex(const int &v);
    QString level() const { return m_level; }
    void setLevel(QString v);
    QString maxLevel() const { return m_maxLevel; }
    void setMaxLevel(const QString &v);
    QString minLevel() const { return m_minLevel; }
    void setMinLevel(const QString &v);
    int output() const { return m_output; }
    void setOutput(const int &v);
    bool selected() const { return m_selected; }
    // Mirrors the flag into `value` before announcing it.
    void setSelected(const bool &v);
    QString wavelength() const { return m_wavelength; }
    void setWavelength(QString v);

signals:
    void engagedChanged();
    void indexChanged();
    void levelChanged();
    void maxLevelChanged();
    void minLevelChanged();
    void outputChanged();
    void selectedChanged();
    void wavelengthChanged();

private:
    bool m_engaged = false;
    int m_index = 0;
    QString m_level = QLatin1String("");
    QString m_maxLevel = QLatin1String("");
    QString m_minLevel = QLatin1String("");
    int m_output = 0;
    bool m_selected = false;
    QString m_wavelength = QLatin1String("");
};

#endif
