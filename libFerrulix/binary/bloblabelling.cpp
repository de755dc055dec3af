// Blob labelling on the row runs: a downward and an upward pass with an equivalence table that
// is cleared for every row, then a numbering pass that measures every blob from its runs.
#include "binary/bitmap.h"

#include "runtime/guid.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const uint32_t kBlobColours[18] = {0x000000FF, 0x0000FF00, 0x00FF0000, 0x0000FFFF, 0x00FF00FF, 0x00FFFF00,
                                   0x004080FF, 0x00FF4080, 0x004040C0, 0x0040C040, 0x00C04040, 0x000000C0,
                                   0x0000C000, 0x00C00000, 0x0000C07F, 0x007F00C0, 0x007F7F7F, 0x00FFFFFF};

} // namespace

CEquivalenceTable::CEquivalenceTable(int32_t sizeHint)
{
    m_value.assign(size_t(std::max(sizeHint, 0)) + 1, kNone);
}

void CEquivalenceTable::Set(int32_t a, int32_t to)
{
    if (a < 0)
        throw E_FAIL;
    if (size_t(a) >= m_value.size())
        m_value.resize(std::max(size_t(a) + 1, 2 * m_value.size()), kNone);
    int32_t &v = m_value[size_t(a)];
    if (v == kNone)
        m_keys.push_back(a);
    v = to;
}

int32_t CEquivalenceTable::Clear()
{
    for (const int32_t key : m_keys)
        m_value[size_t(key)] = kNone;
    m_keys.clear();
    return S_OK;
}

int32_t CEquivalenceTable::Resolve()
{
    // every key maps to a smaller label: each one's root is the same in any order
    for (const int32_t key : m_keys)
        m_value[size_t(key)] = FindAncestor(m_value[size_t(key)]);
    return S_OK;
}

int32_t CEquivalenceTable::Relabel(int32_t a, int32_t *out)
{
    const int32_t to = Get(a);
    if (to != kNone) {
        *out = to;
    } else {
        *out = int32_t(m_keys.size()) + 1;
        Set(a, *out);
    }
    return S_OK;
}

int32_t CBITMAP::Create()
{
    return Label(true);
}

int32_t CBITMAP::CreateFourConnected()
{
    return Label(false);
}

int32_t CBITMAP::Label(bool eight)
{
    try {
        // a labelling not measured yet keeps its table until this one replaces it
        MeasureBlobs();
        // a selection left over would hide the runs of the other blobs
        m_selectedBlob = -1;
        const int32_t reach = eight ? 1 : 0;
        const int32_t top = 0, bottom = bmHeight - 1;
        CEquivalenceTable table(bmWidth);
        int32_t next = 1;
        // every row's runs, rebuilt where stale, looked up once: the passes below only write the
        // runs' labels and links, so the lists stay where they are
        struct RowSpan
        {
            SRun *begin, *end;
        };
        std::vector<RowSpan> rows(size_t(bottom - top + 1));
        for (int32_t y = top; y <= bottom; ++y) {
            RowSpan &row = rows[size_t(y - top)];
            RowRuns(y, &row.begin, &row.end);
        }
        SRun *aBegin = nullptr, *aEnd = nullptr, *cBegin, *cEnd;

        for (int32_t y = top; y <= bottom; ++y) {
            if (y > top) {
                aBegin = rows[size_t(y - 1 - top)].begin;
                aEnd = rows[size_t(y - 1 - top)].end;
            }
            cBegin = rows[size_t(y - top)].begin;
            cEnd = rows[size_t(y - top)].end;
            for (SRun *w = cBegin; w && w < cEnd; ++w) {
                RunLabel(*w) = 0;
                RunLinkNextAbove(*w) = RunLinkLeft(*w) = RunLinkFirstAbove(*w) = RunLinkLastBelow(*w) = 0;
            }
            table.Clear();
            SRun *u = aBegin, *w = cBegin;
            while (u && w && u < aEnd && w < cEnd) {
                if (u->last < w->first - reach) {
                    ++u;
                } else if (w->last < u->first - reach) {
                    ++w;
                } else {
                    if (RunLabel(*w) == 0)
                        RunLabel(*w) = RunLabel(*u);
                    else if (RunLabel(*w) != RunLabel(*u))
                        table.Add(RunLabel(*w), RunLabel(*u));
                    const int32_t iu = int32_t(u - aBegin), iw = int32_t(w - cBegin);
                    if (u > aBegin && (u - 1)->last >= w->first - reach)
                        RunLinkNextAbove(*(u - 1)) = iu + 1;
                    if (w > cBegin && (w - 1)->last >= u->first - reach)
                        RunLinkLeft(*w) = iw;
                    RunLinkLastBelow(*u) = iw + 1;
                    if (RunLinkFirstAbove(*w) == 0)
                        RunLinkFirstAbove(*w) = iu + 1;
                    if (w->last < u->last)
                        ++w;
                    else if (u->last < w->last)
                        ++u;
                    else {
                        ++u;
                        ++w;
                    }
                }
            }
            table.Resolve();
            for (SRun *r = cBegin; r && r < cEnd; ++r) {
                if (RunLabel(*r) == 0)
                    RunLabel(*r) = next++;
                else
                    table.FindEquivalentLabel(RunLabel(*r), &RunLabel(*r));
            }
        }

        SRun *bBegin, *bEnd;
        for (int32_t y = bottom; y >= top; --y) {
            cBegin = rows[size_t(y - top)].begin;
            cEnd = rows[size_t(y - top)].end;
            bBegin = bEnd = nullptr;
            if (y < bottom) {
                bBegin = rows[size_t(y + 1 - top)].begin;
                bEnd = rows[size_t(y + 1 - top)].end;
            }
            table.Clear();
            SRun *w = cBegin, *v = bBegin;
            while (w && v && w < cEnd && v < bEnd) {
                if (v->last < w->first - reach) {
                    ++v;
                } else if (w->last < v->first - reach) {
                    ++w;
                } else {
                    if (RunLabel(*w) != RunLabel(*v))
                        table.Add(RunLabel(*w), RunLabel(*v));
                    if (w->last < v->last)
                        ++w;
                    else if (v->last < w->last)
                        ++v;
                    else {
                        ++w;
                        ++v;
                    }
                }
            }
            table.Resolve();
            for (SRun *r = cBegin; r && r < cEnd; ++r)
                table.FindEquivalentLabel(RunLabel(*r), &RunLabel(*r));
        }

        // the labels left (all below next) numbered 1, 2, 3 ... in order of first use, with each
        // blob's pixel count and rows; its table and measurements follow when first read
        std::vector<int32_t> number(size_t(next), 0);
        std::vector<BlobExtent> extents;
        extents.reserve(size_t(next - 1));
        for (int32_t y = top; y <= bottom; ++y) {
            const RowSpan &row = rows[size_t(y - top)];
            for (SRun *r = row.begin; r && r < row.end; ++r) {
                int32_t &to = number[size_t(RunLabel(*r))];
                if (to == 0) {
                    extents.push_back(BlobExtent{0, y, y});
                    to = int32_t(extents.size());
                }
                RunLabel(*r) = to;
                BlobExtent &extent = extents[size_t(to - 1)];
                extent.count += r->last - r->first + 1;
                extent.bottom = y;
            }
        }
        m_blobs.clear();
        m_unmeasured.swap(extents);
        m_blobsPending = true;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

void CBITMAP::MeasureBlobs()
{
    if (!m_blobsPending)
        return;
    // every record a copy of one empty record: made so, a table of thousands of noise blobs
    // costs a copy each instead of the accumulators' resets
    m_blobs.assign(m_unmeasured.size(), measure::CBlobMeasurements());
    m_blobsPending = false;
    // the runs as the labelling left them: whatever changes them makes the table first
    for (int32_t y = 0; y < bmHeight && size_t(y) < m_rowRuns.size(); ++y)
        for (SRun &r : m_rowRuns[size_t(y)].runs) {
            const int32_t label = RunLabel(r);
            if (label >= 1 && size_t(label) <= m_blobs.size())
                m_blobs[size_t(label - 1)].binary.Accumulate(y, &r);
        }
    for (size_t i = 0; i < m_blobs.size(); ++i) {
        m_blobs[i].binary.Finish(0, 0, bmWidth - 1, bmHeight - 1);
        m_blobs[i].put_Label(int32_t(i) + 1);
        m_blobs[i].put_Index(int32_t(i));
        m_blobs[i].put_Display(kBlobColours[i % 18]);
    }
    std::vector<BlobExtent>().swap(m_unmeasured);
}

void CBITMAP::MeasureBlobsOrDrop()
{
    try {
        MeasureBlobs();
    } catch (...) {
        m_blobsPending = false;
        m_blobs.clear();
        std::vector<BlobExtent>().swap(m_unmeasured);
    }
}

int32_t CBITMAP::get_NumberOfBlobs(int32_t *count)
{
    *count = int32_t(m_blobsPending ? m_unmeasured.size() : m_blobs.size());
    return S_OK;
}

int32_t CBITMAP::MeasureBinary(int32_t start, int32_t stop, BinaryExtractMeasurementType)
{
    try {
        if (start < 0) {
            Error("IBlobAnalyzer::MeasureBinary: start index cannot be negative.", GUID_NULL, 0);
            return E_FAIL;
        }
        MeasureBlobs();
        const int32_t n = int32_t(m_blobs.size());
        stop = stop < n - 1 ? stop : n - 1;
        for (int32_t i = start; i <= stop; ++i) {
            measure::CBlobMeasurements &blob = m_blobs[size_t(i)];
            const SBinaryMeasurements &r = blob.binary.Record();
            const int32_t label = blob.Label, first = r.Top, last = r.Bottom;
            blob.binary.Reset();
            for (int32_t y = first < 0 ? 0 : first; y <= last && y < bmHeight; ++y) {
                SRun *b, *e;
                RowRuns(y, &b, &e);
                for (SRun *run = b; run && run < e; ++run)
                    if (RunLabel(*run) == label)
                        blob.binary.Accumulate(y, run);
            }
            blob.binary.Finish(0, 0, bmWidth - 1, bmHeight - 1);
        }
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CBITMAP::get_BinaryMeasurements(int32_t index, SBinaryMeasurements *out)
{
    try {
        MeasureBlobs();
    } catch (...) {
        return E_FAIL;
    }
    if (index < 0 || size_t(index) >= m_blobs.size()) {
        Error("IBlobAnalyzer::get_BinaryMeasurements: Index is out of range.", GUID_NULL, 0);
        return E_FAIL;
    }
    return m_blobs[size_t(index)].binary.get_BinaryMeasurements(out);
}

int32_t CBITMAP::get_PixelCount(int32_t index, int32_t *count)
{
    *count = 0;
    int32_t n = 0;
    get_NumberOfBlobs(&n);
    if (index < 0 || index >= n) {
        Error("IBlobAnalyzer::get_PixelCount: Index is out of range.", GUID_NULL, 0);
        return E_FAIL;
    }
    *count = m_blobsPending ? m_unmeasured[size_t(index)].count : m_blobs[size_t(index)].binary.PixelCount();
    return S_OK;
}

int32_t CBITMAP::get_PixelCounts(int32_t start, int32_t size, int32_t *counts)
{
    int32_t n = 0;
    get_NumberOfBlobs(&n);
    if (size < 0 || start < 0 || start > n - size || (size > 0 && !counts)) {
        Error("IBlobAnalyzer::get_PixelCounts: Indices are out of range.", GUID_NULL, 0);
        return E_FAIL;
    }
    if (m_blobsPending) {
        for (int32_t i = 0; i < size; ++i)
            counts[i] = m_unmeasured[size_t(start + i)].count;
    } else {
        for (int32_t i = 0; i < size; ++i)
            counts[i] = m_blobs[size_t(start + i)].binary.PixelCount();
    }
    return S_OK;
}

int32_t CBITMAP::get_GrayMeasurements(int32_t index, SGrayMeasurements *out)
{
    try {
        MeasureBlobs();
    } catch (...) {
        return E_FAIL;
    }
    if (index < 0 || size_t(index) >= m_blobs.size()) {
        Error("IBlobAnalyzer::get_GrayMeasurements: Index is out of range.", GUID_NULL, 0);
        return E_FAIL;
    }
    const int32_t size = out->size;
    *out = m_blobs[size_t(index)].grayRecord;
    out->size = size;
    return S_OK;
}

int32_t CBITMAP::get_Label(int32_t index, int32_t *label)
{
    *label = 0;
    int32_t n = 0;
    get_NumberOfBlobs(&n);
    if (index < 0 || index >= n) {
        Error("IBlobAnalyzer::get_Label: Index is out of range.", GUID_NULL, 0);
        return E_FAIL;
    }
    *label = m_blobsPending ? index + 1 : m_blobs[size_t(index)].Label;
    return S_OK;
}

int32_t CBITMAP::get_Index(int32_t label, int32_t *index)
{
    *index = 0;
    int32_t n = 0;
    get_NumberOfBlobs(&n);
    if (label < 1 || label > n) {
        Error("IBlobAnalyzer::get_Index: Label is out of range.", GUID_NULL, 0);
        return E_FAIL;
    }
    *index = m_blobsPending ? label - 1 : m_blobs[size_t(label - 1)].Index;
    return S_OK;
}

int32_t CBITMAP::get_BinaryMeasurements(BinaryExtractMeasurementType, SBinaryMeasurements *out)
{
    try {
        m_whole.Reset();
        for (int32_t y = 0; y < bmHeight; ++y) {
            SRun *b, *e;
            RowRuns(y, &b, &e);
            for (SRun *run = b; run && run < e; ++run)
                m_whole.Accumulate(y, run);
        }
        m_whole.Finish(0, 0, bmWidth - 1, bmHeight - 1);
        return m_whole.get_BinaryMeasurements(out);
    } catch (...) {
        return E_FAIL;
    }
}

namespace {

// Puts an image's region back and clears the bitmap's blob selection when it goes out of
// scope, on failures too.
class SelectionGuard
{
public:
    SelectionGuard(IImageProcessBase *image, int32_t &selected) : m_image(image), m_selected(selected)
    {
        m_image->get_RegionOfInterest(&m_saved);
    }
    ~SelectionGuard()
    {
        try {
            m_image->put_RegionOfInterest(m_saved);
        } catch (...) {
        }
        if (m_saved)
            m_saved->Release();
        m_selected = -1;
    }
    SelectionGuard(const SelectionGuard &) = delete;
    SelectionGuard &operator=(const SelectionGuard &) = delete;

private:
    IImageProcessBase *m_image;
    int32_t &m_selected;
    IRegionOfInterest *m_saved = nullptr;
};

} // namespace

int32_t CBITMAP::MeasureGray(int32_t start, int32_t stop, GrayExtractMeasurementType type, IImageProcessBase *image)
{
    try {
        if (start < 0) {
            Error("IBlobAnalyzer::MeasureGray: start index cannot be negative.", GUID_NULL, 0);
            return E_FAIL;
        }
        if (!image) {
            Error("IBlobAnalyzer::MeasureGray: image is null.", GUID_NULL, 0);
            return E_FAIL;
        }
        MeasureBlobs();
        const int32_t n = int32_t(m_blobs.size());
        stop = stop < n - 1 ? stop : n - 1;
        SelectionGuard guard(image, m_selectedBlob);
        for (int32_t i = start; i <= stop; ++i) {
            m_selectedBlob = i;
            if (image->put_RegionOfInterest(static_cast<IRegionOfInterest *>(this)) != S_OK)
                return E_FAIL;
            if (image->get_GrayMeasurements(type, &m_blobs[size_t(i)].grayRecord) != S_OK)
                return E_FAIL;
        }
        return S_OK;
    } catch (...) {
        m_selectedBlob = -1;
        return E_FAIL;
    }
}

int32_t CBITMAP::get_Bitmap(int32_t index, IBitmap **out)
{
    *out = nullptr;
    try {
        MeasureBlobs();
        if (index < 0 || size_t(index) >= m_blobs.size()) {
            Error("IBlobAnalyzer::get_Bitmap: BlobNumber is out of range.", GUID_NULL, 0);
            return E_FAIL;
        }
        CComObject<CBITMAP> *b = CBITMAP::New();
        if (!b)
            return E_FAIL;
        b->AddRef();
        int32_t status = b->Create(bmWidth, bmHeight, 1);
        if (status == S_OK)
            status = DrawInBitmap(index, static_cast<IBitmap *>(b), DrawSet);
        if (status == S_OK)
            status = b->QueryInterface(IID_IBitmap, reinterpret_cast<void **>(out));
        b->Release();
        return status;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CBITMAP::DrawInBitmap(int32_t index, IBitmap *target, DrawType type)
{
    try {
        MeasureBlobs();
        if (index < 0 || size_t(index) >= m_blobs.size()) {
            Error("IBlobAnalyzer::DrawInBitmap: BlobNumber is out of range.", GUID_NULL, 0);
            return E_FAIL;
        }
        if (!target) {
            Error("IBlobAnalyzer::DrawInBitmap: target bitmap is null.", GUID_NULL, 0);
            return E_FAIL;
        }
        const measure::CBlobMeasurements &blob = m_blobs[size_t(index)];
        const SBinaryMeasurements &r = blob.binary.Record();
        tagBITMAP header;
        const bool self = target->get_BITMAP(&header) == S_OK && header.bmBits == bmBits && bmBits;
        if (self) {
            // Into its own bitmap: the blob's pixels are set already, and clearing (or inverting)
            // them must leave the labels of the other blobs on the same rows, or a second blob
            // drawn after the first would find none of its runs there.
            if (type == DrawSet)
                return S_OK;
            for (int32_t y = r.Top < 0 ? 0 : r.Top; y <= r.Bottom && y < bmHeight; ++y) {
                if (size_t(y) >= m_rowRuns.size())
                    break;
                if (m_rowRuns[size_t(y)].stale)
                    BuildRowRuns(y);
                std::vector<SRun> kept, cleared;
                for (SRun &run : m_rowRuns[size_t(y)].runs)
                    (RunLabel(run) == blob.Label ? cleared : kept).push_back(run);
                if (cleared.empty())
                    continue;
                for (const SRun &run : cleared)
                    DrawHorizontalLine(y, run.first, run.last, DrawClear);
                CRunLengthEncoding &cache = m_rowRuns[size_t(y)];
                cache.runs = std::move(kept);
                cache.stale = false;
            }
            return S_OK;
        }
        for (int32_t y = r.Top < 0 ? 0 : r.Top; y <= r.Bottom && y < bmHeight; ++y) {
            SRun *b, *e;
            RowRuns(y, &b, &e);
            for (SRun *run = b; run && run < e; ++run)
                if (RunLabel(*run) == blob.Label)
                    target->DrawHorizontalLine(y, run->first, run->last, type);
        }
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CBITMAP::get_Histogram(int32_t index, IImageProcessBase *image, IHistogram **out)
{
    *out = nullptr;
    try {
        MeasureBlobs();
        if (index < 0 || size_t(index) >= m_blobs.size()) {
            Error("IBlobAnalyzer::get_Histogram: BlobNumber is out of range.", GUID_NULL, 0);
            return E_FAIL;
        }
        if (!image) {
            Error("IBlobAnalyzer::get_Histogram: image is null.", GUID_NULL, 0);
            return E_FAIL;
        }
        SelectionGuard guard(image, m_selectedBlob);
        m_selectedBlob = index;
        if (image->put_RegionOfInterest(static_cast<IRegionOfInterest *>(this)) != S_OK)
            return E_FAIL;
        image->get_Histogram(out);
        return S_OK;
    } catch (...) {
        m_selectedBlob = -1;
        return E_FAIL;
    }
}
