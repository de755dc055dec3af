#include "defects/linevoting.h"

#include "image/imagemath.h"
#include "image/imagevpa.h"
#include "runtime/status.h"

#include <algorithm>
#include <cmath>

namespace BIN {

int32_t SLineSegment::Reset()
{
    x1 = y1 = x2 = y2 = length = extent = dirX = dirY = offset = 0.0;
    return 0;
}

int32_t SLineSegment::Create(double ax1, double ay1, double ax2, double ay2)
{
    try {
        x1 = ax1;
        y1 = ay1;
        x2 = ax2;
        y2 = ay2;
        const double dx = x2 - x1, dy = y2 - y1;
        length = FastSqrt(dx * dx + dy * dy);
        extent = std::max(std::fabs(dx), std::fabs(dy));
        if (length > 0) {
            dirX = dx / length;
            dirY = dy / length;
            offset = -(dirX * x1 + dirY * y1);
            return 0;
        }
        dirX = dirY = offset = 0.0;
        return 1;
    } catch (int32_t) {
        return E_FAIL;
    }
}

int32_t SLineSegment::GetPerpendicularDistance(int32_t x, int32_t y, double *distance) const
{
    *distance = std::fabs((x1 - x) * dirY + (y - y1) * dirX);
    return 0;
}

int32_t SLineSegment::GetDistance(int32_t x, int32_t y, double *distance) const
{
    try {
        const double t = dirX * x + dirY * y + offset;
        const double d1 = FastHypot(x - x1, y - y1);
        const double d2 = FastHypot(x - x2, y - y2);
        if (t < 0) {
            *distance = d1;
        } else if (t > length) {
            *distance = d2;
        } else {
            double p = 0;
            GetPerpendicularDistance(x, y, &p);
            *distance = std::min(p, std::min(d1, d2));
        }
        return 0;
    } catch (int32_t) {
        return E_FAIL;
    }
}

int32_t SLineSegment::GetPerpendicularChessBoardDistance(int32_t x, int32_t y, double *distance) const
{
    const double e = (x - x1) * -dirY + (y - y1) * dirX;
    *distance = std::max(std::fabs(e * dirY), std::fabs(e * dirX));
    return 0;
}

int32_t SLineSegment::GetLine(double *a, double *b, double *c) const
{
    *a = -dirY;
    *b = dirX;
    *c = x1 * dirY - y1 * dirX;
    return 0;
}

int32_t SLineSegment::CircleIntersect(double cx, double cy, double r, double *ax, double *ay, double *bx,
                                      double *by) const
{
    *ax = *ay = *bx = *by = 0.0;
    const double Dx = x2 - x1, Dy = y2 - y1;
    const double B = 2.0 * ((x1 - cx) * Dx + (y1 - cy) * Dy);
    const double A2 = 2.0 * (Dx * Dx + Dy * Dy);
    const double C = cx * cx + cy * cy + x1 * x1 + y1 * y1 - 2.0 * (x1 * cx + y1 * cy) - r * r;
    const double discriminant = B * B - 2.0 * A2 * C;
    // A segment without length has no line to intersect.
    if (!(discriminant >= 0.0) || !(A2 > 0.0))
        return 0;
    const double s = FastSqrt(discriminant);
    const double m1 = (B + s) / A2, m2 = (B - s) / A2;
    *ax = x1 - m1 * Dx;
    *ay = y1 - m1 * Dy;
    *bx = x1 - m2 * Dx;
    *by = y1 - m2 * Dy;
    return 0;
}

SImportanceLineSegment::SImportanceLineSegment(double x1, double y1, double x2, double y2)
{
    Reset();
    segment.Create(x1, y1, x2, y2);
}

int32_t SImportanceLineSegment::Reset()
{
    segment.Reset();
    points.resize(0);
    profile.resize(0);
    magnitudeOffset = timeConstant = angularAgreement = organizationalAgreement = 0.0;
    sumOfImportance = densityWindow = maximumDensity = 0.0;
    orientationCheck = false;
    return 0;
}

int32_t SImportanceLineSegment::Accumulate(int32_t x, int32_t y, double orientation, double magnitude)
{
    try {
        double d = 0;
        segment.GetPerpendicularDistance(x, y, &d);
        if (!(d < 2.0))
            return 1;
        const double theta = orientation * M_PI / 180.0;
        const double agreement = std::fabs(segment.dirX * std::cos(theta) + segment.dirY * std::sin(theta));
        if (orientationCheck && !(agreement * agreement > 0.5))
            return 1;
        const double t = segment.dirX * x + segment.dirY * y + segment.offset;
        points.push_back(CImportancePoint(x, y, t, d, agreement, magnitude));
        return 0;
    } catch (int32_t) {
        return E_FAIL;
    }
}

int32_t SImportanceLineSegment::Accumulate(tagPOINT *point, double orientation, double magnitude)
{
    return Accumulate(point->x, point->y, orientation, magnitude);
}

int32_t SImportanceLineSegment::Accumulate(int32_t x, int32_t y, double cosine, double sine, double magnitude,
                                           double magnitudeFactor)
{
    double d = 0;
    segment.GetPerpendicularDistance(x, y, &d);
    if (!(d < 2.0))
        return 1;
    const double agreement = std::fabs(segment.dirX * cosine + segment.dirY * sine);
    if (orientationCheck && !(agreement * agreement > 0.5))
        return 1;
    const double t = segment.dirX * x + segment.dirY * y + segment.offset;
    CImportancePoint point(x, y, t, d, agreement, magnitude);
    point.magnitudeFactor = magnitudeFactor;
    point.factorGiven = true;
    points.push_back(point);
    return 0;
}

double SImportanceLineSegment::EdgeMagnitudeToFactor1(double magnitude) const
{
    return 1.0 - std::exp(-(magnitude - magnitudeOffset) / timeConstant);
}

int32_t SImportanceLineSegment::GetSumImportance(double *sum)
{
    *sum = 0.0;
    const int32_t n = points.size();
    if (n == 0)
        return 0;
    const double ax = std::fabs(segment.dirX), ay = std::fabs(segment.dirY);
    double q = 1.0;
    if (ay > ax)
        q = FastSqrt((ax / ay) * (ax / ay) + 1.0);
    else if (ax > 0)
        q = FastSqrt((ay / ax) * (ay / ax) + 1.0);
    const double sigmaD = organizationalAgreement * q;
    double total = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        CImportancePoint &p = points[i];
        // The single-precision direction can make the cosine exceed 1 by a rounding step.
        const double agreement = std::min(p.agreement, 1.0);
        const double angle = std::acos(agreement) * 57.295827908797776;
        p.angleFactor = std::exp(-0.5 * angle * angle / (angularAgreement * angularAgreement));
        p.distanceFactor = std::exp(-0.5 * p.distance * p.distance / (sigmaD * sigmaD));
        if (!p.factorGiven)
            p.magnitudeFactor = EdgeMagnitudeToFactor1(p.magnitude);
        p.importance = p.angleFactor * p.distanceFactor * p.magnitudeFactor;
        total += p.importance;
    }
    sumOfImportance = total;
    *sum = total;
    return 0;
}

int32_t SImportanceLineSegment::GetMaximumDensity(double *density, double *start, double *end)
{
    *density = 1.0;
    maximumDensity = 1.0;
    // One list per thread, kept between calls: a line search asks for thousands of densities.
    thread_local std::vector<double> near;
    near.clear();
    for (int32_t i = 0; i < points.size(); ++i)
        if (points[i].distance < 1.5)
            near.push_back(points[i].t);
    if (near.empty())
        return 1;
    std::sort(near.begin(), near.end());
    if (start)
        *start = 0.0;
    if (end)
        *end = 0.0;
    const double W = densityWindow;
    double best = 0.0, bestStart = 0.0, bestEnd = 0.0;
    size_t i = 0;
    auto consider = [&](size_t n) {
        const double d = double(n) / W;
        if (d > best) {
            best = d;
            bestStart = near[i];
            bestEnd = near[i] + W;
        }
    };
    for (size_t j = 0; j < near.size(); ++j) {
        if (near[j] - near[i] > W) {
            consider(j - i);
            while (near[j] - near[i] > W)
                ++i;
        }
    }
    consider(near.size() - i);
    if (segment.length < bestEnd)
        bestEnd = segment.length;
    if (best > 1.0)
        best = 1.0;
    *density = best;
    if (start)
        *start = bestStart;
    if (end)
        *end = bestEnd;
    maximumDensity = best;
    return 0;
}

int32_t SImportanceLineSegment::GetImportance(double *importance)
{
    try {
        double sum = 0, density = 0;
        GetSumImportance(&sum);
        GetMaximumDensity(&density, nullptr, nullptr);
        *importance = sum * density;
        return 0;
    } catch (int32_t) {
        return E_FAIL;
    }
}

int32_t SImportanceLineSegment::GetSumLimits(double fraction, double *t1, double *t2)
{
    *t1 = *t2 = 0.0;
    const int32_t n = points.size();
    if (n == 0)
        return 1;
    const double L = fraction * sumOfImportance;
    int32_t forward = 0;
    double running = 0.0;
    for (int32_t k = 0; k < n; ++k) {
        running += points[k].importance;
        if (running > L)
            break;
        forward = k;
    }
    int32_t backward = n - 1;
    running = 0.0;
    for (int32_t k = n - 1; k >= 0; --k) {
        running += points[k].importance;
        if (running > L)
            break;
        backward = k;
    }
    *t1 = points[forward].t;
    *t2 = points[backward].t;
    return 0;
}

int32_t SImportanceLineSegment::BuildProfile()
{
    try {
        const int32_t n = points.size();
        if (n == 0)
            return 0;
        double tmin = points[0].t, tmax = points[0].t;
        for (int32_t i = 1; i < n; ++i) {
            tmin = std::min(tmin, points[i].t);
            tmax = std::max(tmax, points[i].t);
        }
        const double range = std::max(tmax - tmin, 1.0);
        const double major = std::max(std::fabs(segment.dirX), std::fabs(segment.dirY));
        const double binsValue = std::ceil(range / major);
        if (!(binsValue >= 1.0) || binsValue > 1e8)
            return E_FAIL;
        const int32_t bins = int32_t(binsValue);
        const double scale = (bins - 0.0001) / range;
        profile.resize(bins);
        for (int32_t b = 0; b < bins; ++b)
            profile[b] = 0.0;
        for (int32_t i = 0; i < n; ++i) {
            const int32_t b = int32_t(std::floor((points[i].t - tmin) * scale));
            profile[b] += points[i].importance;
            points[i].profileBin = b;
        }
        return 0;
    } catch (int32_t) {
        return E_FAIL;
    }
}

int32_t SPointCollection::LineFit(double *a, double *b, double *c) const
{
    *a = *b = *c = 0.0;
    const int32_t n = size();
    if (n < 2)
        return E_FAIL;
    int64_t sx = 0, sy = 0;
    double sxx = 0, syy = 0, sxy = 0;
    for (int32_t i = 0; i < n; ++i) {
        const tagPOINT &p = (*this)[i];
        sx += p.x;
        sy += p.y;
        sxx += double(p.x) * p.x;
        syy += double(p.y) * p.y;
        sxy += double(p.x) * p.y;
    }
    const double mx = double(sx) / n, my = double(sy) / n;
    sxx = sxx / n - mx * mx;
    syy = syy / n - my * my;
    sxy = sxy / n - mx * my;
    const double lambda = (syy + sxx - FastSqrt((syy - sxx) * (syy - sxx) + 4.0 * sxy * sxy)) / 2.0;
    const double e = lambda - syy;
    const double m = FastSqrt(sxy * sxy + e * e);
    if (m == 0.0)
        return E_FAIL;
    *a = e / m;
    *b = sxy / m;
    *c = -(*b * my + *a * mx);
    return 0;
}

void SBinList::PushBin(const std::vector<tagPOINT> &points)
{
    SBin bin;
    bin.first = bins.empty() ? 0 : bins.back().last + 1;
    bin.last = bin.first + int32_t(points.size()) - 1;
    bin.points = points;
    bins.push_back(bin);
}

int32_t SBinList::GetRandom(int32_t index, tagPOINT *point, int32_t *binOut) const
{
    try {
        // Only a number that some bin holds ends the bisection.
        if (bins.empty() || index < bins.front().first || index > bins.back().last)
            return E_FAIL;
        const int32_t count = int32_t(bins.size());
        int32_t lower = 0, upper = count - 1, current = count / 2;
        for (int32_t steps = 0; steps <= 2 * count + 2; ++steps) {
            const SBin &bin = bins[size_t(current)];
            if (index >= bin.first && index <= bin.last) {
                *point = bin.points[size_t(index - bin.first)];
                if (binOut)
                    *binOut = current;
                return 0;
            }
            if (index < bin.first)
                upper = current;
            else
                lower = current;
            int32_t middle = (lower + upper) / 2;
            if (middle == current && middle == lower)
                middle = lower + 1;
            else if (middle == current && middle == upper)
                middle = upper - 1;
            if (middle < 0 || middle >= count)
                return E_FAIL;
            current = middle;
        }
        return E_FAIL;
    } catch (int32_t) {
        return E_FAIL;
    }
}

SBinArray::SBinArray(int32_t width, int32_t height)
    : columns(std::max(1, (width + 9) / 10)), rows(std::max(1, (height + 9) / 10)),
      cells(size_t(columns) * size_t(rows))
{
}

void SBinArray::Add(int32_t x, int32_t y)
{
    const int32_t cx = std::min(std::max(x / 10, 0), columns - 1);
    const int32_t cy = std::min(std::max(y / 10, 0), rows - 1);
    cells[size_t(cy) * columns + cx].points.push_back(tagPOINT{x, y});
}

int32_t SBinArray::AccumulateToSegment(SImportanceLineSegment *s, IImageVPA *orientation, IImageVPA *strength)
{
    int32_t status = 0;
    std::vector<size_t> visited;
    try {
        CImageVPA<float> o(orientation, 0);
        CImageVPA<float> m(strength, 0);
        const SLineSegment &line = s->segment;
        const int32_t steps = int32_t(std::ceil(line.length / 10.0)) + 1;
        for (int32_t k = 0; k < steps; ++k) {
            const double px = line.x1 + k * 10.0 * line.dirX, py = line.y1 + k * 10.0 * line.dirY;
            const int32_t cx = int32_t(std::floor(px / 10.0)), cy = int32_t(std::floor(py / 10.0));
            for (int32_t j = std::max(cy - 1, 0); j <= std::min(cy + 1, rows - 1); ++j)
                for (int32_t i = std::max(cx - 1, 0); i <= std::min(cx + 1, columns - 1); ++i) {
                    SCell &cell = cells[size_t(j) * columns + i];
                    if (cell.visited)
                        continue;
                    cell.visited = true;
                    visited.push_back(size_t(j) * columns + i);
                    for (tagPOINT &p : cell.points)
                        s->Accumulate(p.x, p.y, o.GetPixel(p.x, p.y), m.GetPixel(p.x, p.y));
                }
        }
    } catch (int32_t) {
        status = E_FAIL;
    }
    for (size_t c : visited)
        cells[c].visited = false;
    return status;
}

} // namespace BIN
