#ifndef MEASMULTISOURCE_H
#define MEASMULTISOURCE_H

#include "measmultipolsource.h"

// The plain MPO light source (application MPOSOURCE): the MPO source of MeasMultiPolSource with
// one modulation for both sources, chosen by the output type, and the per-fiber calibration as
// device-data settings.
class MeasMultiSource : public MeasMultiPolSource
{
    Q_OBJECT

public:
    explicit MeasMultiSource(const QString &appId) : MeasMultiPolSource(appId, MpoSourcePolicy::plainSource) {}
};

#endif
