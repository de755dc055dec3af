// The library-wide state behind the pass/fail C functions, for the pass/fail run.
#pragma once

#include "ferrulix_export.h"
#include "profiles/profileinterfaces.h"

namespace passfail {

// The current profile (null before the first successful load); not referenced for the caller.
IInspectionProfile* CurrentProfile();
// Micrometres per pixel given with "UMPerPixel"; 0 when none was given since the last load.
double CalibrationFactor();

// Steps after the engine: the profile's criteria judge the raw result (named after the profile),
// failures are highlighted, and the mask (width x height bytes) and the two XML texts (new[]) are
// filled for the outputs given. 1 done, 0 failed with no output touched.
FERRULIX_EXPORT int JudgeAndReport(IInspectionResult* raw, IInspectionProfile* profile, int width, int height, unsigned char* mask,
                   char** detailedXml, char** rawXml);

} // namespace passfail
