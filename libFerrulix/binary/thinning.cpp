// Thinning, pruning and thickening, each a composition of the whole-bitmap operations:
// neighbourhood processing with fixed tables, 3 x 3 erosion and dilation, logic operations and
// the hexagonal-grid erosion.
#include "binary/bitmap.h"

#include "runtime/guid.h"

#include <array>

namespace {

// Neighbourhood index bits: 7 upper left, 6 above, 5 upper right, 4 left, 3 right, 2 lower
// left, 1 below, 0 lower right.
enum : int32_t { UL = 0x80, U = 0x40, UR = 0x20, L = 0x10, R = 0x08, LL = 0x04, D = 0x02, LR = 0x01 };
const int32_t kEdges = U | L | R | D;

using Table = std::array<int32_t, 256>;

// The neighbours' positions in the 3 x 3 window, by bit 7 ... 0.
const int kNeighbourX[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
const int kNeighbourY[8] = {-1, -1, -1, 0, 0, 1, 1, 1};

// Number of groups the set neighbours form, two being in one group when they differ by at most
// one row and one column.
int Groups(int32_t index)
{
    int parent[8];
    for (int i = 0; i < 8; ++i)
        parent[i] = i;
    auto find = [&](int i) {
        while (parent[i] != i)
            i = parent[i];
        return i;
    };
    for (int i = 0; i < 8; ++i) {
        if (!(index & (0x80 >> i)))
            continue;
        for (int j = i + 1; j < 8; ++j) {
            if (!(index & (0x80 >> j)))
                continue;
            const int dx = kNeighbourX[i] - kNeighbourX[j], dy = kNeighbourY[i] - kNeighbourY[j];
            if (dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1)
                parent[find(i)] = find(j);
        }
    }
    int groups = 0;
    for (int i = 0; i < 8; ++i)
        if ((index & (0x80 >> i)) && find(i) == i)
            ++groups;
    return groups;
}

struct ThinningTables
{
    Table boundary{}, connectivity{}, north{}, south{}, east{}, west{};
    Table pruneMiss[8]{}, pruneHit[8]{};

    ThinningTables()
    {
        static const int32_t miss[8] = {UL | U | UR | L | R, UL | U | L | LL | D, L | R | LL | D | LR,
                                        U | UR | R | D | LR, 0xFF & ~LL,          0xFF & ~LR,
                                        0xFF & ~UR,          0xFF & ~UL};
        static const int32_t hit[8] = {D, R, U, L, LL, LR, UR, UL};
        for (int32_t i = 0; i < 256; ++i) {
            const int count = __builtin_popcount(unsigned(i));
            boundary[size_t(i)] = (i & kEdges) != kEdges;
            connectivity[size_t(i)] = Groups(i) == 1 && (i & kEdges) != kEdges;
            north[size_t(i)] = !(i & U) && count >= 2;
            south[size_t(i)] = !(i & D) && count >= 2;
            east[size_t(i)] = !(i & R) && count >= 2;
            west[size_t(i)] = !(i & L) && count >= 2;
            for (int s = 0; s < 8; ++s) {
                pruneMiss[s][size_t(i)] = (i & miss[s]) == miss[s];
                pruneHit[s][size_t(i)] = (i & hit[s]) == hit[s];
            }
        }
    }
};

ThinningTables &Tables()
{
    static ThinningTables tables;
    return tables;
}

// Thickening patterns on the hexagonal grid: four hit points, then one miss point.
const double kThicken[12][5][2] = {
    {{-1.5, -1}, {-1, 0}, {-0.5, 1}, {0.5, 1}, {0.5, -1}},   {{-1, 0}, {-0.5, 1}, {0.5, 1}, {1.5, 1}, {0.5, -1}},
    {{1, 0}, {-1.5, 1}, {-0.5, 1}, {0.5, 1}, {-0.5, -1}},    {{1.5, -1}, {1, 0}, {-0.5, 1}, {0.5, 1}, {-0.5, -1}},
    {{0.5, -1}, {1, 0}, {0.5, 1}, {0, 2}, {-1, 0}},          {{0, -2}, {0.5, -1}, {1, 0}, {0.5, 1}, {-1, 0}},
    {{-0.5, -1}, {0.5, -1}, {1, 0}, {1.5, 1}, {-0.5, 1}},    {{-1.5, -1}, {-0.5, -1}, {0.5, -1}, {1, 0}, {-0.5, 1}},
    {{-0.5, -1}, {0.5, -1}, {1.5, -1}, {-1, 0}, {0.5, 1}},   {{-0.5, -1}, {0.5, -1}, {-1, 0}, {-1.5, 1}, {0.5, 1}},
    {{0, -2}, {-0.5, -1}, {-1, 0}, {-0.5, 1}, {1, 0}},       {{-0.5, -1}, {-1, 0}, {-0.5, 1}, {0, 2}, {1, 0}},
};

// A temporary bitmap of the given size, held for the length of one operation.
class Temporary
{
public:
    Temporary()
    {
        m_bitmap = CBITMAP::New();
        if (!m_bitmap)
            throw std::bad_alloc();
        m_bitmap->AddRef();
    }
    ~Temporary() { m_bitmap->Release(); }
    Temporary(const Temporary &) = delete;
    Temporary &operator=(const Temporary &) = delete;
    CBITMAP *operator->() const { return m_bitmap; }
    CBITMAP *get() const { return m_bitmap; }
    IBitmap *bitmap() const { return static_cast<IBitmap *>(m_bitmap); }

private:
    CComObject<CBITMAP> *m_bitmap;
};

// Throws the failure on, so that a composition stops at its first failing step.
void CheckStep(int32_t status)
{
    if (status != S_OK && status != S_FALSE)
        throw status;
}

} // namespace

int32_t CBITMAP::MarkDeletableBits(CBITMAP *source, CBITMAP *scratch)
{
    try {
        IBitmap *self = static_cast<IBitmap *>(this);
        CheckStep(Erode3x3(static_cast<IBitmap *>(source)));
        CheckStep(scratch->Dilate3x3(self));
        CheckStep(scratch->SubtractEquals(self));
        CheckStep(NeighborhoodProcess(static_cast<IBitmap *>(source), Tables().boundary.data()));
        CheckStep(AndEquals(static_cast<IBitmap *>(scratch)));
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CBITMAP::MarkDeletableBits(CBITMAP *source, DirectionType direction)
{
    Table *table = nullptr;
    switch (direction) {
    case DirectionNorth: table = &Tables().north; break;
    case DirectionSouth: table = &Tables().south; break;
    case DirectionEast: table = &Tables().east; break;
    case DirectionWest: table = &Tables().west; break;
    default: return S_FALSE;
    }
    return NeighborhoodProcess(static_cast<IBitmap *>(source), table->data());
}

int32_t CBITMAP::ConnectedShrink(CBITMAP *source, CBITMAP *marked)
{
    try {
        IBitmap *self = static_cast<IBitmap *>(this);
        CheckStep(NeighborhoodProcess(static_cast<IBitmap *>(source), Tables().connectivity.data()));
        CheckStep(marked->AndEquals(self));
        CheckStep(CreateFromBitmap(static_cast<IBitmap *>(source)));
        CheckStep(SubtractEquals(static_cast<IBitmap *>(marked)));
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CBITMAP::Skeletonize()
{
    try {
        if (bmWidth < 1 || bmHeight < 1)
            return S_OK;
        Temporary t1, t2;
        CheckStep(t1->Create(bmWidth, bmHeight, 0));
        CheckStep(t2->Create(bmWidth, bmHeight, 0));
        int32_t n = 0;
        get_Count(&n);
        // first phase: peel thick regions from their boundary
        for (;;) {
            const int32_t before = n;
            CheckStep(t1->MarkDeletableBits(this, t2.get()));
            CheckStep(t2->ConnectedShrink(this, t1.get()));
            CheckStep(t1->MarkDeletableBits(t2.get(), this));
            CheckStep(ConnectedShrink(t2.get(), t1.get()));
            get_Count(&n);
            if (n >= before)
                break;
        }
        // second phase: one side at a time, east, north, west, south
        for (;;) {
            const int32_t before = n;
            CheckStep(t1->MarkDeletableBits(this, DirectionEast));
            CheckStep(t2->ConnectedShrink(this, t1.get()));
            CheckStep(t1->MarkDeletableBits(t2.get(), DirectionNorth));
            CheckStep(ConnectedShrink(t2.get(), t1.get()));
            CheckStep(t1->MarkDeletableBits(this, DirectionWest));
            CheckStep(t2->ConnectedShrink(this, t1.get()));
            CheckStep(t1->MarkDeletableBits(t2.get(), DirectionSouth));
            CheckStep(ConnectedShrink(t2.get(), t1.get()));
            get_Count(&n);
            if (n >= before)
                break;
        }
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CBITMAP::Prune(int32_t iterations)
{
    if (iterations < 1) {
        Error("IBitmapProcess::Prune: the number of iterations must be positive.", GUID_NULL, 0);
        return E_FAIL;
    }
    try {
        if (bmWidth < 1 || bmHeight < 1)
            return S_OK;
        Temporary a, b;
        CheckStep(a->Create(bmWidth, bmHeight, 0));
        CheckStep(b->Create(bmWidth, bmHeight, 0));
        IBitmap *self = static_cast<IBitmap *>(this);
        ThinningTables &tables = Tables();
        for (int32_t i = 0; i < iterations; ++i) {
            int32_t before = 0;
            get_Count(&before);
            for (int s = 0; s < 8; ++s) {
                CheckStep(a->Invert(self));
                CheckStep(b->NeighborhoodProcessBackground(a.bitmap(), tables.pruneMiss[s].data()));
                CheckStep(a->NeighborhoodProcess(self, tables.pruneHit[s].data()));
                CheckStep(a->AndEquals(b.bitmap()));
                CheckStep(SubtractEquals(a.bitmap()));
            }
            // nothing more to remove: the remaining iterations would change nothing either
            int32_t after = 0;
            get_Count(&after);
            if (after == before)
                break;
        }
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CBITMAP::Thicken(int32_t iterations)
{
    if (iterations < 1) {
        Error("IBitmapProcess::Thicken: the number of iterations must be positive.", GUID_NULL, 0);
        return E_FAIL;
    }
    try {
        if (bmWidth < 1 || bmHeight < 1)
            return S_OK;
        std::vector<CBinaryStructuringElement> elements(48);
        for (int k = 0; k < 12; ++k) {
            CBinaryStructuringElement *e = &elements[size_t(4 * k)];
            for (int p = 0; p < 4; ++p) {
                CheckStep(e[0].PushEven(kThicken[k][p][0], kThicken[k][p][1]));
                CheckStep(e[1].PushOdd(kThicken[k][p][0], kThicken[k][p][1]));
            }
            CheckStep(e[2].PushEven(kThicken[k][4][0], kThicken[k][4][1]));
            CheckStep(e[3].PushOdd(kThicken[k][4][0], kThicken[k][4][1]));
            for (int j = 0; j < 4; ++j)
                CheckStep(e[j].PrepareErode(false));
        }
        Temporary a, b;
        CheckStep(a->Create(bmWidth, bmHeight, 0));
        CheckStep(b->Create(bmWidth, bmHeight, 0));
        IBitmap *self = static_cast<IBitmap *>(this);
        for (int32_t i = 0; i < iterations; ++i) {
            int32_t before = 0;
            get_Count(&before);
            for (int k = 0; k < 12; ++k) {
                CBinaryStructuringElement *e = &elements[size_t(4 * k)];
                CheckStep(a->InvertEquals(self));
                CheckStep(b->HexagonalErode(a.bitmap(), &e[2], &e[3]));
                CheckStep(a->HexagonalErode(self, &e[0], &e[1]));
                CheckStep(a->AndEquals(b.bitmap()));
                CheckStep(OrEquals(a.bitmap()));
            }
            int32_t after = 0;
            get_Count(&after);
            if (after == before)
                break;
        }
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}
