// Sorting the blob table by one measurement, ascending or descending, stable.
#include "binary/bitmap.h"

#include "runtime/guid.h"

#include <algorithm>
#include <type_traits>
#include <vector>

namespace {

typedef measure::CBlobMeasurements Blob;

// The blobs are large records: their keys and places are sorted (the same stable order, found
// by the same comparisons) and each record is then moved once, in place, instead of at every
// merge.
template <class Key>
int32_t SortBy(std::vector<Blob> &blobs, int32_t start, int32_t stop, bool descending, Key key)
{
    const size_t n = size_t(stop - start + 1);
    typedef std::decay_t<decltype(key(blobs[0]))> Value;
    std::vector<Value> keys(n);
    std::vector<int32_t> order(n);
    for (size_t i = 0; i < n; ++i) {
        keys[i] = key(blobs[size_t(start) + i]);
        order[i] = int32_t(i);
    }
    if (descending)
        std::stable_sort(order.begin(), order.end(),
                         [&](int32_t a, int32_t b) { return keys[size_t(b)] < keys[size_t(a)]; });
    else
        std::stable_sort(order.begin(), order.end(),
                         [&](int32_t a, int32_t b) { return keys[size_t(a)] < keys[size_t(b)]; });
    // the records moved into their places along the permutation's cycles, with one record
    // held aside per cycle (a place done points at itself)
    Blob *base = blobs.data() + start;
    for (size_t i = 0; i < n; ++i) {
        if (size_t(order[i]) == i)
            continue;
        Blob held = base[i];
        size_t j = i;
        for (;;) {
            const size_t from = size_t(order[j]);
            order[j] = int32_t(j);
            if (from == i) {
                base[j] = held;
                break;
            }
            base[j] = base[from];
            j = from;
        }
    }
    return S_OK;
}

} // namespace

int32_t CBITMAP::Sort(int32_t start, int32_t stop, SortMeasurementType key, int32_t descending)
{
    try {
        MeasureBlobs();
        const int32_t n = int32_t(m_blobs.size());
        stop = stop < n - 1 ? stop : n - 1;
        if (start < 0) {
            Error("IBlobAnalyzer::Sort: start index cannot be negative.", GUID_NULL, 0);
            return E_FAIL;
        }
        if (start > stop) {
            if (n == 0 && start == 0 && stop == -1)
                return S_OK;
            return Error("IBlobAnalyzer::Sort: start index cannot be greater than stop index.", GUID_NULL, 0);
        }
        const bool down = descending != 0;
        auto &b = m_blobs;
        switch (key) {
        case SortPixelCount: SortBy(b, start, stop, down, [](const Blob &x) { return x.binary.PixelCount(); }); break;
        case SortLeft: SortBy(b, start, stop, down, [](const Blob &x) { return x.binary.Record().Left; }); break;
        case SortTop: SortBy(b, start, stop, down, [](const Blob &x) { return x.binary.Record().Top; }); break;
        case SortRight: SortBy(b, start, stop, down, [](const Blob &x) { return x.binary.Record().Right; }); break;
        case SortBottom: SortBy(b, start, stop, down, [](const Blob &x) { return x.binary.Record().Bottom; }); break;
        case SortXCentroid: SortBy(b, start, stop, down, [](const Blob &x) { return x.binary.Record().XCentroid; }); break;
        case SortYCentroid: SortBy(b, start, stop, down, [](const Blob &x) { return x.binary.Record().YCentroid; }); break;
        case SortTouches: SortBy(b, start, stop, down, [](const Blob &x) { return x.binary.Record().Touches; }); break;
        case SortPixelCountEquivalentRadius:
            SortBy(b, start, stop, down, [](const Blob &x) { return x.binary.Record().PixelCountEquivalentRadius; });
            break;
        case SortGrayXCentroid: SortBy(b, start, stop, down, [](const Blob &x) { return x.grayRecord.centroidX; }); break;
        case SortGrayYCentroid: SortBy(b, start, stop, down, [](const Blob &x) { return x.grayRecord.centroidY; }); break;
        case SortGrayAverage: SortBy(b, start, stop, down, [](const Blob &x) { return x.grayRecord.mean; }); break;
        case SortGrayStandardDeviation:
            SortBy(b, start, stop, down, [](const Blob &x) { return x.grayRecord.standardDeviation; });
            break;
        default:
            Error("IBlobAnalyzer::SortBlobs: unknown sort key", GUID_NULL, 0);
            return E_FAIL;
        }
        for (int32_t i = 0; i < n; ++i) {
            const int32_t label = m_blobs[size_t(i)].Label;
            if (label >= 1 && label <= n)
                m_blobs[size_t(label - 1)].Index = i;
        }
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}
