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
    // The calling thread's flood, its storage kept from one call to the next.
    static AreaFlood &OfThisThread();
    // Frees the storage when it is larger than a frame of some four million locations needs:
    // a rare large image leaves no lasting memory behind.
    void Trim();

    // A padded frame to fill in (stride, a border of one location all round that is never
    // inside): every location outside until the caller puts in the region's pixels, a run at a
    // time. The frame's storage is kept for the next one.
    void Frame(int32_t stride, int32_t locations);
    // Puts in the n region pixels from location on, their levels the values (255 minus the
    // values when invert).
    void PutRun(int32_t location, const uint8_t *values, int32_t n, bool invert);
    // The region's pixels put in so far.
    int32_t Count() const { return m_count; }
    // Floods the frame. link: at least as many entries as locations. The frame is used up.
    void Close(int32_t area, int32_t *link);
    // After Close, for the n region pixels from location on: their results into out (255
    // minus the results when invert); their links then hold the location of a region pixel
    // whose level is that result (of the group that gave it), or -1 where that is the pixel
    // itself.
    void TakeRun(int32_t location, int32_t n, bool invert, int32_t *link, uint8_t *out) const
    {
        const int32_t *firsts = m_first.get();
        const uint8_t *levels = m_level.get();
        const uint8_t flip = invert ? 255 : 0;
        for (int32_t i = 0; i < n; ++i) {
            const int32_t at = location + i;
            const int32_t node = link[at];
            const int32_t first = firsts[node];
            link[at] = first == at ? -1 : first;
            out[i] = uint8_t(levels[node] ^ flip);
        }
    }

private:
    // The tree: per node its level, its area once finished, its parent (-1 for the group of a
    // whole part of the region), a pixel of it at its level, and the nodes in the order they
    // finished (children before parents). Room for one node a pixel, left uninitialised. Once
    // flooded, a node's level and pixel are those of the node that gives it its result.
    std::unique_ptr<int32_t[]> m_parent;
    std::unique_ptr<int32_t[]> m_area;
    std::unique_ptr<uint8_t[]> m_level;
    std::unique_ptr<int32_t[]> m_first;
    std::unique_ptr<int32_t[]> m_finished;
    std::unique_ptr<int32_t[]> m_boundary;
    // The frame: each location's level, and a flag a location, 1 once it is seen and on
    // every location outside the region.
    std::unique_ptr<uint8_t[]> m_pixel;
    std::unique_ptr<uint8_t[]> m_seen;
    // the region's pixels per level (every other pixel of a run in m_odd until the flood),
    // and their number
    int32_t m_histogram[256] = {};
    int32_t m_odd[256] = {};
    int32_t m_count = 0;
    size_t m_frameRoom = 0;
    int32_t m_stride = 0;
    int32_t m_locations = 0;
    size_t m_room = 0;

    friend class AreaFloodWork;
};

} // namespace filters
