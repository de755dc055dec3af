#include "filters/structuringelement.h"

#include "runtime/guid.h"
#include "image/imagemath.h"
#include "runtime/registry.h"

#include <cmath>

FX_REGISTER_CLASS(CLSID_FiberStructuringElement, CStructuringElement);

CStructuringElement::CStructuringElement() = default;
CStructuringElement::~CStructuringElement() = default;

void CStructuringElement::InitializeInterfaces()
{
    PushUnknown(static_cast<IStructuringElement *>(this));
    PushInterface(IID_IStructuringElement, static_cast<IStructuringElement *>(this));
    PushUnknown(static_cast<ISupportErrorInfo *>(this));
    PushInterface(IID_ISupportErrorInfo, static_cast<ISupportErrorInfo *>(this));
}

int32_t CStructuringElement::InterfaceSupportsErrorInfo(const _GUID &iid)
{
    return iid == IID_IStructuringElement ? S_OK : S_FALSE;
}

int32_t CStructuringElement::AddElement(int32_t x, int32_t y)
{
    try {
        m_elements.push_back(CElement(x, y, 0, 0));
        m_binary.clear();
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CStructuringElement::get_NumberOfElements(int32_t *count)
{
    *count = m_elements.size();
    return S_OK;
}

int32_t CStructuringElement::ResetElements()
{
    m_elements.clear();
    m_binary.clear();
    return S_OK;
}

int32_t CStructuringElement::get_Elements(SElement **first)
{
    *first = m_elements.size() ? static_cast<SElement *>(m_elements.begin()) : nullptr;
    return S_OK;
}

int32_t CStructuringElement::Reflect()
{
    for (int32_t i = 0; i < m_elements.size(); ++i) {
        m_elements[i].x = -m_elements[i].x;
        m_elements[i].y = -m_elements[i].y;
    }
    m_binary.clear();
    return S_OK;
}

int32_t CStructuringElement::Translate(int32_t dx, int32_t dy)
{
    for (int32_t i = 0; i < m_elements.size(); ++i) {
        m_elements[i].x += dx;
        m_elements[i].y += dy;
    }
    m_binary.clear();
    return S_OK;
}

int32_t CStructuringElement::GetExtent(int32_t *minX, int32_t *minY, int32_t *maxX, int32_t *maxY)
{
    *minX = *minY = *maxX = *maxY = 0;
    if (m_elements.size() == 0)
        return S_FALSE;
    *minX = *maxX = m_elements[0].x;
    *minY = *maxY = m_elements[0].y;
    for (int32_t i = 1; i < m_elements.size(); ++i) {
        const CElement &e = m_elements[i];
        *minX = e.x < *minX ? e.x : *minX;
        *maxX = e.x > *maxX ? e.x : *maxX;
        *minY = e.y < *minY ? e.y : *minY;
        *maxY = e.y > *maxY ? e.y : *maxY;
    }
    return S_OK;
}

int32_t CStructuringElement::CreateDisk(double radius)
{
    try {
        if (!(radius > 0)) {
            CComObjectRoot<CStructuringElement>::Error("IStructuringElement::CreateDisk: radius must be positive",
                                                       GUID_NULL, 0);
            return E_FAIL;
        }
        m_elements.clear();
        m_binary.clear();
        const int32_t y0 = int32_t(std::floor(-radius)), y1 = int32_t(std::ceil(radius));
        const int32_t x0 = int32_t(std::floor(-radius)), x1 = int32_t(std::floor(radius));
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x) {
                const double d = FastSqrt(double(x) * double(x) + double(y) * double(y));
                if (d <= radius)
                    m_elements.push_back(CElement(x, y, 0, 0));
            }
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CStructuringElement::PrepareBinaryElements()
{
    m_binary.clear();
    m_binary.resize(8);
    for (int32_t s = 0; s < 8; ++s) {
        CVectorFast<CElement, 256> &table = m_binary[s];
        for (int32_t i = 0; i < m_elements.size(); ++i) {
            const int32_t v = m_elements[i].x + s;
            const int32_t byte = v >= 0 ? v / 8 : -((-v + 7) / 8);
            const int32_t bit = v - 8 * byte;
            const uint8_t mask = uint8_t(0x80 >> bit);
            const int32_t y = m_elements[i].y;
            int32_t k = 0;
            while (k < table.size() && !(table[k].x == byte && table[k].y == y))
                ++k;
            if (k < table.size())
                table[k].mask = uint8_t(table[k].mask | mask);
            else
                table.push_back(CElement(byte, y, mask, 0));
        }
    }
    return S_OK;
}

int32_t CStructuringElement::get_BinaryElements(int32_t shift, SElement **first, SElement **last)
{
    try {
        *first = nullptr;
        *last = nullptr;
        if (m_binary.size() != 8)
            PrepareBinaryElements();
        CVectorFast<CElement, 256> &table = m_binary[shift];
        if (table.size()) {
            *first = table.begin();
            *last = table.end();
        }
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}
