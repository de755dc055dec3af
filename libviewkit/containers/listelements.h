#ifndef LISTELEMENTS_H
#define LISTELEMENTS_H

#include "viewkit_export.h"

#include <QObject>
#include <QString>

// Rows of the list models a classic GUI hands to QML. Every property is readable and writable;
// a setter emits the property's change signal only when the value differs.

// A selectable menu or list entry.
class VIEWKIT_EXPORT SelectionElement : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString selectionName READ selectionName WRITE setSelectionName NOTIFY selectionNameChanged)
    Q_PROPERTY(QString buttonType READ buttonType WRITE setButtonType NOTIFY buttonTypeChanged)
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(QString icon READ icon WRITE setIcon NOTIFY iconChanged)
    Q_PROPERTY(bool highlighted READ highlighted WRITE setHighlighted NOTIFY highlightedChanged)
    Q_PROPERTY(bool checked READ checked WRITE setChecked NOTIFY checkedChanged)
    Q_PROPERTY(bool disabled READ disabled WRITE setDisabled NOTIFY disabledChanged)
    Q_PROPERTY(bool visible READ visible WRITE setVisible NOTIFY visibleChanged)
    Q_PROPERTY(int maxValueChars READ maxValueChars WRITE setMaxValueChars NOTIFY maxValueCharsChanged)
    Q_PROPERTY(QString valuePicture READ valuePicture WRITE setValuePicture NOTIFY valuePictureChanged)
    Q_PROPERTY(QString subText READ subText WRITE setSubText NOTIFY subTextChanged)

public:
    explicit SelectionElement(QString selectionName = QString(), QString buttonType = QString(),
                              QString value = QString(), QString icon = QString(),
                              QString valuePicture = QString(), QString subText = QString());

    QString selectionName() const { return m_selectionName; }
    void setSelectionName(const QString &value);
    QString buttonType() const { return m_buttonType; }
    void setButtonType(const QString &value);
    QString value() const { return m_value; }
    void setValue(const QString &value);
    QString icon() const { return m_icon; }
    void setIcon(const QString &value);
    bool highlighted() const { return m_highlighted; }
    void setHighlighted(bool value);
    bool checked() const { return m_checked; }
    void setChecked(bool value);
    bool disabled() const { return m_disabled; }
    void setDisabled(bool value);
    bool visible() const { return m_visible; }
    void setVisible(bool value);
    int maxValueChars() const { return m_maxValueChars; }
    void setMaxValueChars(int value);
    QString valuePicture() const { return m_valuePicture; }
    void setValuePicture(const QString &value);
    QString subText() const { return m_subText; }
    void setSubText(const QString &value);

signals:
    void selectionNameChanged();
    void buttonTypeChanged();
    void valueChanged();
    void iconChanged();
    void highlightedChanged();
    void checkedChanged();
    void disabledChanged();
    void visibleChanged();
    void maxValueCharsChanged();
    void valuePictureChanged();
    void subTextChanged();

private:
    QString m_selectionName;
    QString m_buttonType;
    QString m_value;
    QString m_icon;
    bool m_highlighted = false;
    bool m_checked = false;
    bool m_disabled = false;
    bool m_visible = true;
    int m_maxValueChars = 15;
    QString m_valuePicture;
    QString m_subText;
};

// One network of the Wi-Fi list.
class VIEWKIT_EXPORT WifiNetworkElement : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString ssid READ ssid WRITE setSsid NOTIFY ssidChanged)
    Q_PROPERTY(QString status READ status WRITE setStatus NOTIFY statusChanged)
    Q_PROPERTY(QString strength READ strength WRITE setStrength NOTIFY strengthChanged)
    Q_PROPERTY(bool encrypted READ encrypted WRITE setEncrypted NOTIFY encryptedChanged)
    Q_PROPERTY(bool connected READ connected WRITE setConnected NOTIFY connectedChanged)

public:
    WifiNetworkElement() = default;

    QString ssid() const { return m_ssid; }
    void setSsid(const QString &value);
    QString status() const { return m_status; }
    void setStatus(const QString &value);
    QString strength() const { return m_strength; }
    void setStrength(const QString &value);
    bool encrypted() const { return m_encrypted; }
    void setEncrypted(bool value);
    bool connected() const { return m_connected; }
    void setConnected(bool value);

signals:
    void ssidChanged();
    void statusChanged();
    void strengthChanged();
    void encryptedChanged();
    void connectedChanged();

private:
    QString m_ssid;
    QString m_status;
    QString m_strength;
    bool m_encrypted = false;
    bool m_connected = false;
};

// One project of the project selection list.
class VIEWKIT_EXPORT ProjectElement : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(bool selected READ selected WRITE setSelected NOTIFY selectedChanged)

public:
    ProjectElement() = default;

    QString name() const { return m_name; }
    void setName(const QString &value);
    bool selected() const { return m_selected; }
    void setSelected(bool value);

signals:
    void nameChanged();
    void selectedChanged();

private:
    QString m_name;
    bool m_selected = false;
};

// One entry of the report list: its name and the day it was made, in the system date format.
class VIEWKIT_EXPORT ReportTableElement : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString reportName READ reportName WRITE setReportName NOTIFY reportNameChanged)
    Q_PROPERTY(QString date READ date WRITE setDate NOTIFY dateChanged)

public:
    ReportTableElement() = default;

    QString reportName() const { return m_reportName; }
    void setReportName(const QString &value);
    QString date() const { return m_date; }
    void setDate(const QString &value);

signals:
    void reportNameChanged();
    void dateChanged();

private:
    QString m_reportName;
    QString m_date;
};

#endif
