#include "splineimage.h"

#include "image.h"
#include "registry.h"
#include "splinefilters.h"

#include <cmath>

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
        for (int32_t i = 0; i < h; ++i)
            rows.Filter(source.Row(i), destination.Row(i));
        CDirectFilter<float> columns(h, kCubicPole, 6.0f);
        for (int32_t j = 0; j < w; ++j)
            columns.Filter(destination.Column(j), destination.Column(j));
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
        for (const Line<float> &line : lines)
            filter.Filter(line, line);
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
                Copy(source.Row(i), work.Row(i));
        } else {
            CBSplineFilter<T> rows(Wx, mx);
            for (int32_t i = 0; i < H; ++i)
                rows.Filter(source.Row(i), work.Row(i));
        }
        // 2. columns, read over the first H rows and mirrored about them
        if (my > 1) {
            CBSplineFilter<float> columns(Hy, my);
            for (int32_t j = 0; j < Wx; ++j) {
                const Line<float> whole = work.Column(j);
                columns.Filter(Line<float>(whole.base, whole.step, H), whole);
            }
        }
        // 3. and 4. decimation
        CReduceFilter decimateRows(mx), decimateColumns(my);
        for (int32_t i = 0; i < Hy; ++i) {
            const Line<float> row = work.Row(i);
            decimateRows.Filter(row, Line<float>(row.base, row.step, nx));
        }
        for (int32_t j = 0; j < nx; ++j)
            decimateColumns.Filter(work.Column(j), destination.Column(j));
        // 5. and 6.
        if (mx > 1) {
            std::vector<Line<float>> rows;
            for (int32_t i = 0; i < ny; ++i)
                rows.push_back(destination.Row(i));
            InverseGram(rows, nx, mx);
        }
        if (my > 1) {
            std::vector<Line<float>> columns;
            for (int32_t j = 0; j < nx; ++j)
                columns.push_back(destination.Column(j));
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
int32_t NewFloatImage(int32_t width, int32_t height, IImageVPAExPlus **image)
{
    *image = nullptr;
    int32_t status = CoCreateInstance(CLSID_FiberImage, IID_IImageVPAExPlus, reinterpret_cast<void **>(image));
    if (status != S_OK || !*image)
        return E_FAIL;
    status = (*image)->Create(width, height, 1, 1056, 0);
    if (status != S_OK) {
        (*image)->Release();
        *image = nullptr;
        return E_FAIL;
    }
    return S_OK;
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
        if (coefficients->Create(nx, ny, 1, 1056, 0) != S_OK)
            return E_FAIL;
        IImageVPAExPlus *work = nullptr;
        if (NewFloatImage(Wx, Hy, &work) != S_OK)
            return E_FAIL;
        InterfacePtr<IImageVPAExPlus, &IID_IImageVPAExPlus> holder(work);
        work->Release();
        switch (type) {
        case 8: return CReduce<unsigned char>(image, band, mx, my, coefficients, work).Reduce();
        case 16: return CReduce<unsigned short>(image, band, mx, my, coefficients, work).Reduce();
        case 32: return CReduce<uint32_t>(image, band, mx, my, coefficients, work).Reduce();
        default: return CReduce<float>(image, band, mx, my, coefficients, work).Reduce();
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
            filter.Filter(c.Row(i), out.Row(i));
        for (int32_t j = 0; j < c.width; ++j)
            filter.Filter(out.Column(j), out.Column(j));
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

// Not built yet: the smoothing, gradient and edge operations of the spline.
int32_t CSplineImage::Smooth(double)
{
    return E_NOTIMPL;
}

int32_t CSplineImage::GetSmoothingKernelSize(double, int32_t *size)
{
    *size = 0;
    return E_NOTIMPL;
}

int32_t CSplineImage::IdentifyRoofEdges(double, IBitmap **edges)
{
    *edges = nullptr;
    return E_NOTIMPL;
}

int32_t CSplineImage::IdentifyValleyEdges(double, IBitmap **edges)
{
    *edges = nullptr;
    return E_NOTIMPL;
}

int32_t CSplineImage::GetRoofEdgeOrientationImage(IImageVPA **image)
{
    *image = nullptr;
    return E_NOTIMPL;
}

int32_t CSplineImage::GetValleyEdgeOrientationImage(IImageVPA **image)
{
    *image = nullptr;
    return E_NOTIMPL;
}

int32_t CSplineImage::GetRoofEdgeMagnitudeImage(IImageVPA **image)
{
    *image = nullptr;
    return E_NOTIMPL;
}

int32_t CSplineImage::GetValleyEdgeMagnitudeImage(IImageVPA **image)
{
    *image = nullptr;
    return E_NOTIMPL;
}

int32_t CSplineImage::IdentifyEdges(double, double, IBitmap **edges)
{
    *edges = nullptr;
    return E_NOTIMPL;
}

int32_t CSplineImage::GetEdgeOrientationImage(IImageVPA **image)
{
    *image = nullptr;
    return E_NOTIMPL;
}

int32_t CSplineImage::GetEdgeMagnitudeImage(IImageVPA **image)
{
    *image = nullptr;
    return E_NOTIMPL;
}

int32_t CSplineImage::Gradient(IImageVPAEx **x, IImageVPAEx **y)
{
    *x = nullptr;
    *y = nullptr;
    return E_NOTIMPL;
}
