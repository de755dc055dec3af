// The camera type table of the probe library: camera type codes and model names.
#pragma once

#include "scopeprobe_export.h"

#include "chaine.h"

// The type code of a camera from its identification code (VID/PID) and second code.
SCOPEPROBE_EXPORT unsigned long CameraInfosToType(unsigned long nCodeIdentification, unsigned long nCodeSecond);
// The model name of a type code; empty for 0, the bench family's default name for an unknown code.
SCOPEPROBE_EXPORT CChaine CameraTypeToNomCommercial(unsigned long nType);
// The type code of a camera from its identification code and model name; 0 for an unknown family.
SCOPEPROBE_EXPORT unsigned long CameraNomCommercialToType(unsigned long nCodeIdentification, const char* pszNom);
