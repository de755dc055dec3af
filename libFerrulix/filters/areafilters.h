// Area opening and closing by pixel count within the region of interest (8-connected grey-level
// structures smaller than the area are flattened into their surroundings), and the alternating
// filter of openings and closings of growing area. The union phase of the opening and closing is
// cached in the source's cache and reused by a later call for the same source pixels, region
// and area. 8-bit pixels filtered into a destination that starts as the source (as every
// inspection engine calls them) take the flood of areaflood.h instead of the union phase: the
// same result, and sets in the cache that give it again.
#pragma once

#include "filters/areaflood.h"
#include "filters/filterimage.h"
#include "image/imagemath.h"
#include "filters/median.h"
#include "filters/regionmask.h"

#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

namespace filters {

// The pre-calculated pixel sets of one direction and what they were computed from. The sets
// are reused only when every part of the key matches: the area, the source size and the
// region's pixels with their grey values (as a hash of its runs in raster order). The storage is the
// source image's own (its sets, area and key, freed with it); a cache made without storage
// owns its own, for a source that is not an image object.
class FERRULIX_EXPORT AreaCache
{
public:
    AreaCache() : m_own(new Storage), m_sets(&m_own->sets), m_area(&m_own->area), m_key(&m_own->key) {}
    AreaCache(CPixelSets &sets, int32_t &area, AreaCacheKey &key) : m_sets(&sets), m_area(&area), m_key(&key) {}
    AreaCache(const AreaCache &) = delete;
    AreaCache &operator=(const AreaCache &) = delete;

    int32_t Area() const { return *m_area; }
    const AreaCacheKey &Key() const { return *m_key; }
    bool Matches(int32_t a, int32_t w, int32_t h, size_t n, uint64_t k) const
    {
        return *m_area >= 0 && *m_area == a && m_key->width == w && m_key->height == h && m_key->count == n &&
               m_key->hash == k;
    }
    void Invalidate() { *m_area = -1; }
    // The sets made ready for a new union phase; the cache counts as empty until Store.
    CPixelSets &Prepare(int32_t w, int32_t h, int32_t a, int32_t entries)
    {
        *m_area = -1;
        m_sets->Init(w, h, a, entries);
        return *m_sets;
    }
    void Store(int32_t a, int32_t w, int32_t h, size_t n, uint64_t k, bool flat)
    {
        *m_key = AreaCacheKey{w, h, n, k, flat};
        *m_area = a;
    }
    CPixelSets &Sets() { return *m_sets; }

private:
    struct Storage {
        CPixelSets sets;
        int32_t area = -1;
        AreaCacheKey key;
    };
    std::unique_ptr<Storage> m_own;
    CPixelSets *m_sets;
    int32_t *m_area;
    AreaCacheKey *m_key;
};

// The cache key's hash of the region's pixels, run by run in raster order: the run's first
// location and length, then its values eight bytes at a time.
constexpr uint64_t kPixelHashSeed = 1469598103934665603ull;
inline uint64_t HashMix(uint64_t h, uint64_t v)
{
    h = (h ^ v) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}
template <class T>
inline uint64_t HashRun(uint64_t h, int32_t index, const T *values, int32_t n)
{
    h = HashMix(h, (uint64_t(uint32_t(index)) << 32) | uint32_t(n));
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(values);
    size_t left = size_t(n) * sizeof(T);
    for (; left >= 8; left -= 8, bytes += 8) {
        uint64_t v;
        std::memcpy(&v, bytes, 8);
        h = HashMix(h, v);
    }
    if (left) {
        uint64_t v = 0;
        std::memcpy(&v, bytes, left);
        h = HashMix(h, v);
    }
    return h;
}

// The union operations of CPixelSets on its parent array, inline for the union phase's inner
// loop: the same rules (full path compression, a root holds minus its size, the threshold once
// its set reached the area).
class InlineSets
{
public:
    explicit InlineSets(CPixelSets &sets) : m_dad(&sets.Entry(0)), m_threshold(sets.Area()) {}
    void MakeSet(int32_t location) { m_dad[location] = -1; }
    int32_t FindRoot(int32_t location)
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
    void UnionSameHeight(int32_t location, int32_t root)
    {
        const int32_t b = FindRoot(location);
        if (b != root) {
            m_dad[root] += m_dad[b];
            m_dad[b] = root;
        }
    }
    void UnionDiffHeight(int32_t location, int32_t root)
    {
        const int32_t b = FindRoot(location);
        if (b != root) {
            if (m_dad[b] > m_threshold) {
                m_dad[root] += m_dad[b];
                m_dad[b] = root;
            } else {
                m_dad[root] = m_threshold;
            }
        }
    }

private:
    int32_t *m_dad;
    int32_t m_threshold;
};

template <class T>
class AreaFilters
{
public:
    typedef std::vector<CPixel<T>> List;

    static int32_t PixelCountOpen(ImageView &dst, const ImageView &src, int32_t srcBand, int32_t area,
                                  AreaCache *cache)
    {
        return OpenClose("PixelCountOpen", false, dst, src, srcBand, area, cache);
    }
    static int32_t PixelCountClose(ImageView &dst, const ImageView &src, int32_t srcBand, int32_t area,
                                   AreaCache *cache)
    {
        return OpenClose("PixelCountClose", true, dst, src, srcBand, area, cache);
    }

    // The frame as the union phase walks it: one pixel of border all round, so that the eight
    // neighbours of every pixel are plain offsets; a border pixel and a pixel outside the
    // region are never a neighbour.
    struct PaddedFrame {
        int32_t stride = 0;
        std::vector<uint8_t> inside;
        std::vector<T> value;
        PaddedFrame(int32_t w, int32_t h)
            : stride(w + 2), inside(size_t(w + 2) * size_t(h + 2), 0), value(size_t(w + 2) * size_t(h + 2), T())
        {
        }
        int32_t Index(int32_t x, int32_t y) const { return (y + 1) * stride + (x + 1); }
        int32_t Entries() const { return int32_t(inside.size()); }
    };

    // The union phase of the opening over the sorted list (padded indices): the neighbours in
    // raster order, as the sets' rules expect.
    static void PreCalcOpen(const PaddedFrame &f, CPixelSets &pixelSets, const List &list)
    {
        InlineSets sets(pixelSets);
        const int32_t S = f.stride;
        const int32_t off[8] = {-S - 1, -S, -S + 1, -1, 1, S - 1, S, S + 1};
        const uint8_t *inside = f.inside.data();
        const T *value = f.value.data();
        for (const CPixel<T> &p : list) {
            sets.MakeSet(p.index);
            for (int32_t k = 0; k < 8; ++k) {
                const int32_t q = p.index + off[k];
                if (!inside[q])
                    continue;
                const T v = value[q];
                if (v == p.value && q < p.index)
                    sets.UnionSameHeight(q, p.index);
                else if (v > p.value)
                    sets.UnionDiffHeight(q, p.index);
            }
        }
    }
    // The closing's: the list from its end, the neighbours in reverse raster order.
    static void PreCalcClose(const PaddedFrame &f, CPixelSets &pixelSets, const List &list)
    {
        InlineSets sets(pixelSets);
        const int32_t S = f.stride;
        const int32_t off[8] = {S + 1, S, S - 1, 1, -1, -S + 1, -S, -S - 1};
        const uint8_t *inside = f.inside.data();
        const T *value = f.value.data();
        for (size_t k = list.size(); k-- > 0;) {
            const CPixel<T> &p = list[k];
            sets.MakeSet(p.index);
            for (int32_t n = 0; n < 8; ++n) {
                const int32_t q = p.index + off[n];
                if (!inside[q])
                    continue;
                const T v = value[q];
                if (v == p.value && q > p.index)
                    sets.UnionSameHeight(q, p.index);
                else if (v < p.value)
                    sets.UnionDiffHeight(q, p.index);
            }
        }
    }

    static int32_t PixelCountAlternatingFilter(ImageView &dst, const ImageView &src, int32_t srcBand, int32_t largest)
    {
        const char *op = "PixelCountAlternatingFilter";
        return Guarded([&]() -> int32_t {
            BandPlan plan;
            if (CheckAll(op, dst, src, srcBand, &plan) != S_OK)
                return E_FAIL;
            const Plane<T> s = src.Band<T>(plan.srcFirst);
            const Plane<T> d = dst.Band<T>(plan.dstFirst);
            const int32_t W = dst.width, H = dst.height;
            List list;
            list.reserve(65536);
            const RegionMask mask(dst.region, W, H);
            WalkRegion(dst.region, W, H, [&](int32_t y, int32_t x0, int32_t x1) {
                for (int32_t x = x0; x <= x1; ++x) {
                    const T v = s.Get(x, y);
                    list.push_back(CPixel<T>{CPixelSets::XYToLocation(x, y), v});
                    d.At(x, y) = v;
                }
            });
            CPixelSets sets(W, H, 0);
            auto resolve = [&](CPixel<T> &p) {
                const int32_t parent = sets.Entry(p.index);
                if (parent >= 0) {
                    int32_t px, py, qx, qy;
                    CPixelSets::LocationToXY(p.index, &px, &py);
                    CPixelSets::LocationToXY(parent, &qx, &qy);
                    d.At(px, py) = d.Get(qx, qy);
                    p.value = d.Get(qx, qy);
                }
            };
            for (int32_t k = 2; k <= largest;) {
                // opening with area k
                sets.Init(W, H, k);
                std::sort(list.begin(), list.end());
                sets.ZeroDad();
                for (CPixel<T> &p : list) {
                    sets.MakeSet(p.index);
                    int32_t x, y;
                    CPixelSets::LocationToXY(p.index, &x, &y);
                    for (int32_t dy = -1; dy <= 1; ++dy)
                        for (int32_t dx = -1; dx <= 1; ++dx) {
                            if ((dx == 0 && dy == 0) || !mask.Test(x + dx, y + dy))
                                continue;
                            const T v = d.Get(x + dx, y + dy);
                            const int32_t q = CPixelSets::XYToLocation(x + dx, y + dy);
                            if (v > p.value)
                                sets.UnionDiffHeight(q, p.index);
                            else if (v == p.value && p.index > q)
                                sets.UnionSameHeight(q, p.index);
                        }
                }
                for (size_t i = list.size(); i-- > 0;)
                    resolve(list[i]);
                if (++k > largest)
                    break;
                // closing, with the threshold of the opening
                std::sort(list.begin(), list.end());
                sets.ZeroDad();
                for (size_t i = list.size(); i-- > 0;) {
                    CPixel<T> &p = list[i];
                    sets.MakeSet(p.index);
                    int32_t x, y;
                    CPixelSets::LocationToXY(p.index, &x, &y);
                    for (int32_t dy = 1; dy >= -1; --dy)
                        for (int32_t dx = 1; dx >= -1; --dx) {
                            if ((dx == 0 && dy == 0) || !mask.Test(x + dx, y + dy))
                                continue;
                            const T v = d.Get(x + dx, y + dy);
                            const int32_t q = CPixelSets::XYToLocation(x + dx, y + dy);
                            if (v < p.value)
                                sets.UnionDiffHeight(q, p.index);
                            else if (v == p.value && p.index < q)
                                sets.UnionSameHeight(q, p.index);
                        }
                }
                for (CPixel<T> &p : list)
                    resolve(p);
                ++k;
            }
            return S_OK;
        });
    }

private:
    static int32_t CheckAll(const char *op, ImageView &dst, const ImageView &src, int32_t srcBand, BandPlan *plan)
    {
        if (CheckFrame(op, dst, src, srcBand, kFrameMonochrome | kFrameSameSize | kFrameRegion, plan) != S_OK)
            return E_FAIL;
        // locations pack the column into 11 bits
        if (dst.width > 2048)
            return ReportFailure(op, "images wider than 2048 pixels are not supported.");
        // and the rows into the 32 bits of a location (packed, or in the padded frame)
        if (dst.height > 1000000)
            return ReportFailure(op, "images taller than 1000000 pixels are not supported.");
        return S_OK;
    }

    // The region's pixels in list order (SortVS over the padded frame's locations).
    static List SortedList(const Region *region, int32_t W, int32_t H, const PaddedFrame &frame)
    {
        List list;
        WalkRegion(region, W, H, [&](int32_t y, int32_t x0, int32_t x1) {
            const int32_t row = frame.Index(0, y);
            for (int32_t x = x0; x <= x1; ++x)
                list.push_back(CPixel<T>{row + x, frame.value[size_t(row + x)]});
        });
        SortVS(list);
        return list;
    }

    // Whether the plane's columns lie side by side, so that its rows read as plain arrays.
    static bool PlainRows(const Plane<T> &p, int32_t W) { return ColumnsSideBySide(p.entries, W); }

    // 8-bit pixels into a destination that holds the source's values on the region: the flood
    // (areaflood.h), its sets stored in the cache. False, with nothing changed, for any other
    // destination and when the cache holds sets for these pixels already.
    static bool Flooded(bool close, const Region *region, const Plane<T> &s, const Plane<T> &d, int32_t W, int32_t H,
                        int32_t area, AreaCache &c)
    {
        if constexpr (!std::is_same<T, uint8_t>::value) {
            return false;
        } else {
            const int32_t stride = W + 2;
            const int32_t locations = stride * (H + 2);
            AreaFlood &flood = AreaFlood::OfThisThread();
            flood.Frame(stride, locations);
            uint64_t key = kPixelHashSeed;
            bool same = true;
            const bool plain = PlainRows(s, W) && PlainRows(d, W);
            // a run's source values side by side (the rows' own, or copied out of a plane that
            // has no plain rows)
            std::vector<T> copied(plain ? 0 : size_t(W));
            WalkRegion(region, W, H, [&](int32_t y, int32_t x0, int32_t x1) {
                if (!same)
                    return;
                const int32_t row = (y + 1) * stride + 1;
                const int32_t n = x1 - x0 + 1;
                const T *sr = nullptr;
                if (plain) {
                    sr = s.Row(y) + s.entries[0].x + x0;
                    if (std::memcmp(sr, d.Row(y) + d.entries[0].x + x0, size_t(n) * sizeof(T)) != 0)
                        same = false;
                } else {
                    for (int32_t x = x0; x <= x1; ++x) {
                        copied[size_t(x - x0)] = s.Get(x, y);
                        same = same && d.Get(x, y) == copied[size_t(x - x0)];
                    }
                    sr = copied.data();
                }
                if (!same)
                    return;
                flood.PutRun(row + x0, sr, n, !close);
                key = HashRun(key, row + x0, sr, n);
            });
            const size_t count = size_t(flood.Count());
            if (!same || c.Matches(area, s.width, s.height, count, key)) {
                flood.Trim();
                return false;
            }
            CPixelSets &fresh = c.Prepare(s.width, s.height, area, locations);
            int32_t *link = &fresh.Entry(0);
            flood.Close(area, link);
            c.Store(area, s.width, s.height, count, key, true);
            WalkRegion(region, W, H, [&](int32_t y, int32_t x0, int32_t x1) {
                const int32_t row = (y + 1) * stride + 1;
                const int32_t n = x1 - x0 + 1;
                if (plain) {
                    flood.TakeRun(row + x0, n, !close, link, d.Row(y) + d.entries[0].x + x0);
                } else {
                    flood.TakeRun(row + x0, n, !close, link, copied.data());
                    for (int32_t x = x0; x <= x1; ++x)
                        d.At(x, y) = copied[size_t(x - x0)];
                }
            });
            flood.Trim();
            return true;
        }
    }

    static int32_t OpenClose(const char *op, bool close, ImageView &dst, const ImageView &src, int32_t srcBand,
                             int32_t area, AreaCache *cache)
    {
        return Guarded([&]() -> int32_t {
            BandPlan plan;
            if (CheckAll(op, dst, src, srcBand, &plan) != S_OK)
                return E_FAIL;
            // a negative area would turn the size threshold into a parent location
            if (area < 0)
                return ReportFailure(op, "area cannot be negative.");
            const Plane<T> s = src.Band<T>(plan.srcFirst);
            const Plane<T> d = dst.Band<T>(plan.dstFirst);
            const int32_t W = dst.width, H = dst.height;
            std::unique_ptr<AreaCache> local(cache ? nullptr : new AreaCache);
            AreaCache &c = cache ? *cache : *local;
            if (std::is_same<T, uint8_t>::value && Flooded(close, dst.region, s, d, W, H, area, c))
                return S_OK;
            PaddedFrame frame(W, H);
            size_t count = 0;
            uint64_t key = kPixelHashSeed;
            // whether the destination holds the source's values on the region
            bool same = true;
            WalkRegion(dst.region, W, H, [&](int32_t y, int32_t x0, int32_t x1) {
                const int32_t row = frame.Index(0, y);
                for (int32_t x = x0; x <= x1; ++x) {
                    const T v = s.Get(x, y);
                    frame.inside[size_t(row + x)] = 1;
                    frame.value[size_t(row + x)] = v;
                    same = same && d.Get(x, y) == v;
                }
                key = HashRun(key, row + x0, &frame.value[size_t(row + x0)], x1 - x0 + 1);
                count += size_t(x1 - x0 + 1);
            });
            // Sets made by the flood point every pixel at one that holds its result in the
            // source; they serve a destination that starts as the source.
            const bool hit = c.Matches(area, s.width, s.height, count, key) && (same || !c.Key().flat);
            std::vector<T> &out = frame.value;
            List list;
            if (!hit) {
                list = SortedList(dst.region, W, H, frame);
                CPixelSets &fresh = c.Prepare(s.width, s.height, area, frame.Entries());
                if (close)
                    PreCalcClose(frame, fresh, list);
                else
                    PreCalcOpen(frame, fresh, list);
                c.Store(area, s.width, s.height, count, key, false);
            } else if (!c.Key().flat) {
                list = SortedList(dst.region, W, H, frame);
            }
            // Every pixel takes its parent's value, parents first; the values are the
            // destination's own (the frame's copy of the source is done with).
            CPixelSets &sets = c.Sets();
            WalkRegion(dst.region, W, H, [&](int32_t y, int32_t x0, int32_t x1) {
                const int32_t row = frame.Index(0, y);
                for (int32_t x = x0; x <= x1; ++x)
                    out[size_t(row + x)] = d.Get(x, y);
            });
            const int32_t *dad = &sets.Entry(0);
            if (c.Key().flat) {
                // every parent is a root: any order
                WalkRegion(dst.region, W, H, [&](int32_t y, int32_t x0, int32_t x1) {
                    const int32_t row = frame.Index(0, y);
                    for (int32_t x = x0; x <= x1; ++x)
                        if (dad[row + x] >= 0)
                            out[size_t(row + x)] = out[size_t(dad[row + x])];
                });
            } else if (close) {
                for (const CPixel<T> &p : list)
                    if (dad[p.index] >= 0)
                        out[size_t(p.index)] = out[size_t(dad[p.index])];
            } else {
                for (size_t i = list.size(); i-- > 0;)
                    if (dad[list[i].index] >= 0)
                        out[size_t(list[i].index)] = out[size_t(dad[list[i].index])];
            }
            WalkRegion(dst.region, W, H, [&](int32_t y, int32_t x0, int32_t x1) {
                const int32_t row = frame.Index(0, y);
                for (int32_t x = x0; x <= x1; ++x)
                    d.At(x, y) = out[size_t(row + x)];
            });
            return S_OK;
        });
    }
};

} // namespace filters
