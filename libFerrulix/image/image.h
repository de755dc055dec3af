// CImage: the image object clients hold (class id CLSID_FiberImage). It holds no pixels: a
// typed part CImageBase<T, A, B>, created by data-type code, owns them, and the front forwards
// every image interface to it. The front writes a 16-byte header of its own ("frim", version
// 1.0, data-type code) in front of the part's stream.
#pragma once

#include "runtime/comobject.h"
#include "image/imageinterfaces.h"
#include "runtime/interfaceptr.h"
#include "runtime/persist.h"
#include "runtime/tearoff.h"

class FERRULIX_EXPORT CImage : public CComObjectRootEx<CComMultiThreadModel>,
                               public CComCoClass<CImage, &CLSID_FiberImage>,
                               public IPersistStreamInit,
                               public IImageVPAExPlus,
                               public IContainedObject
{
public:
    CImage();
    ~CImage() override;

    FX_DECLARE_UNKNOWN()
    FX_DECLARE_NEW(CImage)
    FX_DECLARE_NEW_CONTAINED(CImage)
    FX_DECLARE_CONTAINED()

    void InitializeInterfaces();
    int32_t FinalConstruct() { return S_OK; }

    // The typed part for an interface: the current one, or (with a type) one of that type.
    int32_t QueryBase(const _GUID &iid, void **out);
    int32_t QueryBase(const _GUID &iid, void **out, int32_t type);
    static int32_t QueryBase(void *object, const _GUID &iid, void **out, uint32_t word);

    // IPersistStreamInit
    int32_t GetClassID(_GUID *clsid) override;
    int32_t IsDirty() override;
    int32_t Load(IStream *stream) override;
    int32_t Save(IStream *stream, int32_t clearDirty) override;
    int32_t GetSizeMax(_ULARGE_INTEGER *size) override;
    int32_t InitNew() override;

    // IImageVPAExPlus
    int32_t Dimensions(int32_t *bands, int32_t *width, int32_t *height) override;
    int32_t DataType(int32_t band, int32_t *type) override;
    int32_t VPA(int32_t band, void **data, VPAEntry **entries) override;
    int32_t GetCoords(TCoordinateMap *map) override;
    int32_t SetCoords(TCoordinateMap map) override;
    int32_t get_Description(BSTR *text) override;
    int32_t put_Description(BSTR text) override;
    int32_t Create(int32_t width, int32_t height, int32_t bands, int32_t dataType, int32_t zeroFill) override;
    int32_t CreateFromImage(IImageVPA *source, int32_t band) override;
    int32_t CreateFromSubImage(IImageVPA *source, int32_t band, int32_t left, int32_t top, int32_t right,
                               int32_t bottom) override;
    int32_t CreateFromFile(std::string *path) override;
    int32_t CreateFromStream(IStream *stream) override;
    int32_t AttachBuffer(void *buffer, int32_t width, int32_t height, int32_t bands, int32_t dataType,
                         int32_t zeroFill) override;

    int32_t PartType() const { return m_partType; }
    bool DirtyField() const { return m_dirty; }

private:
    IImageVPAExPlus *Part();
    int32_t PartFor(int32_t type, const char *op, IImageVPAExPlus **out);
    int32_t PartForSource(IImageVPA *source, const char *op, IImageVPAExPlus **out);
    int32_t SavingPersist(IPersistStreamInit **persist);

    int32_t m_partType = 0;
    InterfacePtr<IContainedObject, &IID_IContainedObject> m_part;
    bool m_dirty = false;
    bool m_initialised = false;
};
