#include "listelements.h"

namespace {
template<class T, class Owner>
void assign(T &member, const T &value, Owner *owner, void (Owner::*changed)())
{
    if (member == value)
        return;
    member = value;
    emit(owner->*changed)();
}
}

SelectionElement::SelectionElement(QString selectionName, QString buttonType, QString value, QString icon,
                                   QString valuePicture, QString subText)
    : m_selectionName(selectionName)
    , m_buttonType(buttonType)
    , m_value(value)
    , m_icon(icon)
    , m_valuePicture(valuePicture)
    , m_subText(subText)
{
}

void SelectionElement::setSelectionName(const QString &value)
{
    assign(m_selectionName, value, this, &SelectionElement::selectionNameChanged);
}

void SelectionElement::setButtonType(const QString &value)
{
    assign(m_buttonType, value, this, &SelectionElement::buttonTypeChanged);
}

void SelectionElement::setValue(const QString &value)
{
    assign(m_value, value, this, &SelectionElement::valueChanged);
}

void SelectionElement::setIcon(const QString &value)
{
    assign(m_icon, value, this, &SelectionElement::iconChanged);
}

void SelectionElement::setHighlighted(bool value)
{
    assign(m_highlighted, bool(value), this, &SelectionElement::highlightedChanged);
}

void SelectionElement::setChecked(bool value)
{
    assign(m_checked, bool(value), this, &SelectionElement::checkedChanged);
}

void SelectionElement::setDisabled(bool value)
{
    assign(m_disabled, bool(value), this, &SelectionElement::disabledChanged);
}

void SelectionElement::setVisible(bool value)
{
    assign(m_visible, bool(value), this, &SelectionElement::visibleChanged);
}

void SelectionElement::setMaxValueChars(int value)
{
    assign(m_maxValueChars, int(value), this, &SelectionElement::maxValueCharsChanged);
}

void SelectionElement::setValuePicture(const QString &value)
{
    assign(m_valuePicture, value, this, &SelectionElement::valuePictureChanged);
}

void SelectionElement::setSubText(const QString &value)
{
    assign(m_subText, value, this, &SelectionElement::subTextChanged);
}

void WifiNetworkElement::setSsid(const QString &value)
{
    assign(m_ssid, value, this, &WifiNetworkElement::ssidChanged);
}

void WifiNetworkElement::setStatus(const QString &value)
{
    assign(m_status, value, this, &WifiNetworkElement::statusChanged);
}

void WifiNetworkElement::setStrength(const QString &value)
{
    assign(m_strength, value, this, &WifiNetworkElement::strengthChanged);
}

void WifiNetworkElement::setEncrypted(bool value)
{
    assign(m_encrypted, bool(value), this, &WifiNetworkElement::encryptedChanged);
}

void WifiNetworkElement::setConnected(bool value)
{
    assign(m_connected, bool(value), this, &WifiNetworkElement::connectedChanged);
}

void ProjectElement::setName(const QString &value)
{
    assign(m_name, value, this, &ProjectElement::nameChanged);
}

void ProjectElement::setSelected(bool value)
{
    assign(m_selected, bool(value), this, &ProjectElement::selectedChanged);
}

void ReportTableElement::setReportName(const QString &value)
{
    assign(m_reportName, value, this, &ReportTableElement::reportNameChanged);
}

void ReportTableElement::setDate(const QString &value)
{
    assign(m_date, value, this, &ReportTableElement::dateChanged);
}
