// Plain, slow forms of the filters, written from their definitions rather than their fast
// algorithms: the oracles of the tests and of the benchmark's agreement check. Coordinates
// beyond the edge are mapped per read (mirrored or clamped), never through an offset table.
#pragma once

#include "filterimage.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace filters {
namespace reference {

template <class T>
T Mirrored(const Buffer<T> &s, int32_t x, int32_t y)
{
    return s(Reflect(s.Width(), x), Reflect(s.Height(), y));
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

// Area opening by definition: each pixel of the mask takes the highest grey level h at which
// the 8-connected set of mask pixels at h or brighter that holds it has at least area pixels,
// or the lowest level of its 8-connected part of the mask when even that part is smaller.
// close: the same for dark structures.
template <class T>
Buffer<T> AreaOpenClose(const Buffer<T> &s, const std::vector<uint8_t> &mask, int32_t area, bool close)
{
    const int32_t W = s.Width(), H = s.Height();
    Buffer<T> d = s;
    std::vector<int32_t> label(size_t(W) * size_t(H));
    auto inside = [&](int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < W && y < H && mask[size_t(y * W + x)]; };
    auto passes = [&](T v, T h) { return close ? v <= h : v >= h; };
    // the component of (x, y) among mask pixels passing level h
    auto component = [&](int32_t x0, int32_t y0, T h, std::vector<int32_t> &members) {
        members.clear();
        std::vector<uint8_t> seen(size_t(W) * size_t(H), 0);
        std::vector<int32_t> stack{y0 * W + x0};
        seen[size_t(y0 * W + x0)] = 1;
        while (!stack.empty()) {
            const int32_t p = stack.back();
            stack.pop_back();
            members.push_back(p);
            const int32_t px = p % W, py = p / W;
            for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dx = -1; dx <= 1; ++dx) {
                    const int32_t qx = px + dx, qy = py + dy;
                    if (!inside(qx, qy) || seen[size_t(qy * W + qx)] || !passes(s(qx, qy), h))
                        continue;
                    seen[size_t(qy * W + qx)] = 1;
                    stack.push_back(qy * W + qx);
                }
        }
    };
    std::vector<int32_t> members;
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) {
            if (!mask[size_t(y * W + x)])
                continue;
            // candidate levels: the values of the pixel's part of the mask, from its own value outward
            component(x, y, close ? std::numeric_limits<T>::max() : std::numeric_limits<T>::lowest(), members);
            std::vector<T> levels;
            for (int32_t p : members)
                levels.push_back(s(p % W, p / W));
            std::sort(levels.begin(), levels.end());
            if (close)
                std::reverse(levels.begin(), levels.end());
            T result = levels.front();
            for (T h : levels) {
                if (!passes(s(x, y), h))
                    break;
                std::vector<int32_t> c;
                component(x, y, h, c);
                if (int32_t(c.size()) >= area)
                    result = h;
            }
            d(x, y) = result;
        }
    return d;
}

} // namespace reference
} // namespace filters
