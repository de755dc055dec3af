#include "filters/areaflood.h"

namespace filters {

// One run of the flood over the tree's storage.
class AreaFloodWork
{
public:
    // histogram: the region's pixels per level
    AreaFloodWork(AreaFlood &tree, const int32_t *histogram)
        : m_parent(tree.m_parent.get()), m_area(tree.m_area.get()), m_level(tree.m_level.get()),
          m_first(tree.m_first.get()), m_finished(tree.m_finished.get()), m_boundary(tree.m_boundary.get())
    {
        int32_t base = 0;
        for (int32_t v = 0; v < 256; ++v) {
            m_base[v] = base;
            m_size[v] = 0;
            base += histogram[v];
        }
        for (uint64_t &w : m_levels)
            w = 0;
    }

    int32_t Done() const { return m_done; }

    // Floods the connected part of the region that holds start. cell: a region pixel's level
    // until it is seen, -1 once seen and outside the region.
    void Flood(int32_t start, int16_t *cell, int32_t *link, int32_t stride)
    {
        const int32_t S = stride;
        m_cell = cell;
        m_stride = stride;
        const int32_t off[8] = {-S - 1, -S, -S + 1, -1, 1, S - 1, S, S + 1};
        m_top = 0;
        m_stack[0] = Group{-1, 0, 256};
        int32_t current = start;
        int32_t at = cell[start];
        cell[start] = -1;
        m_stack[++m_top] = Group{NewNode(at, start), 0, at};
        for (;;) {
            // Look at the unseen neighbours; a darker one is taken next, the current pixel
            // going back to the boundary. Which neighbours are unseen is gathered without
            // branches first (most are seen, in no order a predictor guesses).
            uint32_t unseen = Unseen(cell, current, off);
            while (unseen) {
                const int32_t n = current + off[__builtin_ctz(unseen)];
                unseen &= unseen - 1;
                const int32_t v = cell[n];
                cell[n] = -1;
                if (v >= at) {
                    Push(v, n);
                } else {
                    Push(at, current);
                    m_stack[++m_top] = Group{NewNode(v, n), 0, v};
                    current = n;
                    at = v;
                    unseen = Unseen(cell, current, off);
                }
            }
            Group &top = m_stack[m_top];
            ++top.area;
            link[current] = top.node;
            const int32_t next = Lowest(at);
            if (next < 0)
                break;
            current = Pop(next);
            if (next > at) {
                Raise(next, current);
                at = next;
            }
        }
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

    static uint32_t Unseen(const int16_t *cell, int32_t at, const int32_t *off)
    {
        uint32_t bits = 0;
        for (int32_t k = 0; k < 8; ++k)
            bits |= uint32_t(cell[at + off[k]] >= 0) << k;
        return bits;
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
        m_boundary[m_base[level] + m_size[level]++] = location;
        m_levels[level >> 6] |= uint64_t(1) << (level & 63);
    }
    int32_t Pop(int32_t level)
    {
        const int32_t location = m_boundary[m_base[level] + --m_size[level]];
        if (m_size[level] == 0) {
            m_levels[level >> 6] &= ~(uint64_t(1) << (level & 63));
        } else {
            // the next pixel of this level may lie anywhere: fetch its neighbourhood while
            // this one is worked on
            const int32_t next = m_boundary[m_base[level] + m_size[level] - 1];
            __builtin_prefetch(m_cell + next - m_stride - 1);
            __builtin_prefetch(m_cell + next - 1);
            __builtin_prefetch(m_cell + next + m_stride - 1);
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
    const int16_t *m_cell = nullptr;
    int32_t m_stride = 0;
    // The groups being built, darkest on top, above a floor brighter than any level.
    Group m_stack[258];
    int32_t m_top = 0;
    // The boundary: per level a stack of locations (room for every region pixel of the level:
    // a pixel is on it at most once at a time), and the levels that have any.
    int32_t *m_boundary;
    int32_t m_base[256];
    int32_t m_size[256];
    uint64_t m_levels[4];
};

int16_t *AreaFlood::Frame(int32_t stride, int32_t locations)
{
    if (m_cells < size_t(locations)) {
        m_cell.reset(new int16_t[size_t(locations)]);
        m_cells = size_t(locations);
    }
    std::memset(m_cell.get(), 0xFF, size_t(locations) * sizeof(int16_t));
    m_stride = stride;
    m_locations = locations;
    return m_cell.get();
}

void AreaFlood::Close(const int32_t *histogram, int32_t count, int32_t area, int32_t *link)
{
    // every node holds at least one pixel of its own
    const size_t room = size_t(count > 0 ? count : 0) + 1;
    if (m_room < room) {
        m_parent.reset(new int32_t[room]);
        m_area.reset(new int32_t[room]);
        m_level.reset(new uint8_t[room]);
        m_first.reset(new int32_t[room]);
        m_finished.reset(new int32_t[room]);
        m_boundary.reset(new int32_t[room]);
        m_room = room;
    }
    int16_t *cell = m_cell.get();
    AreaFloodWork work(*this, histogram);
    for (int32_t p = 0; p < m_locations; ++p)
        if (cell[p] >= 0)
            work.Flood(p, cell, link, m_stride);

    // Parents first: a node keeps its level when it holds the area (or is a whole part of the
    // region), else takes what its parent gives; m_area then holds the giving node.
    const int32_t threshold = area < 1 ? 1 : area;
    int32_t *giver = m_area.get();
    for (int32_t i = work.Done(); i-- > 0;) {
        const int32_t n = m_finished[i];
        const int32_t parent = m_parent[n];
        giver[n] = (parent < 0 || giver[n] >= threshold) ? n : giver[parent];
    }
}

} // namespace filters
