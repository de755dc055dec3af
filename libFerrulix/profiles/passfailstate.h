// The library-wide state behind the pass/fail C functions, for the pass/fail run.
#pragma once

#include "inspectioninterfaces.h"

namespace passfail {

// The current profile (null before the first successful load); not referenced for the caller.
IInspectionProfile* CurrentProfile();
// Micrometres per pixel given with "UMPerPixel"; 0 when none was given since the last load.
double CalibrationFactor();

} // namespace passfail
