#include "locationtools.h"

#include <vector>

namespace inspect {

ImagePtr NewImage(int32_t w, int32_t h, int32_t type)
{
    ImagePtr image(CLSID_FiberImage);
    Need(image);
    Check(image->Create(w, h, 1, type, 1));
    return image;
}

ImagePtr CopyBand0(IImageVPA *source)
{
    ImagePtr image(CLSID_FiberImage);
    Need(image);
    Check(image->CreateFromImage(source, 0));
    return image;
}

BitmapProcessPtr NewBitmap(int32_t w, int32_t h)
{
    BitmapProcessPtr bitmap(CLSID_FiberBitmap);
    Need(bitmap);
    Check(bitmap->Create(w, h, 1));
    return bitmap;
}

RegionPtr CircleRegion(int32_t w, int32_t h, double cx, double cy, double r)
{
    BitmapProcessPtr bitmap = NewBitmap(w, h);
    if (r > 0.0)
        Check(bitmap->DrawDisk(cx, cy, r, DrawSet));
    RegionPtr region(bitmap);
    return Need(region);
}

RegionPtr RectangleRegion(int32_t w, int32_t h, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    BitmapProcessPtr bitmap = NewBitmap(w, h);
    left = left < 0 ? 0 : left;
    top = top < 0 ? 0 : top;
    right = right > w - 1 ? w - 1 : right;
    bottom = bottom > h - 1 ? h - 1 : bottom;
    if (left <= right && top <= bottom)
        Check(bitmap->DrawRectangle(left, top, right, bottom, DrawSet));
    RegionPtr region(bitmap);
    return Need(region);
}

PolygonPtr BlobContour(IBlobAnalyzer *blobs, int32_t index)
{
    IBitmap *raw = nullptr;
    Check(blobs->get_Bitmap(index, &raw));
    BitmapProcessPtr blob(static_cast<IUnknown *>(raw));
    raw->Release();
    Need(blob);
    Check(blob->HoleFill());
    int32_t w = 0, h = 0;
    blob->get_Width(&w);
    blob->get_Height(&h);
    std::vector<SVertice> vertices;
    int32_t v = 0;
    auto bit = [&](int32_t x, int32_t y) {
        blob->get_Bit(x, y, &v);
        return v != 0;
    };
    for (int32_t y = 0; y < h; ++y) {
        unsigned char *row = blob->GetRowPtrFast(y);
        for (int32_t x = 0; x < w; ++x) {
            if (!(row[x >> 3] & (0x80 >> (x & 7))))
                continue;
            if (!bit(x - 1, y) || !bit(x + 1, y) || !bit(x, y - 1) || !bit(x, y + 1)) {
                SVertice p = {};
                p.x = x;
                p.y = y;
                vertices.push_back(p);
            }
        }
    }
    if (vertices.empty())
        throw long(E_FAIL);
    PolygonPtr polygon(CLSID_FiberPolygon);
    Need(polygon);
    Check(polygon->Create(int32_t(vertices.size()), vertices.data()));
    return polygon;
}

void ImageSize(IImageVPA *image, int32_t *w, int32_t *h)
{
    int32_t bands = 0;
    Check(image->Dimensions(&bands, w, h));
}

} // namespace inspect
