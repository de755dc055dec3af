/* The pass/fail interface of the end-face analysis library: plain C functions that a caller
 * looks up by name after loading the library. They work on one library-wide state: the current
 * profile and the calibration factor (micrometres per pixel). Calls must not overlap. */
#ifndef FERRULIX_PASSFAILAPI_H
#define FERRULIX_PASSFAILAPI_H

#include "ferrulix_export.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Stores the directory in which configuration files ("Sensitivity.xml") are looked up; returns
 * a non-zero value. */
FERRULIX_EXPORT intptr_t PassFailAPI_SetConfigLocation(const char* directory);
/* Loads a ".pro" profile file as the current profile: 1 loaded, 0 failed (the previous profile
 * stays). The calibration factor returns to 0 once the file is open. */
FERRULIX_EXPORT int PassFailAPI_LoadProfile(const char* path);
/* "AcquisitionDevice", "Microscope", "Magnification", "Sensor" take one const char* text,
 * "UMPerPixel" one double (the calibration factor). 1 applied, 0 unknown key or no profile. */
FERRULIX_EXPORT int PassFailAPI_UpdateProfile(const char* key, ...);
/* One profile value as text into out (at most outLen - 1 characters and a NUL): 1 written,
 * 0 nothing written. */
FERRULIX_EXPORT int PassFailAPI_GetProfileValue(const char* key, char* out, int outLen);
/* One value of zone number zone (from 0), or "NumberOfInspectionZones". */
FERRULIX_EXPORT int PassFailAPI_GetProfileZoneValue(intptr_t zone, const char* key, char* out, int outLen);

/* One pass/fail inspection of a frame of height rows of width pixels, bytesPerPixel (1 or 2)
 * bytes each, rows unpadded. mask (width x height bytes, may be null) receives the flags 2 failing
 * dirt, 1 passing dirt, 8 failing chip, 4 passing chip; detailedXml and rawXml (may be null)
 * receive texts the caller frees with delete[]. 1 done, 0 failed (no output touched). Present
 * when the library is built with the fiber engine. */
FERRULIX_EXPORT int PassFailAPI_Exec(int width, int height, int bytesPerPixel, const void* pixels, unsigned char* mask,
                                     char** detailedXml, char** rawXml);

/* Why the last PassFailAPI_Exec gave no result: 0 it gave one; -2 no fiber was located in the
 * frame; -6 the face is too blurred for the smallest defect the profile limits to be seen (the
 * spread of the blur read at the glass's edge, against that defect's size in pixels): no verdict,
 * the probe is to be focused; -1 any other failure. */
FERRULIX_EXPORT int PassFailAPI_GetLastExecError(void);

#ifdef __cplusplus
}
#endif

#endif
