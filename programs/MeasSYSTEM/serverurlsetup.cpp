#include "serverurlsetup.h"

#include "settingstypes.h"
#include "setupstringvalidator.h"
#include "softwareupdatethread.h"

QString ServerUrlSetup::shown(const QString &text)
{
    return SoftwareUpdate::shownUrl(text);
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
