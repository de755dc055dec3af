#include "filters/imagefilters.h"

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

template <class T>
void DeleteRectMorphology(RectMorphology<T> *m)
{
    delete m;
}
template void DeleteRectMorphology<uint8_t>(RectMorphology<uint8_t> *);
template void DeleteRectMorphology<uint16_t>(RectMorphology<uint16_t> *);
template void DeleteRectMorphology<uint32_t>(RectMorphology<uint32_t> *);
template void DeleteRectMorphology<float>(RectMorphology<float> *);

} // namespace filters
