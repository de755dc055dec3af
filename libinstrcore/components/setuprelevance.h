#ifndef SETUPRELEVANCE_H
#define SETUPRELEVANCE_H

#include "instrcore_export.h"

#include <QObject>

// Relevance gate of a setting: while its enable value is false the gated setting refuses change
// requests. The application keeps it up to date from other settings; the setting never owns it.
class INSTRCORE_EXPORT SetupRelevance : public QObject
{
    Q_OBJECT

public:
    explicit SetupRelevance(bool enableValue, QObject *parent = nullptr);

    virtual void setEnableValue(bool value);
    virtual bool getEnableValue();

signals:
    void enableChanged(bool newVal);

private:
    bool enableValue;
};

#endif
