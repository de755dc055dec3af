#ifndef MODELITEM_H
#define MODELITEM_H

#include "abstractmodelitem.h"

// The generic list entry: texts, icons, a type and a value.
class VIEWKIT_EXPORT ModelItem : public AbstractModelItem
{
    Q_OBJECT
    Q_PROPERTY(QString actionIconFile READ actionIconFile WRITE setActionIconFile NOTIFY actionIconFileChanged)
    Q_PROPERTY(QString caption READ caption WRITE setCaption NOTIFY captionChanged)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY descriptionChanged)
    Q_PROPERTY(QString iconFile READ iconFile WRITE setIconFile NOTIFY iconFileChanged)
    Q_PROPERTY(QString iconText READ iconText WRITE setIconText NOTIFY iconTextChanged)
    Q_PROPERTY(QString placeholder READ placeholder WRITE setPlaceholder NOTIFY placeholderChanged)
    Q_PROPERTY(QString section READ section WRITE setSection NOTIFY sectionChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(ModelItemType type READ type WRITE setType NOTIFY typeChanged)
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged)

public:
    enum ModelItemType { ActionItem = 0, EditItem, DetailItem, InfoItem, SelectionItem, SwitchItem };
    Q_ENUM(ModelItemType)

    explicit ModelItem(QObject *parent = nullptr);

#define MODELITEM_TEXT(name, setter) \
    QString name() const { return m_##name; } \
    void setter(const QString &v) { if (v == m_##name) return; m_##name = v; emit name##Changed(); }
    MODELITEM_TEXT(actionIconFile, setActionIconFile)
    MODELITEM_TEXT(caption, setCaption)
    MODELITEM_TEXT(description, setDescription)
    MODELITEM_TEXT(iconFile, setIconFile)
    MODELITEM_TEXT(iconText, setIconText)
    MODELITEM_TEXT(placeholder, setPlaceholder)
    MODELITEM_TEXT(section, setSection)
    MODELITEM_TEXT(text, setText)
#undef MODELITEM_TEXT
    ModelItemType type() const { return m_type; }
    void setType(ModelItemType type);
    QVariant value() const { return m_value; }
    void setValue(const QVariant &value);

    Q_INVOKABLE virtual void setNewValue(QVariant newValue);

signals:
    void actionIconFileChanged();
    void captionChanged();
    void descriptionChanged();
    void iconFileChanged();
    void iconTextChanged();
    void placeholderChanged();
    void sectionChanged();
    void textChanged();
    void typeChanged();
    void valueChanged();
    void newValueAvailable(QVariant newValue);

private:
    QString m_actionIconFile = QLatin1String("");
    QString m_caption = QLatin1String("");
    QString m_description = QLatin1String("");
    QString m_iconFile = QLatin1String("");
    QString m_iconText = QLatin1String("");
    QString m_placeholder = QLatin1String("");
    QString m_section = QLatin1String("");
    QString m_text = QLatin1String("");
    ModelItemType m_type = ActionItem;
    QVariant m_value;
};

#endif
