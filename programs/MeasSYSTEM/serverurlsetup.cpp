#include "serverurlsetup.h"

#include "settingstypes.h"
#include "setupstringvalidator.h"

#include <QRegularExpression>

QString ServerUrlSetup::shown(const QString &text)
{
    // scheme://user:password@ -> scheme://user:********@, wherever a URL stands in the text.
    static const QRegularExpression credentials(
        QStringLiteral("([A-Za-z][A-Za-z0-9+.-]*://[^/:@\\s]*:)([^/@\\s]+)@"));
    QString masked = text;
    int from = 0;
    for (;;) {
        const QRegularExpressionMatch m = credentials.match(masked, from);
        if (!m.hasMatch())
            break;
        masked.replace(m.capturedStart(2), m.capturedLength(2), QStringLiteral("********"));
        from = m.capturedStart(2) + 9;
    }
    return masked;
}

bool ServerUrlSetup::forceSetValue(QString text)
{
    if (!isRelevant())
        return false;
    // The shown form written back (a GUI that edits another part of the URL keeps the mask)
    // keeps the password.
    if (text == value || (shown(value) != value && text == shown(value)))
        return true;
    if (validator && !validator->isValid(text))
        return false;
    if (!SettingsTypes::fitsOneLine(text))
        return false;
    value = text;
    publishChange([this] { emit setupChanged(shown(value)); });
    return true;
}

QString ServerUrlSetup::getValue()
{
    return shown(value);
}

QString ServerUrlSetup::getString()
{
    return shown(value);
}

void ServerUrlSetup::emitSetupChanged()
{
    emit setupChanged(shown(value));
}

void ServerUrlSetup::setToDefault()
{
    if (!changeable || inhibitDefault || value == defaultValue)
        return;
    value = defaultValue;
    publishChange([this] { emit setupChanged(shown(value)); });
}
