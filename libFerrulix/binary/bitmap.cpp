#include "bitmap.h"

#include "guid.h"
#include "registry.h"

#include <cstdio>
#include <cstring>

FX_REGISTER_CLASS(CLSID_FiberBitmap, CBITMAP);

CBITMAP::CBITMAP() = default;
CBITMAP::~CBITMAP() = default;

void CBITMAP::InitializeInterfaces()
{
    PushUnknown(static_cast<IBitmap *>(this));
    PushInterface(IID_IBitmap, static_cast<IBitmap *>(this));
    PushInterface(IID_IBitmapProcess, static_cast<IBitmapProcess *>(this));
}

int32_t CBITMAP::Create(int32_t width, int32_t height, int32_t clear)
{
    try {
        if (width < 1) {
            Error("CBITMAP::Create: width must be positive", GUID_NULL, 0);
            return E_FAIL;
        }
        if (height < 1) {
            Error("CBITMAP::Create: height must be positive", GUID_NULL, 0);
            return E_FAIL;
        }
        const int32_t bytes = (width + 7) / 8;
        m_rowBytes = bytes + (bytes & 1);
        m_bits.resize(size_t(m_rowBytes) * size_t(height));
        if (clear)
            std::memset(m_bits.data(), 0, m_bits.size());
        m_width = width;
        m_height = height;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CBITMAP::get_Width(int32_t *width)
{
    *width = m_width;
    return S_OK;
}

int32_t CBITMAP::get_Height(int32_t *height)
{
    *height = m_height;
    return S_OK;
}

unsigned char *CBITMAP::GetRowPtrFast(int32_t row)
{
    return m_bits.data() + size_t(row) * size_t(m_rowBytes);
}

int32_t CBITMAP::get_Bit(int32_t x, int32_t y, int32_t *value)
{
    *value = 0;
    if (x >= 0 && y >= 0 && x < m_width && y < m_height)
        *value = (GetRowPtrFast(y)[x / 8] & (0x80 >> (x % 8))) ? 1 : 0;
    return S_OK;
}

int32_t CBITMAP::GetWriteRowPtr(int32_t row, unsigned char **pointer)
{
    *pointer = nullptr;
    if (row < 0 || row >= m_height) {
        Error("IBitmapProcess::GetRowPtr: row is out of bounds", GUID_NULL, 0);
        return E_FAIL;
    }
    *pointer = GetRowPtrFast(row);
    return S_OK;
}

int32_t CBITMAP::GetWriteBitPtr(int32_t x, int32_t y, unsigned char **pointer, unsigned char *mask)
{
    *pointer = nullptr;
    *mask = 0;
    if (y < 0 || y >= m_height) {
        Error("IBitmapProcess::GetWriteBitPtr: Y is out of bounds", GUID_NULL, 0);
        return E_FAIL;
    }
    if (x < 0 || x >= m_width) {
        Error("IBitmapProcess::GetWriteBitPtr: X is out of bounds", GUID_NULL, 0);
        return E_FAIL;
    }
    *pointer = GetRowPtrFast(y) + x / 8;
    *mask = (unsigned char)(0x80 >> (x % 8));
    return S_OK;
}

int32_t CBITMAP::DrawHorizontalLine(int32_t row, int32_t left, int32_t right, DrawType type)
{
    if (left > right) {
        char text[128];
        std::snprintf(text, sizeof text, "IBitmapProcess::DrawHorizontalLine: left (%d) cannot be larger than right (%d).",
                      int(left), int(right));
        Error(text, GUID_NULL, 0);
        return E_FAIL;
    }
    if (row < 0 || row >= m_height || left >= m_width || right < 0)
        return S_FALSE;
    left = left < 0 ? 0 : left;
    right = right >= m_width ? m_width - 1 : right;
    unsigned char *p = GetRowPtrFast(row);
    for (int32_t x = left; x <= right; ++x) {
        const unsigned char m = (unsigned char)(0x80 >> (x % 8));
        if (type == DrawSet)
            p[x / 8] |= m;
        else if (type == DrawClear)
            p[x / 8] &= (unsigned char)~m;
        else
            p[x / 8] ^= m;
    }
    return S_OK;
}
