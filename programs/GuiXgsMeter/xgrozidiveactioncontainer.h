#ifndef XGROZIDIVEACTIONCONTAINER_H
#define XGROZIDIVEACTIONCONTAINER_H

#include "actioncontainer.h"

#include <QString>


// Commands of the XG-PON meter GUI ("actioncontainer") beyond plain settings: references from
// the current powers, threshold sets and named wavelength selections ("views").
class XGROZIdiveActionContainer : public ActionContainer
{
    Q_OBJECT

public:
    XGROZIdiveActionContainer();
    ~XGROZIdiveActionContainer() override;

    // Takes every wavelength's current power as its reference; true when the measurement
    // process did so (the view switches to relative mode only then).
    Q_INVOKABLE bool Abs2Ref();
    Q_INVOKABLE void SaveThrs(QString name);
    Q_INVOKABLE void DeleteThrs(QString name);
    Q_INVOKABLE void SaveWlenSelection(QString name);
    Q_INVOKABLE void DeleteWlenSelection(QString name);
};

#endif
