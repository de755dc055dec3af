#include "geometry/splineimage.h"

#include "binary/bitmap.h"
#include "filters/simd.h"
#include "image/image.h"
#include "image/fastsqrt4.h"
#include "image/imagemath.h"
#include "runtime/registry.h"
#include "geometry/splinefilters.h"
#include "geometry/splinekernels.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

FX_REGISTER_CLASS(CLSID_FiberSplineImage, CSplineImage);

namespace spline {

template <class T>
int32_t CCreate<T>::Error(const char *text, const _GUID &iid, int32_t code)
{
    return ::Error(text, iid, code);
}

template <class T>
int32_t CCreate<T>::Create()
{
    try {
        int32_t bands = 0, w = 0, h = 0;
        m_source->Dimensions(&bands, &w, &h);
        if (m_band == -1 && bands > 1) {
            Error("ISplineImage::Create: only monochrome spline images are supported.", GUID_NULL, 0);
            return E_FAIL;
        }
        Plane<T> source;
        Plane<float> destination;
        if (!source.Bind(m_source, m_band < 0 ? 0 : m_band)) {
            Error("ISplineImage::Create: band is out of range.", GUID_NULL, 0);
            return E_FAIL;
        }
        if (!destination.Bind(m_destination, 0) || destination.width != w || destination.height != h)
            return E_FAIL;
        CDirectFilter<T> rows(w, kCubicPole, 6.0f);
        FilterLines<T>(rows, h, [&](int32_t i, Line<T> *in, Line<float> *out) {
            *in = source.RowLine(i);
            *out = destination.RowLine(i);
        });
        CDirectFilter<float> columns(h, kCubicPole, 6.0f);
        FilterColumns(columns, destination);
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

namespace {

// The inverse of the Gram sequence of the coarse basis, in three first-order factors, applied
// in place to every line of one axis.
void InverseGram(const std::vector<Line<float>> &lines, int32_t length, int32_t factor)
{
    const float factor2[3] = {-0.52960396f, -0.12230943f, -0.010073149f};
    const float factor3[3] = {-0.53528f, -0.122555f, -0.00914869f};
    const float *poles = factor == 2 ? factor2 : factor3;
    const float gain = factor == 2 ? 2304.0f : 5040.0f / float(factor);
    for (int pass = 0; pass < 3; ++pass) {
        CDirectFilter<float> filter(length, poles[pass], pass == 0 ? gain : 1.0f);
        FilterLines<float>(filter, int32_t(lines.size()), [&](int32_t i, Line<float> *in, Line<float> *out) {
            *in = *out = lines[size_t(i)];
        });
    }
}

} // namespace

template <class T>
int32_t CReduce<T>::Reduce()
{
    try {
        const int32_t mx = m_mx, my = m_my;
        Plane<T> source;
        Plane<float> destination, work;
        if (!source.Bind(m_source, m_band) || !destination.Bind(m_destination, 0) || !work.Bind(m_work, 0))
            return E_FAIL;
        const int32_t H = source.height;
        const int32_t Wx = work.width, Hy = work.height, nx = destination.width, ny = destination.height;
        // 1. rows
        if (mx < 2) {
            for (int32_t i = 0; i < H; ++i)
                Copy(source.RowLine(i), work.RowLine(i));
        } else {
            CBSplineFilter<T> rows(Wx, mx);
            for (int32_t i = 0; i < H; ++i)
                rows.Filter(source.RowLine(i), work.RowLine(i));
        }
        // 2. columns, read over the first H rows and mirrored about them
        if (my > 1) {
            CBSplineFilter<float> columns(Hy, my);
            for (int32_t j = 0; j < Wx; ++j) {
                const Line<float> whole = work.ColumnLine(j);
                columns.Filter(Line<float>(whole.base, whole.step, H), whole);
            }
        }
        // 3. and 4. decimation
        CReduceFilter decimateRows(mx), decimateColumns(my);
        for (int32_t i = 0; i < Hy; ++i) {
            const Line<float> row = work.RowLine(i);
            decimateRows.Filter(row, Line<float>(row.base, row.step, nx));
        }
        for (int32_t j = 0; j < nx; ++j)
            decimateColumns.Filter(work.ColumnLine(j), destination.ColumnLine(j));
        // 5. and 6.
        if (mx > 1) {
            std::vector<Line<float>> rows;
            for (int32_t i = 0; i < ny; ++i)
                rows.push_back(destination.RowLine(i));
            InverseGram(rows, nx, mx);
        }
        if (my > 1) {
            std::vector<Line<float>> columns;
            for (int32_t j = 0; j < nx; ++j)
                columns.push_back(destination.ColumnLine(j));
            InverseGram(columns, ny, my);
        }
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

template class CCreate<unsigned char>;
template class CCreate<unsigned short>;
template class CCreate<uint32_t>;
template class CCreate<float>;
template class CReduce<unsigned char>;
template class CReduce<unsigned short>;
template class CReduce<uint32_t>;
template class CReduce<float>;

} // namespace spline

using namespace spline;

namespace {

double CubicBSpline(double t)
{
    const double a = std::fabs(t);
    if (a < 1.0)
        return 2.0 / 3.0 - t * t + a * a * a / 2.0;
    if (a < 2.0) {
        const double b = 2.0 - a;
        return b * b * b / 6.0;
    }
    return 0.0;
}

// A new one-band float image of the given size.
int32_t NewFloatImage(int32_t width, int32_t height, IImageVPAExPlus **image, int32_t clear = 0)
{
    *image = nullptr;
    int32_t status = CoCreateInstance(CLSID_FiberImage, IID_IImageVPAExPlus, reinterpret_cast<void **>(image));
    if (status != S_OK || !*image)
        return E_FAIL;
    status = (*image)->Create(width, height, 1, 1056, clear);
    if (status != S_OK) {
        (*image)->Release();
        *image = nullptr;
        return E_FAIL;
    }
    return S_OK;
}

// A cleared float image of the coefficients' size, held by holder and bound to out.
bool NewClearedImageLike(const spline::Plane<float> &c, InterfacePtr<IImageVPAExPlus, &IID_IImageVPAExPlus> &holder,
                         spline::Plane<float> &out)
{
    IImageVPAExPlus *made = nullptr;
    if (NewFloatImage(c.width, c.height, &made, 1) != S_OK)
        return false;
    holder = made;
    made->Release();
    return out.Bind(made, 0);
}

} // namespace

CSplineImage::CSplineImage() = default;
CSplineImage::~CSplineImage() = default;

void CSplineImage::InitializeInterfaces()
{
    PushUnknown(static_cast<ISplineImage *>(this));
    PushInterface(IID_ISplineImage, static_cast<ISplineImage *>(this));
    PushUnknown(static_cast<ISupportErrorInfo *>(this));
    PushInterface(IID_ISupportErrorInfo, static_cast<ISupportErrorInfo *>(this));
    PushEntryFunction(IID_IImageVPA, &CSplineImage::QueryBase, 0);
    PushEntryFunction(IID_IImageVPAExPlus, &CSplineImage::QueryBase, 0);
    PushEntryFunction(IID_IImageProcess, &CSplineImage::QueryBase, 0);
}

int32_t CSplineImage::FinalConstruct()
{
    try {
        return CImage::New(static_cast<ISplineImage *>(this), &m_image) == S_OK && m_image ? S_OK : E_FAIL;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CSplineImage::QueryBase(void *object, const _GUID &iid, void **out, uint32_t)
{
    CSplineImage *self = FromEntryObject(object);
    *out = nullptr;
    if (!self->m_image)
        return E_NOINTERFACE;
    return self->m_image->ContainedQueryInterface(iid, out);
}

int32_t CSplineImage::InterfaceSupportsErrorInfo(const _GUID &iid)
{
    return iid == IID_ISplineImage ? S_OK : S_FALSE;
}

IImageVPAExPlus *CSplineImage::Coefficients()
{
    IImageVPAExPlus *image = nullptr;
    if (!m_image || m_image->ContainedQueryInterface(IID_IImageVPAExPlus, reinterpret_cast<void **>(&image)) != S_OK)
        throw E_FAIL;
    // The object holds the contained image; the query's reference is not kept.
    image->Release();
    return image;
}

int32_t CSplineImage::GetReducedLength(int32_t length, int32_t factor, int32_t *reduced, int32_t *covered)
{
    *reduced = int32_t(std::ceil((double(length) + double(factor) - 1.0) / double(factor)));
    *covered = factor * *reduced - factor + 1;
    return S_OK;
}

int32_t CSplineImage::Create(IImageVPA *image, int32_t band)
{
    try {
        int32_t type = 0, bands = 0, w = 0, h = 0;
        if (!image) {
            Error("ISplineImage::Create: no source image.", GUID_NULL, 0);
            return E_FAIL;
        }
        image->DataType(0, &type);
        image->Dimensions(&bands, &w, &h);
        IImageVPAExPlus *coefficients = Coefficients();
        m_candidates.clear();
        m_candidatesValid = false;
        if (coefficients->Create(w, h, 1, 1056, 0) != S_OK)
            return E_FAIL;
        switch (type) {
        case 8: return CCreate<unsigned char>(coefficients, image, band).Create();
        case 16: return CCreate<unsigned short>(coefficients, image, band).Create();
        case 32: return CCreate<uint32_t>(coefficients, image, band).Create();
        case 1056: return CCreate<float>(coefficients, image, band).Create();
        }
        Error("ISplineImage::Create: unsupported DataType.", GUID_NULL, 0);
        return E_FAIL;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CSplineImage::Reduce(IImageVPA *image, int32_t band, int32_t mx, int32_t my)
{
    try {
        int32_t type = 0, bands = 0, w = 0, h = 0;
        if (!image) {
            Error("ISplineImage::Reduce: no source image.", GUID_NULL, 0);
            return E_FAIL;
        }
        image->Dimensions(&bands, &w, &h);
        if (band == -1 && bands > 1) {
            Error("ISplineImage::Reduce: only monochrome images are supported.", GUID_NULL, 0);
            return E_FAIL;
        }
        // Factors above 134 would read a line more than 200 samples beyond its end.
        if (mx < 1 || mx > 134 || my < 1 || my > 134) {
            Error("ISplineImage::Reduce: reduction factor is out of range.", GUID_NULL, 0);
            return E_FAIL;
        }
        if (band < -1 || band >= bands) {
            Error("ISplineImage::Reduce: band is out of range.", GUID_NULL, 0);
            return E_FAIL;
        }
        if (band < 0)
            band = 0;
        image->DataType(band, &type);
        if (type != 8 && type != 16 && type != 32 && type != 1056) {
            Error("ISplineImage::Reduce: unsupported DataType.", GUID_NULL, 0);
            return E_FAIL;
        }
        int32_t nx, Wx, ny, Hy;
        GetReducedLength(w, mx, &nx, &Wx);
        GetReducedLength(h, my, &ny, &Hy);
        IImageVPAExPlus *coefficients = Coefficients();
        m_candidates.clear();
        m_candidatesValid = false;
        if (coefficients->Create(nx, ny, 1, 1056, 0) != S_OK)
            return E_FAIL;
        IImageVPAExPlus *work = nullptr;
        if (NewFloatImage(Wx, Hy, &work) != S_OK)
            return E_FAIL;
        InterfacePtr<IImageVPAExPlus, &IID_IImageVPAExPlus> holder(work);
        work->Release();
        switch (type) {
        case 8: return spline::CReduce<unsigned char>(image, band, mx, my, coefficients, work).Reduce();
        case 16: return spline::CReduce<unsigned short>(image, band, mx, my, coefficients, work).Reduce();
        case 32: return spline::CReduce<uint32_t>(image, band, mx, my, coefficients, work).Reduce();
        default: return spline::CReduce<float>(image, band, mx, my, coefficients, work).Reduce();
        }
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CSplineImage::Reconstruct(IImageVPAEx **image)
{
    try {
        *image = nullptr;
        Plane<float> c;
        if (!c.Bind(Coefficients(), 0))
            return E_FAIL;
        IImageVPAExPlus *made = nullptr;
        if (NewFloatImage(c.width, c.height, &made) != S_OK)
            return E_FAIL;
        InterfacePtr<IImageVPAExPlus, &IID_IImageVPAExPlus> result(made);
        made->Release();
        Plane<float> out;
        if (!out.Bind(made, 0))
            return E_FAIL;
        CReconstructFilter filter;
        for (int32_t i = 0; i < c.height; ++i)
            filter.Filter(c.RowLine(i), out.RowLine(i));
        for (int32_t j = 0; j < c.width; ++j)
            filter.Filter(out.ColumnLine(j), out.ColumnLine(j));
        return made->QueryInterface(IID_IImageVPAEx, reinterpret_cast<void **>(image));
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CSplineImage::GetPixel(double x, double y, double *value)
{
    try {
        *value = 0.0;
        Plane<float> c;
        if (!c.Bind(Coefficients(), 0))
            return E_FAIL;
        if (!(x >= -0.5 && x <= c.width - 0.5 && y >= -0.5 && y <= c.height - 0.5))
            return S_FALSE;
        double sum = 0.0;
        const int32_t rowLast = int32_t(std::ceil(y + 2.0)), columnLast = int32_t(std::floor(x + 2.0));
        for (int32_t r = int32_t(std::ceil(y - 2.0)); r <= rowLast; ++r)
            for (int32_t q = int32_t(std::ceil(x - 2.0)); q <= columnLast; ++q)
                sum += double(c.At(q, r)) * CubicBSpline(q - x) * CubicBSpline(r - y);
        *value = sum;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CSplineImage::get_RegionOfInterest(IRegionOfInterest **region)
{
    try {
        *region = nullptr;
        if (!m_region)
            return S_FALSE;
        return m_region->QueryInterface(IID_IRegionOfInterest, reinterpret_cast<void **>(region));
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CSplineImage::put_RegionOfInterest(IRegionOfInterest *region)
{
    m_region = region;
    return S_OK;
}

int32_t CSplineImage::GetBoundingBox(tagRECT *box)
{
    if (m_region)
        return m_region->get_BoundingBox(box);
    int32_t bands = 0, w = 0, h = 0;
    Coefficients()->Dimensions(&bands, &w, &h);
    *box = {0, 0, w - 1, h - 1};
    m_fullRow.first = 0;
    m_fullRow.last = w - 1;
    return S_OK;
}

int32_t CSplineImage::GetRowRuns(int32_t row, SRun **first, SRun **end)
{
    if (m_region)
        return m_region->GetRowRuns(row, first, end);
    *first = &m_fullRow;
    *end = &m_fullRow + 1;
    return S_OK;
}

namespace {

const double kDegrees = 57.29577951308232;
const double kRadians = 0.017453292519943295;

int DeadZoneSign(double v)
{
    return v < -0.001 ? -1 : v > 0.001 ? 1 : 0;
}

// The derivatives of the spline at one grid point. The gradient's length and the direction of
// the curvatures cost a square root and an arc tangent: they are computed on demand.
struct PixelDerivatives
{
    double gx, gy, fxx, fyy, fxy;

    PixelDerivatives(const Plane<float> &c, int32_t x, int32_t y)
    {
        const float sixth = 1.0f / 6.0f, twoThirds = 2.0f / 3.0f;
        auto vs = [&](int32_t u) { return double((c.At(u, y - 1) + c.At(u, y + 1)) * sixth + c.At(u, y) * twoThirds); };
        auto hs = [&](int32_t v) { return double((c.At(x - 1, v) + c.At(x + 1, v)) * sixth + c.At(x, v) * twoThirds); };
        const double v0 = vs(x - 1), v1 = vs(x), v2 = vs(x + 1);
        const double h0 = hs(y - 1), h1 = hs(y), h2 = hs(y + 1);
        gx = -0.5 * v0 + 0.5 * v2;
        gy = -0.5 * h0 + 0.5 * h2;
        fxx = v0 - 2.0 * v1 + v2;
        fyy = h0 - 2.0 * h1 + h2;
        fxy = double((c.At(x - 1, y - 1) - c.At(x - 1, y + 1) - c.At(x + 1, y - 1) + c.At(x + 1, y + 1)) * 0.25f);
    }
    PixelDerivatives() = default;
    double Magnitude() const { return FastHypot(gx, gy); }
};

// (no call passes a vector: the note that 32-byte vectors change the calling convention without
// AVX does not apply)
#pragma GCC diagnostic ignored "-Wpsabi"

typedef double Quad __attribute__((vector_size(32)));

using lanes::FastSqrt4;

// The gradient's length at pixels first .. first + n - 1 of rows above and below and the
// vertical sums vs (RunDerivatives), as FastHypot of PixelDerivatives' gx and gy; where gxs and
// gys are given, those gx and gy too.
template <int>
FX_INLINE void MagnitudesBody(const float *above, const float *below, const double *vs,
                                                          int32_t first, int32_t n, double *m,
                                                          double *gxs, double *gys)
{
    const float sixth = 1.0f / 6.0f, twoThirds = 2.0f / 3.0f;
    typedef float Floats4 __attribute__((vector_size(16)));
    // Four neighbouring values loaded as one vector (not lane by lane through memory, which
    // stalls the load of the whole vector after four narrow stores).
    auto quad = [](const double *p) {
        Quad q;
        std::memcpy(&q, p, sizeof q);
        return q;
    };
    auto floats = [](const float *p) {
        Floats4 q;
        std::memcpy(&q, p, sizeof q);
        return q;
    };
    // the horizontal sums of one row at four pixels, each lane the same float steps as one pixel's
    auto horizontal = [&](const float *line, int32_t i) {
        const Floats4 sum = (floats(line + i - 1) + floats(line + i + 1)) * sixth + floats(line + i) * twoThirds;
        return __builtin_convertvector(sum, Quad);
    };
    int32_t j = 0;
    for (; j + 4 <= n; j += 4) {
        const int32_t i = first + j;
        const Quad gx = -0.5 * quad(vs + i - 1) + 0.5 * quad(vs + i + 1);
        const Quad gy = -0.5 * horizontal(above, i) + 0.5 * horizontal(below, i);
        const Quad v = FastSqrt4(gx * gx + gy * gy);
        std::memcpy(m + j, &v, sizeof v);
        if (gxs) {
            std::memcpy(gxs + j, &gx, sizeof gx);
            std::memcpy(gys + j, &gy, sizeof gy);
        }
    }
    for (; j < n; ++j) {
        const int32_t i = first + j;
        const double gx = -0.5 * vs[i - 1] + 0.5 * vs[i + 1];
        const double h0 = double((above[i - 1] + above[i + 1]) * sixth + above[i] * twoThirds);
        const double h2 = double((below[i - 1] + below[i + 1]) * sixth + below[i] * twoThirds);
        const double gy = -0.5 * h0 + 0.5 * h2;
        m[j] = FastHypot(gx, gy);
        if (gxs) {
            gxs[j] = gx;
            gys[j] = gy;
        }
    }
}

void MagnitudesPlain(const float *above, const float *below, const double *vs, int32_t first, int32_t n, double *m,
                     double *gxs, double *gys)
{
    MagnitudesBody<0>(above, below, vs, first, n, m, gxs, gys);
}

FX_AVX2 void MagnitudesAvx2(const float *above, const float *below, const double *vs, int32_t first, int32_t n, double *m,
                            double *gxs, double *gys)
{
    MagnitudesBody<1>(above, below, vs, first, n, m, gxs, gys);
}

// The derivatives of every pixel of one run of a row, with the arithmetic of PixelDerivatives:
// the three rows are read once, and the column sums each pixel shares with its neighbours are
// made once.
class RunDerivatives
{
public:
    void Compute(const Plane<float> &c, int32_t y, int32_t from, int32_t to)
    {
        const int32_t n = to - from + 3; // from - 1 .. to + 1
        const float *above = c.data + c.entries[y - 1].y, *row = c.data + c.entries[y].y,
                    *below = c.data + c.entries[y + 1].y;
        auto gather = [&](const float *line, std::vector<float> &out) {
            for (int32_t i = 0; i < n; ++i)
                out[size_t(i)] = line[c.entries[from - 1 + i].x];
        };
        // The run of the next row over the same columns of the same coefficients: its rows above
        // and at it are this run's rows at and below it, the same values.
        if (m_rows == above && m_rowsNext == row && m_from == from && m_to == to && c.entries == m_entries) {
            m_above.swap(m_row);
            m_row.swap(m_below);
            gather(below, m_below);
        } else {
            m_above.resize(size_t(n));
            m_row.resize(size_t(n));
            m_below.resize(size_t(n));
            gather(above, m_above);
            gather(row, m_row);
            gather(below, m_below);
        }
        m_from = from;
        m_to = to;
        m_entries = c.entries;
        m_rows = row;
        m_rowsNext = below;
        m_vs.resize(size_t(n));
        const float sixth = 1.0f / 6.0f, twoThirds = 2.0f / 3.0f;
        for (int32_t i = 0; i < n; ++i)
            m_vs[size_t(i)] = double((m_above[size_t(i)] + m_below[size_t(i)]) * sixth + m_row[size_t(i)] * twoThirds);
    }
    // The derivatives at pixel x of the run.
    PixelDerivatives At(int32_t x) const
    {
        const float sixth = 1.0f / 6.0f, twoThirds = 2.0f / 3.0f;
        const size_t i = size_t(x - m_from + 1);
        auto hs = [&](const std::vector<float> &r) { return double((r[i - 1] + r[i + 1]) * sixth + r[i] * twoThirds); };
        const double v0 = m_vs[i - 1], v1 = m_vs[i], v2 = m_vs[i + 1];
        const double h0 = hs(m_above), h1 = hs(m_row), h2 = hs(m_below);
        PixelDerivatives d;
        d.gx = -0.5 * v0 + 0.5 * v2;
        d.gy = -0.5 * h0 + 0.5 * h2;
        d.fxx = v0 - 2.0 * v1 + v2;
        d.fyy = h0 - 2.0 * h1 + h2;
        d.fxy = double((m_above[i - 1] - m_below[i - 1] - m_above[i + 1] + m_below[i + 1]) * 0.25f);
        return d;
    }
    // The gradient magnitudes At(x).Magnitude() of the run's pixels from..to into m[0 ..]: four
    // pixels at a time with the same arithmetic lane by lane (AVX2 where the processor has it).
    // Where gx and gy are given, the pixels' At(x).gx and At(x).gy into them too.
    void Magnitudes(int32_t from, int32_t to, double *m, double *gx = nullptr, double *gy = nullptr) const
    {
        const int32_t first = from - m_from + 1, n = to - from + 1;
        if (filters::Avx2Active())
            MagnitudesAvx2(m_above.data(), m_below.data(), m_vs.data(), first, n, m, gx, gy);
        else
            MagnitudesPlain(m_above.data(), m_below.data(), m_vs.data(), first, n, m, gx, gy);
    }

private:
    int32_t m_from = 0, m_to = -1;
    // the coefficients' rows at and below the last run, and their column table
    const float *m_rows = nullptr, *m_rowsNext = nullptr;
    const VPAEntry *m_entries = nullptr;
    std::vector<float> m_above, m_row, m_below;
    std::vector<double> m_vs;
};

// The curvature directions of one grid point: R, the spread of the two principal curvatures,
// and phi, the direction (degrees) that Ridge() and Valley() derive the line directions from.
struct LineDirections
{
    double R, phi;

    explicit LineDirections(const PixelDerivatives &d)
    {
        R = FastHypot(2.0 * d.fxy, d.fyy - d.fxx);
        phi = R > 0 ? std::atan2((d.fyy - d.fxx) / R, 2.0 * d.fxy / R) * kDegrees : 0.0;
    }
    double Ridge() const { return (phi - 90.0) / 2.0; }
    double Valley() const { return (phi + 90.0) / 2.0; }
};

// Curvature across and along direction theta (degrees).
void Curvatures(const PixelDerivatives &d, double theta, double *across, double *along, double *s, double *c)
{
    *s = std::sin(theta * kRadians);
    *c = std::cos(theta * kRadians);
    *across = d.fyy * *s * *s + 2.0 * d.fxy * *s * *c + d.fxx * *c * *c;
    *along = d.fyy * *c * *c - 2.0 * d.fxy * *c * *s + d.fxx * *s * *s;
}

// The screen of a pixel before the line test of LineEdges, made once for both polarities.
// MayBeLine is false when the point cannot pass the test: the curvature across the line
// (the principal curvature of the line's sign) strong beyond threshold, and the curvature along
// it less than half as large. Whatever the direction, the curvature across it lies between the
// two principal curvatures (the Hessian's eigenvalues), so a ridge needs the lower one below
// -threshold and a valley the upper one above threshold. Where the spread of the curvatures
// is well inside the range of the single-precision square root behind the direction, the
// direction is accurate to rounding, and the curvatures across and along it are the principal
// curvatures to rounding: then the second condition is tested on them too. The margin covers
// that rounding many times over, so that only points the exact test would refuse are refused.
struct LineScreen
{
    double mean, spread2, spread, margin;
    explicit LineScreen(const PixelDerivatives &d)
    {
        mean = (d.fxx + d.fyy) / 2.0;
        const double half = (d.fxx - d.fyy) / 2.0;
        spread2 = half * half + d.fxy * d.fxy;
        spread = std::sqrt(spread2);
        margin = 1e-9 * (std::fabs(d.fxx) + std::fabs(d.fyy) + 2.0 * std::fabs(d.fxy)) + 1e-300;
    }
    // Both tests are made and combined without branches: which way they go is a matter of the
    // image, and a mispredicted branch costs more than the test.
    bool MayBeLine(double threshold, bool ridge) const
    {
        const double across = ridge ? mean - spread : mean + spread, along = ridge ? mean + spread : mean - spread;
        const bool weak = ridge ? across - margin >= -threshold : across + margin <= threshold;
        const bool round = (spread2 > 1e-30) & (spread2 < 1e30) &
                           (std::fabs(along) - margin >= (std::fabs(across) + margin) / 2.0);
        return !weak & !round;
    }
};

// The coefficients of rows y - 2 .. y + 2 over the columns from - 2 .. to + 2 of one run, widened
// to double once per run: the 5 x 5 patch of every pixel of the run is read from them.
class RunPatches
{
public:
    void Load(const Plane<float> &c, int32_t y, int32_t from, int32_t to)
    {
        const int32_t stride = to - from + 5;
        auto fill = [&](int32_t strip, int32_t line) {
            const float *row = c.data + c.entries[line].y;
            double *out = m_rows.data() + size_t(strip * stride);
            for (int32_t i = 0; i < stride; ++i)
                out[i] = double(row[c.entries[from - 2 + i].x]);
            m_finite[strip] = Unknown;
        };
        // The run of the next row over the same columns of the same coefficients shares four
        // of its five rows with this one: only the row below them is read, into the strip of
        // the row above them.
        bool next = m_from == from && m_stride == stride && c.entries == m_entries;
        for (int32_t l = 0; next && l < 4; ++l)
            next = m_lines[l + 1] == c.data + c.entries[y - 2 + l].y;
        if (next) {
            fill(m_first, y + 2);
            m_first = (m_first + 1) % 5;
        } else {
            m_from = from;
            m_stride = stride;
            m_entries = c.entries;
            m_rows.resize(size_t(5 * stride));
            m_first = 0;
            for (int32_t l = 0; l < 5; ++l)
                fill(l, y - 2 + l);
        }
        for (int32_t l = 0; l < 5; ++l) {
            m_lines[l] = c.data + c.entries[y - 2 + l].y;
            m_offsets[l] = ptrdiff_t((m_first + l) % 5) * stride - from;
        }
        m_allKnown = false;
    }
    // Row l (0 .. 4, for y - 2 .. y + 2) of the patch of pixel x: its values at x - 2 .. x + 2.
    const double *Row(int32_t l, int32_t x) const { return m_rows.data() + (m_offsets[l] + x); }
    // Whether every value of the five rows is finite (each row read once, when first asked).
    bool Finite() const
    {
        if (m_allKnown)
            return m_all;
        bool all = true;
        for (int32_t strip = 0; strip < 5; ++strip) {
            if (m_finite[strip] == Unknown) {
                // (x - x is 0 for a finite x alone, and a sum of such is 0 in any grouping
                // where every term is 0, not a number otherwise: four sums side by side, so
                // that no one addition waits for the one before)
                const double *row = m_rows.data() + size_t(strip * m_stride);
                double sums[4] = {0.0, 0.0, 0.0, 0.0};
                int32_t i = 0;
                for (; i + 4 <= m_stride; i += 4)
                    for (int32_t k = 0; k < 4; ++k)
                        sums[k] += row[i + k] - row[i + k];
                for (; i < m_stride; ++i)
                    sums[0] += row[i] - row[i];
                const double sum = (sums[0] + sums[1]) + (sums[2] + sums[3]);
                m_finite[strip] = sum == 0.0 ? AllFinite : NotFinite;
            }
            all = all && m_finite[strip] == AllFinite;
        }
        m_allKnown = true;
        m_all = all;
        return all;
    }

private:
    int32_t m_from = 0, m_stride = 0, m_first = 0;
    // the coefficients' rows y - 2 .. y + 2 of the last run, and their column table
    const float *m_lines[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    const VPAEntry *m_entries = nullptr;
    ptrdiff_t m_offsets[5] = {0, 0, 0, 0, 0};
    enum State : unsigned char { Unknown, AllFinite, NotFinite };
    mutable State m_finite[5] = {Unknown, Unknown, Unknown, Unknown, Unknown};
    mutable bool m_allKnown = false, m_all = false;
    std::vector<double> m_rows;
};

// The five weights of one kernel at offsets -2 .. 2 shifted by d, for two shifts side by side
// (lane 0 the x shift, lane 1 the y shift). A sub-pixel sum S[Kx, Ky](dx, dy) at a pixel adds
// Kx(k + dx) Ky(l + dy) c(x + k, y + l) over its patch, l outer, k inner.
struct Weights
{
    DoublePair w[5];
    Weights(DoublePair (*kernel)(DoublePair), DoublePair d)
    {
        for (int32_t i = -2; i <= 2; ++i)
            w[i + 2] = kernel(Splat(double(i)) + d);
    }
};

// The weights at -d from those at d, for a kernel that is even (odd false) or odd (odd true) to
// the last bit, at index i: i - d rounds to the negative of -i + d, and the kernels take the
// absolute value or the difference of mirrored values, so each weight is the mirrored one
// (negated for an odd kernel). A zero's sign may differ, which adds nothing to any sum.
inline DoublePair Mirrored(const Weights &at, int32_t i, bool odd)
{
    return odd ? -at.w[4 - i] : at.w[4 - i];
}

// Lane `lane` of a and lane `lane` of b as a pair.
inline DoublePair Lanes(DoublePair a, DoublePair b, int lane)
{
    return DoublePair{a[lane], b[lane]};
}

// Two sub-pixel sums side by side, one per lane: x[k] and y[l] hold both sums' weights, and each
// lane adds x[k] y[l] c(x + k, y + l) in the order of a single sum (l outer, k inner).
inline DoublePair PairSums(const RunPatches &patches, int32_t x, const DoublePair (&wx)[5], const DoublePair (&wy)[5])
{
    DoublePair sum = Splat(0.0);
    for (int32_t l = 0; l < 5; ++l) {
        const double *row = patches.Row(l, x);
        for (int32_t k = 0; k < 5; ++k)
            sum += wx[k] * wy[l] * Splat(row[k]);
    }
    return sum;
}

// The three PairSums of weights wx[i], wy[i] (i = 0 .. 2) in two vectors of four lanes, each
// lane adding its products in the order of PairSums; sums[lane][i].
template <int>
FX_INLINE void ThreePairSumsBody(const RunPatches &patches, int32_t x,
                                                             const DoublePair (&wx)[3][5],
                                                             const DoublePair (&wy)[3][5], double (&sums)[2][3])
{
    Quad ax[5], ay[5], bx[5], by[5];
    for (int32_t k = 0; k < 5; ++k) {
        ax[k] = Quad{wx[0][k][0], wx[0][k][1], wx[1][k][0], wx[1][k][1]};
        ay[k] = Quad{wy[0][k][0], wy[0][k][1], wy[1][k][0], wy[1][k][1]};
        bx[k] = Quad{wx[2][k][0], wx[2][k][1], 0.0, 0.0};
        by[k] = Quad{wy[2][k][0], wy[2][k][1], 0.0, 0.0};
    }
    Quad a = {0.0, 0.0, 0.0, 0.0}, b = {0.0, 0.0, 0.0, 0.0};
    for (int32_t l = 0; l < 5; ++l) {
        const double *row = patches.Row(l, x);
        for (int32_t k = 0; k < 5; ++k) {
            const Quad v = {row[k], row[k], row[k], row[k]};
            a += ax[k] * ay[l] * v;
            b += bx[k] * by[l] * v;
        }
    }
    sums[0][0] = a[0], sums[1][0] = a[1], sums[0][1] = a[2], sums[1][1] = a[3];
    sums[0][2] = b[0], sums[1][2] = b[1];
}

void ThreePairSumsPlain(const RunPatches &patches, int32_t x, const DoublePair (&wx)[3][5],
                        const DoublePair (&wy)[3][5], double (&sums)[2][3])
{
    ThreePairSumsBody<0>(patches, x, wx, wy, sums);
}

FX_AVX2 void ThreePairSumsAvx2(const RunPatches &patches, int32_t x, const DoublePair (&wx)[3][5],
                       const DoublePair (&wy)[3][5], double (&sums)[2][3])
{
    ThreePairSumsBody<1>(patches, x, wx, wy, sums);
}

// PairSums for the weights x and y (ahead), and for weights whose products are the negated
// products of x and y at the mirrored place (behind: x'[k] y'[l] = -x[4 - k] y[4 - l] in each
// lane, exactly, as a product's sign is the product of the signs). Each product is made once,
// and the sum behind subtracts it where the mirrored weights would add its negative.
inline void MirroredPairSums(const RunPatches &patches, int32_t x, const DoublePair (&wx)[5],
                             const DoublePair (&wy)[5], DoublePair *ahead, DoublePair *behind)
{
    DoublePair p[5][5];
    for (int32_t l = 0; l < 5; ++l)
        for (int32_t k = 0; k < 5; ++k)
            p[l][k] = wx[k] * wy[l];
    DoublePair a = Splat(0.0), b = Splat(0.0);
    for (int32_t l = 0; l < 5; ++l) {
        const double *row = patches.Row(l, x);
        for (int32_t k = 0; k < 5; ++k) {
            const DoublePair v = Splat(row[k]);
            a += p[l][k] * v;
            b -= p[4 - l][4 - k] * v;
        }
    }
    *ahead = a;
    *behind = b;
}

// The six sums of the edge test over a window of the 5 x 5 patch: ahead the places (l, k), l from
// L0 to L1 and k from K0 to K1, behind their mirrors (4 - l, 4 - k) with the products at (l, k);
// each sum adds its products in the order of the whole patch's loop (l outer, k inner).
struct WindowSums
{
    // (Near: every lane's dx and dy within [-0.75, 0.75], where the kernels' pieces each offset
    // reaches are known: NearV, NearD1 and NearD2, the same weights)
    template <bool Near, int K0, int K1, int L0, int L1>
    static FX_INLINE void Over(const RunPatches &patches, const int32_t *xs, bool adjacent, const Quad &dx,
                               const Quad &dy, Quad &fxxA, Quad &fxxB, Quad &fxyA, Quad &fxyB, Quad &fyyA, Quad &fyyB)
    {
        // the weights of the window's columns (x) and rows (y): vx, vy, d1x, d1y, d2ax, d2ay
        Quad w[6][5];
        auto weights = [&](int32_t i, const Quad &d, int first) __attribute__((always_inline)) {
            const Quad o = {double(i - 2), double(i - 2), double(i - 2), double(i - 2)};
            const Quad t = o + d;
            w[first][i] = Near ? NearV(i - 2, t) : PairV(t);
            w[first + 2][i] = Near ? NearD1(i - 2, t) : PairD1(t);
            w[first + 4][i] = Near ? NearD2(i - 2, t) : PairD2(t);
        };
#pragma GCC unroll 5
        for (int32_t i = K0; i <= K1; ++i)
            weights(i, dx, 0);
#pragma GCC unroll 5
        for (int32_t i = L0; i <= L1; ++i)
            weights(i, dy, 1);
        // the products of the window's places
        Quad pxx[5][5], pxy[5][5], pyy[5][5];
#pragma GCC unroll 5
        for (int32_t l = L0; l <= L1; ++l)
#pragma GCC unroll 5
            for (int32_t k = K0; k <= K1; ++k) {
                pxx[l][k] = w[4][k] * w[1][l];
                pxy[l][k] = w[2][k] * w[3][l];
                pyy[l][k] = w[0][k] * w[5][l];
            }
        auto at = [&](int32_t l, int32_t k) {
            const double *r0 = patches.Row(l, xs[0]);
            Quad v;
            if (adjacent)
                std::memcpy(&v, r0 + k, sizeof v);
            else
                v = Quad{r0[k], patches.Row(l, xs[1])[k], patches.Row(l, xs[2])[k], patches.Row(l, xs[3])[k]};
            return v;
        };
        if (K0 == 0 && K1 == 4 && L0 == 0 && L1 == 4) {
            // the whole patch: each value read once for both sides
#pragma GCC unroll 5
            for (int32_t l = 0; l < 5; ++l)
#pragma GCC unroll 5
                for (int32_t k = 0; k < 5; ++k) {
                    const Quad v = at(l, k);
                    fxxA += pxx[l][k] * v;
                    fxxB += pxx[4 - l][4 - k] * v;
                    fxyA += pxy[l][k] * v;
                    fxyB += pxy[4 - l][4 - k] * v;
                    fyyA += pyy[l][k] * v;
                    fyyB += pyy[4 - l][4 - k] * v;
                }
            return;
        }
#pragma GCC unroll 5
        for (int32_t l = L0; l <= L1; ++l)
#pragma GCC unroll 5
            for (int32_t k = K0; k <= K1; ++k) {
                const Quad v = at(l, k);
                fxxA += pxx[l][k] * v;
                fxyA += pxy[l][k] * v;
                fyyA += pyy[l][k] * v;
            }
#pragma GCC unroll 5
        for (int32_t l = 4 - L1; l <= 4 - L0; ++l)
#pragma GCC unroll 5
            for (int32_t k = 4 - K1; k <= 4 - K0; ++k) {
                const Quad v = at(l, k);
                fxxB += pxx[4 - l][4 - k] * v;
                fxyB += pxy[4 - l][4 - k] * v;
                fyyB += pyy[4 - l][4 - k] * v;
            }
    }
    // window: bit 0 the first column's weights 0 in every lane, bit 1 the last column's, bits 2
    // and 3 the first and last row's.
    // (window + 16: the shifts near, as for Over)
    static FX_INLINE void Sum(int window, const RunPatches &patches, const int32_t *xs, bool adjacent,
                              const Quad &dx, const Quad &dy, Quad &fxxA, Quad &fxxB, Quad &fxyA, Quad &fxyB,
                              Quad &fyyA, Quad &fyyB)
    {
#define FX_WINDOW(n)                                                                                                   \
    case n:                                                                                                            \
        Over<false, (n & 1) ? 1 : 0, (n & 2) ? 3 : 4, (n & 4) ? 1 : 0, (n & 8) ? 3 : 4>(                               \
            patches, xs, adjacent, dx, dy, fxxA, fxxB, fxyA, fxyB, fyyA, fyyB);                                        \
        return;                                                                                                        \
    case n + 16:                                                                                                       \
        Over<true, (n & 1) ? 1 : 0, (n & 2) ? 3 : 4, (n & 4) ? 1 : 0, (n & 8) ? 3 : 4>(                                \
            patches, xs, adjacent, dx, dy, fxxA, fxxB, fxyA, fxyB, fyyA, fyyB);                                        \
        return;
        switch (window) {
            FX_WINDOW(0) FX_WINDOW(1) FX_WINDOW(2) FX_WINDOW(3) FX_WINDOW(4) FX_WINDOW(5) FX_WINDOW(6) FX_WINDOW(7)
            FX_WINDOW(8) FX_WINDOW(9) FX_WINDOW(10) FX_WINDOW(11) FX_WINDOW(12) FX_WINDOW(13) FX_WINDOW(14)
            FX_WINDOW(15)
        }
#undef FX_WINDOW
    }
};

// The edge test of IdentifyEdges for four pixels of one row at once, lane by lane the
// arithmetic of the test of one pixel: its weights are the kernels at the same arguments, each
// of its six sub-pixel sums (the second derivative's three terms ahead and behind) adds the same
// products in the same order (l outer, k inner) as that sum's lane of ThreePairSums, and the
// curvatures along the gradient are made as there. xs are the pixels' columns, gx, gy and m
// their gradients and its lengths. Lane k of the mask is set where pixel k is a candidate.
template <int>
FX_INLINE unsigned EdgeTests4Body(const RunPatches &patches, const int32_t *xs, const double *gxs,
                                  const double *gys, const double *ms)
{
    const Quad gx = {gxs[0], gxs[1], gxs[2], gxs[3]}, gy = {gys[0], gys[1], gys[2], gys[3]};
    const Quad m = {ms[0], ms[1], ms[2], ms[3]};
    // the half steps along the gradient, ahead and behind (dx, dy as the one pixel's test makes them)
    const Quad dx = gx / m / 2.0, dy = gy / m / 2.0;
    // The weights at offsets -2 .. 2 shifted by dx (columns) and dy (rows): PairV for the values,
    // PairD1 and PairD2 for the derivatives (made below, over the places summed).
    // ahead: fxx, fxy, fyy at the half step ahead; behind: at the half step behind, whose weights
    // are the mirrored ones (the odd first derivative's negated). The second derivative's weight
    // behind, PairD2(i - d), is PairD2(-i + d) to the bit: i - d rounds to the negative of -i + d,
    // the pieces take absolute values, and of the three pieces at most two are not 0, so that
    // their sum in either order is one sum of two terms. Each product of weights behind is thus
    // the product ahead at the mirrored place (the first derivative's two negations cancel
    // exactly): made once, it is used for both sums.
    // (made over the window summed below)
    Quad fxxA = {0.0, 0.0, 0.0, 0.0}, fxxB = fxxA, fxyA = fxxA, fxyB = fxxA, fyyA = fxxA, fyyB = fxxA;
    // four pixels side by side read their patches' values of one place as one vector
    const bool adjacent = xs[1] == xs[0] + 1 && xs[2] == xs[0] + 2 && xs[3] == xs[0] + 3;
    // A half step of one sign in every lane leaves the kernels' weights at one end of the patch
    // 0 in every lane (the argument's magnitude at 2 or more): each product there is a zero and
    // adds nothing. A sum starts at +0 and is never -0 (a sum of two doubles is -0 only for two
    // of them), so that the sums over the other places alone, in the same order, are the same
    // to the bit: the window of places whose weights may not be 0 is summed, ahead over it and
    // behind over its mirror. (Only where the patches hold no value that is not finite: a 0
    // times one is not 0.) The three kernels are 0 at an argument of magnitude 2 or more (the
    // argument each kernel takes, o + d, tested as it is rounded; the pieces' own arguments
    // t +- 0.5 and t +- 1 round monotonically past their ends).
    typedef int64_t QuadMask __attribute__((vector_size(32)));
    auto outside = [](double o, const Quad &d) {
        const Quad t = Quad{o, o, o, o} + d;
        const QuadMask z = Abs(t) >= 2.0;
        return (z[0] & z[1] & z[2] & z[3]) != 0;
    };
    int window = (outside(-2.0, dx) ? 1 : 0) | (outside(2.0, dx) ? 2 : 0) | (outside(-2.0, dy) ? 4 : 0) |
                 (outside(2.0, dy) ? 8 : 0);
    if (window && !patches.Finite())
        window = 0;
    // (a shift is at most 0.5 but for the square root's rounding; a gradient of length 0 gives
    // none, and the kernels' every piece then)
    const QuadMask near = (Abs(dx) <= 0.75) & (Abs(dy) <= 0.75);
    if (near[0] & near[1] & near[2] & near[3])
        window += 16;
    WindowSums::Sum(window, patches, xs, adjacent, dx, dy, fxxA, fxxB, fxyA, fxyB, fyyA, fyyB);
    const Quad ahead = fxxA * gx * gx + 2.0 * fxyA * gx * gy + fyyA * gy * gy;
    const Quad behind = fxxB * gx * gx + 2.0 * fxyB * gx * gy + fyyB * gy * gy;
    // DeadZoneSign(ahead) * DeadZoneSign(behind) < 0 lane by lane: one side beyond the dead zone
    // above, the other below (a value that is not a number is neither)
    const QuadMask opposite = ((ahead > 0.001) & (behind < -0.001)) | ((ahead < -0.001) & (behind > 0.001));
    unsigned mask = 0;
    for (int k = 0; k < 4; ++k)
        mask |= unsigned(opposite[k] != 0) << k;
    return mask;
}

unsigned EdgeTests4Plain(const RunPatches &patches, const int32_t *xs, const double *gx, const double *gy,
                         const double *m)
{
    return EdgeTests4Body<0>(patches, xs, gx, gy, m);
}

FX_AVX2 unsigned EdgeTests4Avx2(const RunPatches &patches, const int32_t *xs, const double *gx, const double *gy,
                                const double *m)
{
    return EdgeTests4Body<1>(patches, xs, gx, gy, m);
}

// The line orientation in (0, 180] of a direction theta.
double LineOrientation(double theta)
{
    if (theta < 0)
        theta += 360.0;
    if (theta > 180.0)
        theta -= 180.0;
    double o = theta + 90.0;
    if (o < 0)
        o += 360.0;
    if (o > 180.0)
        o -= 180.0;
    return o;
}

// A new cleared bitmap of the given size.
CComObject<CBITMAP> *NewBitmap(int32_t width, int32_t height, InterfacePtr<IBitmap, &IID_IBitmap> &holder)
{
    CComObject<CBITMAP> *bitmap = CBITMAP::New();
    if (!bitmap)
        throw E_FAIL;
    holder = static_cast<IBitmap *>(bitmap);
    if (bitmap->Create(width, height, 1) != S_OK)
        throw E_FAIL;
    return bitmap;
}

void SetBit(CBITMAP *bitmap, int32_t x, int32_t y);

// SetBit for pixels set row by row: a row's pointer is taken (and its runs marked stale) once
// for the pixels of that row that follow one another.
class RowBits
{
public:
    explicit RowBits(CBITMAP *bitmap) : m_bitmap(bitmap)
    {
        m_bitmap->get_Width(&m_width);
    }
    void Set(int32_t x, int32_t y)
    {
        if (y != m_row) {
            m_row = y;
            if (m_bitmap->GetWriteRowPtr(y, &m_bits) != S_OK)
                m_bits = nullptr;
        }
        if (m_bits && x >= 0 && x < m_width)
            m_bits[x >> 3] |= (unsigned char)(0x80 >> (x & 7));
    }

private:
    CBITMAP *m_bitmap;
    int32_t m_width = 0, m_row = INT32_MIN;
    unsigned char *m_bits = nullptr;
};

// The candidates connected through candidates (8 neighbours) to a seed, as a new bitmap in
// *edges: the reconstruction of the candidates from the seeds, each seed a candidate. Each
// connected set of candidates that holds a seed is filled from it once, so the work goes by the
// edges' pixels instead of passes over the whole bitmap.
int32_t ConnectedToSeeds(int32_t width, int32_t height, const std::vector<std::pair<int32_t, int32_t>> &seeds,
                         CBITMAP *candidates, IBitmap **edges)
{
    InterfacePtr<IBitmap, &IID_IBitmap> resultHolder;
    CBITMAP *result = NewBitmap(width, height, resultHolder);
    std::vector<const unsigned char *> from(static_cast<size_t>(height));
    std::vector<unsigned char *> to(static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y) {
        from[size_t(y)] = candidates->GetRowPtrFast(y);
        to[size_t(y)] = result->GetRowPtrFast(y);
    }
    auto reached = [&](int32_t x, int32_t y) { return (to[size_t(y)][x >> 3] & (0x80 >> (x & 7))) != 0; };
    auto candidate = [&](int32_t x, int32_t y) { return (from[size_t(y)][x >> 3] & (0x80 >> (x & 7))) != 0; };
    // The pixels reached are set in the rows directly (the seeds are candidates' places, the
    // neighbours clipped to the bitmap), and the rows written have their runs marked stale once
    // at the end, as writing through each pixel's pointer marks them.
    std::vector<unsigned char> written(static_cast<size_t>(height), 0);
    auto set = [&](int32_t x, int32_t y) {
        to[size_t(y)][x >> 3] |= (unsigned char)(0x80 >> (x & 7));
        written[size_t(y)] = 1;
    };
    std::vector<std::pair<int32_t, int32_t>> stack;
    for (const std::pair<int32_t, int32_t> &seed : seeds) {
        if (reached(seed.first, seed.second) || !candidate(seed.first, seed.second))
            continue;
        set(seed.first, seed.second);
        stack.push_back(seed);
        while (!stack.empty()) {
            const int32_t x = stack.back().first, y = stack.back().second;
            stack.pop_back();
            for (int32_t v = std::max(y - 1, 0); v <= std::min(y + 1, height - 1); ++v)
                for (int32_t u = std::max(x - 1, 0); u <= std::min(x + 1, width - 1); ++u)
                    if (candidate(u, v) && !reached(u, v)) {
                        set(u, v);
                        stack.emplace_back(u, v);
                    }
        }
    }
    for (int32_t y = 0; y < height; ++y) {
        unsigned char *row = nullptr;
        if (written[size_t(y)] && result->GetWriteRowPtr(y, &row) != S_OK)
            return E_FAIL;
    }
    return resultHolder->QueryInterface(IID_IBitmap, reinterpret_cast<void **>(edges));
}

void SetBit(CBITMAP *bitmap, int32_t x, int32_t y)
{
    unsigned char *p = nullptr, mask = 0;
    if (bitmap->GetWriteBitPtr(x, y, &p, &mask) == S_OK && p)
        *p |= mask;
}

} // namespace

template <class F>
void CSplineImage::VisitRuns(const Plane<float> &c, F f)
{
    tagRECT box;
    if (GetBoundingBox(&box) != S_OK)
        throw E_FAIL;
    // A region larger than the coefficients is clipped to them.
    for (int32_t y = std::max(box.top, 0); y <= box.bottom && y < c.height; ++y) {
        SRun *first = nullptr, *end = nullptr;
        const int32_t status = GetRowRuns(y, &first, &end);
        if (status != S_OK && status != S_FALSE)
            throw E_FAIL;
        for (SRun *run = first; run && run < end; ++run) {
            const int32_t from = std::max(run->first, 0), to = std::min(run->last, c.width - 1);
            if (from <= to)
                f(y, from, to);
        }
    }
}

int32_t CSplineImage::SmoothingFilter(double lambda, float *a1, float *a2, float *gain)
{
    const double f = 24.0 * lambda * FastSqrt(144.0 * lambda + 3.0);
    const double xi = (1.0 - 96.0 * lambda) + f;
    const double rho = ((24.0 * lambda - 1.0) - FastSqrt(xi)) * FastSqrt(48.0 * lambda + f) /
                       (24.0 * lambda * FastSqrt(xi));
    const double t = FastSqrt((144.0 * lambda - 1.0) / xi);
    const double c = FastSqrt(1.0 / (t * t + 1.0));
    const double g = 1.0 - 2.0 * rho * c + rho * rho;
    *gain = float(g * g);
    *a1 = float(2.0 * rho * c);
    *a2 = float(-rho * rho);
    return S_OK;
}

int32_t CSplineImage::Smooth(double lambda)
{
    try {
        if (!(lambda > 0.0))
            return Error("ISplineImage::Smooth: smoothing parameter lambda must be positive.", IID_ISplineImage, 0);
        // At and below 1/24 the closed form gives no stable pole pair.
        if (!(lambda > 1.0 / 24.0)) {
            Error("ISplineImage::Smooth: smoothing parameter lambda must be larger than 1/24.", IID_ISplineImage, 0);
            return E_INVALIDARG;
        }
        float a1, a2, gain;
        SmoothingFilter(lambda, &a1, &a2, &gain);
        m_candidates.clear();
        m_candidatesValid = false;
        Plane<float> c;
        if (!c.Bind(Coefficients(), 0))
            return E_FAIL;
        CSecondOrderFilter rows(c.width, a1, a2, gain);
        FilterLines<float>(rows, c.height, [&](int32_t i, Line<float> *in, Line<float> *out) {
            *in = *out = c.RowLine(i);
        });
        CSecondOrderFilter columns(c.height, a1, a2, gain);
        FilterColumns(columns, c);
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CSplineImage::GetSmoothingKernelSize(double lambda, int32_t *size)
{
    try {
        *size = 0;
        float a1, a2, gain;
        SmoothingFilter(lambda, &a1, &a2, &gain);
        *size = CSecondOrderFilter(1, a1, a2, gain).ImpulseResponseLength();
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CSplineImage::Gradient(IImageVPAEx **xDerivative, IImageVPAEx **yDerivative)
{
    try {
        *xDerivative = nullptr;
        *yDerivative = nullptr;
        Plane<float> c;
        if (!c.Bind(Coefficients(), 0))
            return E_FAIL;
        IImageVPAExPlus *xi = nullptr, *yi = nullptr;
        if (NewFloatImage(c.width, c.height, &xi) != S_OK)
            return E_FAIL;
        InterfacePtr<IImageVPAExPlus, &IID_IImageVPAExPlus> xHolder(xi);
        xi->Release();
        if (NewFloatImage(c.width, c.height, &yi) != S_OK)
            return E_FAIL;
        InterfacePtr<IImageVPAExPlus, &IID_IImageVPAExPlus> yHolder(yi);
        yi->Release();
        Plane<float> xp, yp;
        if (!xp.Bind(xi, 0) || !yp.Bind(yi, 0))
            return E_FAIL;
        CReconstructFilter reconstruct;
        CDerivativeFilter derivative;
        for (int32_t j = 0; j < c.width; ++j)
            reconstruct.Filter(c.ColumnLine(j), xp.ColumnLine(j));
        for (int32_t i = 0; i < c.height; ++i)
            derivative.Filter(xp.RowLine(i), xp.RowLine(i));
        for (int32_t i = 0; i < c.height; ++i)
            reconstruct.Filter(c.RowLine(i), yp.RowLine(i));
        for (int32_t j = 0; j < c.width; ++j)
            derivative.Filter(yp.ColumnLine(j), yp.ColumnLine(j));
        xi->QueryInterface(IID_IImageVPAEx, reinterpret_cast<void **>(xDerivative));
        return yi->QueryInterface(IID_IImageVPAEx, reinterpret_cast<void **>(yDerivative));
    } catch (...) {
        if (*xDerivative)
            (*xDerivative)->Release();
        *xDerivative = nullptr;
        return E_FAIL;
    }
}

int32_t CSplineImage::IdentifyEdges(double minimum, double seed, IBitmap **edges)
{
    try {
        *edges = nullptr;
        m_candidates.clear();
        m_candidatesValid = false;
        if (!(minimum <= seed)) {
            Error("ISplineImage::IdentifyEdges: minimum magnitude cannot be larger than seed magnitude.",
                  IID_ISplineImage, 0);
            return E_FAIL;
        }
        Plane<float> c;
        if (!c.Bind(Coefficients(), 0))
            return E_FAIL;
        InterfacePtr<IBitmap, &IID_IBitmap> candidateHolder;
        // (no seeds apart from the candidates when the seed magnitude is the lowest)
        const bool seeded = minimum < seed;
        std::vector<std::pair<int32_t, int32_t>> seeds;
        CBITMAP *candidates = NewBitmap(c.width, c.height, candidateHolder);
        RowBits candidateBits(candidates);
        RunPatches patches;
        const bool avx2 = filters::Avx2Active();
        auto pixel = [&](int32_t x, int32_t y, const PixelDerivatives &d) {
            const double m = d.Magnitude();
            if (!(m >= minimum))
                return;
            const double dx = d.gx / m / 2.0, dy = d.gy / m / 2.0;
            // The second derivative along the gradient half a pixel to either side: three pairs of
            // sub-pixel sums, the side ahead in lane 0 and the side behind in lane 1.
            const DoublePair half = DoublePair{dx, dy};
            const Weights v(PairV, half), d1(PairD1, half), d2A(PairD2, half), d2B(PairD2, -half);
            DoublePair wx[3][5], wy[3][5];
            for (int32_t i = 0; i < 5; ++i) {
                wx[0][i] = Lanes(d2A.w[i], d2B.w[i], 0);
                wy[0][i] = Lanes(v.w[i], Mirrored(v, i, false), 1);
                wx[1][i] = Lanes(d1.w[i], Mirrored(d1, i, true), 0);
                wy[1][i] = Lanes(d1.w[i], Mirrored(d1, i, true), 1);
                wx[2][i] = Lanes(v.w[i], Mirrored(v, i, false), 0);
                wy[2][i] = Lanes(d2A.w[i], d2B.w[i], 1);
            }
            double sums[2][3];
            if (avx2)
                ThreePairSumsAvx2(patches, x, wx, wy, sums);
            else
                ThreePairSumsPlain(patches, x, wx, wy, sums);
            auto q = [&](const double *t) {
                return t[0] * d.gx * d.gx + 2.0 * t[1] * d.gx * d.gy + t[2] * d.gy * d.gy;
            };
            if (DeadZoneSign(q(sums[0])) * DeadZoneSign(q(sums[1])) < 0) {
                candidateBits.Set(x, y);
                m_candidates.push_back(EdgeCandidate{x, y, m});
                if (seeded && m >= seed)
                    seeds.emplace_back(x, y);
            }
        };
        RunDerivatives run;
        // The pixels of a run whose gradient is strong enough, listed first: most are not, and
        // the list costs no branch on which.
        std::vector<int32_t> strong;
        // the run's gradients and their lengths, for the four-at-a-time test (At's gx, gy and
        // Magnitude(), the same values)
        std::vector<double> magnitudes, gradientX, gradientY;
        const bool vectors = filters::ActiveSimdLevel() != filters::SimdLevel::Plain;
        VisitRuns(c, [&](int32_t y, int32_t from, int32_t to) {
            run.Compute(c, y, from, to);
            strong.resize(size_t(to - from + 1));
            magnitudes.resize(size_t(to - from + 1));
            if (vectors) {
                gradientX.resize(size_t(to - from + 1));
                gradientY.resize(size_t(to - from + 1));
                run.Magnitudes(from, to, magnitudes.data(), gradientX.data(), gradientY.data());
            } else {
                run.Magnitudes(from, to, magnitudes.data());
            }
            size_t count = 0;
            for (int32_t x = from; x <= to; ++x) {
                strong[count] = x;
                count += size_t(magnitudes[size_t(x - from)] >= minimum);
            }
            if (count == 0)
                return;
            patches.Load(c, y, from, to);
            // four pixels at a time, the rest one by one, in the row's order
            size_t i = 0;
            for (; i + 4 <= count; i += 4) {
                double gxFour[4], gyFour[4], mFour[4];
                double *gx = gxFour, *gy = gyFour, *m = mFour;
                const int32_t *xs = strong.data() + i;
                if (vectors && xs[3] == xs[0] + 3) {
                    // four pixels side by side: their values as the run's lists hold them
                    const size_t at = size_t(xs[0] - from);
                    gx = gradientX.data() + at;
                    gy = gradientY.data() + at;
                    m = magnitudes.data() + at;
                } else if (vectors) {
                    for (int k = 0; k < 4; ++k) {
                        const size_t at = size_t(strong[i + size_t(k)] - from);
                        gx[k] = gradientX[at];
                        gy[k] = gradientY[at];
                        m[k] = magnitudes[at];
                    }
                } else {
                    for (int k = 0; k < 4; ++k) {
                        const PixelDerivatives d = run.At(strong[i + size_t(k)]);
                        gx[k] = d.gx;
                        gy[k] = d.gy;
                        m[k] = d.Magnitude();
                    }
                }
                const unsigned mask = avx2 ? EdgeTests4Avx2(patches, xs, gx, gy, m) : EdgeTests4Plain(patches, xs, gx, gy, m);
                for (int k = 0; k < 4; ++k)
                    if (m[k] >= minimum && (mask >> k & 1u)) {
                        candidateBits.Set(xs[k], y);
                        m_candidates.push_back(EdgeCandidate{xs[k], y, m[k]});
                        if (seeded && m[k] >= seed)
                            seeds.emplace_back(xs[k], y);
                    }
            }
            for (; i < count; ++i)
                pixel(strong[i], y, run.At(strong[i]));
        });
        m_candidatesMinimum = minimum;
        m_candidatesValid = true;
        // At a seed magnitude equal to the lowest every candidate is a seed: the edges are the
        // candidates themselves.
        if (!(minimum < seed))
            return candidateHolder->QueryInterface(IID_IBitmap, reinterpret_cast<void **>(edges));
        return ConnectedToSeeds(c.width, c.height, seeds, candidates, edges);
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CSplineImage::IdentifyEdgesAmongCandidates(double minimum, double seed, IBitmap **edges)
{
    try {
        *edges = nullptr;
        if (!m_candidatesValid || !(minimum >= m_candidatesMinimum) || !(minimum <= seed))
            return E_FAIL;
        Plane<float> c;
        if (!c.Bind(Coefficients(), 0))
            return E_FAIL;
        // A candidate's test passed before, with the same derivatives: at a lowest magnitude no
        // lower than before it is a candidate again where its magnitude reaches the lowest.
        InterfacePtr<IBitmap, &IID_IBitmap> candidateHolder;
        std::vector<std::pair<int32_t, int32_t>> seeds;
        CBITMAP *candidates = NewBitmap(c.width, c.height, candidateHolder);
        RowBits candidateBits(candidates);
        for (const EdgeCandidate &p : m_candidates) {
            if (!(p.magnitude >= minimum))
                continue;
            candidateBits.Set(p.x, p.y);
            if (p.magnitude >= seed)
                seeds.emplace_back(p.x, p.y);
        }
        return ConnectedToSeeds(c.width, c.height, seeds, candidates, edges);
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CSplineImage::CandidateMagnitudeImage(IImageVPA **image)
{
    try {
        *image = nullptr;
        if (!m_candidatesValid)
            return E_FAIL;
        Plane<float> c;
        if (!c.Bind(Coefficients(), 0))
            return E_FAIL;
        InterfacePtr<IImageVPAExPlus, &IID_IImageVPAExPlus> holder;
        Plane<float> out;
        if (!NewClearedImageLike(c, holder, out))
            return E_FAIL;
        IImageVPAExPlus *made = holder;
        // a candidate's magnitude is the one DerivativeImage makes from the same derivatives
        for (const EdgeCandidate &p : m_candidates)
            if (p.magnitude > 0)
                out.data[out.entries[p.y].y + out.entries[p.x].x] = float(p.magnitude);
        return made->QueryInterface(IID_IImageVPA, reinterpret_cast<void **>(image));
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CSplineImage::IdentifyEdgesWithinCandidates(double minimum, IBitmap **edges)
{
    try {
        *edges = nullptr;
        if (!m_candidatesValid || std::memcmp(&minimum, &m_candidatesMinimum, sizeof minimum) != 0)
            return E_FAIL;
        Plane<float> c;
        if (!c.Bind(Coefficients(), 0))
            return E_FAIL;
        // The candidates lie in raster order (rows down, left to right), as a test lists them.
        auto before = [](const EdgeCandidate &a, int32_t y, int32_t x) { return a.y < y || (a.y == y && a.x < x); };
        for (size_t i = 1; i < m_candidates.size(); ++i)
            if (!before(m_candidates[i - 1], m_candidates[i].y, m_candidates[i].x))
                return E_FAIL;
        // A pixel's test goes by the coefficients around it alone: the region's candidates are
        // those of the larger region that lie within it, in the region's runs' order.
        std::vector<EdgeCandidate> within;
        bool ordered = true;
        int32_t lastY = -1, lastX = -1;
        VisitRuns(c, [&](int32_t y, int32_t from, int32_t to) {
            ordered = ordered && (y > lastY || (y == lastY && from > lastX));
            lastY = y;
            lastX = to;
            auto at = std::lower_bound(m_candidates.begin(), m_candidates.end(), 0,
                                       [&](const EdgeCandidate &a, int) { return before(a, y, from); });
            for (; at != m_candidates.end() && at->y == y && at->x <= to; ++at)
                within.push_back(*at);
        });
        if (!ordered)
            return E_FAIL;
        InterfacePtr<IBitmap, &IID_IBitmap> candidateHolder;
        CBITMAP *candidates = NewBitmap(c.width, c.height, candidateHolder);
        RowBits candidateBits(candidates);
        for (const EdgeCandidate &p : within)
            candidateBits.Set(p.x, p.y);
        m_candidates.swap(within);
        return candidateHolder->QueryInterface(IID_IBitmap, reinterpret_cast<void **>(edges));
    } catch (...) {
        return E_FAIL;
    }
}

std::vector<CSplineImage::LinePixel> &CSplineImage::FoundLines(int polarity)
{
    static thread_local std::vector<LinePixel> found[2];
    return found[polarity];
}

void CSplineImage::MarkLineEdges(const Plane<float> &c, double threshold, CBITMAP *roof, CBITMAP *valley)
{
    if (roof)
        FoundLines(0).clear();
    if (valley)
        FoundLines(1).clear();
    RunPatches patches;
    auto pixel = [&](int32_t x, int32_t y, const PixelDerivatives &d, bool ridge, CBITMAP *bitmap) {
        const LineDirections directions(d);
        if (!(directions.R > 0))
            return;
        double across, along, s, co;
        Curvatures(d, ridge ? directions.Ridge() : directions.Valley(), &across, &along, &s, &co);
        const bool strong = ridge ? across < -threshold : across > threshold;
        if (!strong || !(std::fabs(along) < std::fabs(across) / 2.0))
            return;
        // The derivative across the line half a pixel to either side: the x and y derivatives
        // ahead (A) and behind (B) as two pairs of sub-pixel sums.
        // co and s are a cosine and a sine: the half steps lie within [-0.5, 0.5].
        const HalfStepWeights w(DoublePair{co / 2.0, s / 2.0});
        // Behind, the weights are the mirrored ones: the odd d1 negated, the even v not.
        DoublePair wx[5], wy[5];
        for (int32_t i = 0; i < 5; ++i) {
            wx[i] = Lanes(w.d1[i], w.v[i], 0);
            wy[i] = Lanes(w.v[i], w.d1[i], 1);
        }
        DoublePair A, B;
        MirroredPairSums(patches, x, wx, wy, &A, &B);
        const double xA = A[0], yA = A[1], xB = B[0], yB = B[1];
        if (DeadZoneSign(xA * co + yA * s) * DeadZoneSign(xB * co + yB * s) < 0) {
            SetBit(bitmap, x, y);
            FoundLines(ridge ? 0 : 1).push_back(
                LinePixel{x, y, d.fxx, d.fyy, d.fxy, float(std::fabs(across)),
                          float(LineOrientation(ridge ? directions.Ridge() : directions.Valley()))});
        }
    };
    RunDerivatives run;
    // The pixels of a run that pass the screen, listed first for each polarity: the screen's
    // outcome goes by the image, and a list costs no branch on it.
    std::vector<int32_t> ridges, valleys;
    VisitRuns(c, [&](int32_t y, int32_t from, int32_t to) {
        run.Compute(c, y, from, to);
        patches.Load(c, y, from, to);
        const size_t n = size_t(to - from + 1);
        ridges.resize(n);
        valleys.resize(n);
        size_t r = 0, v = 0;
        for (int32_t x = from; x <= to; ++x) {
            const LineScreen screen(run.At(x));
            ridges[r] = x;
            valleys[v] = x;
            r += size_t(roof != nullptr) & size_t(screen.MayBeLine(threshold, true));
            v += size_t(valley != nullptr) & size_t(screen.MayBeLine(threshold, false));
        }
        for (size_t i = 0; i < r; ++i)
            pixel(ridges[i], y, run.At(ridges[i]), true, roof);
        for (size_t i = 0; i < v; ++i)
            pixel(valleys[i], y, run.At(valleys[i]), false, valley);
    });
}

int32_t CSplineImage::LineEdges(double threshold, bool ridge, IBitmap **edges)
{
    try {
        *edges = nullptr;
        Plane<float> c;
        if (!c.Bind(Coefficients(), 0))
            return E_FAIL;
        InterfacePtr<IBitmap, &IID_IBitmap> holder;
        CBITMAP *bitmap = NewBitmap(c.width, c.height, holder);
        MarkLineEdges(c, threshold, ridge ? bitmap : nullptr, ridge ? nullptr : bitmap);
        return holder->QueryInterface(IID_IBitmap, reinterpret_cast<void **>(edges));
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CSplineImage::IdentifyRoofAndValleyEdges(double threshold, IBitmap **roofEdges, IBitmap **valleyEdges)
{
    try {
        *roofEdges = *valleyEdges = nullptr;
        Plane<float> c;
        if (!c.Bind(Coefficients(), 0))
            return E_FAIL;
        InterfacePtr<IBitmap, &IID_IBitmap> roofHolder, valleyHolder;
        CBITMAP *roof = NewBitmap(c.width, c.height, roofHolder);
        CBITMAP *valley = NewBitmap(c.width, c.height, valleyHolder);
        MarkLineEdges(c, threshold, roof, valley);
        roofHolder->QueryInterface(IID_IBitmap, reinterpret_cast<void **>(roofEdges));
        valleyHolder->QueryInterface(IID_IBitmap, reinterpret_cast<void **>(valleyEdges));
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CSplineImage::IdentifyRoofEdges(double threshold, IBitmap **edges)
{
    return LineEdges(threshold, true, edges);
}

int32_t CSplineImage::IdentifyValleyEdges(double threshold, IBitmap **edges)
{
    return LineEdges(threshold, false, edges);
}

int32_t CSplineImage::DerivativeImage(int kind, IImageVPA **image)
{
    try {
        *image = nullptr;
        Plane<float> c;
        if (!c.Bind(Coefficients(), 0))
            return E_FAIL;
        InterfacePtr<IImageVPAExPlus, &IID_IImageVPAExPlus> holder;
        Plane<float> out;
        if (!NewClearedImageLike(c, holder, out))
            return E_FAIL;
        IImageVPAExPlus *made = holder;
        // The line pixels the last line edges found, in the order they were visited: a pixel of
        // the region takes its value from there when its second derivatives are the same to the
        // bit (the direction and the curvatures follow from them alone), whether these
        // coefficients or others made it.
        const bool line = kind != kEdgeOrientation && kind != kEdgeMagnitude;
        const bool roof = kind == kRoofOrientation || kind == kRoofMagnitude;
        const bool orientation = kind == kRoofOrientation || kind == kValleyOrientation;
        const std::vector<LinePixel> &found = FoundLines(roof ? 0 : 1);
        size_t next = 0;
        auto cached = [&](int32_t x, int32_t y, const PixelDerivatives &d, float *value) {
            while (next < found.size() && (found[next].y < y || (found[next].y == y && found[next].x < x)))
                ++next;
            if (next == found.size() || found[next].y != y || found[next].x != x)
                return false;
            const LinePixel &p = found[next];
            if (std::memcmp(&p.fxx, &d.fxx, sizeof d.fxx) != 0 || std::memcmp(&p.fyy, &d.fyy, sizeof d.fyy) != 0 ||
                std::memcmp(&p.fxy, &d.fxy, sizeof d.fxy) != 0)
                return false;
            *value = orientation ? p.orientation : p.magnitude;
            return true;
        };
        RunDerivatives run;
        VisitRuns(c, [&](int32_t y, int32_t from, int32_t to) {
            run.Compute(c, y, from, to);
            float *row = out.data + out.entries[y].y;
            for (int32_t x = from; x <= to; ++x) {
                const PixelDerivatives d = run.At(x);
                float &pixel = row[out.entries[x].x];
                if (line && cached(x, y, d, &pixel))
                    continue;
                double across, along, s, co;
                switch (kind) {
                case kEdgeOrientation:
                case kEdgeMagnitude: {
                    const double m = d.Magnitude();
                    if (!(m > 0))
                        break;
                    if (kind == kEdgeMagnitude) {
                        pixel = float(m);
                        break;
                    }
                    double a = std::atan2(d.gy / m, d.gx / m) * kDegrees;
                    if (a < 0)
                        a += 360.0;
                    pixel = float(a);
                    break;
                }
                case kRoofOrientation:
                case kValleyOrientation: {
                    const LineDirections directions(d);
                    if (directions.R > 0)
                        pixel = float(LineOrientation(roof ? directions.Ridge() : directions.Valley()));
                    break;
                }
                default: {
                    const LineDirections directions(d);
                    if (directions.R > 0) {
                        Curvatures(d, roof ? directions.Ridge() : directions.Valley(), &across, &along, &s, &co);
                        pixel = float(std::fabs(across));
                    }
                    break;
                }
                }
            }
        });
        return made->QueryInterface(IID_IImageVPA, reinterpret_cast<void **>(image));
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CSplineImage::GetEdgeOrientationImage(IImageVPA **image)
{
    return DerivativeImage(kEdgeOrientation, image);
}

int32_t CSplineImage::GetEdgeMagnitudeImage(IImageVPA **image)
{
    return DerivativeImage(kEdgeMagnitude, image);
}

int32_t CSplineImage::GetRoofEdgeOrientationImage(IImageVPA **image)
{
    return DerivativeImage(kRoofOrientation, image);
}

int32_t CSplineImage::GetValleyEdgeOrientationImage(IImageVPA **image)
{
    return DerivativeImage(kValleyOrientation, image);
}

int32_t CSplineImage::GetRoofEdgeMagnitudeImage(IImageVPA **image)
{
    return DerivativeImage(kRoofMagnitude, image);
}

int32_t CSplineImage::GetValleyEdgeMagnitudeImage(IImageVPA **image)
{
    return DerivativeImage(kValleyMagnitude, image);
}
