// The filters for the four pixel types are compiled once, in the library (filters_<type>.cpp); code
// that includes the filter headers links those instances instead of compiling its own.
#pragma once

#include "filters/areafilters.h"
#include "filters/attributefilters.h"
#include "filters/median.h"
#include "filters/neighbourhood.h"
#include "filters/rectmorphology.h"
#include "filters/semorphology.h"
#include "filters/statistics.h"

#include "ferrulix_export.h"

namespace filters {

#define FX_FILTERS_FOR(EXTERN, T)                                                                  \
    EXTERN template FERRULIX_EXPORT int32_t Sobel<T>(ImageView &, const ImageView &, int32_t);                     \
    EXTERN template FERRULIX_EXPORT int32_t Laplacian<T>(ImageView &, const ImageView &, int32_t);                 \
    EXTERN template FERRULIX_EXPORT int32_t SharpenLow<T>(ImageView &, const ImageView &, int32_t);                \
    EXTERN template FERRULIX_EXPORT int32_t SharpenMedium<T>(ImageView &, const ImageView &, int32_t);             \
    EXTERN template FERRULIX_EXPORT int32_t Gaussian3x3<T>(ImageView &, const ImageView &, int32_t);               \
    EXTERN template FERRULIX_EXPORT int32_t Gaussian5x5<T>(ImageView &, const ImageView &, int32_t);               \
    EXTERN template FERRULIX_EXPORT int32_t ExtremumSharpening<T>(int32_t, ImageView &, const ImageView &, int32_t); \
    EXTERN template FERRULIX_EXPORT int32_t Median3x3<T>(ImageView &, const ImageView &, int32_t);                 \
    EXTERN template FERRULIX_EXPORT int32_t MedianRectangle<T>(ImageView &, const ImageView &, int32_t, int32_t, int32_t); \
    EXTERN template FERRULIX_EXPORT int32_t HistogramMedianRectangle<T>(ImageView &, const ImageView &, int32_t, int32_t, int32_t); \
    EXTERN template FERRULIX_EXPORT int32_t MergeSortMedianRectangle<T>(ImageView &, const ImageView &, int32_t, int32_t, int32_t); \
    EXTERN template FERRULIX_EXPORT int32_t Wallis<T>(ImageView &, const ImageView &, int32_t, int32_t, double, double, double); \
    EXTERN template FERRULIX_EXPORT int32_t IdentifyRough<T>(ImageView &, int32_t, double, IBitmap **);            \
    EXTERN template FERRULIX_EXPORT int32_t DistanceTransform<T>(ImageView &, IBitmap *);                          \
    EXTERN template class FERRULIX_EXPORT RectMorphology<T>;                                                       \
    EXTERN template class FERRULIX_EXPORT SEMorphology<T>;                                                         \
    EXTERN template class FERRULIX_EXPORT AreaFilters<T>;                                                          \
    EXTERN template class FERRULIX_EXPORT AttributeFilters<T>;

#ifndef FX_FILTERS_INSTANTIATING
FX_FILTERS_FOR(extern, uint8_t)
FX_FILTERS_FOR(extern, uint16_t)
FX_FILTERS_FOR(extern, uint32_t)
FX_FILTERS_FOR(extern, float)
#endif

} // namespace filters
