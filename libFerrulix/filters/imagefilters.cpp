#define FX_IMAGE_FILTERS_INSTANTIATING
#include "imagefilters.h"

#include <map>
#include <memory>

namespace filters {

bool SourceView(IImageVPA *source, ImageView *view)
{
    if (!source)
        return false;
    source->Dimensions(&view->bands, &view->width, &view->height);
    source->DataType(0, &view->dataType);
    view->planes.clear();
    view->entries = nullptr;
    for (int32_t b = 0; b < view->bands; ++b) {
        void *data = nullptr;
        VPAEntry *entries = nullptr;
        source->VPA(b, &data, &entries);
        view->planes.push_back(data);
        view->entries = b == 0 ? entries : view->entries;
    }
    return true;
}

AreaCache *SourceAreaCache(const void *source, int direction)
{
    // The cache is keyed by what it was computed from (area, size, region pixels and their
    // values), so an entry is never taken for another image's; the table only bounds its size.
    static std::map<std::pair<const void *, int>, std::unique_ptr<AreaCache>> caches;
    const auto key = std::make_pair(source, direction);
    auto it = caches.find(key);
    if (it == caches.end()) {
        if (caches.size() >= 16)
            caches.clear();
        it = caches.emplace(key, std::unique_ptr<AreaCache>(new AreaCache)).first;
    }
    return it->second.get();
}

template class CImageFilters<unsigned char, int16_t, int32_t>;
template class CImageFilters<unsigned short, int32_t, float>;
template class CImageFilters<uint32_t, float, double>;
template class CImageFilters<float, double, double>;

} // namespace filters
