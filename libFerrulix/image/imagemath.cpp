#include "image/imagemath.h"

#include <cmath>
#include <cstring>
#include <limits>

void ThrowImageStatus(int32_t status)
{
    throw status;
}

namespace {

struct SqrtTables
{
    uint8_t t1[256], t2[256], t3[256];
    uint16_t u3[256], u4[256];
    SqrtTables()
    {
        for (int i = 0; i < 256; ++i) {
            t1[i] = uint8_t(std::lround(std::sqrt(double(i))));
            t2[i] = uint8_t(std::lround(std::sqrt(16.0 * i + 8)));
            t3[i] = i == 255 ? 255 : uint8_t(std::lround(std::sqrt(256.0 * i + 128)));
            u3[i] = uint16_t(std::lround(std::sqrt(65536.0 * i + 32768)));
            u4[i] = i == 255 ? 65532 : uint16_t(std::lround(std::sqrt(16777216.0 * i + 8388608)));
        }
    }
};

const SqrtTables &tables()
{
    static const SqrtTables t;
    return t;
}

} // namespace

uint16_t Sqrt(uint16_t v)
{
    const SqrtTables &t = tables();
    if (v < 256)
        return t.t1[v];
    if (v < 4096)
        return t.t2[v >> 4];
    return t.t3[v >> 8];
}

uint16_t Sqrt(uint32_t v)
{
    const SqrtTables &t = tables();
    if (v & 0xFF000000u)
        return t.u4[v >> 24];
    if (v & 0x00FF0000u)
        return t.u3[(v >> 16) & 0xFF];
    if (v & 0x0000F000u)
        return t.t3[(v >> 8) & 0xFF];
    if (v & 0x00000F00u)
        return t.t2[(v >> 4) & 0xFF];
    return t.t1[v & 0xFF];
}

uint16_t Hypot(int16_t a, int16_t b)
{
    const uint16_t ua = uint16_t(a < 0 ? -int32_t(a) : a);
    const uint16_t ub = uint16_t(b < 0 ? -int32_t(b) : b);
    const uint16_t aa = uint16_t(uint32_t(ua) * ua);
    const uint16_t bb = uint16_t(uint32_t(ub) * ub);
    return Sqrt(uint16_t(aa + bb));
}

uint16_t Hypot(int32_t a, int32_t b)
{
    const uint32_t ua = a < 0 ? 0u - uint32_t(a) : uint32_t(a);
    const uint32_t ub = b < 0 ? 0u - uint32_t(b) : uint32_t(b);
    return Sqrt(uint32_t(ua * ua + ub * ub));
}

uint32_t Hypot(float a, float b)
{
    const double v = FastHypot(a, b) + 0.5;
    if (!(v >= 0.0))
        return 0;
    if (v >= 4294967295.0)
        return 4294967295u;
    return uint32_t(v);
}

float Hypot(double a, double b)
{
    return float(FastHypot(a, b));
}

double Log2(double x)
{
    return std::log(x) / 0.6931471805599453;
}

int32_t IsPowerOfTwo(double x, int32_t &k)
{
    const double l = Log2(x);
    if (!(l > -2147483648.0 && l < 2147483647.0)) {
        // NaN or infinite logarithm (x <= 0): not a power of two.
        k = 0;
        return 1;
    }
    k = int32_t(l);
    return double(k) == l ? 0 : 1;
}

int RoundHalfUp(double x)
{
    const double v = std::floor(x + 0.5);
    if (!(v >= double(std::numeric_limits<int>::min())))
        return std::numeric_limits<int>::min();
    if (v > double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(v);
}

int BytesPerPixel(int bits)
{
    int n = bits / 8 + (bits % 8 ? 1 : 0);
    if (n > 8)
        ThrowImageStatus(int32_t(0x80004005));
    if (n > 4)
        return 8;
    if (n > 2)
        return 4;
    return n;
}

int AlignedRowBytes(int a, int b)
{
    int p = a * b;
    if (p % 4)
        p = p + 4 - p % 4;
    return p;
}

void NextBitPosition(unsigned char *&pointer, unsigned char &mask)
{
    if (mask == 1) {
        ++pointer;
        mask = 0x80;
    } else {
        mask >>= 1;
    }
}

void PreviousBitPosition(unsigned char *&pointer, unsigned char &mask)
{
    if (mask == 0x80) {
        --pointer;
        mask = 1;
    } else {
        mask <<= 1;
    }
}

namespace {

// Parent arrays given back on this thread, kept for the next pixel sets of the same size: the
// area filters' sets live with their source image, every inspection's images are new, and a
// fresh array costs a page fault every thousand locations it is written at.
class SpareParents
{
public:
    ~SpareParents()
    {
        for (Spare &s : m_spares)
            delete[] s.dad;
    }
    int32_t *Take(int32_t entries)
    {
        for (Spare &s : m_spares)
            if (s.dad && s.entries == entries) {
                int32_t *dad = s.dad;
                s.dad = nullptr;
                return dad;
            }
        return new int32_t[size_t(entries > 0 ? entries : 0)];
    }
    void Give(int32_t *dad, int32_t entries)
    {
        // small arrays are not worth keeping, nor the rare large ones
        if (dad && entries >= kSmallest && entries <= kLargest)
            for (Spare &s : m_spares)
                if (!s.dad) {
                    s.dad = dad;
                    s.entries = entries;
                    return;
                }
        delete[] dad;
    }

private:
    static constexpr int32_t kSmallest = 65536;
    static constexpr int32_t kLargest = 1 << 22;
    struct Spare {
        int32_t *dad = nullptr;
        int32_t entries = 0;
    };
    Spare m_spares[4];
};

SpareParents &Spares()
{
    static thread_local SpareParents spares;
    return spares;
}

} // namespace

CPixelSets::CPixelSets()
{
    Init(1, 1, 1);
}

CPixelSets::CPixelSets(int32_t width, int32_t height, int32_t area)
{
    Init(width, height, area);
}

CPixelSets::~CPixelSets()
{
    Spares().Give(m_dad, m_entries);
}

void CPixelSets::Init(int32_t width, int32_t height, int32_t area)
{
    m_width = width;
    m_height = height;
    // the same number of entries keeps the array: a repeated union phase allocates nothing
    if (!m_dad || m_entries != height * 2048) {
        Spares().Give(m_dad, m_entries);
        m_dad = nullptr;
        m_entries = height * 2048;
        m_dad = Spares().Take(m_entries);
    }
    m_area = area == 0 ? -1 : -area;
}

void CPixelSets::Init(int32_t width, int32_t height, int32_t area, int32_t entries)
{
    Init(width, height, area);
    if (entries > m_entries) {
        Spares().Give(m_dad, m_entries);
        m_dad = nullptr;
        m_entries = entries;
        m_dad = Spares().Take(entries);
    }
}

void CPixelSets::ZeroDad()
{
    for (int32_t i = 0; i < m_entries; ++i)
        m_dad[i] = int32_t(0x80000000u);
}

int32_t CPixelSets::FindRoot(int32_t location)
{
    int32_t r = location;
    while (m_dad[r] >= 0)
        r = m_dad[r];
    int32_t p = location;
    while (m_dad[p] >= 0) {
        const int32_t next = m_dad[p];
        m_dad[p] = r;
        p = next;
    }
    return r;
}

void CPixelSets::UnionSameHeight(int32_t location, int32_t root)
{
    const int32_t b = FindRoot(location);
    if (b != root) {
        m_dad[root] += m_dad[b];
        m_dad[b] = root;
    }
}

void CPixelSets::UnionDiffHeight(int32_t location, int32_t root)
{
    const int32_t b = FindRoot(location);
    if (b != root) {
        if (m_dad[b] > m_area) {
            m_dad[root] += m_dad[b];
            m_dad[b] = root;
        } else {
            m_dad[root] = m_area;
        }
    }
}
