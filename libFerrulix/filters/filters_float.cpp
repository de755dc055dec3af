// Every filter for the float pixel type, compiled once into the library (one unit per pixel type,
// so the four compile side by side).
#define FX_FILTERS_INSTANTIATING
#include "filters/filterinstances.h"

namespace filters {

FX_FILTERS_FOR(, float)

} // namespace filters
