#ifndef SETUPPROBEOFFSET_H
#define SETUPPROBEOFFSET_H

#include "setupint.h"

// An image offset of the probe. The process answers a change by handing it to the probe or, when
// the probe takes none now (not Live, automatic centring on), by setting back the probe's value:
// a set answers whether the setting holds the value asked for (within the limits) afterwards.
class SetupProbeOffset : public SetupInt
{
    Q_OBJECT
public:
    SetupProbeOffset(const QString &name, int minimum, int maximum);

public slots:
    bool setValue(int value) override;
};

#endif
