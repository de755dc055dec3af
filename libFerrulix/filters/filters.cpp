// Every filter for the four pixel types, compiled once into the library.
#define FX_FILTERS_INSTANTIATING
#include "filterinstances.h"

namespace filters {

FX_FILTERS_FOR(, uint8_t)
FX_FILTERS_FOR(, uint16_t)
FX_FILTERS_FOR(, uint32_t)
FX_FILTERS_FOR(, float)

} // namespace filters
