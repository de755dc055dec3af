// Convex hull (Graham scan) and relative convex hull of a polygon: the two outlines are joined
// into one keyhole ring, triangulated by ear clipping, linked into the dual tree of the
// triangles; the sleeve of triangles between the two copies of the bridge vertex is walked by
// the funnel algorithm, which emits the shortest path.
#include "image/imagemath.h"
#include "runtime/interfaceptr.h"
#include "geometry/polygon.h"
#include "geometry/triangulation.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <deque>
#include <vector>

typedef InterfacePtr<IPolygon, &IID_IPolygon> PolygonPtr;

// ---- records

bool _SVertice::IsWeaklyConvex(const _SVertice *v)
{
    const _SVertice *p = v->previous, *n = v->next;
    if (FastHypot(p->x - v->x, p->y - v->y) < 1e-6 || FastHypot(p->x - n->x, p->y - n->y) < 1e-6 ||
        FastHypot(v->x - n->x, v->y - n->y) < 1e-6)
        return true;
    return Area(p, v, n) >= 0;
}

_SVertice *_STriangle::CompletePath(_SVertice *a, _SVertice *b, _SVertice *x)
{
    std::vector<_SVertice *> listA, listB;
    auto collect = [](_SVertice *v, _SVertice *excluded, std::vector<_SVertice *> &list) {
        if (v->previous != excluded)
            list.push_back(v->previous);
        if (v->next != excluded)
            list.push_back(v->next);
        for (int32_t i = 0; i < v->diagonals.size(); ++i)
            if (v->diagonals[i] != excluded)
                list.push_back(v->diagonals[i]);
    };
    collect(a, b, listA);
    collect(b, a, listB);
    for (_SVertice *candidate : listA)
        if (candidate != x && std::find(listB.begin(), listB.end(), candidate) != listB.end())
            return candidate;
    return nullptr;
}

STriangle::STriangle(_SVertice *pa, _SVertice *pb, _SVertice *pc) : a(pa), b(pb), c(pc)
{
    minX = std::min({a->x, b->x, c->x});
    minY = std::min({a->y, b->y, c->y});
    maxX = std::max({a->x, b->x, c->x});
    maxY = std::max({a->y, b->y, c->y});
    normalAB[0] = -(b->y - a->y);
    normalAB[1] = b->x - a->x;
    normalBC[0] = -(c->y - b->y);
    normalBC[1] = c->x - b->x;
    normalCA[0] = -(a->y - c->y);
    normalCA[1] = a->x - c->x;
}

bool STriangle::PointInTriangle(const _SVertice *p) const
{
    if (p->x < minX || p->x > maxX || p->y < minY || p->y > maxY)
        return false;
    const double sAB = normalAB[0] * (p->x - a->x) + normalAB[1] * (p->y - a->y);
    const double sBC = normalBC[0] * (p->x - b->x) + normalBC[1] * (p->y - b->y);
    const double sCA = normalCA[0] * (p->x - c->x) + normalCA[1] * (p->y - c->y);
    if (sAB * sBC < 0)
        return false;
    if (sBC * sCA < 0)
        return false;
    if (p == a || p == b || p == c)
        return false;
    if (p->inner && !c->inner && p->x == c->x && p->y == c->y)
        return false;
    return true;
}

bool STriangle::IsAnEar(_SVertice *v, const ReflexSet &reflex)
{
    if (reflex.empty())
        return true;
    if (!_SVertice::IsWeaklyConvex(v))
        return false;
    const STriangle t(v->previous, v, v->next);
    for (_SVertice *r : reflex)
        if (t.PointInTriangle(r))
            return false;
    return true;
}

// ---- cyclic access

int32_t CPolygon::GetVertice(int32_t n, int32_t i)
{
    if (n <= 0)
        return 0;
    if (i < 0)
        i += n;
    i %= n;
    return i < 0 ? i + n : i;
}

CVertice *CPolygon::GetVertice(int32_t i)
{
    const int32_t n = m_vertices.size();
    return n > 0 ? &m_vertices[GetVertice(n, i)] : nullptr;
}

CVertice *CPolygon::GetPrevious(int32_t i)
{
    return GetVertice(i - 1);
}

CVertice *CPolygon::GetNext(int32_t i)
{
    return GetVertice(i + 1);
}

// ---- triangulation

int32_t CPolygon::MakeLinks(_SVertice *k, int32_t n)
{
    if (n < 1)
        return 0;
    for (int32_t i = 0; i < n; ++i) {
        k[i].previous = &k[(i + n - 1) % n];
        k[i].next = &k[(i + 1) % n];
    }
    return 0;
}

int32_t CPolygon::Triangulate(_SVertice *first)
{
    try {
        ReflexSet reflex;
        _SVertice *v = first;
        do {
            if (_SVertice::Area(v->previous, v, v->next) < 0)
                reflex.insert(v);
            v = v->next;
        } while (v != first);
        v = first->next->next;
        while (v != first) {
            if (v->next->next->next == v) {
                v = v->next;
            } else if (STriangle::IsAnEar(v->previous, reflex)) {
                _SVertice *e = v->previous, *w = e->previous;
                v->diagonals.push_back(w);
                w->diagonals.push_back(v);
                e->previous->next = e->next;
                e->next->previous = e->previous;
                reflex.erase(e);
                if (reflex.count(v) && _SVertice::IsConvex(v))
                    reflex.erase(v);
                if (reflex.count(v->previous) && _SVertice::IsConvex(v->previous))
                    reflex.erase(v->previous);
                if (v->previous == first)
                    v = v->next;
            } else {
                v = v->next;
            }
        }
        // A single pass can leave more than a triangle (a self-crossing or wrongly oriented
        // ring, or an ear blocked by the second copy of the bridge vertex): the triangulation
        // is incomplete.
        return first->next->next->next == first ? S_OK : E_FAIL;
    } catch (...) {
        return E_FAIL;
    }
}

namespace {

// The dual tree into at most capacity triangles; fails on a missing corner.
int32_t BuildDualTree(_SVertice *first, _STriangle *triangles, int32_t capacity)
{
    if (capacity < 1)
        return E_FAIL;
    int32_t next = 0;
    auto make = [&](_SVertice *a, _SVertice *b, _SVertice *c) -> _STriangle * {
        if (!a || !b || !c || next >= capacity)
            throw int32_t(E_FAIL);
        _STriangle *t = &triangles[next++];
        t->a = a;
        t->b = b;
        t->c = c;
        return t;
    };
    std::vector<_STriangle *> stack;
    stack.push_back(make(first, first->next, _STriangle::CompletePath(first, first->next, nullptr)));
    while (!stack.empty()) {
        _STriangle *t = stack.back();
        stack.pop_back();
        if (!t->acrossAB && t->a->DiagonalTo(t->b) && t->b->DiagonalTo(t->a)) {
            _STriangle *u = make(t->a, t->b, _STriangle::CompletePath(t->a, t->b, t->c));
            u->acrossAB = t;
            t->acrossAB = u;
            stack.push_back(u);
        }
        if (!t->acrossAC && t->a->DiagonalTo(t->c) && t->c->DiagonalTo(t->a)) {
            _STriangle *u = make(t->a, _STriangle::CompletePath(t->a, t->c, t->b), t->c);
            u->acrossAC = t;
            t->acrossAC = u;
            stack.push_back(u);
        }
        if (!t->acrossBC && t->b->DiagonalTo(t->c) && t->c->DiagonalTo(t->b)) {
            _STriangle *u = make(_STriangle::CompletePath(t->b, t->c, t->a), t->b, t->c);
            u->acrossBC = t;
            t->acrossBC = u;
            stack.push_back(u);
        }
    }
    return S_OK;
}

} // namespace

int32_t CPolygon::Triangulate(_SVertice *first, _STriangle *triangles)
{
    try {
        return BuildDualTree(first, triangles, 2147483647);
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CPolygon::CreateSleeve(_STriangle *triangles, int32_t count, _SVertice *s, _SVertice *t, _STriangle **sleeve)
{
    try {
        *sleeve = nullptr;
        _STriangle *start = nullptr;
        for (int32_t i = 0; i < count && !start; ++i)
            if (triangles[i].HasCorner(s))
                start = &triangles[i];
        if (!start)
            return E_FAIL;
        start->visited = true;
        std::deque<_STriangle *> queue{start};
        _STriangle *goal = nullptr;
        while (!queue.empty()) {
            _STriangle *tri = queue.front();
            queue.pop_front();
            if (tri->HasCorner(t)) {
                goal = tri;
                break;
            }
            for (_STriangle *u : {tri->acrossAB, tri->acrossAC, tri->acrossBC})
                if (u && !u->visited) {
                    u->visited = true;
                    u->parent = tri;
                    tri->children.push_back(u);
                }
            for (int32_t i = 0; i < tri->children.size(); ++i)
                queue.push_back(tri->children[i]);
        }
        if (!goal)
            return E_FAIL;
        for (_STriangle *c = goal; c != start; c = c->parent)
            c->parent->sleeveNext = c;
        _STriangle *result = start;
        while (result->sleeveNext && result->sleeveNext->HasCorner(s))
            result = result->sleeveNext;
        *sleeve = result;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CPolygon::Funnel(_STriangle *first, _SVertice *s, _SVertice *t, CPolygon *target)
{
    try {
        _SVertice *p, *q;
        if (first->a == s) {
            p = first->b;
            q = first->c;
        } else if (first->b == s) {
            p = first->a;
            q = first->c;
        } else {
            p = first->a;
            q = first->b;
        }
        const double mx = (p->x + q->x) / 2, my = (p->y + q->y) / 2;
        const double len = FastHypot(mx - s->x, my - s->y);
        const double ux = (mx - s->x) / len, uy = (my - s->y) / len;
        const double nx = -uy, ny = ux;
        if (!(nx * (q->x - s->x) + ny * (q->y - s->y) > nx * (p->x - s->x) + ny * (p->y - s->y)))
            std::swap(p, q);
        std::deque<_SVertice *> funnel{q, s, p};
        _SVertice *apex = s;
        auto emit = [target](const _SVertice *v) { target->m_vertices.push_back(CVertice(v->x, v->y)); };
        auto indexOf = [&funnel](const _SVertice *v) {
            return int32_t(std::find(funnel.begin(), funnel.end(), v) - funnel.begin());
        };
        emit(s);
        for (_STriangle *c = first; c->sleeveNext;) {
            _STriangle *n = c->sleeveNext;
            _SVertice *w = n == c->acrossAB ? n->c : n == c->acrossAC ? n->b : n->a;
            const int32_t ai = indexOf(apex), last = int32_t(funnel.size()) - 1;
            _SVertice *backAttachment = nullptr, *frontAttachment = nullptr;
            for (int32_t i = last; i > ai; --i)
                if (_SVertice::Area(w, funnel[size_t(i)], funnel[size_t(i - 1)]) >= 0) {
                    backAttachment = funnel[size_t(i)];
                    break;
                }
            for (int32_t i = 0; i < ai; ++i)
                if (_SVertice::Area(w, funnel[size_t(i)], funnel[size_t(i + 1)]) <= 0) {
                    frontAttachment = funnel[size_t(i)];
                    break;
                }
            if (!_SVertice::IsLeft(funnel.back(), funnel.front(), w)) {
                backAttachment = funnel.back();
                frontAttachment = nullptr;
            }
            // Both attachments (collinear or inconsistent input): the back one is taken.
            _SVertice *tangent = backAttachment ? backAttachment : frontAttachment ? frontAttachment : apex;
            if (w != t && n->sleeveNext) {
                _SVertice *e1, *e2;
                if (n->sleeveNext == n->acrossAB) {
                    e1 = n->a;
                    e2 = n->b;
                } else if (n->sleeveNext == n->acrossAC) {
                    e1 = n->a;
                    e2 = n->c;
                } else {
                    e1 = n->b;
                    e2 = n->c;
                }
                _SVertice *kept = e1 == w ? e2 : e1;
                if (funnel.front() == kept) {
                    // The back end is replaced.
                    bool apexMoves = false;
                    for (int32_t i = int32_t(funnel.size()) - 1; i >= 0; --i) {
                        if (funnel[size_t(i)] == tangent)
                            break;
                        if (funnel[size_t(i)] == apex) {
                            apexMoves = true;
                            break;
                        }
                    }
                    if (apexMoves) {
                        const int32_t a = indexOf(apex), ti = indexOf(tangent);
                        for (int32_t i = a - 1; i > ti; --i)
                            emit(funnel[size_t(i)]);
                        emit(tangent);
                    }
                    while (!funnel.empty() && funnel.back() != tangent)
                        funnel.pop_back();
                    funnel.push_back(w);
                    if (apexMoves)
                        apex = tangent;
                } else if (funnel.back() == kept) {
                    // The front end is replaced.
                    bool apexMoves = false;
                    for (size_t i = 0; i < funnel.size(); ++i) {
                        if (funnel[i] == tangent)
                            break;
                        if (funnel[i] == apex) {
                            apexMoves = true;
                            break;
                        }
                    }
                    if (apexMoves) {
                        const int32_t a = indexOf(apex), ti = indexOf(tangent);
                        for (int32_t i = a + 1; i < ti; ++i)
                            emit(funnel[size_t(i)]);
                        emit(tangent);
                    }
                    while (!funnel.empty() && funnel.front() != tangent)
                        funnel.pop_front();
                    funnel.push_front(w);
                    if (apexMoves)
                        apex = tangent;
                }
                c = n;
                continue;
            }
            const int32_t a = indexOf(apex), ti = indexOf(tangent);
            if (tangent == backAttachment && tangent != apex) {
                for (int32_t i = a + 1; i <= ti; ++i)
                    emit(funnel[size_t(i)]);
            } else if (tangent == frontAttachment && tangent != apex) {
                for (int32_t i = a - 1; i >= ti; --i)
                    emit(funnel[size_t(i)]);
            }
            break;
        }
        if (s->x != t->x || s->y != t->y)
            emit(t);
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

namespace {

// The vertex with the largest y, among equal y the largest x; the first one wins exact ties.
int32_t BottomVertex(const CVectorFast<CVertice, 256> &v)
{
    int32_t bottom = 0;
    double bx = -DBL_MAX, by = -DBL_MAX;
    for (int32_t i = 0; i < v.size(); ++i)
        if (v[i].y > by || (v[i].y == by && v[i].x > bx)) {
            bx = v[i].x;
            by = v[i].y;
            bottom = i;
        }
    return bottom;
}

} // namespace

int32_t CPolygon::RelativeConvexHull(CPolygon *outer, IPolygon **hull)
{
    try {
        *hull = nullptr;
        const int32_t n = m_vertices.size(), m = outer ? outer->m_vertices.size() : 0;
        if (n < 1 || m < 1)
            return E_INVALIDARG;
        for (const CVectorFast<CVertice, 256> *list : {&m_vertices, &outer->m_vertices})
            for (int32_t i = 0; i < list->size(); ++i)
                if (!std::isfinite((*list)[i].x) || !std::isfinite((*list)[i].y))
                    return E_INVALIDARG;
        const int32_t bottom = BottomVertex(m_vertices), outerBottom = BottomVertex(outer->m_vertices);
        CVectorFast<_SVertice, 256> k;
        for (int32_t i = 0; i < n; ++i) {
            const CVertice &v = m_vertices[GetVertice(n, bottom - i)];
            k.push_back(_SVertice(v.x, v.y, true));
        }
        k.push_back(_SVertice(m_vertices[bottom].x, m_vertices[bottom].y, true));
        for (int32_t i = 0; i < m; ++i) {
            const CVertice &v = outer->m_vertices[GetVertice(m, outerBottom + i)];
            k.push_back(_SVertice(v.x, v.y, false));
        }
        k.push_back(_SVertice(outer->m_vertices[outerBottom].x, outer->m_vertices[outerBottom].y, false));
        const int32_t size = k.size();
        MakeLinks(k.begin(), size);
        if (Triangulate(k.begin()) != S_OK)
            return E_FAIL;
        MakeLinks(k.begin(), size);
        _SVertice *s = &k[0], *t = &k[n];
        CVectorFast<_STriangle, 256> triangles(n + m);
        if (BuildDualTree(s, triangles.begin(), n + m) != S_OK)
            return E_FAIL;
        _STriangle *sleeve = nullptr;
        if (CreateSleeve(triangles.begin(), n + m, s, t, &sleeve) != S_OK)
            return E_FAIL;
        PolygonPtr result(static_cast<IPolygon *>(CPolygon::New()));
        if (!result)
            return E_FAIL;
        if (Funnel(sleeve, s, t, static_cast<CPolygon *>(static_cast<IPolygon *>(result))) != S_OK)
            return E_FAIL;
        return result->QueryInterface(IID_IPolygon, reinterpret_cast<void **>(hull));
    } catch (...) {
        *hull = nullptr;
        return E_FAIL;
    }
}

// ---- convex hull

namespace {

struct SCompare
{
    CVertice *pivot;
    bool operator()(const CVertice *p, const CVertice *q) const
    {
        const double d = CPolygon::IsLeft(pivot, p, q);
        if (d > 0)
            return true;
        if (d < 0)
            return false;
        return FastHypot(p->x - pivot->x, p->y - pivot->y) < FastHypot(q->x - pivot->x, q->y - pivot->y);
    }
};

} // namespace

int32_t CPolygon::ConvexHull(IPolygon **out)
{
    try {
        *out = nullptr;
        PolygonPtr result(static_cast<IPolygon *>(CPolygon::New()));
        if (!result)
            return E_FAIL;
        CPolygon *target = static_cast<CPolygon *>(static_cast<IPolygon *>(result));
        const int32_t n = m_vertices.size();
        if (n <= 2) {
            target->m_vertices = m_vertices;
            return result->QueryInterface(IID_IPolygon, reinterpret_cast<void **>(out));
        }
        // The angular order needs numbers: an outline with a coordinate that is not finite has no
        // hull.
        for (int32_t i = 0; i < n; ++i)
            if (!std::isfinite(m_vertices[i].x) || !std::isfinite(m_vertices[i].y))
                return E_INVALIDARG;
        CVertice *pivot = &m_vertices[0];
        std::vector<CVertice *> others;
        for (int32_t i = 1; i < n; ++i) {
            CVertice *v = &m_vertices[i];
            if (v->y > pivot->y || (v->y == pivot->y && v->x > pivot->x)) {
                others.push_back(pivot);
                pivot = v;
            } else {
                others.push_back(v);
            }
        }
        std::sort(others.begin(), others.end(), SCompare{pivot});
        std::vector<CVertice *> hull{pivot, others.front()};
        for (size_t i = 1; i < others.size();) {
            CVertice *p = others[i];
            if (hull.size() < 2) {
                hull.push_back(p);
                ++i;
                continue;
            }
            const double d = IsLeft(hull[hull.size() - 2], hull.back(), p);
            if (d > 0) {
                hull.push_back(p);
                ++i;
            } else if (d == 0) {
                hull.back() = p;
                ++i;
            } else {
                hull.pop_back();
            }
        }
        for (CVertice *v : hull)
            target->m_vertices.push_back(*v);
        return result->QueryInterface(IID_IPolygon, reinterpret_cast<void **>(out));
    } catch (...) {
        *out = nullptr;
        return E_FAIL;
    }
}
