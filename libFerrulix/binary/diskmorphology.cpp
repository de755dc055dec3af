// Disk morphology through the chamfer distance transform of a 16-bit image, and hole filling
// by labelling the background.
#include "bitmap.h"

#include "guid.h"
#include "image.h"
#include "interfaceptr.h"

#include <cmath>
#include <cstdio>

namespace {

typedef InterfacePtr<IBitmap, &IID_IBitmap> BitmapPtr;

// The pixels of a bitmap whose chamfer distance to the nearest clear pixel lies in
// [low, high].
BitmapPtr DistanceBand(IBitmap *source, double low, double high)
{
    int32_t w = 0, h = 0;
    source->get_Width(&w);
    source->get_Height(&h);
    InterfacePtr<IImageVPAExPlus, &IID_IImageVPAExPlus> image(CLSID_FiberImage);
    if (!image || image->Create(w, h, 1, 16, 1) != S_OK)
        throw E_FAIL;
    InterfacePtr<IImageProcess, &IID_IImageProcess> process(image);
    if (!process || process->DistanceTransform(source) != S_OK)
        throw E_FAIL;
    IBitmap *out = nullptr;
    process->Threshold(low, high, 1, &out);
    if (!out)
        throw E_FAIL;
    BitmapPtr result(out);
    out->Release();
    return result;
}

BitmapPtr Complement(IBitmap *source)
{
    CComObject<CBITMAP> *b = CBITMAP::New();
    if (!b)
        throw E_FAIL;
    BitmapPtr held(static_cast<IBitmap *>(b));
    int32_t w = 0, h = 0;
    source->get_Width(&w);
    source->get_Height(&h);
    if (b->Create(w, h, 0) != S_OK || b->InvertEquals(source) != S_OK)
        throw E_FAIL;
    return held;
}

bool CheckDisk(IBitmap *source, double radius, const char *op)
{
    char text[128];
    if (!source) {
        std::snprintf(text, sizeof text, "IBitmapProcess::%s: source bitmap is null.", op);
        Error(text, GUID_NULL, 0);
        return false;
    }
    if (!std::isfinite(radius)) {
        std::snprintf(text, sizeof text, "IBitmapProcess::%s: radius must be a finite number.", op);
        Error(text, GUID_NULL, 0);
        return false;
    }
    return true;
}

} // namespace

int32_t CBITMAP::ErodeDisk(double r, IBitmap *source)
{
    try {
        if (!CheckDisk(source, r, "ErodeDisk"))
            return E_FAIL;
        BitmapPtr e = DistanceBand(source, 5 * r, 65535);
        return CreateFromBitmap(e);
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CBITMAP::DilateDisk(double r, IBitmap *source)
{
    try {
        if (!CheckDisk(source, r, "DilateDisk"))
            return E_FAIL;
        BitmapPtr c = Complement(source);
        BitmapPtr d = DistanceBand(c, 0, 5 * r);
        return CreateFromBitmap(d);
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CBITMAP::OpenDisk(double r, IBitmap *source)
{
    try {
        if (!CheckDisk(source, r, "OpenDisk"))
            return E_FAIL;
        BitmapPtr e = DistanceBand(source, 5 * r, 65535);
        BitmapPtr c = Complement(e);
        BitmapPtr d = DistanceBand(c, 0, 5 * r);
        return CreateFromBitmap(d);
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CBITMAP::CloseDisk(double r, IBitmap *source)
{
    try {
        if (!CheckDisk(source, r, "CloseDisk"))
            return E_FAIL;
        BitmapPtr c = Complement(source);
        BitmapPtr d = DistanceBand(c, 0, 5 * r);
        BitmapPtr e = DistanceBand(d, 5 * r, 65535);
        return CreateFromBitmap(e);
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CBITMAP::HoleFill()
{
    try {
        if (bmWidth < 1)
            return S_OK;
        CComObject<CBITMAP> *t = CBITMAP::New();
        if (!t)
            return E_FAIL;
        BitmapPtr held(static_cast<IBitmap *>(t));
        if (t->Create(bmWidth, bmHeight, 0) != S_OK || t->Invert(static_cast<IBitmap *>(this)) != S_OK)
            return E_FAIL;
        if (t->CreateFourConnected() != S_OK)
            return E_FAIL;
        int32_t n = 0;
        t->get_NumberOfBlobs(&n);
        int32_t keep = 0, largest = -1;
        for (int32_t i = 0; i < n; ++i) {
            SBinaryMeasurements m;
            t->get_BinaryMeasurements(i, &m);
            if (m.Touches && m.PixelCount > largest) {
                largest = m.PixelCount;
                keep = i;
            }
        }
        for (int32_t i = 0; i < n; ++i)
            if (i != keep)
                t->DrawInBitmap(i, static_cast<IBitmap *>(this), DrawSet);
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}
