#include "defects/defectptrs.h"

namespace defects {

BitmapProcessPtr NewBitmap(int32_t width, int32_t height, bool clear)
{
    BitmapProcessPtr b(CLSID_FiberBitmap);
    if (!b)
        throw int32_t(E_FAIL);
    Check(b->Create(width, height, clear ? 1 : 0));
    return b;
}

BitmapProcessPtr CopyBitmap(IBitmap *source)
{
    BitmapProcessPtr b(CLSID_FiberBitmap);
    if (!b)
        throw int32_t(E_FAIL);
    Check(b->CreateFromBitmap(source));
    return b;
}

void SetOverlayColor(IBitmap *bitmap, uint32_t colour)
{
    if (!bitmap)
        return;
    OverlayPtr overlay(static_cast<IUnknown *>(bitmap));
    if (overlay) {
        overlay->put_Color(colour);
        return;
    }
    if (CBITMAP *own = dynamic_cast<CBITMAP *>(bitmap))
        own->put_Color(colour);
}

} // namespace defects
