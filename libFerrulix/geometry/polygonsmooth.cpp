// Pseudo-closing and opening of a polygon: corners cut by chamfers whose size follows a disc,
// and circular arcs appended as vertices.
#include "geometry/polygonsmooth.h"

#include "image/imagemath.h"
#include "runtime/interfaceptr.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// acos of a cosine that rounding may have pushed just outside [-1, 1].
double ClampedAcos(double c)
{
    return std::acos(std::max(-1.0, std::min(1.0, c)));
}

} // namespace

void CVerticeEx::FillConcavity(const SVertice *p, const SVertice *n, bool closing, double r)
{
    cut = false;
    straight = false;
    const double d1 = FastHypot(p->x - x, p->y - y);
    const double u1x = (p->x - x) / d1, u1y = (p->y - y) / d1;
    const double d2 = FastHypot(n->x - x, n->y - y);
    const double u2x = (n->x - x) / d2, u2y = (n->y - y) / d2;
    const double c = u2x * -u1y + u2y * u1x;
    if (c == 0.0) {
        straight = true;
        return;
    }
    if (!((closing && c > 0) || (!closing && c < 0)))
        return;
    cut = true;
    hasCapStart = hasCapEnd = false;
    const double theta = ClampedAcos(u1x * u2x + u1y * u2y) * 180.0 / kPi;
    const double t = (r / 2.0) / std::sin((theta / 2.0) * kPi / 180.0);
    if (d1 <= t && d2 <= t) {
    } else if (d1 <= t) {
        capEnd[0] = x + u2x * d1;
        capEnd[1] = y + u2y * d1;
        hasCapEnd = true;
    } else if (d2 <= t) {
        capStart[0] = x + u1x * d2;
        capStart[1] = y + u1y * d2;
        hasCapStart = true;
    } else {
        capStart[0] = x + u1x * t;
        capStart[1] = y + u1y * t;
        capEnd[0] = x + u2x * t;
        capEnd[1] = y + u2y * t;
        hasCapStart = hasCapEnd = true;
    }
    firstPoint[0] = capStart[0];
    firstPoint[1] = capStart[1];
    emitFirst = hasCapStart;
    secondPoint[0] = capEnd[0];
    secondPoint[1] = capEnd[1];
    emitSecond = hasCapEnd;
}

void CVerticeEx::GetCap(const SVertice *p, const SVertice *n, double *sx, double *sy, double *ex, double *ey) const
{
    *sx = hasCapStart ? capStart[0] : p->x;
    *sy = hasCapStart ? capStart[1] : p->y;
    *ex = hasCapEnd ? capEnd[0] : n->x;
    *ey = hasCapEnd ? capEnd[1] : n->y;
}

int32_t CVerticeEx::Intersects(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                               double y4, double *x, double *y)
{
    *x = *y = 0.0;
    if (std::max(y1, y2) < std::min(y3, y4))
        return 1;
    if (std::max(x1, x2) < std::min(x3, x4))
        return 1;
    if (!(FastHypot(x1 - x2, y1 - y2) > 0) || !(FastHypot(x3 - x4, y3 - y4) > 0))
        return 1;
    const double det = (x3 - x4) * (y2 - y1) - (x2 - x1) * (y3 - y4);
    if (std::fabs(det) < 0.0001)
        return 1;
    const double s = ((x3 - x1) * (y2 - y1) - (y3 - y1) * (x2 - x1)) / det;
    const double u = ((x3 - x4) * (y3 - y1) - (x3 - x1) * (y3 - y4)) / det;
    if (u < 0 || u > 1 || s < 0 || s > 1)
        return 1;
    *x = x1 + (x2 - x1) * u;
    *y = y1 + (y2 - y1) * u;
    return 0;
}

void CVerticeEx::CheckReplace(const SVertice *previous, CVerticeEx *next, const SVertice *afterNext)
{
    if (!cut || !next->cut)
        return;
    double s1x, s1y, e1x, e1y, s2x, s2y, e2x, e2y;
    GetCap(previous, next, &s1x, &s1y, &e1x, &e1y);
    next->GetCap(this, afterNext, &s2x, &s2y, &e2x, &e2y);
    double cx, cy;
    if (Intersects(s1x, s1y, e1x, e1y, s2x, s2y, e2x, e2y, &cx, &cy) == 0) {
        emitSecond = true;
        secondPoint[0] = cx;
        secondPoint[1] = cy;
        next->emitFirst = false;
    }
}

int32_t CPolygon::PseudoCloseOpen(double r, bool closing, IPolygon **out)
{
    try {
        *out = nullptr;
        const int32_t n = m_vertices.size();
        std::vector<CVerticeEx> corners;
        for (int32_t i = 0; i < n; ++i) {
            corners.push_back(CVerticeEx(m_vertices[i]));
            corners.back().FillConcavity(GetPrevious(i), GetNext(i), closing, r);
        }
        InterfacePtr<IPolygon, &IID_IPolygon> result(static_cast<IPolygon *>(CPolygon::New()));
        if (!result)
            return E_FAIL;
        CPolygon *target = static_cast<CPolygon *>(static_cast<IPolygon *>(result));
        for (int32_t i = 0; i < n; ++i)
            if (corners[size_t(i)].cut)
                corners[size_t(i)].CheckReplace(&corners[size_t(GetVertice(n, i - 1))],
                                                &corners[size_t(GetVertice(n, i + 1))],
                                                &corners[size_t(GetVertice(n, i + 2))]);
        for (const CVerticeEx &c : corners) {
            if (c.cut) {
                if (c.emitFirst)
                    target->m_vertices.push_back(CVertice(c.firstPoint[0], c.firstPoint[1]));
                if (c.emitSecond)
                    target->m_vertices.push_back(CVertice(c.secondPoint[0], c.secondPoint[1]));
            } else if (!c.straight) {
                target->m_vertices.push_back(CVertice(c.x, c.y));
            }
        }
        return result->QueryInterface(IID_IPolygon, reinterpret_cast<void **>(out));
    } catch (...) {
        *out = nullptr;
        return E_FAIL;
    }
}

int32_t CPolygon::PseudoClose(double r, IPolygon **out)
{
    return PseudoCloseOpen(r, true, out);
}

int32_t CPolygon::PseudoOpen(double r, IPolygon **out)
{
    return PseudoCloseOpen(r, false, out);
}

int32_t CPolygon::Smooth(double r, IPolygon **out)
{
    return PseudoClose(r, out);
}

int32_t CPolygon::AppendArcVertice(double x, double y)
{
    try {
        const int32_t n = m_vertices.size();
        if (n > 0 && FastHypot(x - m_vertices[n - 1].x, y - m_vertices[n - 1].y) < 0.0001)
            return S_OK;
        m_vertices.push_back(CVertice(x, y));
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CPolygon::DrawArc(double cx, double cy, double r, double sx, double sy, double ex, double ey, bool adjust)
{
    try {
        if (adjust) {
            const double u1x = (sx - cx) / r, u1y = (sy - cy) / r, u2x = (ex - cx) / r, u2y = (ey - cy) / r;
            const double theta = ClampedAcos(u1x * u2x + u1y * u2y) * 180.0 / kPi;
            const double shrunk = 0.99 * theta;
            const double mx = (sx + ex) / 2, my = (sy + ey) / 2;
            const double wx = (mx - cx) / r, wy = (my - cy) / r;
            const double o = (ex - sx) * wy - (ey - sy) * wx;
            const double phi = std::atan2(my - cy, mx - cx) * 180.0 / kPi;
            const double a0 = o > 0 ? phi + shrunk / 2 : phi - shrunk / 2;
            const double a1 = o > 0 ? phi - shrunk / 2 : phi + shrunk / 2;
            sx = cx + r * std::cos(a0 * kPi / 180.0);
            sy = cy + r * std::sin(a0 * kPi / 180.0);
            ex = cx + r * std::cos(a1 * kPi / 180.0);
            ey = cy + r * std::sin(a1 * kPi / 180.0);
        }
        AppendArcVertice(sx, sy);
        std::vector<SArcEnds> stack{SArcEnds(sx, sy, ex, ey)};
        // Each split halves a sub-arc; the depth is bounded so that a radius that is not a
        // number or ends far off the circle cannot make the stack grow without end.
        std::vector<int> depth{0};
        while (!stack.empty()) {
            const SArcEnds a = stack.back();
            const int d = depth.back();
            stack.pop_back();
            depth.pop_back();
            const double mx = (a.startX + a.endX) / 2, my = (a.startY + a.endY) / 2;
            const double dist = FastHypot(mx - cx, my - cy);
            if (r - dist > 0.01 && d < 40) {
                const double px = cx + (mx - cx) * r / dist, py = cy + (my - cy) * r / dist;
                stack.push_back(SArcEnds(px, py, a.endX, a.endY));
                depth.push_back(d + 1);
                stack.push_back(SArcEnds(a.startX, a.startY, px, py));
                depth.push_back(d + 1);
            } else {
                AppendArcVertice(a.endX, a.endY);
            }
        }
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}
