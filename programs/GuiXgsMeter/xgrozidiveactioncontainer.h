#ifndef XGROZIDIVEACTIONCONTAINER_H
#define XGROZIDIVEACTIONCONTAINER_H

#include "ponmeteractioncontainer.h"

#include <QString>

// Commands of the XG-PON meter GUI ("actioncontainer") beyond plain settings: the shared PON
// meter commands and the named wavelength selections ("views").
class XGROZIdiveActionContainer : public PonMeterActionContainer
{
    Q_OBJECT

public:
    XGROZIdiveActionContainer();

    Q_INVOKABLE bool SaveWlenSelection(QString name);
    Q_INVOKABLE bool DeleteWlenSelection(QString name);
};

#endif
