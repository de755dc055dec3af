// The structuring element of grey morphology: a list of pixel offsets, filled one by one or as a
// disk, moved and mirrored, and read as its list or as eight packed tables for one-bit rows
// (one table per bit position of the anchor pixel in its byte).
#pragma once

#include "runtime/comobject.h"
#include "ferrulix_export.h"
#include "runtime/ids.h"
#include "runtime/unknown.h"
#include "runtime/vectorfast.h"

#include <cstdint>

// One offset (x, y); in a packed table x is a byte offset and mask the bits of that byte.
struct SElement {
    int32_t x;
    int32_t y;
    int32_t reserved;
    uint8_t mask;
};

struct CElement : SElement {
    CElement()
    {
        x = 0;
        y = 0;
        reserved = 0;
        mask = 0;
    }
    CElement(int32_t ex, int32_t ey, uint8_t emask, int32_t ereserved)
    {
        x = ex;
        y = ey;
        reserved = ereserved;
        mask = emask;
    }
};

class IStructuringElement : public IUnknown
{
public:
    virtual int32_t AddElement(int32_t x, int32_t y) = 0;
    virtual int32_t get_NumberOfElements(int32_t *count) = 0;
    virtual int32_t ResetElements() = 0;
    virtual int32_t get_Elements(SElement **first) = 0;
    virtual int32_t Reflect() = 0;
    virtual int32_t Translate(int32_t dx, int32_t dy) = 0;
    virtual int32_t GetExtent(int32_t *minX, int32_t *minY, int32_t *maxX, int32_t *maxY) = 0;
    virtual int32_t CreateDisk(double radius) = 0;
    virtual int32_t get_BinaryElements(int32_t shift, SElement **first, SElement **last) = 0;

protected:
    ~IStructuringElement() = default;
};

class FERRULIX_EXPORT CStructuringElement : public CComObjectRootEx<CComSingleThreadModel>,
                                            public CComCoClass<CStructuringElement, &CLSID_FiberStructuringElement>,
                                            public ISupportErrorInfo,
                                            public IStructuringElement
{
public:
    CStructuringElement();
    ~CStructuringElement() override;

    FX_DECLARE_UNKNOWN()
    FX_DECLARE_NEW(CStructuringElement)

    void InitializeInterfaces();
    int32_t FinalConstruct() { return S_OK; }
    void FinalRelease() {}

    int32_t InterfaceSupportsErrorInfo(const _GUID &iid) override;
    int32_t AddElement(int32_t x, int32_t y) override;
    int32_t get_NumberOfElements(int32_t *count) override;
    int32_t ResetElements() override;
    int32_t get_Elements(SElement **first) override;
    int32_t Reflect() override;
    int32_t Translate(int32_t dx, int32_t dy) override;
    int32_t GetExtent(int32_t *minX, int32_t *minY, int32_t *maxX, int32_t *maxY) override;
    int32_t CreateDisk(double radius) override;
    int32_t get_BinaryElements(int32_t shift, SElement **first, SElement **last) override;
    int32_t PrepareBinaryElements();

private:
    CVectorFast<CElement, 256> m_elements;
    CVectorFast<CVectorFast<CElement, 256>, 8> m_binary;
};
