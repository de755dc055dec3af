#ifndef SERVERURLSETUP_H
#define SERVERURLSETUP_H

#include "setupstring.h"

// The update server's URL. A URL may carry a password (http://user:password@host/...): the
// setting keeps it for the downloads (url()), but every read, change signal and log line shows
// it as "********". Writing back the shown form keeps the password.
class ServerUrlSetup : public SetupString
{
public:
    ServerUrlSetup(const QString &name, const QString &value, bool changeable, bool saveable)
        : SetupString(name, value, changeable, saveable)
    {
    }

    // The URL with its password.
    QString url() const { return value; }
    // `text` with the password of a URL in it replaced by "********".
    static QString shown(const QString &text);

    bool forceSetValue(QString text) override;
    QString getValue() override;
    QString getString() override;
    void emitSetupChanged() override;
    void setToDefault() override;
};

#endif
