#include "image/image.h"

#include "runtime/filestream.h"
#include "image/imagebase.h"
#include "image/imageformat.h"
#include "runtime/persistendian.h"
#include "image/pngentries.h"
#include "runtime/registry.h"
#include "runtime/streamio.h"

#include <string>

FX_REGISTER_CLASS(CLSID_FiberImage, CImage);

namespace {

constexpr int32_t kFrontTag = 0x6D697266; // "frim"

bool knownType(int32_t type)
{
    return type == 8 || type == 16 || type == 32 || type == 1056;
}

} // namespace

CImage::CImage() = default;

CImage::~CImage()
{
    try {
        m_part = nullptr;
    } catch (...) {
    }
}

void CImage::InitializeInterfaces()
{
    PushUnknown(static_cast<IPersistStreamInit *>(this));
    PushInterface(IID_IPersist, static_cast<IPersistStreamInit *>(this));
    PushInterface(IID_IPersistStreamInit, static_cast<IPersistStreamInit *>(this));
    PushInterface(IID_IImageVPAExPlus, static_cast<IImageVPAExPlus *>(this));
    PushInterface(IID_IContainedObject, static_cast<IContainedObject *>(this));
    const _GUID *forwarded[] = {&IID_ISupportErrorInfo, &IID_IImageVPA, &IID_IImageVPAEx,
                                &IID_IPictureEx, &IID_IImageProcessBase, &IID_IImageProcess,
                                &IID_IPortableNetworkGraphic, &IID_IPortableNetworkGraphicEx,
                                &IID_IFiberImageProcess, &IID_IPropertyBag};
    for (const _GUID *iid : forwarded)
        PushEntryFunction(*iid, &CImage::QueryBase, 0);
}

int32_t CImage::QueryBase(const _GUID &iid, void **out)
{
    if (!m_part)
        return E_NOINTERFACE;
    return m_part->ContainedQueryInterface(iid, out);
}

int32_t CImage::QueryBase(const _GUID &iid, void **out, int32_t type)
{
    *out = nullptr;
    if (type != m_partType || !m_part) {
        // An unknown code makes no part; the current one stays.
        if (!knownType(type))
            return E_FAIL;
        m_part = nullptr;
        m_partType = 0;
        IUnknown *owner = static_cast<IImageVPAExPlus *>(this);
        switch (type) {
        case 8: CImageBase8::New(owner, &m_part); break;
        case 16: CImageBase16::New(owner, &m_part); break;
        case 32: CImageBase32::New(owner, &m_part); break;
        case 1056: CImageBaseFloat::New(owner, &m_part); break;
        }
        if (!m_part)
            return E_FAIL;
        m_partType = type;
    }
    return m_part->ContainedQueryInterface(iid, out);
}

int32_t CImage::QueryBase(void *object, const _GUID &iid, void **out, uint32_t)
{
    CImage *self = FromEntryObject(object);
    *out = nullptr;
    if (self->m_part)
        return self->QueryBase(iid, out);
    return self->QueryBase(iid, out, 8);
}

IImageVPAExPlus *CImage::Part()
{
    IImageVPAExPlus *part = nullptr;
    if (QueryBase(IID_IImageVPAExPlus, reinterpret_cast<void **>(&part)) != S_OK)
        return nullptr;
    // The reference taken by the query is dropped again: the front holds the part.
    part->Release();
    return part;
}

int32_t CImage::PartFor(int32_t type, const char *op, IImageVPAExPlus **out)
{
    *out = nullptr;
    if (!knownType(type)) {
        std::string text = std::string(op);
        text += (type & 0x1FF) <= 7 ? ": DataType must specify at least one byte per pixel" : ": unsupported DataType.";
        Error(text.c_str(), GUID_NULL, 0);
        return E_FAIL;
    }
    const int32_t status = QueryBase(IID_IImageVPAExPlus, reinterpret_cast<void **>(out), type);
    if (status == S_OK)
        (*out)->Release();
    return status;
}

// The part in the data type of a source to copy from: S_FALSE when the source is this image
// itself, E_FAIL when there is no source or no part for its type.
int32_t CImage::PartForSource(IImageVPA *source, const char *op, IImageVPAExPlus **out)
{
    *out = nullptr;
    if (!source)
        return E_FAIL;
    if (source == static_cast<IImageVPA *>(static_cast<IImageVPAExPlus *>(this)))
        return S_FALSE;
    int32_t type = 0;
    source->DataType(0, &type);
    if (PartFor(type, op, out) != S_OK)
        return E_FAIL;
    return S_OK;
}

int32_t CImage::GetClassID(_GUID *clsid)
{
    *clsid = CLSID_FiberImage;
    return S_OK;
}

int32_t CImage::IsDirty()
{
    if (m_dirty)
        return S_OK;
    InterfacePtr<IPersistStreamInit, &IID_IPersistStreamInit> persist;
    if (QueryBase(IID_IPersistStreamInit, reinterpret_cast<void **>(&persist)) != S_OK)
        return S_FALSE;
    return persist->IsDirty();
}

int32_t CImage::Load(IStream *stream)
{
    try {
        if (m_initialised)
            throw E_UNEXPECTED;
        int32_t tag = 0;
        CPersistLittleEndian<int32_t>::Read(stream, tag);
        if (tag != kFrontTag) {
            streamio::SeekTo(stream, -4, STREAM_SEEK_CUR);
            Error("IPersistStreamInit::Load: not an image stream.", GUID_NULL, 0);
            return E_FAIL;
        }
        double version = 0;
        CPersistLittleEndian<double>::Read(stream, version);
        if (version < 1.0 || version > 1.0 || version != version) {
            Error("IPersistStreamInit::Load: version compatibility problems.", GUID_NULL, 0);
            return E_FAIL;
        }
        int32_t type = 0;
        CPersistLittleEndian<int32_t>::Read(stream, type);
        InterfacePtr<IPersistStreamInit, &IID_IPersistStreamInit> persist;
        if (QueryBase(IID_IPersistStreamInit, reinterpret_cast<void **>(&persist), type) != S_OK)
            return E_FAIL;
        return persist->Load(stream);
    } catch (...) {
        return E_FAIL;
    }
}

// The part's persistence that Save and GetSizeMax go through; a front without a part saves an
// empty 8-bit image.
int32_t CImage::SavingPersist(IPersistStreamInit **persist)
{
    return m_part ? QueryBase(IID_IPersistStreamInit, reinterpret_cast<void **>(persist))
                  : QueryBase(IID_IPersistStreamInit, reinterpret_cast<void **>(persist), 8);
}

int32_t CImage::Save(IStream *stream, int32_t clearDirty)
{
    try {
        InterfacePtr<IPersistStreamInit, &IID_IPersistStreamInit> persist;
        if (SavingPersist(&persist) != S_OK)
            return E_FAIL;
        CPersistLittleEndian<int32_t>::Write(stream, kFrontTag);
        CPersistLittleEndian<double>::Write(stream, 1.0);
        CPersistLittleEndian<int32_t>::Write(stream, m_partType);
        const int32_t result = persist->Save(stream, clearDirty);
        if (clearDirty)
            m_dirty = false;
        return result;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CImage::GetSizeMax(_ULARGE_INTEGER *size)
{
    try {
        size->QuadPart = 16;
        InterfacePtr<IPersistStreamInit, &IID_IPersistStreamInit> persist;
        if (SavingPersist(&persist) != S_OK)
            return E_FAIL;
        _ULARGE_INTEGER part;
        part.QuadPart = 0;
        const int32_t result = persist->GetSizeMax(&part);
        size->QuadPart = 16 + part.QuadPart;
        return result;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CImage::InitNew()
{
    try {
        if (m_initialised)
            throw E_UNEXPECTED;
        m_initialised = true;
        InterfacePtr<IPersistStreamInit, &IID_IPersistStreamInit> persist;
        if (QueryBase(IID_IPersistStreamInit, reinterpret_cast<void **>(&persist)) != S_OK)
            return S_OK;
        return persist->InitNew();
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CImage::Dimensions(int32_t *bands, int32_t *width, int32_t *height)
{
    *bands = *width = *height = 0;
    IImageVPAExPlus *part = Part();
    return part ? part->Dimensions(bands, width, height) : S_OK;
}

int32_t CImage::DataType(int32_t band, int32_t *type)
{
    *type = 0;
    IImageVPAExPlus *part = Part();
    return part ? part->DataType(band, type) : E_FAIL;
}

int32_t CImage::VPA(int32_t band, void **data, VPAEntry **entries)
{
    *data = nullptr;
    *entries = nullptr;
    IImageVPAExPlus *part = Part();
    return part ? part->VPA(band, data, entries) : S_FALSE;
}

int32_t CImage::GetCoords(TCoordinateMap *map)
{
    IImageVPAExPlus *part = Part();
    return part ? part->GetCoords(map) : E_FAIL;
}

int32_t CImage::SetCoords(TCoordinateMap map)
{
    IImageVPAExPlus *part = Part();
    return part ? part->SetCoords(map) : E_FAIL;
}

int32_t CImage::get_Description(BSTR *text)
{
    IImageVPAExPlus *part = Part();
    return part ? part->get_Description(text) : E_FAIL;
}

int32_t CImage::put_Description(BSTR text)
{
    IImageVPAExPlus *part = Part();
    if (!part)
        return E_FAIL;
    const int32_t status = part->put_Description(text);
    m_dirty = true;
    return status;
}

int32_t CImage::Create(int32_t width, int32_t height, int32_t bands, int32_t dataType, int32_t zeroFill)
{
    try {
        IImageVPAExPlus *part = nullptr;
        if (PartFor(dataType, "ImageVPAExPlus::Create", &part) != S_OK)
            return E_FAIL;
        const int32_t status = part->Create(width, height, bands, dataType, zeroFill);
        m_dirty = true;
        return status;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CImage::CreateFromImage(IImageVPA *source, int32_t band)
{
    try {
        IImageVPAExPlus *part = nullptr;
        const int32_t found = PartForSource(source, "IImageVPAEx::CreateFromImage", &part);
        if (found != S_OK)
            return found;
        const int32_t status = part->CreateFromImage(source, band);
        m_dirty = true;
        return status;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CImage::CreateFromSubImage(IImageVPA *source, int32_t band, int32_t left, int32_t top, int32_t right,
                                   int32_t bottom)
{
    try {
        IImageVPAExPlus *part = nullptr;
        const int32_t found = PartForSource(source, "IImageVPAEx::CreateFromSubImage", &part);
        if (found != S_OK)
            return found;
        const int32_t status = part->CreateFromSubImage(source, band, left, top, right, bottom);
        m_dirty = true;
        return status;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CImage::CreateFromStream(IStream *stream)
{
    try {
        if (!stream) {
            Error("IImageVPAEx::CreateFromFile: failed to open file.", GUID_NULL, 0);
            return E_FAIL;
        }
        // BMP, PPM and anything unknown go to the 8-bit image, whose readers take or refuse it
        int32_t type = 8;
        if (SniffImageFile(stream) == ImageFileKind::Png) {
            streamio::SeekTo(stream, 24, STREAM_SEEK_SET);
            unsigned char depth = 0;
            streamio::ReadExact(stream, &depth, 1);
            // Bit depths other than 8 and 16 go to the 8-bit image, whose reader refuses them.
            type = depth == 16 ? 16 : 8;
        }
        IImageVPAExPlus *part = nullptr;
        if (PartFor(type, "IImageVPAEx::CreateFromStream", &part) != S_OK)
            return E_FAIL;
        const int32_t status = part->CreateFromStream(stream);
        m_dirty = true;
        return status;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CImage::CreateFromFile(std::string *path)
{
    try {
        StreamPtr stream(static_cast<IStream *>(path ? CFileStream::CreateInputStream(path->c_str()) : nullptr));
        return CreateFromStream(stream);
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CImage::AttachBuffer(void *buffer, int32_t width, int32_t height, int32_t bands, int32_t dataType,
                             int32_t zeroFill)
{
    try {
        if (!buffer) {
            Error("IImageVPAEx::AttachBuffer: no source buffer.", GUID_NULL, 0);
            return E_FAIL;
        }
        IImageVPAExPlus *part = nullptr;
        if (PartFor(dataType, "ImageVPAEx::AttachBuffer", &part) != S_OK)
            return E_FAIL;
        return part->AttachBuffer(buffer, width, height, bands, dataType, zeroFill);
    } catch (...) {
        return E_FAIL;
    }
}
