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
    // state: one byte a location of a padded frame (stride, a border of one location all
    // round that is never inside): 1 for a pixel of the region, 0 elsewhere. level: the
    // pixels' levels, replaced by the result on the region.
    // link: at least as many entries as locations; on return it holds for every region pixel
    // the location of a region pixel whose level is its result (a pixel of the group that
    // gave it), or -1 when that is the pixel itself. count: the number of region pixels.
    void Close(const uint8_t *state, uint8_t *level, int32_t *link, int32_t stride, int32_t locations, int32_t count,
               int32_t area);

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
    std::unique_ptr<int16_t[]> m_cell;
    size_t m_cells = 0;
    size_t m_room = 0;

    friend class AreaFloodWork;
};

} // namespace filters
