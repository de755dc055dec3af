#ifndef PONEXTENDEDACTIONCONTAINER_H
#define PONEXTENDEDACTIONCONTAINER_H

#include "actioncontainer.h"

class SetupThresholdManagerInterface;

// Command object of the PON extended meter GUI ("actioncontainer"): the location operations of
// the threshold manager of MeasPonPlus and its debug-data export and capture reset.
class PONExtendedActionContainer : public ActionContainer
{
    Q_OBJECT

public:
    PONExtendedActionContainer();
    ~PONExtendedActionContainer() override;

    Q_INVOKABLE void addLocation(const QString &location, const QString &description);
    Q_INVOKABLE void addLocation(const QString &location);
    Q_INVOKABLE void copyLocation(const QString &location, const QString &srcLocation);
    Q_INVOKABLE void deleteLocation(const QString &location);
    Q_INVOKABLE void exportDebugData();
    Q_INVOKABLE void gponPcbdCptRst();
    Q_INVOKABLE void renameLocation(const QString &locationName, const QString &newLocationName);
    Q_INVOKABLE void setLocationDescription(const QString &location, const QString &description);

private:
    SetupThresholdManagerInterface *m_thresholdManager = nullptr;
};

#endif
