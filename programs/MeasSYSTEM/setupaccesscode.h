#ifndef SETUPACCESSCODE_H
#define SETUPACCESSCODE_H

#include "setupstring.h"

// A text setting through which a client hands in an access code. The code is passed on to the
// process once (codeEntered, a signal of this process only) and never kept, stored, logged or
// announced on the bus: the setting always reads "Unknown".
class SetupAccessCode : public SetupString
{
    Q_OBJECT

public:
    explicit SetupAccessCode(const QString &name);

public slots:
    bool setValue(QString value) override;
    bool forceSetValue(QString value) override;

signals:
    void codeEntered(QString code);
};

#endif
