#include "filters/areaflood.h"

#include <algorithm>
#include <cstring>

namespace filters {

// One run of the flood over the tree's storage.
class AreaFloodWork
{
public:
    // histogram: the region's pixels per level
    AreaFloodWork(AreaFlood &tree, const int32_t *histogram)
        : m_parent(tree.m_parent.get()), m_area(tree.m_area.get()), m_level(tree.m_level.get()),
          m_first(tree.m_first.get()), m_finished(tree.m_finished.get()),
          m_boundary(tree.m_boundary.get())
    {
        int32_t base = 0;
        for (int32_t v = 0; v < 256; ++v) {
            m_base[v] = base;
            m_end[v] = base;
            base += histogram[v];
        }
        for (uint64_t &w : m_levels)
            w = 0;
    }

    int32_t Done() const { return m_done; }

    // Floods the connected part of the region that holds start.
    void Flood(int32_t start, uint8_t *seen, const uint8_t *pixel, int32_t *link, int32_t stride)
    {
        const int32_t S = stride;
        m_seen = seen;
        m_stride = stride;
        // the offset of the neighbour of each bit of Unseen
        const int32_t off[19] = {-S - 1, -1, S - 1, 0, 0, 0, 0, 0, -S, 0, S, 0, 0, 0, 0, 0, -S + 1, 1, S + 1};
        m_top = 0;
        m_stack[0] = Group{-1, 0, 256};
        int32_t current = start;
        int32_t at = pixel[start];
        seen[start] = 1;
        // the top group's node and area stay out of the stack while it grows
        int32_t node = NewNode(at, start);
        int32_t area = 0;
        m_stack[++m_top] = Group{node, 0, at};
        for (;;) {
            // Look at the unseen neighbours; a darker one is taken next, the current pixel
            // going back to the boundary.
            uint32_t unseen = Unseen(current);
            while (unseen) {
                const int32_t n = current + off[__builtin_ctz(unseen)];
                unseen &= unseen - 1;
                seen[n] = 1;
                const int32_t v = pixel[n];
                if (v >= at) {
                    Push(v, n);
                } else {
                    Push(at, current);
                    m_stack[m_top].area = area;
                    node = NewNode(v, n);
                    area = 0;
                    m_stack[++m_top] = Group{node, 0, v};
                    current = n;
                    at = v;
                    unseen = Unseen(current);
                }
            }
            ++area;
            link[current] = node;
            // mostly the flood goes on at the level it is at
            const int32_t next = m_end[at] != m_base[at] ? at : Lowest(at);
            if (next < 0)
                break;
            current = Pop(next);
            if (next > at) {
                m_stack[m_top].area = area;
                Raise(next, current);
                node = m_stack[m_top].node;
                area = m_stack[m_top].area;
                at = next;
            }
        }
        m_stack[m_top].area = area;
        for (; m_top > 1; --m_top) {
            Finish(m_stack[m_top].node, m_stack[m_top].area, m_stack[m_top - 1].node);
            m_stack[m_top - 1].area += m_stack[m_top].area;
        }
        Finish(m_stack[1].node, m_stack[1].area, -1);
    }

private:
    struct Group {
        int32_t node;
        int32_t area;
        int32_t level;
    };

    // The unseen neighbours of a pixel: the flags (0 or 1) of the rows above, of its own and
    // below, three locations each from the column to its left, go into one word, a byte a
    // column with one bit a row; the pixel itself and the fourth column are left out.
    uint32_t Unseen(int32_t at) const
    {
        const uint8_t *p = m_seen + at - 1;
        uint32_t above, row, below;
        std::memcpy(&above, p - m_stride, 4);
        std::memcpy(&row, p, 4);
        std::memcpy(&below, p + m_stride, 4);
        return ~(above | (row << 1) | (below << 2)) & 0x070507u;
    }
    // A node at level; first is a pixel at that level that ends in it (the one that opens it).
    int32_t NewNode(int32_t level, int32_t first)
    {
        const int32_t n = m_nodes++;
        m_level[n] = uint8_t(level);
        m_first[n] = first;
        return n;
    }
    void Finish(int32_t node, int32_t area, int32_t parent)
    {
        m_area[node] = area;
        m_parent[node] = parent;
        m_finished[m_done++] = node;
    }
    void Push(int32_t level, int32_t location)
    {
        m_boundary[m_end[level]++] = location;
        m_levels[level >> 6] |= uint64_t(1) << (level & 63);
    }
    int32_t Pop(int32_t level)
    {
        const int32_t end = --m_end[level];
        const int32_t location = m_boundary[end];
        if (end == m_base[level]) {
            m_levels[level >> 6] &= ~(uint64_t(1) << (level & 63));
        } else {
            // the next pixel of this level may lie anywhere: fetch its neighbourhood's flags
            // while this one is worked on
            const int32_t next = m_boundary[end - 1];
            __builtin_prefetch(m_seen + next - m_stride);
            __builtin_prefetch(m_seen + next + m_stride);
        }
        return location;
    }
    // The lowest level at or above from with a boundary pixel; -1 when the boundary is empty.
    int32_t Lowest(int32_t from) const
    {
        int32_t w = from >> 6;
        uint64_t bits = m_levels[w] & (~uint64_t(0) << (from & 63));
        while (!bits) {
            if (++w == 4)
                return -1;
            bits = m_levels[w];
        }
        return (w << 6) + __builtin_ctzll(bits);
    }
    // The top group reaches level (first: the pixel of that level that brought it there): it
    // goes on as a new node at that level, or joins the group below it when that one is at
    // the level or darker.
    void Raise(int32_t level, int32_t first)
    {
        for (;;) {
            Group &top = m_stack[m_top];
            Group &below = m_stack[m_top - 1];
            if (level < below.level) {
                const int32_t n = NewNode(level, first);
                Finish(top.node, top.area, n);
                top.node = n;
                top.level = level;
                return;
            }
            Finish(top.node, top.area, below.node);
            below.area += top.area;
            --m_top;
            if (level == below.level)
                return;
        }
    }

    int32_t *m_parent;
    int32_t *m_area;
    uint8_t *m_level;
    int32_t *m_first;
    int32_t *m_finished;
    int32_t m_nodes = 0;
    int32_t m_done = 0;
    const uint8_t *m_seen = nullptr;
    int32_t m_stride = 0;
    // The groups being built, darkest on top, above a floor brighter than any level.
    Group m_stack[258];
    int32_t m_top = 0;
    // The boundary: per level a stack of locations (room for every region pixel of the level:
    // a pixel is on it at most once at a time), and the levels that have any.
    int32_t *m_boundary;
    int32_t m_base[256];
    int32_t m_end[256];
    uint64_t m_levels[4];
};

AreaFlood &AreaFlood::OfThisThread()
{
    static thread_local AreaFlood flood;
    return flood;
}

void AreaFlood::Trim()
{
    const size_t keep = size_t(1) << 22;
    if (m_frameRoom > keep) {
        m_pixel.reset();
        m_seen.reset();
        m_frameRoom = 0;
    }
    if (m_room > keep) {
        m_parent.reset();
        m_area.reset();
        m_level.reset();
        m_first.reset();
        m_finished.reset();
        m_boundary.reset();
        m_room = 0;
    }
}

void AreaFlood::Frame(int32_t stride, int32_t locations)
{
    // a few flags beyond the last location: the neighbour flags are read four at a time
    const size_t room = size_t(locations) + 4;
    if (m_frameRoom < room) {
        m_pixel.reset(new uint8_t[room]);
        m_seen.reset(new uint8_t[room]);
        m_frameRoom = room;
    }
    std::memset(m_seen.get(), 1, room);
    std::fill(m_histogram, m_histogram + 256, 0);
    std::fill(m_odd, m_odd + 256, 0);
    m_count = 0;
    m_stride = stride;
    m_locations = locations;
}

void AreaFlood::PutRun(int32_t location, const uint8_t *values, int32_t n, bool invert)
{
    if (n <= 0)
        return;
    uint8_t *to = m_pixel.get() + location;
    if (invert) {
        for (int32_t i = 0; i < n; ++i)
            to[i] = uint8_t(255 - values[i]);
    } else {
        std::memcpy(to, values, size_t(n));
    }
    // every other pixel counted apart, so that a run of equal levels does not wait on its
    // own increments
    int32_t i = 0;
    for (; i + 1 < n; i += 2) {
        ++m_histogram[to[i]];
        ++m_odd[to[i + 1]];
    }
    if (i < n)
        ++m_histogram[to[i]];
    m_count += n;
    // the run's locations are inside: not seen yet
    std::memset(m_seen.get() + location, 0, size_t(n));
}

void AreaFlood::Close(int32_t area, int32_t *link)
{
    // every node holds at least one pixel of its own
    const size_t room = size_t(m_count) + 1;
    if (m_room < room) {
        m_parent.reset(new int32_t[room]);
        m_area.reset(new int32_t[room]);
        m_level.reset(new uint8_t[room]);
        m_first.reset(new int32_t[room]);
        m_finished.reset(new int32_t[room]);
        m_boundary.reset(new int32_t[room]);
        m_room = room;
    }
    for (int32_t v = 0; v < 256; ++v) {
        m_histogram[v] += m_odd[v];
        m_odd[v] = 0;
    }
    AreaFloodWork work(*this, m_histogram);
    // each connected part from its first location in raster order
    uint8_t *seen = m_seen.get();
    const uint8_t *end = seen + m_locations;
    for (const uint8_t *p = seen; (p = static_cast<const uint8_t *>(std::memchr(p, 0, size_t(end - p)))) != nullptr;)
        work.Flood(int32_t(p - seen), seen, m_pixel.get(), link, m_stride);

    // Parents first: a node keeps its level when it holds the area (or is a whole part of the
    // region), else takes what its parent gives, which is already the level and pixel of the
    // node that gives it.
    const int32_t threshold = area < 1 ? 1 : area;
    for (int32_t i = work.Done(); i-- > 0;) {
        const int32_t n = m_finished[i];
        const int32_t parent = m_parent[n];
        if (parent >= 0 && m_area[n] < threshold) {
            m_level[n] = m_level[parent];
            m_first[n] = m_first[parent];
        }
    }
}

} // namespace filters
