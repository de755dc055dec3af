// Connected filters judged by a shape attribute of each 8-connected grey-level structure of the
// region of interest: the attribute opening and closing by moment of inertia, and the attribute
// thinning and thickening by simplicity on a component tree (max-tree for thinning, min-tree for
// thickening). Structures keep their shape or vanish as a whole; no grey value is computed.
#pragma once

#include "filters/filterimage.h"
#include "image/imagemath.h"
#include "filters/median.h"
#include "filters/regionmask.h"

#include <map>
#include <set>
#include <vector>

namespace filters {

// 1-based pixel locations x + y * width + 1; 0 is no pixel.
inline int32_t LocationOf(int32_t x, int32_t y, int32_t width)
{
    return x + y * width + 1;
}
inline void LocationToPoint(int32_t location, int32_t width, int32_t *x, int32_t *y)
{
    *y = (location - 1) / width;
    *x = (location - 1) % width;
}

// --- moment of inertia ---

template <class T>
struct SMomentOfInertiaAttribute {
    int32_t count = 0;
    double sumX = 0, sumY = 0, sumXX = 0, sumYY = 0;

    int32_t Accumulate(int32_t x, int32_t y, T)
    {
        ++count;
        sumX += double(x);
        sumY += double(y);
        sumXX += double(x) * double(x);
        sumYY += double(y) * double(y);
        return 0;
    }
    SMomentOfInertiaAttribute &operator+=(const SMomentOfInertiaAttribute &o)
    {
        count += o.count;
        sumX += o.sumX;
        sumY += o.sumY;
        sumXX += o.sumXX;
        sumYY += o.sumYY;
        return *this;
    }
    // The sum of the squared distances of the pixels from their centroid.
    double GetAttribute() const
    {
        const double n = double(count);
        const double mx = sumX / n, my = sumY / n;
        double i = sumXX - (mx + mx) * sumX;
        i = i + (n * mx) * mx;
        i = i + sumYY;
        i = i - (my + my) * sumY;
        i = i + (n * my) * my;
        return i;
    }
};

// Union-find whose active roots carry an attribute; a root turns inactive once its attribute
// reaches the threshold, or when it joins an inactive set.
template <class A, class T>
class CAttributePixelSets
{
public:
    CAttributePixelSets(int32_t width, int32_t height, double threshold)
        : m_width(width), m_height(height), m_threshold(threshold)
    {
        m_dad.resize(size_t(width) * size_t(height) + 1);
        ZeroDad();
    }
    int32_t ZeroDad()
    {
        std::fill(m_dad.begin(), m_dad.end(), 0);
        return 0;
    }
    int32_t XYToLocation(int32_t x, int32_t y) const { return LocationOf(x, y, m_width); }
    int32_t LocationToXY(int32_t location, int32_t *x, int32_t *y) const
    {
        LocationToPoint(location, m_width, x, y);
        return 0;
    }
    int32_t MakeSet(int32_t location, T value)
    {
        m_dad[size_t(location)] = -1;
        int32_t x, y;
        LocationToXY(location, &x, &y);
        m_attributes[location].Accumulate(x, y, value);
        return 0;
    }
    int32_t FindRoot(int32_t location)
    {
        int32_t r = location;
        while (m_dad[size_t(r)] > 0)
            r = m_dad[size_t(r)];
        int32_t p = location;
        while (m_dad[size_t(p)] > 0) {
            const int32_t next = m_dad[size_t(p)];
            m_dad[size_t(p)] = r;
            p = next;
        }
        return r;
    }
    bool Equiv(int32_t r, int32_t, bool sameLevel) const { return sameLevel || m_dad[size_t(r)] == -1; }
    void Link(int32_t r, int32_t p)
    {
        if (m_dad[size_t(r)] == -1 && m_dad[size_t(p)] == -1) {
            m_attributes[p] += m_attributes[r];
            m_attributes.erase(r);
        } else if (m_dad[size_t(r)] == -1) {
            m_attributes.erase(r);
        } else {
            m_attributes.erase(p);
            m_dad[size_t(p)] = -2;
        }
        m_dad[size_t(r)] = p;
    }
    void Union(int32_t q, int32_t p, bool sameLevel)
    {
        const int32_t r = FindRoot(q);
        if (r == p)
            return;
        if (Equiv(r, p, sameLevel)) {
            Link(r, p);
        } else if (m_dad[size_t(p)] == -1) {
            m_dad[size_t(p)] = -2;
            m_attributes.erase(p);
        }
    }
    void Check(int32_t location)
    {
        if (m_dad[size_t(location)] != -1)
            return;
        if (!(m_attributes[location].GetAttribute() < m_threshold)) {
            m_dad[size_t(location)] = -2;
            m_attributes.erase(location);
        }
    }
    int32_t Entry(int32_t location) const { return m_dad[size_t(location)]; }
    size_t ActiveRoots() const { return m_attributes.size(); }

private:
    std::map<int32_t, A> m_attributes;
    int32_t m_width, m_height;
    std::vector<int32_t> m_dad;
    double m_threshold;
};

// --- component tree with the simplicity attribute ---

struct CPoint {
    int32_t x;
    int32_t y;
    CPoint(int32_t px, int32_t py) : x(px), y(py) {}
    bool operator<(const CPoint &o) const { return y < o.y || (y == o.y && x < o.x); }
};

// A point set; its attribute is the set's size times the coefficient of variation of the
// distances of its boundary points from their centroid.
template <class T>
struct SSimplicityAttribute {
    std::set<CPoint> points;

    int32_t Accumulate(int32_t x, int32_t y, T)
    {
        points.insert(CPoint(x, y));
        return 0;
    }
    SSimplicityAttribute &operator+=(const SSimplicityAttribute &o)
    {
        points.insert(o.points.begin(), o.points.end());
        return *this;
    }
    double GetAttribute() const
    {
        std::vector<CPoint> boundary;
        for (const CPoint &p : points) {
            bool inner = true;
            for (int32_t dy = -1; dy <= 1 && inner; ++dy)
                for (int32_t dx = -1; dx <= 1 && inner; ++dx)
                    if ((dx || dy) && !points.count(CPoint(p.x + dx, p.y + dy)))
                        inner = false;
            if (!inner)
                boundary.push_back(p);
        }
        if (boundary.empty())
            return 0;
        int32_t sx = 0, sy = 0;
        for (const CPoint &p : boundary) {
            sx += p.x;
            sy += p.y;
        }
        const double nb = double(boundary.size());
        const double cx = double(sx) / nb, cy = double(sy) / nb;
        double sum = 0;
        for (const CPoint &p : boundary)
            sum += FastHypot(double(p.x) - cx, double(p.y) - cy);
        const double m = sum / nb;
        double var = 0;
        for (const CPoint &p : boundary) {
            const double r = FastHypot(double(p.x) - cx, double(p.y) - cy);
            var += (r - m) * (r - m);
        }
        const double s = var / nb;
        if (m > 0)
            return double(points.size()) * FastSqrt(s) / m;
        return 0;
    }
};

template <class A, class T>
struct CNode {
    A attribute;
    uint8_t removed = 0;
    float removalCost = 0.0f;
    float preservationCost = 0.0f;
    CNode &Insert() { return *this; }
};

template <class A, class T>
class CTreePixelSets
{
public:
    typedef CNode<A, T> Node;

    CTreePixelSets(int32_t width, int32_t height) : m_width(width), m_height(height)
    {
        m_parent.resize(size_t(width) * size_t(height) + 1);
        ZeroDad();
    }
    int32_t ZeroDad()
    {
        std::fill(m_parent.begin(), m_parent.end(), 0);
        return 0;
    }
    int32_t XYToLocation(int32_t x, int32_t y) const { return LocationOf(x, y, m_width); }
    int32_t LocationToXY(int32_t location, int32_t *x, int32_t *y) const
    {
        LocationToPoint(location, m_width, x, y);
        return 0;
    }
    int32_t MakeSet(int32_t location, std::vector<int32_t> &unionFind)
    {
        m_parent[size_t(location)] = location;
        unionFind[size_t(location)] = location;
        return 0;
    }
    int32_t FindRoot(int32_t location, std::vector<int32_t> &unionFind)
    {
        int32_t r = location;
        while (unionFind[size_t(r)] != r)
            r = unionFind[size_t(r)];
        int32_t p = location;
        while (unionFind[size_t(p)] != r) {
            const int32_t next = unionFind[size_t(p)];
            unionFind[size_t(p)] = r;
            p = next;
        }
        return r;
    }
    int32_t Union(int32_t neighbour, int32_t current, std::vector<int32_t> &unionFind)
    {
        const int32_t c = FindRoot(neighbour, unionFind);
        if (c != current) {
            m_parent[size_t(c)] = current;
            unionFind[size_t(c)] = current;
        }
        return 0;
    }
    Node &CreateNode(int32_t location) { return m_nodes[location].Insert(); }
    bool HasNode(int32_t location) const { return m_nodes.count(location) != 0; }
    Node &NodeAt(int32_t location) { return m_nodes[location]; }
    int32_t &Parent(int32_t location) { return m_parent[size_t(location)]; }
    std::vector<int32_t> &NodeList() { return m_nodeList; }

    int32_t ComputeCosts(double threshold)
    {
        for (int32_t l : m_nodeList) {
            const int32_t q = m_parent[size_t(l)];
            Node &node = m_nodes[l];
            if (m_parent[size_t(q)] != q)
                m_nodes[q].attribute += node.attribute;
            const double a = node.attribute.GetAttribute();
            node.preservationCost = float(a < threshold ? threshold - a : 0.0);
            node.removalCost = float(a > threshold ? a - threshold : 0.0);
        }
        return 0;
    }
    int32_t ViterbiFilter()
    {
        for (size_t k = m_nodeList.size(); k-- > 0;) {
            const int32_t l = m_nodeList[k];
            Node &node = m_nodes[l];
            auto parent = m_nodes.find(m_parent[size_t(l)]);
            const bool parentRemoved = parent != m_nodes.end() && parent->second.removed;
            if (parentRemoved || node.removalCost < node.preservationCost)
                node.removed = 1;
        }
        return 0;
    }
    int32_t FindRootRemove(int32_t location)
    {
        int32_t x = location;
        while (m_parent[size_t(x)] != x) {
            auto node = m_nodes.find(x);
            if (node != m_nodes.end() && !node->second.removed)
                break;
            x = m_parent[size_t(x)];
        }
        const int32_t e = x;
        int32_t p = location;
        while (p != e) {
            const int32_t next = m_parent[size_t(p)];
            m_parent[size_t(p)] = e;
            p = next;
        }
        return e;
    }

private:
    std::map<int32_t, Node> m_nodes;
    int32_t m_width, m_height;
    std::vector<int32_t> m_parent;
    std::vector<int32_t> m_nodeList;
};

// --- the filters ---

template <class T>
class AttributeFilters
{
public:
    typedef std::vector<CPixel<T>> List;

    static int32_t AttributeOpen(ImageView &dst, const ImageView &src, int32_t srcBand, double threshold)
    {
        return Moment("AttributeOpen", false, dst, src, srcBand, threshold);
    }
    static int32_t AttributeClose(ImageView &dst, const ImageView &src, int32_t srcBand, double threshold)
    {
        return Moment("AttributeClose", true, dst, src, srcBand, threshold);
    }
    static int32_t AttributeThin(ImageView &dst, const ImageView &src, int32_t srcBand, double threshold)
    {
        return Simplicity("AttributeThin", false, dst, src, srcBand, threshold);
    }
    static int32_t AttributeThicken(ImageView &dst, const ImageView &src, int32_t srcBand, double threshold)
    {
        return Simplicity("AttributeThicken", true, dst, src, srcBand, threshold);
    }

private:
    static int32_t Check(const char *op, ImageView &dst, const ImageView &src, int32_t srcBand, BandPlan *plan)
    {
        if (CheckFrame(op, dst, src, srcBand, kFrameMonochrome | kFrameSameSize | kFrameRegion, plan) != S_OK)
            return E_FAIL;
        // locations are 32-bit
        if (int64_t(dst.width) * int64_t(dst.height) + 1 > int64_t(0x7FFFFFFF))
            return ReportFailure(op, "image is too large.");
        return S_OK;
    }

    // The region's pixels as records, and the destination holding a copy of the source inside
    // the region.
    static void Collect(const ImageView &dst, const Plane<T> &s, const Plane<T> &d, List &list)
    {
        const int32_t W = dst.width;
        list.reserve(65536);
        WalkRegion(dst.region, dst.width, dst.height, [&](int32_t y, int32_t x0, int32_t x1) {
            for (int32_t x = x0; x <= x1; ++x) {
                const T v = s.Get(x, y);
                list.push_back(CPixel<T>{LocationOf(x, y, W), v});
                d.At(x, y) = v;
            }
        });
    }

    static int32_t Moment(const char *op, bool close, ImageView &dst, const ImageView &src, int32_t srcBand,
                          double threshold)
    {
        return Guarded([&]() -> int32_t {
            BandPlan plan;
            if (Check(op, dst, src, srcBand, &plan) != S_OK)
                return E_FAIL;
            const Plane<T> s = src.Band<T>(plan.srcFirst);
            const Plane<T> d = dst.Band<T>(plan.dstFirst);
            const int32_t W = dst.width, H = dst.height;
            List list;
            const RegionMask mask(dst.region, W, H);
            CAttributePixelSets<SMomentOfInertiaAttribute<T>, T> sets(W, H, threshold);
            Collect(dst, s, d, list);
            std::sort(list.begin(), list.end());
            const int64_t n = int64_t(list.size());
            if (n == 0)
                return S_OK;
            auto at = [&](int64_t k) -> const CPixel<T> & { return list[size_t(k)]; };
            T prev = close ? at(n - 1).value : at(0).value;
            for (int64_t step = 0; step < n; ++step) {
                const int64_t k = close ? n - 1 - step : step;
                const CPixel<T> &p = at(k);
                if (close ? p.value > prev : p.value < prev) {
                    // the level prev is complete: its active roots meet the criterion or not
                    if (close) {
                        for (int64_t j = k + 1; j < n && at(j).value == prev; ++j)
                            sets.Check(at(j).index);
                    } else {
                        for (int64_t j = k - 1; j >= 0 && at(j).value == prev; --j)
                            sets.Check(at(j).index);
                    }
                }
                sets.MakeSet(p.index, p.value);
                int32_t x, y;
                LocationToPoint(p.index, W, &x, &y);
                for (int32_t ny = y - 1; ny <= y + 1; ++ny)
                    for (int32_t nx = x - 1; nx <= x + 1; ++nx) {
                        if ((nx == x && ny == y) || !mask.Test(nx, ny))
                            continue;
                        const T v = s.Get(nx, ny);
                        const int32_t q = LocationOf(nx, ny, W);
                        if (close ? v < p.value : v > p.value)
                            sets.Union(q, p.index, false);
                        else if (v == p.value && (close ? q > p.index : q < p.index))
                            sets.Union(q, p.index, true);
                    }
                prev = p.value;
            }
            auto resolve = [&](const CPixel<T> &p) {
                const int32_t parent = sets.Entry(p.index);
                if (parent > 0) {
                    int32_t px, py, qx, qy;
                    LocationToPoint(p.index, W, &px, &py);
                    LocationToPoint(parent, W, &qx, &qy);
                    d.At(px, py) = d.Get(qx, qy);
                }
            };
            if (close)
                for (int64_t k = 0; k < n; ++k)
                    resolve(at(k));
            else
                for (int64_t k = n - 1; k >= 0; --k)
                    resolve(at(k));
            return S_OK;
        });
    }

    static int32_t Simplicity(const char *op, bool thicken, ImageView &dst, const ImageView &src, int32_t srcBand,
                              double threshold)
    {
        return Guarded([&]() -> int32_t {
            BandPlan plan;
            if (Check(op, dst, src, srcBand, &plan) != S_OK)
                return E_FAIL;
            const Plane<T> s = src.Band<T>(plan.srcFirst);
            const Plane<T> d = dst.Band<T>(plan.dstFirst);
            const int32_t W = dst.width, H = dst.height;
            List list;
            const RegionMask mask(dst.region, W, H);
            Collect(dst, s, d, list);
            CTreePixelSets<SSimplicityAttribute<T>, T> tree(W, H);
            std::sort(list.begin(), list.end());
            const int64_t n = int64_t(list.size());
            // the processing sequence and the neighbour order
            auto seq = [&](int64_t step) -> const CPixel<T> & {
                return list[size_t(thicken ? n - 1 - step : step)];
            };
            static const int32_t thin[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
            int32_t order[8][2];
            for (int i = 0; i < 8; ++i) {
                order[i][0] = thicken ? thin[7 - i][0] : thin[i][0];
                order[i][1] = thicken ? thin[7 - i][1] : thin[i][1];
            }
            auto value = [&](int32_t location) {
                int32_t x, y;
                LocationToPoint(location, W, &x, &y);
                return d.Get(x, y);
            };
            {
                std::vector<int32_t> unionFind(size_t(W) * size_t(H) + 1, 0);
                for (int64_t step = 0; step < n; ++step) {
                    const int32_t l = seq(step).index;
                    tree.MakeSet(l, unionFind);
                    int32_t x, y;
                    LocationToPoint(l, W, &x, &y);
                    bool leaf = true;
                    for (const auto &o : order) {
                        const int32_t nx = x + o[0], ny = y + o[1];
                        if (!mask.Test(nx, ny))
                            continue;
                        const int32_t q = LocationOf(nx, ny, W);
                        if (unionFind[size_t(q)] == 0)
                            continue;
                        tree.Union(q, l, unionFind);
                        leaf = false;
                    }
                    if (leaf)
                        tree.CreateNode(l);
                }
            }
            for (int64_t step = n - 1; step >= 0; --step) {
                const int32_t l = seq(step).index;
                const int32_t q = tree.Parent(l);
                if (value(tree.Parent(q)) == value(q))
                    tree.Parent(l) = tree.Parent(q);
            }
            for (int64_t step = 0; step < n; ++step) {
                const int32_t l = seq(step).index;
                int32_t x, y;
                LocationToPoint(l, W, &x, &y);
                const T v = d.Get(x, y);
                const int32_t q = tree.Parent(l);
                if (!tree.HasNode(q))
                    tree.CreateNode(q);
                if (tree.HasNode(l)) {
                    tree.NodeAt(l).attribute.Accumulate(x, y, v);
                    tree.NodeList().push_back(l);
                } else {
                    tree.NodeAt(q).attribute.Accumulate(x, y, v);
                }
            }
            if (!tree.NodeList().empty())
                tree.NodeList().pop_back();
            tree.ComputeCosts(threshold);
            tree.ViterbiFilter();
            for (int64_t step = 0; step < n; ++step) {
                const int32_t l = seq(step).index;
                const int32_t r = tree.FindRootRemove(l);
                if (r != l) {
                    int32_t x, y, rx, ry;
                    LocationToPoint(l, W, &x, &y);
                    LocationToPoint(r, W, &rx, &ry);
                    d.At(x, y) = d.Get(rx, ry);
                }
            }
            return S_OK;
        });
    }
};

} // namespace filters
