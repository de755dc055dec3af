// Plain, slow forms of the filters, written from their definitions rather than their fast
// algorithms: the oracles of the tests and of the benchmark's agreement check. Coordinates
// beyond the edge are mapped per read (mirrored or clamped), never through an offset table.
#pragma once

#include "filters/filterimage.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace filters {
namespace reference {

template <class T>
T Mirrored(const Buffer<T> &s, int32_t x, int32_t y)
{
    return s(ReflectIndex(s.Width(), x), ReflectIndex(s.Height(), y));
}

template <class T>
T Clamped(const Buffer<T> &s, int32_t x, int32_t y)
{
    x = std::min(std::max(x, 0), s.Width() - 1);
    y = std::min(std::max(y, 0), s.Height() - 1);
    return s(x, y);
}

// Median of the w x h window (extra column left, extra row above for even sizes), values
// outside low..high left out, the upper middle for an even count; high for an empty window.
template <class T>
Buffer<T> MedianRectangle(const Buffer<T> &s, int32_t w, int32_t h, T low, T high)
{
    Buffer<T> d(s.Width(), s.Height());
    std::vector<T> window;
    for (int32_t y = 0; y < s.Height(); ++y)
        for (int32_t x = 0; x < s.Width(); ++x) {
            window.clear();
            for (int32_t dy = -(h / 2); dy <= h - h / 2 - 1; ++dy)
                for (int32_t dx = -(w / 2); dx <= w - w / 2 - 1; ++dx) {
                    const T v = Mirrored(s, x + dx, y + dy);
                    if (v >= low && v <= high)
                        window.push_back(v);
                }
            std::sort(window.begin(), window.end());
            d(x, y) = window.empty() ? high : window[window.size() / 2];
        }
    return d;
}

// Minimum (or maximum) of the source read edge-clamped at (x + ox, y + oy) over the offsets,
// starting from init.
template <class T>
Buffer<T> OffsetExtremum(const Buffer<T> &s, const std::vector<std::pair<int32_t, int32_t>> &offsets, bool max,
                         T init)
{
    Buffer<T> d(s.Width(), s.Height());
    for (int32_t y = 0; y < s.Height(); ++y)
        for (int32_t x = 0; x < s.Width(); ++x) {
            T m = init;
            for (const auto &o : offsets) {
                const T v = Clamped(s, x + o.first, y + o.second);
                if (max ? v > m : v < m)
                    m = v;
            }
            d(x, y) = m;
        }
    return d;
}

// Connected opening by an increasing criterion, by definition: each pixel of the mask takes the
// highest grey level h at which the 8-connected set of mask pixels at h or brighter that holds
// it meets the criterion (given the set's pixel indexes y * width + x), or the lowest level of
// its 8-connected part of the mask when no such set does. close: the same for dark structures.
// One labelling of the mask per grey level.
template <class T, class Criterion>
Buffer<T> ConnectedOpenClose(const Buffer<T> &s, const std::vector<uint8_t> &mask, Criterion meets, bool close)
{
    const int32_t W = s.Width(), H = s.Height();
    Buffer<T> d = s;
    auto passes = [&](T v, T h) { return close ? v <= h : v >= h; };
    std::vector<int32_t> label(size_t(W) * size_t(H));
    std::vector<int32_t> sizes;
    std::vector<T> extreme;
    // labels the mask pixels passing level h (all of them when all is set)
    auto labelLevel = [&](T h, bool all) {
        std::fill(label.begin(), label.end(), -1);
        sizes.clear();
        extreme.clear();
        std::vector<int32_t> stack;
        for (int32_t p0 = 0; p0 < W * H; ++p0) {
            if (!mask[size_t(p0)] || label[size_t(p0)] >= 0 || !(all || passes(s(p0 % W, p0 / W), h)))
                continue;
            const int32_t id = int32_t(sizes.size());
            sizes.push_back(0);
            extreme.push_back(s(p0 % W, p0 / W));
            label[size_t(p0)] = id;
            stack.push_back(p0);
            while (!stack.empty()) {
                const int32_t p = stack.back();
                stack.pop_back();
                ++sizes[size_t(id)];
                const T v = s(p % W, p / W);
                if (close ? v > extreme[size_t(id)] : v < extreme[size_t(id)])
                    extreme[size_t(id)] = v;
                for (int32_t dy = -1; dy <= 1; ++dy)
                    for (int32_t dx = -1; dx <= 1; ++dx) {
                        const int32_t qx = p % W + dx, qy = p / W + dy;
                        if (qx < 0 || qy < 0 || qx >= W || qy >= H)
                            continue;
                        const int32_t q = qy * W + qx;
                        if (!mask[size_t(q)] || label[size_t(q)] >= 0 || !(all || passes(s(qx, qy), h)))
                            continue;
                        label[size_t(q)] = id;
                        stack.push_back(q);
                    }
            }
        }
    };
    labelLevel(T(), true);
    std::vector<T> levels;
    for (int32_t p = 0; p < W * H; ++p)
        if (mask[size_t(p)]) {
            d(p % W, p / W) = extreme[size_t(label[size_t(p)])];
            levels.push_back(s(p % W, p / W));
        }
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    if (close)
        std::reverse(levels.begin(), levels.end());
    for (T h : levels) {
        labelLevel(h, false);
        std::vector<std::vector<int32_t>> members(sizes.size());
        for (int32_t p = 0; p < W * H; ++p)
            if (label[size_t(p)] >= 0)
                members[size_t(label[size_t(p)])].push_back(p);
        std::vector<uint8_t> passing(sizes.size());
        for (size_t k = 0; k < members.size(); ++k)
            passing[k] = meets(members[k]) ? 1 : 0;
        for (int32_t p = 0; p < W * H; ++p)
            if (label[size_t(p)] >= 0 && passing[size_t(label[size_t(p)])])
                d(p % W, p / W) = h;
    }
    return d;
}

// Area opening and closing: sets of at least area pixels.
template <class T>
Buffer<T> AreaOpenClose(const Buffer<T> &s, const std::vector<uint8_t> &mask, int32_t area, bool close)
{
    return ConnectedOpenClose(
        s, mask, [area](const std::vector<int32_t> &m) { return int32_t(m.size()) >= area; }, close);
}

// Moment-of-inertia opening and closing: sets whose sum of squared distances from their centroid
// is at least t.
template <class T>
Buffer<T> MomentOpenClose(const Buffer<T> &s, const std::vector<uint8_t> &mask, double t, bool close)
{
    const int32_t W = s.Width();
    return ConnectedOpenClose(
        s, mask,
        [W, t](const std::vector<int32_t> &m) {
            double cx = 0, cy = 0;
            for (int32_t p : m) {
                cx += p % W;
                cy += p / W;
            }
            cx /= double(m.size());
            cy /= double(m.size());
            double moment = 0;
            for (int32_t p : m)
                moment += (p % W - cx) * (p % W - cx) + (p / W - cy) * (p / W - cy);
            return moment >= t;
        },
        close);
}

} // namespace reference
} // namespace filters
