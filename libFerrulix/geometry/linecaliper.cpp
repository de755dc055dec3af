#include "geometry/linecaliper.h"

#include "image/imagemath.h"
#include "image/imagevpa.h"
#include "runtime/registry.h"

#include <cmath>

FX_REGISTER_CLASS(CLSID_FiberLineCaliper, CLineCaliper);

namespace {

const double kLongestLine = 1048576.0;

// Pixel access of one band. The base pixel of a sample reads 0 outside the image; its right
// and lower neighbours read the whole-sample mirror as far as the offset table reaches (200
// beyond each edge) and 0 beyond that.
template <class T>
struct BandReader
{
    T *data = nullptr;
    VPAEntry *entries = nullptr;
    int32_t width = 0, height = 0;

    bool Bind(IImageVPA *image, int32_t band)
    {
        int32_t bands = 0;
        void *p = nullptr;
        if (image->Dimensions(&bands, &width, &height) != S_OK || band < 0 || band >= bands)
            return false;
        if (image->VPA(band, &p, &entries) != S_OK || !p || !entries)
            return false;
        data = static_cast<T *>(p);
        return true;
    }
    double Inside(int32_t x, int32_t y) const
    {
        if (x < 0 || x >= width || y < 0 || y >= height)
            return 0.0;
        return double(data[entries[x].x + entries[y].y]);
    }
    double Mirrored(int32_t x, int32_t y) const
    {
        if (x < -kVpaBorder || x >= width + kVpaBorder || y < -kVpaBorder || y >= height + kVpaBorder)
            return 0.0;
        return double(data[entries[x].x + entries[y].y]);
    }
};

template <class T>
double Interpolate(IImageVPA *image, int32_t band, double x, double y)
{
    BandReader<T> pixels;
    if (!pixels.Bind(image, band))
        return 0.0;
    const double fx0 = std::floor(x), fy0 = std::floor(y);
    // Positions beyond the range of a long read as outside.
    if (!(std::fabs(fx0) < 2e9) || !(std::fabs(fy0) < 2e9))
        return 0.0;
    const int32_t ix = int32_t(fx0), iy = int32_t(fy0);
    double v = pixels.Inside(ix, iy);
    if (x > ix) {
        const double fx = x - ix;
        v = (1 - fx) * v + fx * pixels.Mirrored(ix + 1, iy);
        if (y > iy) {
            const double fy = y - iy;
            const double w = (1 - fx) * pixels.Mirrored(ix, iy + 1) + fx * pixels.Mirrored(ix + 1, iy + 1);
            v = (1 - fy) * v + fy * w;
        }
    } else if (y > iy) {
        const double fy = y - iy;
        v = (1 - fy) * v + fy * pixels.Mirrored(ix, iy + 1);
    }
    return v;
}

} // namespace

CLineCaliper::CLineCaliper() = default;

CLineCaliper::~CLineCaliper()
{
    m_profile.clear();
    m_filtered.clear();
}

void CLineCaliper::InitializeInterfaces()
{
    PushUnknown(static_cast<ILineCaliperPicture *>(this));
    PushInterface(IID_ILineCaliper, static_cast<ILineCaliperPicture *>(this));
    PushInterface(IID_ISupportErrorInfo, static_cast<ISupportErrorInfo *>(this));
    PushInterface(IID_ILineCaliperPicture, static_cast<ILineCaliperPicture *>(this));
    PushInterface(IID_IGraphicOverlay, static_cast<IGraphicOverlay *>(static_cast<ILineGraphicOverlay *>(this)));
    PushInterface(IID_ILineGraphicOverlay, static_cast<ILineGraphicOverlay *>(this));
    PushInterface(IID_IToolTipGraphicOverlay, static_cast<IToolTipGraphicOverlay *>(this));
    PushInterface(IID_IToolGraphicOverlay, static_cast<IToolGraphicOverlay *>(this));
}

int32_t CLineCaliper::FinalConstruct()
{
    try {
        m_line = CLineGraphicOverlay::New();
        return m_line ? S_OK : E_FAIL;
    } catch (...) {
        return E_FAIL;
    }
}

void CLineCaliper::FinalRelease()
{
    m_line = nullptr;
}

int32_t CLineCaliper::InterfaceSupportsErrorInfo(const _GUID &iid)
{
    return iid == IID_ILineCaliper ? S_OK : S_FALSE;
}

double CLineCaliper::GetValue(IImageVPA *image, int32_t band, double x, double y)
{
    int32_t type = 0;
    if (!image || image->DataType(band, &type) != S_OK)
        return 0.0;
    switch (type) {
    case 8: return Interpolate<unsigned char>(image, band, x, y);
    case 16: return Interpolate<unsigned short>(image, band, x, y);
    case 32: return Interpolate<uint32_t>(image, band, x, y);
    case 1056: return Interpolate<float>(image, band, x, y);
    }
    return 0.0;
}

int32_t CLineCaliper::_Create(IImageVPA *image, int32_t band, double x1, double y1, double x2, double y2)
{
    try {
        m_profile.clear();
        const double dx = x2 - x1, dy = y2 - y1, len = FastHypot(dx, dy);
        // A line longer than any image could hold (or of infinite length) is refused before a
        // sample is taken.
        if (len > kLongestLine || std::isinf(dx) || std::isinf(dy))
            return E_INVALIDARG;
        if (len > 0) {
            const double sx = dx / len, sy = dy / len;
            double x = x1, y = y1;
            for (double t = 0.0; t <= len; t += 1.0) {
                m_profile.push_back(GetValue(image, band, x, y));
                x += sx;
                y += sy;
            }
        } else {
            m_profile.push_back(GetValue(image, band, x1, y1));
        }
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CLineCaliper::Create(IImageVPA *image, int32_t band, double x1, double y1, double x2, double y2)
{
    try {
        m_line->Create(x1, y1, x2, y2);
        return _Create(image, band, x1, y1, x2, y2);
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CLineCaliper::GetData(double **samples, int32_t *count)
{
    *samples = m_profile.begin();
    *count = m_profile.size();
    return S_OK;
}

int32_t CLineCaliper::GetFiltered(double **samples, int32_t *count)
{
    *samples = m_filtered.begin();
    *count = m_filtered.size();
    return S_OK;
}

int32_t CLineCaliper::LocationToCoordinates(double location, double *x, double *y)
{
    try {
        double x1, y1, x2, y2;
        m_line->Get(&x1, &y1, &x2, &y2);
        double dx = x2 - x1, dy = y2 - y1;
        const double len = FastHypot(dx, dy);
        if (len > 0) {
            dx /= len;
            dy /= len;
        }
        *x = dx * location + x1;
        *y = dy * location + y1;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CLineCaliper::Render(int32_t, int32_t, int32_t, int32_t, int32_t)
{
    return E_NOTIMPL;
}

int32_t CLineCaliper::EnableMarker(double position)
{
    m_marker = position;
    m_markerEnabled = true;
    return S_OK;
}

int32_t CLineCaliper::DisableMarker()
{
    m_markerEnabled = false;
    return S_OK;
}

int32_t CLineCaliper::GetMarker(double *position)
{
    *position = m_marker;
    return m_markerEnabled ? S_OK : S_FALSE;
}

int32_t CLineCaliper::Show(int32_t, BSTR *)
{
    return E_NOTIMPL;
}

int32_t CLineCaliper::Create(int32_t, BSTR *)
{
    return E_NOTIMPL;
}

int32_t CLineCaliper::Render(IPictureEx *, int32_t)
{
    return E_NOTIMPL;
}

int32_t CLineCaliper::get_Color(uint32_t *c) { return m_line->get_Color(c); }
int32_t CLineCaliper::put_Color(uint32_t c) { return m_line->put_Color(c); }
int32_t CLineCaliper::get_Description(BSTR *t) { return m_line->get_Description(t); }
int32_t CLineCaliper::put_Description(BSTR t) { return m_line->put_Description(t); }
int32_t CLineCaliper::get_BoundingBox(tagRECT *b) { return m_line->get_BoundingBox(b); }
int32_t CLineCaliper::GetToolTip(int32_t x, int32_t y, int32_t *d, BSTR *t) { return m_line->GetToolTip(x, y, d, t); }
int32_t CLineCaliper::Create(double x1, double y1, double x2, double y2) { return m_line->Create(x1, y1, x2, y2); }
int32_t CLineCaliper::Get(double *x1, double *y1, double *x2, double *y2) { return m_line->Get(x1, y1, x2, y2); }
int32_t CLineCaliper::get_PenWidth(int32_t *w) { return m_line->get_PenWidth(w); }
int32_t CLineCaliper::put_PenWidth(int32_t w) { return m_line->put_PenWidth(w); }
int32_t CLineCaliper::get_PenStyle(int32_t *s) { return m_line->get_PenStyle(s); }
int32_t CLineCaliper::put_PenStyle(int32_t s) { return m_line->put_PenStyle(s); }
int32_t CLineCaliper::get_ShowPickPoints(int32_t *s) { return m_line->get_ShowPickPoints(s); }
int32_t CLineCaliper::put_ShowPickPoints(int32_t s) { return m_line->put_ShowPickPoints(s); }
int32_t CLineCaliper::QueryPick(int32_t x, int32_t y, int32_t *p, int32_t *d) { return m_line->QueryPick(x, y, p, d); }
int32_t CLineCaliper::QueryCursor(int32_t p, int32_t *c) { return m_line->QueryCursor(p, c); }
int32_t CLineCaliper::StartPick(int32_t p, IPictureEx *pic, int32_t f) { return m_line->StartPick(p, pic, f); }
int32_t CLineCaliper::MovePick(int32_t p, IPictureEx *pic, int32_t f, int32_t x, int32_t y) { return m_line->MovePick(p, pic, f, x, y); }
int32_t CLineCaliper::EndPick(int32_t p, IPictureEx *pic, int32_t f, int32_t x, int32_t y) { return m_line->EndPick(p, pic, f, x, y); }
int32_t CLineCaliper::HitTest(int32_t x, int32_t y, int32_t w, int32_t h) { return m_line->HitTest(x, y, w, h); }
int32_t CLineCaliper::Translate(double dx, double dy) { return m_line->Translate(dx, dy); }
int32_t CLineCaliper::GetBoundingBox(double *l, double *t, double *r, double *b) { return m_line->GetBoundingBox(l, t, r, b); }
