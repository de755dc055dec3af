// Construction, identity, creation, buffers and pixel access of the typed image.
#include "image/imagebase_p.h"

#include "runtime/filestream.h"
#include "image/imageformat.h"
#include "runtime/persistendian.h"
#include "runtime/streamio.h"

#include <algorithm>
#include <cstring>

namespace {

void identity(TCoordinateMap *map)
{
    map->x0 = 0;
    map->y0 = 0;
    map->m = TMatrix{1, 0, 0, 1};
}

// Large pixel buffers of released images, kept for the next image this thread creates. An
// inspection makes and drops several frame-sized scratch images; handing their buffers back to
// the heap lets it trim its top and fault the same pages in again at the next inspection.
// A kept buffer is emptied before reuse and grown like a fresh one, so its pixels start zeroed
// exactly as a new buffer's do.
constexpr size_t kSpareMinBytes = size_t(1) << 20;
constexpr size_t kSpareCount = 8;
constexpr size_t kSpareTotalBytes = size_t(16) << 20;

// set once this thread's spares are destroyed; an image released later frees its buffer
thread_local bool sparesGone = false;

struct SpareBuffers {
    std::vector<std::vector<unsigned char>> kept;
    size_t bytes = 0;
    ~SpareBuffers() { sparesGone = true; }
};

SpareBuffers *Spares()
{
    if (sparesGone)
        return nullptr;
    static thread_local SpareBuffers spares;
    return &spares;
}

// Moves storage's buffer to the spares when it is large and there is room (at most 16 MB kept a
// thread); storage ends empty.
void KeepSpare(std::vector<unsigned char> &storage)
{
    SpareBuffers *spares = storage.capacity() >= kSpareMinBytes ? Spares() : nullptr;
    if (spares && spares->kept.size() < kSpareCount && spares->bytes + storage.capacity() <= kSpareTotalBytes) {
        storage.clear();
        spares->bytes += storage.capacity();
        spares->kept.push_back(std::move(storage));
    }
    std::vector<unsigned char>().swap(storage);
}

// Gives storage the smallest kept buffer that holds bytes (the latest kept of equal ones), when it
// has none large enough itself.
void TakeSpare(std::vector<unsigned char> &storage, size_t bytes)
{
    if (bytes < kSpareMinBytes || storage.capacity() >= bytes)
        return;
    SpareBuffers *found = Spares();
    if (!found)
        return;
    SpareBuffers &spares = *found;
    size_t best = spares.kept.size();
    for (size_t i = 0; i < spares.kept.size(); ++i)
        if (spares.kept[i].capacity() >= bytes
            && (best == spares.kept.size() || spares.kept[i].capacity() <= spares.kept[best].capacity()))
            best = i;
    if (best == spares.kept.size())
        return;
    std::vector<unsigned char> taken = std::move(spares.kept[best]);
    spares.bytes -= taken.capacity();
    spares.kept.erase(spares.kept.begin() + std::ptrdiff_t(best));
    // the bytes storage held stay in front; the rest come zeroed as a fresh buffer's would
    taken.assign(storage.begin(), storage.end());
    KeepSpare(storage);
    storage.swap(taken);
}

} // namespace

template <class T, class A, class B>
CImageBase<T, A, B>::CImageBase() : m_openSets(1, 1, 1), m_closeSets(1, 1, 1)
{
    identity(&m_coords);
    for (int i = 0; i < 256; ++i)
        m_colorTable[i] = tagRGBQUAD{uint8_t(i), uint8_t(i), uint8_t(i), 0};
}

template <class T, class A, class B>
CImageBase<T, A, B>::~CImageBase() = default;

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::DataTypeCode()
{
    return PixelTraits<T>::kDataType;
}

template <class T, class A, class B>
void CImageBase<T, A, B>::InitializeInterfaces()
{
    this->PushUnknown(static_cast<IPortableNetworkGraphic *>(this));
    this->PushInterface(IID_IPortableNetworkGraphic, static_cast<IPortableNetworkGraphic *>(this));
    this->PushInterface(IID_IPortableNetworkGraphicEx, static_cast<IPortableNetworkGraphicEx *>(this));
    this->PushInterface(IID_ISupportErrorInfo, static_cast<ISupportErrorInfo *>(this));
    this->PushInterface(IID_IPersist, static_cast<IPersistStreamInitEx *>(this));
    this->PushInterface(IID_IPersistStreamInit, static_cast<IPersistStreamInitEx *>(this));
    this->PushInterface(IID_IImageVPA, static_cast<IImageVPAExPlus *>(this));
    this->PushInterface(IID_IImageVPAEx, static_cast<IImageVPAExPlus *>(this));
    this->PushInterface(IID_IImageVPAExPlus, static_cast<IImageVPAExPlus *>(this));
    this->PushInterface(IID_IImageProcessBase, static_cast<IFiberImageProcess *>(this));
    this->PushInterface(IID_IImageProcess, static_cast<IFiberImageProcess *>(this));
    this->PushInterface(IID_IFiberImageProcess, static_cast<IFiberImageProcess *>(this));
    this->PushInterface(IID_IContainedObject, static_cast<IContainedObject *>(this));
    this->PushInterface(IID_IPropertyBag, static_cast<IPropertyBag *>(static_cast<CPropertyBag *>(this)));
    this->PushInterface(IID_IPropertyBagVB, static_cast<IPropertyBagVB *>(this));
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::FinalConstruct()
{
    try {
        m_lumLow = m_displayLow = T(PixelTraits<T>::kLow);
        m_lumHigh = m_displayHigh = T(PixelTraits<T>::kHigh);
        put_NumberOfBins(PixelTraits<T>::kBins);
        FinalConstructThreads();
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

template <class T, class A, class B>
void CImageBase<T, A, B>::FinalRelease()
{
    try {
        KeepSpare(m_storage);
        m_entries.clear();
    } catch (...) {
    }
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::Error(const char *text, const _GUID &iid, int32_t status)
{
    return AtlReportError(CLSID_FiberImage, text, iid, status);
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::InterfaceSupportsErrorInfo(const _GUID &iid)
{
    static const _GUID *const list[] = {&IID_IImageVPA,          &IID_IImageVPAEx,    &IID_IPictureEx,
                                        &IID_IPersistStreamInit, &IID_IImageProcessBase, &IID_IImageProcess,
                                        &IID_IFiberImageProcess, nullptr};
    return SupportsErrorInfoFromList(list, iid);
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::Dimensions(int32_t *bands, int32_t *width, int32_t *height)
{
    *bands = m_bands;
    *width = this->m_width;
    *height = this->m_height;
    return S_OK;
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::DataType(int32_t, int32_t *type)
{
    *type = DataTypeCode();
    return S_OK;
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::VPA(int32_t band, void **data, VPAEntry **entries)
{
    *data = nullptr;
    *entries = nullptr;
    if (!m_data)
        return S_FALSE;
    if (band < 0 || band >= m_bands) {
        Error("IImageVPA::VPA: BandIndex is out of range", GUID_NULL, 0);
        return E_FAIL;
    }
    *data = m_data + int64_t(band) * this->m_height * m_stride;
    *entries = m_entries.data() + kVpaBorder;
    return S_OK;
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::GetCoords(TCoordinateMap *map)
{
    *map = m_coords;
    return S_OK;
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::SetCoords(TCoordinateMap map)
{
    m_coords = map;
    return S_OK;
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::get_Description(BSTR *text)
{
    try {
        SysFreeString(*text);
        *text = m_description.copy();
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::put_Description(BSTR text)
{
    try {
        m_description = text;
        Persist::SetDirty(true);
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

// Bytes per pixel, row stride and byte count of a geometry; raises when the data type does not
// fit the pixel type or the buffer would not fit a 32-bit byte count.
template <class T, class A, class B>
void CImageBase<T, A, B>::CheckGeometry(int32_t width, int32_t height, int32_t bands, int32_t dataType, int32_t *bpp,
                                        int32_t *stride, int32_t *bytes, const char *op)
{
    *bpp = BytesPerPixel(dataType & 0x1FF);
    if (*bpp != int32_t(sizeof(T))) {
        std::string text = std::string(op) + ": DataType does not match the pixel type of the image";
        Raise(text.c_str());
    }
    const int64_t rowBytes = int64_t(width) * *bpp;
    const int64_t aligned = (rowBytes + 3) / 4 * 4;
    // Each product is checked before the next, so that none leaves 64 bits.
    const int64_t plane = aligned <= 0x7FFFFFFF ? aligned * height : INT64_MAX;
    const int64_t total = plane <= 0x7FFFFFFF ? plane * bands : INT64_MAX;
    if (total > 0x7FFFFFFF || int64_t(std::max(width, height)) + 2 * kVpaBorder > 0x7FFFFFFF) {
        std::string text = std::string(op) + ": the image is too large.";
        Raise(text.c_str());
    }
    *stride = int32_t(aligned);
    *bytes = int32_t(total);
}

// Takes on a geometry CheckGeometry passed; true when it is the one the offset table already
// serves, so that the table need not be filled again.
template <class T, class A, class B>
bool CImageBase<T, A, B>::TakeGeometry(int32_t width, int32_t height, int32_t bands, int32_t dataType, int32_t bpp,
                                       int32_t stride, int32_t bytes)
{
    const bool same = width == this->m_width && height == this->m_height && bands == m_bands
                      && dataType == DataTypeCode() && !m_entries.empty();
    this->m_width = width;
    this->m_height = height;
    m_bands = bands;
    m_bpp = bpp;
    m_stride = stride;
    m_byteCount = bytes;
    return same;
}

template <class T, class A, class B>
void CImageBase<T, A, B>::CreatingDone(bool persistDirty)
{
    identity(&m_coords);
    m_displayDirty = true;
    this->ResetZoom();
    m_region = nullptr;
    DropCompressedBlock();
    if (persistDirty)
        Persist::SetDirty(true);
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::Create(int32_t width, int32_t height, int32_t bands, int32_t dataType, int32_t zeroFill)
{
    try {
        if (width < 1) {
            Error("IImageVPAEx::Create: Width must be positive.", GUID_NULL, 0);
            return E_FAIL;
        }
        if (height < 1) {
            Error("IImageVPAEx::Create: Height must be positive.", GUID_NULL, 0);
            return E_FAIL;
        }
        if (bands < 1) {
            Error("IImageVPAEx::Create: Bands must be positive.", GUID_NULL, 0);
            return E_FAIL;
        }
        if ((dataType & 0x1FF) <= 7)
            Raise("ImageVPAExPlus::Create: DataType must specify at least one byte per pixel");
        int32_t bpp, stride, bytes;
        CheckGeometry(width, height, bands, dataType, &bpp, &stride, &bytes, "IImageVPAEx::Create");
        // the bytes the storage gains come zeroed; only the ones it held already need it
        const size_t held = std::min(m_storage.size(), size_t(bytes));
        TakeSpare(m_storage, size_t(bytes));
        m_storage.resize(size_t(bytes));
        const bool same = TakeGeometry(width, height, bands, dataType, bpp, stride, bytes);
        m_data = m_storage.data();
        if (zeroFill)
            std::memset(m_data, 0, held);
        if (!same)
            FillEntries();
        CreatingDone(true);
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::AttachBuffer(void *buffer, int32_t width, int32_t height, int32_t bands, int32_t dataType,
                                          int32_t zeroFill)
{
    try {
        if (width < 1)
            Raise("IImageVPAEx::AttachBuffer: Width must be positive.");
        if (height < 1)
            Raise("IImageVPAEx::AttachBuffer: Height must be positive.");
        if (bands < 1)
            Raise("IImageVPAEx::AttachBuffer: Bands must be positive.");
        if ((dataType & 0x1FF) <= 7)
            Raise("ImageVPAEx::AttachBuffer: DataType must specify at least one byte per pixel");
        if (!buffer)
            Raise("IImageVPAEx::AttachBuffer: no source buffer.");
        int32_t bpp, stride, bytes;
        CheckGeometry(width, height, bands, dataType, &bpp, &stride, &bytes, "IImageVPAEx::AttachBuffer");
        m_openArea = m_closeArea = -1;
        identity(&m_coords);
        const bool same = TakeGeometry(width, height, bands, dataType, bpp, stride, bytes);
        m_data = static_cast<unsigned char *>(buffer);
        if (!same)
            FillEntries();
        identity(&m_coords);
        volatile unsigned char *touch = m_data;
        touch[0] = touch[0];
        touch[bytes - 1] = touch[bytes - 1];
        if (IsBadReadPtr(m_data, uint32_t(bytes)))
            Raise("IImageVPAEx::AttachBuffer: the operator system indicated that buffer has as bad address for reading.");
        if (IsBadWritePtr(m_data, uint32_t(bytes)))
            Raise("IImageVPAEx::AttachBuffer: the operator system indicated that buffer has as bad address for writing.");
        if (zeroFill)
            std::memset(m_data, 0, size_t(bytes));
        CreatingDone(false);
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

// CreateFromImage and CreateFromSubImage: checks the source, creates this image in its data type
// and copies the pixels. With sub, only the rectangle left .. right, top .. bottom is copied and the
// coordinate origin moves to its corner; otherwise the whole source is and the rectangle is unused.
template <class T, class A, class B>
int32_t CImageBase<T, A, B>::CreateFromArea(IImageVPA *source, int32_t band, bool sub, int32_t left, int32_t top,
                                            int32_t right, int32_t bottom)
{
    try {
        m_openArea = m_closeArea = -1;
        if (!source)
            return E_FAIL;
        int32_t bands = 0, width = 0, height = 0, type = 0;
        source->Dimensions(&bands, &width, &height);
        source->DataType(0, &type);
        if (band < -1 || band >= bands)
            return E_FAIL;
        void *probe = nullptr;
        VPAEntry *probeEntries = nullptr;
        if (source->VPA(band == -1 ? 0 : band, &probe, &probeEntries) != S_OK || !probe || !probeEntries)
            return E_FAIL;
        if (sub) {
            // The source's offset table reaches 200 coordinates beyond each edge.
            if (right < left || bottom < top || left < -kVpaBorder || top < -kVpaBorder
                || int64_t(right) > int64_t(width) - 1 + kVpaBorder
                || int64_t(bottom) > int64_t(height) - 1 + kVpaBorder)
                Raise("IImageVPAEx::CreateFromSubImage: the rectangle lies outside the source image.");
            width = right - left + 1;
            height = bottom - top + 1;
        } else {
            left = top = 0;
        }
        const int32_t count = band == -1 ? bands : 1;
        if (Create(width, height, count, type, 0) != S_OK)
            return E_FAIL;
        CImageVPA<T> src(source, band);
        InterfacePtr<IImageVPAEx, &IID_IImageVPAEx> ex(static_cast<IUnknown *>(source));
        if (ex)
            ex->GetCoords(&m_coords);
        if (sub) {
            m_coords.x0 = -double(left);
            m_coords.y0 = -double(top);
        }
        for (int32_t i = src.m_first; i <= src.m_last; ++i) {
            if (src.SetBand(i) != S_OK || !src.m_data)
                return E_FAIL;
            T *dst = BandData(i - src.m_first);
            // rows whose columns lie side by side in both images are copied whole
            bool rows = this->m_width > 0;
            for (int32_t x = 0; rows && x < this->m_width; ++x)
                rows = src.m_entries[left + x].x == src.m_entries[left].x + x &&
                       m_entries[size_t(x + kVpaBorder)].x == m_entries[size_t(kVpaBorder)].x + x;
            for (int32_t y = 0; y < this->m_height; ++y) {
                if (rows) {
                    std::memmove(&Pixel(dst, 0, y), src.GetRowPtr(top + y) + src.m_entries[left].x,
                                size_t(this->m_width) * sizeof(T));
                    continue;
                }
                for (int32_t x = 0; x < this->m_width; ++x)
                    Pixel(dst, x, y) = src.GetPixel(left + x, top + y);
            }
        }
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::CreateFromImage(IImageVPA *source, int32_t band)
{
    return CreateFromArea(source, band, false, 0, 0, 0, 0);
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::CreateFromSubImage(IImageVPA *source, int32_t band, int32_t left, int32_t top,
                                                int32_t right, int32_t bottom)
{
    return CreateFromArea(source, band, true, left, top, right, bottom);
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::CreateFromFile(std::string *path)
{
    try {
        m_openArea = m_closeArea = -1;
        ResettEXt();
        if (!path)
            return E_FAIL;
        StreamPtr stream(static_cast<IStream *>(CFileStream::CreateInputStream(path->c_str())));
        if (!stream)
            return E_FAIL;
        return CreateFromStream(stream);
    } catch (...) {
        return E_FAIL;
    }
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::CreateFromStream(IStream *stream)
{
    try {
        int32_t result = E_NOTIMPL;
        m_openArea = m_closeArea = -1;
        if (!stream)
            return E_FAIL;
        const ImageFileKind kind = SniffImageFile(stream);
        if (kind == ImageFileKind::Bmp)
            result = CreateFromBmp(stream);
        else if (kind == ImageFileKind::Png)
            result = CreateFromPng(stream);
        CreatingDone(true);
        return result;
    } catch (...) {
        return E_FAIL;
    }
}

template <class T, class A, class B>
void CImageBase<T, A, B>::FillEntries()
{
    const int32_t width = this->m_width, height = this->m_height;
    m_entries.assign(size_t(std::max(width, height)) + 2 * kVpaBorder, VPAEntry{0, 0});
    VPAEntry *e = m_entries.data() + kVpaBorder;
    const int32_t rowElements = m_bpp > 0 ? m_stride / m_bpp : 0;
    for (int32_t c = 0; c < width; ++c)
        e[c].x = c;
    for (int32_t c = 0; c < height; ++c)
        e[c].y = int32_t(int64_t(c) * m_stride / (m_bpp > 0 ? m_bpp : 1));
    (void)rowElements;
    MirrorTableBorder(e, width, &VPAEntry::x);
    MirrorTableBorder(e, height, &VPAEntry::y);
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::GetBoundingBox(tagRECT *box)
{
    if (m_region)
        return m_region->get_BoundingBox(box);
    box->left = 0;
    box->top = 0;
    box->right = this->m_width - 1;
    box->bottom = this->m_height - 1;
    m_wholeRun.first = 0;
    m_wholeRun.last = this->m_width - 1;
    return S_OK;
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::GetRowRuns(int32_t y, SRun **begin, SRun **end)
{
    if (m_region)
        return m_region->GetRowRuns(y, begin, end);
    *begin = &m_wholeRun;
    *end = &m_wholeRun + 1;
    return S_OK;
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::PrepareIndexedPixels(int32_t *count)
{
    try {
        *count = 0;
        m_indexed.clear();
        WalkRegion([&](int32_t y, int32_t x0, int32_t x1) {
            for (int32_t x = x0; x <= x1; ++x)
                m_indexed.push_back(SPoint{x, y});
        });
        *count = int32_t(m_indexed.size());
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::GetIndexedPixel(int32_t index, int32_t *column, int32_t *row)
{
    if (index < 0 || size_t(index) >= m_indexed.size())
        return E_INVALIDARG;
    *column = m_indexed[size_t(index)].x;
    *row = m_indexed[size_t(index)].y;
    return S_OK;
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::get_BandToProcess(int32_t *band)
{
    *band = m_bandToProcess;
    return S_OK;
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::put_BandToProcess(int32_t band)
{
    try {
        if (band != -1 && (band < 0 || band >= m_bands))
            Raise("IImageProcess::put_BandToProcess: invalid band to process");
        m_bandToProcess = band;
        Persist::SetDirty(true);
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::get_RegionOfInterest(IRegionOfInterest **region)
{
    *region = nullptr;
    if (!m_region)
        return S_FALSE;
    return m_region->QueryInterface(IID_IRegionOfInterest, reinterpret_cast<void **>(region));
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::put_RegionOfInterest(IRegionOfInterest *region)
{
    m_region = region;
    return S_OK;
}

FX_IMAGE_INSTANTIATE
