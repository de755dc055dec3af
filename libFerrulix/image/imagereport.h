// The error report of the image core: "Error: " and the text as one line on standard output.
#pragma once

#include "ferrulix_export.h"

#include <cstdint>

FERRULIX_EXPORT int32_t ReportImageError(const char *text);
