// Helpers of the image tests: images by class id, memory streams and their bytes.
#pragma once

#include "runtime/filestream.h"
#include "image/image.h"
#include "image/imagebase.h"
#include "runtime/interfaceptr.h"
#include "image/pngentries.h"
#include "runtime/streamio.h"

#include <string>
#include <vector>

typedef InterfacePtr<IImageVPAExPlus, &IID_IImageVPAExPlus> ImagePtr;
typedef InterfacePtr<IImageVPA, &IID_IImageVPA> VpaPtr;
typedef InterfacePtr<IFiberImageProcess, &IID_IFiberImageProcess> ProcessPtr;
typedef InterfacePtr<IPersistStreamInit, &IID_IPersistStreamInit> PersistPtr;
typedef InterfacePtr<IPortableNetworkGraphic, &IID_IPortableNetworkGraphic> PngPtr;
typedef InterfacePtr<IPortableNetworkGraphicEx, &IID_IPortableNetworkGraphicEx> PngExPtr;

inline ImagePtr newImage()
{
    return ImagePtr(CLSID_FiberImage);
}

inline StreamPtr newStream()
{
    return StreamPtr(static_cast<IStream *>(CMemoryStream::CreateOutputStream()));
}

inline StreamPtr streamOf(const std::vector<unsigned char> &bytes)
{
    StreamPtr s = newStream();
    uint32_t n = 0;
    if (!bytes.empty())
        s->Write(bytes.data(), uint32_t(bytes.size()), &n);
    streamio::SeekTo(s, 0, STREAM_SEEK_SET);
    return s;
}

inline std::vector<unsigned char> bytesOf(IStream *stream)
{
    const CMemoryStream *m = static_cast<CMemoryStream *>(stream);
    const CVectorFast<unsigned char, 256> &b = m->Buffer();
    return std::vector<unsigned char>(b.begin(), b.end());
}

// Pixel (x, y) of band b of any image, through its offset table.
template <class T>
T pixelAt(IImageVPA *image, int32_t band, int32_t x, int32_t y)
{
    void *data = nullptr;
    VPAEntry *e = nullptr;
    image->VPA(band, &data, &e);
    return static_cast<T *>(data)[e[x].x + e[y].y];
}

template <class T>
void setPixel(IImageVPA *image, int32_t band, int32_t x, int32_t y, T value)
{
    void *data = nullptr;
    VPAEntry *e = nullptr;
    image->VPA(band, &data, &e);
    static_cast<T *>(data)[e[x].x + e[y].y] = value;
}

template <class T>
void fillRamp(IImageVPA *image, int step = 1)
{
    int32_t bands, w, h;
    image->Dimensions(&bands, &w, &h);
    for (int32_t b = 0; b < bands; ++b)
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                setPixel<T>(image, b, x, y, T((b * 100 + y * w + x) * step));
}

// The typed part behind an image front (the class of its data type).
template <class Typed>
Typed *typedOf(IUnknown *front)
{
    ProcessPtr process(front);
    return static_cast<Typed *>(static_cast<IFiberImageProcess *>(process));
}

// A region of interest object the tests create with new and hand over at reference count 0;
// it deletes itself on the last Release. Subclasses give the geometry and the runs.
class TestRegion : public IRegionOfInterest
{
public:
    virtual ~TestRegion() = default;
    int32_t QueryInterface(const _GUID &iid, void **out) override
    {
        *out = nullptr;
        if (&iid != &IID_IRegionOfInterest && &iid != &IID_IUnknown)
            return E_NOINTERFACE;
        *out = static_cast<IRegionOfInterest *>(this);
        AddRef();
        return S_OK;
    }
    uint32_t AddRef() override { return ++m_count; }
    uint32_t Release() override
    {
        const uint32_t n = --m_count;
        if (n == 0)
            delete this;
        return n;
    }

private:
    uint32_t m_count = 0;
};
