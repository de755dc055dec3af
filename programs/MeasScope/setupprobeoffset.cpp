#include "setupprobeoffset.h"

SetupProbeOffset::SetupProbeOffset(const QString &name, int minimum, int maximum)
    : SetupInt(name, 0, minimum, maximum, 1, true, true)
{
}

bool SetupProbeOffset::setValue(int value)
{
    // The change signal reaches the process directly: a refused offset is set back before the
    // set returns.
    return SetupInt::setValue(value) && getValue() == clampToLimits(value, getMinValue(), getMaxValue());
}
