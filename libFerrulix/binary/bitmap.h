// The one-bit image: rows of eight pixels a byte, the leftmost pixel in the most significant
// bit, each row rounded up to an even number of bytes. A set bit is foreground.
#pragma once

#include "comobject.h"
#include "ferrulix_export.h"
#include "ids.h"
#include "unknown.h"

#include <cstdint>
#include <vector>

class IBitmap : public IUnknown
{
public:
    virtual int32_t Create(int32_t width, int32_t height, int32_t clear) = 0;
    virtual int32_t get_Width(int32_t *width) = 0;
    virtual int32_t get_Height(int32_t *height) = 0;
    // The first byte of a row; the row is not checked.
    virtual unsigned char *GetRowPtrFast(int32_t row) = 0;
    virtual int32_t get_Bit(int32_t x, int32_t y, int32_t *value) = 0;

protected:
    ~IBitmap() = default;
};

enum DrawType { DrawSet = 0, DrawClear = 1, DrawInvert = 2 };

class IBitmapProcess : public IUnknown
{
public:
    virtual int32_t GetWriteRowPtr(int32_t row, unsigned char **pointer) = 0;
    virtual int32_t GetWriteBitPtr(int32_t x, int32_t y, unsigned char **pointer, unsigned char *mask) = 0;
    virtual int32_t DrawHorizontalLine(int32_t row, int32_t left, int32_t right, DrawType type) = 0;

protected:
    ~IBitmapProcess() = default;
};

class FERRULIX_EXPORT CBITMAP : public CComObjectRootEx<CComSingleThreadModel>,
                                public CComCoClass<CBITMAP, &CLSID_FiberBitmap>,
                                public IBitmap,
                                public IBitmapProcess
{
public:
    CBITMAP();
    ~CBITMAP() override;

    FX_DECLARE_UNKNOWN()
    FX_DECLARE_NEW(CBITMAP)

    void InitializeInterfaces();

    int32_t Create(int32_t width, int32_t height, int32_t clear) override;
    int32_t get_Width(int32_t *width) override;
    int32_t get_Height(int32_t *height) override;
    unsigned char *GetRowPtrFast(int32_t row) override;
    int32_t get_Bit(int32_t x, int32_t y, int32_t *value) override;
    int32_t GetWriteRowPtr(int32_t row, unsigned char **pointer) override;
    int32_t GetWriteBitPtr(int32_t x, int32_t y, unsigned char **pointer, unsigned char *mask) override;
    int32_t DrawHorizontalLine(int32_t row, int32_t left, int32_t right, DrawType type) override;

    int32_t RowBytes() const { return m_rowBytes; }

private:
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_rowBytes = 0;
    std::vector<unsigned char> m_bits;
};
