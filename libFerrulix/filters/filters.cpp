// Every filter for the four pixel types, compiled once into the library.
#include "areafilters.h"
#include "attributefilters.h"
#include "median.h"
#include "neighbourhood.h"
#include "rectmorphology.h"
#include "semorphology.h"
#include "statistics.h"

namespace filters {

#define FX_FILTERS_FOR(T)                                                                          \
    template int32_t Sobel<T>(ImageView &, const ImageView &, int32_t);                            \
    template int32_t Laplacian<T>(ImageView &, const ImageView &, int32_t);                        \
    template int32_t SharpenLow<T>(ImageView &, const ImageView &, int32_t);                       \
    template int32_t SharpenMedium<T>(ImageView &, const ImageView &, int32_t);                    \
    template int32_t Gaussian3x3<T>(ImageView &, const ImageView &, int32_t);                      \
    template int32_t Gaussian5x5<T>(ImageView &, const ImageView &, int32_t);                      \
    template int32_t ExtremumSharpening<T>(int32_t, ImageView &, const ImageView &, int32_t);      \
    template int32_t Median3x3<T>(ImageView &, const ImageView &, int32_t);                        \
    template int32_t MedianRectangle<T>(ImageView &, const ImageView &, int32_t, int32_t, int32_t); \
    template int32_t Wallis<T>(ImageView &, const ImageView &, int32_t, int32_t, double, double, double); \
    template int32_t IdentifyRough<T>(ImageView &, int32_t, double, IBitmap **);                   \
    template int32_t DistanceTransform<T>(ImageView &, IBitmap *);                                 \
    template class RectMorphology<T>;                                                              \
    template class SEMorphology<T>;                                                                \
    template class AreaFilters<T>;                                                                 \
    template class AttributeFilters<T>;

FX_FILTERS_FOR(uint8_t)
FX_FILTERS_FOR(uint16_t)
FX_FILTERS_FOR(uint32_t)
FX_FILTERS_FOR(float)

} // namespace filters
