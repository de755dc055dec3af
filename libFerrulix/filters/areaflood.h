// The area closing of 8-bit levels by flooding: the tree of the region's lower level sets
// (8-connected groups of pixels at a level or darker) is built by flooding each connected part
// of the region from one of its pixels, darkest boundary pixel first, with a stack of the groups
// being built; every pixel then takes the lowest level at which its group holds at least the
// area, or the highest level of its part of the region when even that part holds fewer. The
// result is the one of the union phase over the sorted pixel list (same definition); the walk
// goes pixel to neighbour instead of level by level across the frame, so it stays in cache.
// The opening is the closing of the inverted levels.
#pragma once

#include "ferrulix_export.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace filters {

class FERRULIX_EXPORT AreaFlood
{
public:
    // A padded frame to fill in (stride, a border of one location all round that is never
    // inside): every location outside until the caller puts in a region pixel with its level.
    void Frame(int32_t stride, int32_t locations);
    void Put(int32_t location, uint8_t level)
    {
        m_pixel[location] = level;
        m_seen[location >> 6] &= ~(uint64_t(1) << (location & 63));
    }
    // Floods the frame. histogram: the region's pixels per level; count: their number; link:
    // at least as many entries as locations. The frame is used up.
    void Close(const int32_t *histogram, int32_t count, int32_t area, int32_t *link);
    // After Close, for a region pixel: its result; its link then holds the location of a
    // region pixel whose level is that result (of the group that gave it), or -1 when that is
    // the pixel itself.
    uint8_t Take(int32_t location, int32_t *link) const
    {
        const int32_t giver = m_area[link[location]];
        const int32_t first = m_first[giver];
        link[location] = first == location ? -1 : first;
        return m_level[giver];
    }

private:
    // The tree: per node its level, its area once finished, its parent (-1 for the group of a
    // whole part of the region), a pixel of it at its level, and the nodes in the order they
    // finished (children before parents). Room for one node a pixel, left uninitialised.
    std::unique_ptr<int32_t[]> m_parent;
    std::unique_ptr<int32_t[]> m_area;
    std::unique_ptr<uint8_t[]> m_level;
    std::unique_ptr<int32_t[]> m_first;
    std::unique_ptr<int32_t[]> m_finished;
    std::unique_ptr<int32_t[]> m_boundary;
    // The frame: each location's level, and one bit a location, set once it is seen and
    // on every location outside the region (small enough to stay in the cache).
    std::unique_ptr<uint8_t[]> m_pixel;
    std::unique_ptr<uint64_t[]> m_seen;
    size_t m_frameRoom = 0;
    size_t m_words = 0;
    int32_t m_stride = 0;
    int32_t m_locations = 0;
    size_t m_room = 0;

    friend class AreaFloodWork;
};

} // namespace filters
