// Sorting the blob table by one measurement, ascending or descending, stable.
#include "binary/bitmap.h"

#include "runtime/guid.h"

#include <algorithm>

namespace {

typedef measure::CBlobMeasurements Blob;

template <class Key>
int32_t SortBy(std::vector<Blob> &blobs, int32_t start, int32_t stop, bool descending, Key key)
{
    auto first = blobs.begin() + start, last = blobs.begin() + stop + 1;
    if (descending)
        std::stable_sort(first, last, [&](const Blob &a, const Blob &b) { return key(b) < key(a); });
    else
        std::stable_sort(first, last, [&](const Blob &a, const Blob &b) { return key(a) < key(b); });
    return S_OK;
}

} // namespace

int32_t CBITMAP::Sort(int32_t start, int32_t stop, SortMeasurementType key, int32_t descending)
{
    try {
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
        case SortPixelCount: SortBy(b, start, stop, down, [](const Blob &x) { return x.binary.Record().PixelCount; }); break;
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
