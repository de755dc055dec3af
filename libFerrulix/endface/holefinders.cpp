#include "endface/holefinders.h"

#include "image/imagemath.h"
#include "endface/imagepreparation.h"
#include "image/imagevpa.h"
#include "filters/structuringelement.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

using namespace inspect;

namespace {

typedef InterfacePtr<IStructuringElement, &IID_IStructuringElement> ElementPtr;

// The bright rim's circle: how much brighter its band than the glass within, and how far (a
// fraction of R) off the short disc it lies about (its outline's circle or its pixels' centroid).
constexpr int32_t kBrightRimRise = 15;
constexpr double kBrightRimOff = 0.05;
// How far beyond the growth of its radius the refinement's edge circle may lie off the disc it
// refines, in pixels.
constexpr double kRefinedHold = 4.0;

// An area in pixels for the area filters: areas beyond the image (or not finite) are the image.
int32_t AreaWithin(double area, int32_t w, int32_t h)
{
    const double whole = double(w) * double(h);
    if (!(area < whole))
        return int32_t(std::min(whole, 2147483647.0));
    return area > 0.0 ? int32_t(area) : 0;
}

// A copy of band 0 flattened by a bicubic surface fitted over one region and applied over
// another (null: the whole image).
ImagePtr Flattened(IImageVPA *image, IRegionOfInterest *fitRegion, IRegionOfInterest *correctRegion)
{
    ImagePtr copy = CopyBand0(image);
    FiberProcessPtr process(copy);
    Need(process);
    SBicubicFit fit = {};
    fit.size = 96;
    Check(process->put_RegionOfInterest(fitRegion));
    Check(process->get_BicubicFit(&fit));
    Check(process->put_RegionOfInterest(correctRegion));
    Check(process->CorrectBicubic(&fit));
    return copy;
}

BitmapProcessPtr Inverted(IBitmap *source)
{
    BitmapProcessPtr copy(CLSID_FiberBitmap);
    Check(Need(copy)->CreateFromBitmap(source));
    Check(copy->Invert());
    return copy;
}

// Whether the band just inside a circle (0.85 to 0.97 of its radius) is brighter than the disc
// within it (up to 0.7 of the radius) by more than kBrightRimRise levels, their medians compared:
// a halo along the glass's rim. A bore lit from behind is as bright within as at its edge, or
// brighter.
bool BrightRim(IImageVPA *vpa, double x, double y, double r)
{
    int32_t w = 0, h = 0;
    ImageSize(vpa, &w, &h);
    CImageVPA<unsigned char> image(vpa, 0);
    std::vector<int32_t> band, disc;
    const int32_t top = std::max(int32_t(std::floor(y - r)), 0), bottom = std::min(int32_t(std::ceil(y + r)), h - 1);
    const int32_t left = std::max(int32_t(std::floor(x - r)), 0), right = std::min(int32_t(std::ceil(x + r)), w - 1);
    for (int32_t py = top; py <= bottom; ++py)
        for (int32_t px = left; px <= right; ++px) {
            const double d = std::hypot(px - x, py - y) / r;
            if (d <= 0.7)
                disc.push_back(image.GetPixel(px, py));
            else if (d >= 0.85 && d <= 0.97)
                band.push_back(image.GetPixel(px, py));
        }
    if (band.empty() || disc.empty())
        return false;
    auto median = [](std::vector<int32_t> &v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    const int32_t b = median(band), d = median(disc);
    return b - d > kBrightRimRise;
}

// Whether the bright rim's circle lies about the short disc, within `off` of its outline's circle
// or of its pixels' centroid: under an oval halo the two circles, each fitted to the part of its
// oval nearest a circle, lie pixels apart on either side of the oval's centre.
bool BrightRimAbout(const CFindHole::SShortDisc &disc, double x, double y, double off)
{
    return std::hypot(x - disc.x, y - disc.y) <= off || std::hypot(x - disc.cx, y - disc.cy) <= off;
}

} // namespace

CSimplexFindHole::CSimplexFindHole(IUnknown *image, double R, double sR, IDisplay *display) : CFindHole(display)
{
    try {
        m_found = FindHole(image, R, sR, &m_x, &m_y, &m_r) == S_OK;
    } catch (int32_t) {
    }
}

int32_t CSimplexFindHole::FindHole(IUnknown *image, double R, double sR, double *x, double *y, double *r)
{
    *x = *y = *r = 0.0;
    // The edge searches below read the image itself (never a flattened copy), which stays as it
    // is: the refinement's search takes the smoothed spline of the whole frame's.
    struct SKeepSpline
    {
        CFindHole *finder;
        ~SKeepSpline()
        {
            finder->KeepEdgeSpline(false);
            finder->NoteShortDisc(false);
        }
    } keep{this};
    KeepEdgeSpline(true);
    NoteShortDisc(true);
    try {
        VpaPtr vpa(image);
        Need(vpa);
        int32_t w = 0, h = 0;
        ImageSize(vpa, &w, &h);
        double lumLow = 0.0, lumHigh = 0.0, t = 0.0;
        int32_t result = CFindHole::FindHole(image, nullptr, false, R, sR, x, y, r, &lumLow, &lumHigh, &t);
        m_firstSearch = result == S_OK;
        if (result != S_OK) {
            ProcessBasePtr process(image);
            Check(Need(process)->put_RegionOfInterest(nullptr));
            IBitmap *rawBright = nullptr;
            Check(process->Threshold(t, lumHigh, 1, &rawBright));
            BitmapPtr bright = Adopt<BitmapPtr>(rawBright);
            RegionPtr brightRegion(bright);
            ImagePtr flat = Flattened(vpa, Need(brightRegion), brightRegion);
            result = CFindHole::FindHole(flat, brightRegion, false, R, sR, x, y, r, nullptr, nullptr, nullptr);
        }
        if (result != S_OK) {
            ImagePtr flat = Flattened(vpa, nullptr, nullptr);
            result = CFindHole::FindHole(flat, nullptr, true, R, sR, x, y, r, nullptr, nullptr, nullptr);
        }
        if (result != S_OK) {
            // the edges' polarity search over the whole frame
            result = CFindHole::FindHole(image, 1, R, sR, x, y, r, nullptr, false);
            if (result == S_OK)
                return S_OK;
            // A large dark chip on the glass's edge (a tenth of the glass and more, far darker
            // than it) draws the thresholds' mean down between the chip and the glass: the dark
            // pixels are the chip, the ring and the glass's noise, no disc, and the chip's outline
            // spoils the edges' circles. The highest of the thresholds still lies between the
            // glass and the ferrule and keeps the hole whole, chip and all; tried only where
            // every other search found none.
            result = CFindHole::FindHole(image, nullptr, true, R, sR, x, y, r, nullptr, nullptr, nullptr);
            // A halo so wide that the glass within it, as dark as a clean one, is a little short
            // of the hole's least radius leaves every threshold a disc too small, and the edges
            // of a dark disc none: the halo's outer flank is a bright disc's edge about it. Tried
            // only where a threshold left such a disc, its circle taken where it lies about that
            // disc (under an oval, about its centroid) and the band inside it is brighter than
            // the glass within. A bore lit from behind leaves no such disc (the ferrule's dark
            // band about it is a ring).
            const SShortDisc shortDisc = ShortDisc();
            double bx = 0.0, by = 0.0, br = 0.0;
            if (result != S_OK && shortDisc.valid &&
                CFindHole::FindHole(image, -1, R, sR, &bx, &by, &br, nullptr, false) == S_OK &&
                BrightRimAbout(shortDisc, bx, by, kBrightRimOff * R) && br > shortDisc.r &&
                BrightRim(vpa, bx, by, br)) {
                *x = bx;
                *y = by;
                *r = br;
                result = S_OK;
            }
            if (result != S_OK)
                return result;
        }
        {
            BitmapProcessPtr disc = NewBitmap(w, h);
            Check(disc->DrawDisk(*x, *y, *r * 1.4142135623730951, DrawSet));
            BitmapProcessPtr ring = NewBitmap(w, h);
            Check(ring->DrawDisk(*x, *y, *r * 1.4142135623730951, DrawSet));
            Check(ring->DrawDisk(*x, *y, *r, DrawClear));
            RegionPtr discRegion(disc), ringRegion(ring);
            ImagePtr flat = Flattened(vpa, Need(ringRegion), Need(discRegion));
            const double rr = R > 0.0 ? R : *r;
            double x2 = 0.0, y2 = 0.0, r2 = 0.0;
            int32_t refined =
                CFindHole::FindHole(flat, discRegion, false, rr, sR, &x2, &y2, &r2, nullptr, nullptr, nullptr);
            if (refined != S_OK) {
                refined = CFindHole::FindHole(image, 1, rr, sR, &x2, &y2, &r2, discRegion, false);
                // The edges' circle refines the disc where it holds it: one wider than the disc
                // that leaves part of it outside is another circle (under an oval halo, one 11 px
                // off a disc 3 px off the glass), and the disc stays. A narrower circle is kept as
                // it comes: the disc a threshold found may hold a chip on the rim the edges leave
                // out.
                if (refined == S_OK && r2 >= *r && std::hypot(x2 - *x, y2 - *y) > r2 - *r + kRefinedHold)
                    refined = S_FALSE;
            }
            if (refined == S_OK) {
                *x = x2;
                *y = y2;
                *r = r2;
            }
            return S_OK;
        }
    } catch (int32_t) {
        return E_FAIL;
    }
}

CRibbonFindHole::CRibbonFindHole(IUnknown *image, double R, double sR, IDisplay *display) : CFindHole(display)
{
    try {
        m_found = FindHole(image, R, sR, &m_x, &m_y, &m_r) == S_OK;
    } catch (int32_t) {
    }
}

int32_t CRibbonFindHole::FindHole(IUnknown *image, double R, double sR, double *x, double *y, double *r)
{
    *x = *y = *r = 0.0;
    try {
        ProcessBasePtr process(image);
        VpaPtr vpa(image);
        Need(process);
        Need(vpa);
        Check(process->put_RegionOfInterest(nullptr));
        Check(process->put_BandToProcess(0));
        int32_t w = 0, h = 0;
        ImageSize(vpa, &w, &h);
        const double area = kPi * R * R;
        CPreFilter filtered(vpa, true);
        CReduce reduced(Need(filtered.m_image));
        int32_t result = FindHoleEx(Need(reduced.m_image), true, R / 2.0, sR / 2.0, x, y, r);
        *x *= 2.0;
        *y *= 2.0;
        *r *= 2.0;
        if (result == S_OK) {
            CRefineLocation refine(vpa, *x, *y, *r, Display());
            *x = refine.m_x;
            *y = refine.m_y;
            *r = refine.m_r;
            return S_OK;
        }
        // The opening leaves its roots' values as the destination holds them: filter a copy.
        ImagePtr opened = CopyBand0(vpa);
        ProcessPtr openedProcess(opened);
        Check(Need(openedProcess)->PixelCountOpen(vpa, 0, AreaWithin(area / 2.0, w, h)));
        BitmapProcessPtr frame = NewBitmap(w, h);
        Check(frame->DrawRectangle(0, 0, w - 1, 30, DrawSet));
        Check(frame->DrawRectangle(0, h - 31, w - 1, h - 1, DrawSet));
        Check(frame->DrawRectangle(0, 0, 30, h - 1, DrawSet));
        Check(frame->DrawRectangle(w - 31, 0, w - 1, h - 1, DrawSet));
        Check(frame->DrawDisk(0, 0, 60, DrawSet));
        Check(frame->DrawDisk(w - 1, 0, 60, DrawSet));
        Check(frame->DrawDisk(w - 1, h - 1, 60, DrawSet));
        Check(frame->DrawDisk(0, h - 1, 60, DrawSet));
        Check(frame->Invert());
        RegionPtr region(frame);
        return CFindHole::FindHole(opened, 0, R, sR, x, y, r, Need(region), false);
    } catch (int32_t) {
        return E_FAIL;
    }
}

int32_t CRibbonFindHole::FindHoleEx(IUnknown *image, bool closeOnly, double R, double sR, double *x, double *y,
                                    double *r)
{
    try {
        VpaPtr vpa(image);
        Need(vpa);
        int32_t w = 0, h = 0;
        ImageSize(vpa, &w, &h);
        RegionPtr circle = CircleRegion(w, h, w / 2, h / 2, std::min(w / 2, h / 2));
        const double k = R * 7.0 / 30.0;
        // A disc wider than the image finds no hole in it (and would not fit in memory).
        if (!(k <= double(w) + double(h)))
            return S_FALSE;
        ElementPtr disc(CLSID_FiberStructuringElement);
        Check(Need(disc)->CreateDisk(k));

        ImagePtr op = NewImage(w, h, 8), cl = NewImage(w, h, 8);
        ProcessPtr opProcess(op), clProcess(cl);
        Check(Need(opProcess)->put_RegionOfInterest(circle));
        Check(opProcess->Open(vpa, 0, disc));
        Check(Need(clProcess)->put_RegionOfInterest(circle));
        if (closeOnly) {
            Check(clProcess->Close(vpa, 0, disc));
        } else {
            ElementPtr half(CLSID_FiberStructuringElement);
            Check(Need(half)->CreateDisk(k / 2.0));
            ImagePtr third = NewImage(w, h, 8);
            ProcessPtr thirdProcess(third);
            Check(Need(thirdProcess)->put_RegionOfInterest(circle));
            Check(thirdProcess->Open(vpa, 0, half));
            Check(clProcess->Close(VpaPtr(third), 0, disc));
        }

        BitmapProcessPtr both = NewBitmap(w, h), dark = NewBitmap(w, h), bright = NewBitmap(w, h);
        both->One();
        dark->One();
        bright->One();
        VpaPtr opVpa(op), clVpa(cl);
        CImageVPA<unsigned char> o(vpa, 0), po(opVpa, 0), pc(clVpa, 0);
        ForEachRegionPixel(circle, [&](int32_t px, int32_t py) {
            const int32_t v = o.GetPixel(px, py);
            const bool isDark = pc.GetPixel(px, py) - v > 8;
            const bool isBright = v - po.GetPixel(px, py) > 8;
            if (!isDark)
                dark->put_Bit(px, py, 0);
            if (!isBright)
                bright->put_Bit(px, py, 0);
            if (!isDark && !isBright)
                both->put_Bit(px, py, 0);
        });

        double best = 0.0;
        IBitmap *maps[3] = {both, dark, bright};
        for (IBitmap *map : maps) {
            double cx = 0.0, cy = 0.0, cr = 0.0, s = 0.0;
            TryFindHole(image, map, R, sR, &cx, &cy, &cr, &s);
            if (s > best) {
                *x = cx;
                *y = cy;
                *r = cr;
                best = s;
            }
        }
        return best > 0.3 ? S_OK : S_FALSE;
    } catch (int32_t) {
        return E_FAIL;
    }
}

int32_t CRibbonFindHole::TryFindHole(IUnknown *image, IBitmap *details, double R, double sR, double *x, double *y,
                                     double *r, double *score)
{
    *x = *y = *r = *score = 0.0;
    try {
        VpaPtr vpa(image);
        Need(vpa);
        auto attempt = [&](IBitmapProcess *candidate) {
            BlobPtr blobs(candidate);
            Check(Need(blobs)->Create());
            double cx = 0.0, cy = 0.0, cr = 0.0, s = 0.0;
            MeasureHoles(vpa, blobs, R, sR, &cx, &cy, &cr, &s, 0.0);
            if (s > *score) {
                *x = cx;
                *y = cy;
                *r = cr;
                *score = s;
            }
        };
        BitmapProcessPtr clean = Inverted(details);
        attempt(clean);
        BitmapProcessPtr opened(CLSID_FiberBitmap);
        Check(Need(opened)->OpenDisk(7.0, clean));
        attempt(opened);

        BitmapProcessPtr detailCopy(CLSID_FiberBitmap);
        Check(Need(detailCopy)->CreateFromBitmap(details));
        BlobPtr detailBlobs(detailCopy);
        Check(Need(detailBlobs)->Create());
        int32_t n = 0;
        Check(detailBlobs->get_NumberOfBlobs(&n));
        Check(detailBlobs->Sort(0, n - 1, SortPixelCount, 1));
        Check(clean->Zero());
        Check(detailBlobs->DrawInBitmap(0, clean, DrawSet));
        Check(clean->Invert());
        attempt(clean);
        BitmapProcessPtr opened2(CLSID_FiberBitmap);
        Check(Need(opened2)->OpenDisk(7.0, clean));
        attempt(opened2);
        return S_OK;
    } catch (int32_t) {
        return E_FAIL;
    }
}

int32_t CRibbonFindHole::FindHoleExp(IUnknown *image, double R, double, double *x, double *y, double *r)
{
    *x = *y = *r = 0.0;
    try {
        ProcessBasePtr process(image);
        VpaPtr vpa(image);
        Check(Need(process)->put_RegionOfInterest(nullptr));
        Check(process->put_BandToProcess(0));
        int32_t w = 0, h = 0;
        ImageSize(Need(vpa), &w, &h);
        ImagePtr opened = CopyBand0(vpa);
        ProcessPtr openedProcess(opened);
        Check(Need(openedProcess)->PixelCountOpen(vpa, 0, AreaWithin(std::floor(2.0 * kPi * R * R + 0.5), w, h)));
        return S_FALSE;
    } catch (int32_t) {
        return E_FAIL;
    }
}

CJewelFindHole::CJewelFindHole(IUnknown *image, double R, double sR, IDisplay *display) : CFindHole(display)
{
    try {
        m_found = CFindHole::FindHole(image, 1, R, sR, &m_x, &m_y, &m_r, nullptr, false) == S_OK;
    } catch (int32_t) {
    }
}

CEmbeddedFindHole::CEmbeddedFindHole(IUnknown *image, double R, double sR, IDisplay *display) : CFindHole(display)
{
    try {
        m_found = FindHole(image, R, sR, &m_x, &m_y, &m_r, nullptr) == S_OK;
    } catch (int32_t) {
    }
}

int32_t CEmbeddedFindHole::FindHole(IUnknown *image, double R, double sR, double *x, double *y, double *r,
                                    IRegionOfInterest *region)
{
    *x = *y = *r = 0.0;
    try {
        ProcessBasePtr process(image);
        VpaPtr vpa(image);
        Check(Need(process)->put_RegionOfInterest(nullptr));
        Check(process->put_BandToProcess(0));
        BitmapPtr edges;
        VpaPtr orientation, magnitude;
        double lo = 0.0, m = 0.0;
        ExtractEdges(Need(vpa), 1.0, region, R, edges, orientation, magnitude, &lo, &m);
        return GetHole(vpa, edges, orientation, magnitude, lo, m, R, sR, x, y, r);
    } catch (int32_t) {
        return E_FAIL;
    }
}

int32_t CEmbeddedFindHole::GetHole(IImageVPA *, IBitmap *edges, IImageVPA *orientation, IImageVPA *magnitude,
                                   double lo, double m, double R, double sR, double *x, double *y, double *r)
{
    *x = *y = *r = 0.0;
    try {
        BitmapProcessPtr e(edges);
        Need(e);
        int32_t count = 0;
        Check(e->get_Count(&count));
        if (count <= 10)
            return S_FALSE;
        int32_t w = 0, h = 0;
        e->get_Width(&w);
        e->get_Height(&h);
        const double sC = std::min(w, h) / 3.0;
        const double circumference = 2.0 * kPi * R;
        BlobPtr blobs(e);
        Check(Need(blobs)->Create());
        RegionPtr region(e);
        Need(region);
        CImageVPA<float> O(orientation, 0);
        CImageVPA<float> M(magnitude, 0);

        std::vector<SEmbeddedSamplePoint> samples;
        samples.reserve(size_t(count));
        for (int32_t py = 0; py < h; ++py) {
            SRun *begin = nullptr, *end = nullptr;
            Check(region->GetRowRuns(py, &begin, &end));
            for (SRun *run = begin; run != end; ++run) {
                int32_t index = 0, pixels = 0;
                Check(blobs->get_Index(RunLabel(*run), &index));
                Check(blobs->get_PixelCount(index, &pixels));
                const double p3 = 1.0 - std::exp(-pixels / (circumference / 4.0));
                for (int32_t px = run->first; px <= run->last; ++px) {
                    const double d = FastHypot(px - w / 2.0, py - h / 2.0);
                    const double p1 = std::exp(-0.5 * (d - R) * (d - R) / (sC * sC));
                    const float magnitudeValue = M.GetPixel(px, py);
                    const double above = magnitudeValue - lo;
                    const double p2 = m > 0.0 ? 1.0 - std::exp(-above / m) : (above > 0.0 ? 1.0 : 0.0);
                    double importance = p1 * p2 * p3;
                    if (importance != importance)
                        importance = 0.0;
                    samples.push_back(
                        SEmbeddedSamplePoint(px, py, O.GetPixel(px, py), magnitudeValue, importance));
                }
            }
        }
        std::stable_sort(samples.begin(), samples.end());
        const int32_t n = int32_t(samples.size());
        auto nearest = [&](double tx, double ty) -> const SEmbeddedSamplePoint & {
            float best = FLT_MAX;
            int32_t at = 0;
            for (int32_t i = 0; i < n; ++i) {
                const float d = float(FastHypot(samples[size_t(i)].x - tx, samples[size_t(i)].y - ty));
                if (d < best) {
                    best = d;
                    at = i;
                }
            }
            return samples[size_t(at)];
        };

        CMersenneTwister generator(1);
        double bestScore = 0.0, b0 = 0.0;
        double bx = 0.0, by = 0.0, br = 0.0;
        int32_t e0 = 0, c0 = 0, c1 = 0;
        for (int32_t k = 0; k < 5000; ++k) {
            const int32_t s = k % 2 == 0 ? -1 : 1;
            const double g = generator.GetExponential(n / 4.0);
            const int64_t drawn = g >= double(INT32_MAX) ? INT32_MAX : int64_t(g);
            const SEmbeddedSamplePoint &p = samples[size_t(drawn % n)];
            const double theta1 = p.orientation * kPi / 180.0;
            const SEmbeddedSamplePoint &a =
                nearest(p.x - 2.0 * R * s * std::cos(theta1), p.y - 2.0 * R * s * std::sin(theta1));
            const double theta2 = a.orientation * kPi / 180.0 + kPi / 2.0;
            const double midX = (p.x + a.x) / 2.0, midY = (p.y + a.y) / 2.0;
            const SEmbeddedSamplePoint &b = nearest(midX - s * R * std::cos(theta2), midY - s * R * std::sin(theta2));
            BIN::SCircle candidate(p.x, p.y, a.x, a.y, b.x, b.y);
            if (!(candidate.r > 0.0))
                continue;
            const double centre = FastHypot(w / 2.0 - candidate.x, h / 2.0 - candidate.y);
            const double q1 = std::exp(-0.5 * centre * centre / (sC * sC));
            const double q2 = std::exp(-0.5 * (R - candidate.r) * (R - candidate.r) / (sR * sR));
            if (q1 * q2 < 0.1)
                continue;
            float support = 0.0f;
            for (int32_t i = 0; i < n; ++i)
                support += samples[size_t(i)].GetImportance(float(candidate.x), float(candidate.y),
                                                            float(candidate.r), s);
            const double score = support / (2.0 * kPi * candidate.r) * q1 * q2;
            if (score > bestScore) {
                b0 = bestScore;
                c0 = c1;
                bestScore = score;
                c1 = e0;
                bx = candidate.x, by = candidate.y, br = candidate.r;
            }
            if (e0 > c0 && e0 > 200 && bestScore > 0.0) {
                const double rate = ((bestScore - b0) / bestScore) / (e0 - c0);
                if (rate < 0.0001)
                    break;
            }
            ++e0;
        }
        if (bestScore >= 0.05) {
            *x = bx;
            *y = by;
            *r = br;
            return S_OK;
        }
        return S_FALSE;
    } catch (int32_t) {
        return E_FAIL;
    }
}
