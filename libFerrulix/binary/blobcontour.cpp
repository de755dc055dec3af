// The outer outline of a blob, traced over its row runs and the links the labelling left in
// them, and the overlay faces of the bitmap.
#include "binary/bitmap.h"

#include "runtime/guid.h"
#include "geometry/polygon.h"

namespace {

const double kEpsilon = 1e-8;

// The tracer's position: a run of one row, given by row and position in the row's run list.
struct Cursor
{
    int32_t row;
    int32_t index;
    bool operator==(const Cursor &o) const { return row == o.row && index == o.index; }
};

} // namespace

int32_t CBITMAP::TraceContour(int32_t index, std::vector<SVertice> &vertices)
{
    // a labelling's blob i carries label i + 1 until its table is made (and sorted)
    const int32_t label = m_blobsPending ? index + 1 : m_blobs[size_t(index)].Label;
    const int32_t top = m_blobsPending ? m_unmeasured[size_t(index)].top : m_blobs[size_t(index)].binary.Record().Top;
    const int32_t bottom =
        m_blobsPending ? m_unmeasured[size_t(index)].bottom : m_blobs[size_t(index)].binary.Record().Bottom;
    if (top < 0 || top >= bmHeight)
        return E_FAIL;

    // the start run: the first run of the top row that carries the blob's label
    SRun *b, *e;
    RowRuns(top, &b, &e);
    int32_t first = -1;
    for (SRun *r = b; r && r < e; ++r)
        if (RunLabel(*r) == label) {
            first = int32_t(r - b);
            break;
        }
    if (first < 0) {
        Error("IBlobAnalyzer::get_Polygon: the blob's runs changed since the labelling.", GUID_NULL, 0);
        return E_FAIL;
    }

    // A link leads to a run of this blob in a row that still holds the labelled runs; anything
    // else means rows were rebuilt after the labelling.
    size_t budget = 16;
    for (int32_t y = top; y <= bottom && y < bmHeight; ++y)
        budget += 8 * m_rowRuns[size_t(y)].runs.size();
    bool broken = false;
    auto follow = [&](int32_t row, int32_t link) -> SRun * {
        if (row < 0 || row >= bmHeight || link < 1) {
            broken = true;
            return nullptr;
        }
        std::vector<SRun> &runs = m_rowRuns[size_t(row)].runs;
        if (size_t(link) > runs.size() || RunLabel(runs[size_t(link - 1)]) != label) {
            broken = true;
            return nullptr;
        }
        return &runs[size_t(link - 1)];
    };
    auto add = [&](double x, double y) { vertices.push_back(SVertice{x, y}); };

    const Cursor start = {top, first};
    Cursor c = start;
    int32_t state = 0;
    do {
        SRun &r = m_rowRuns[size_t(c.row)].runs[size_t(c.index)];
        const double y = c.row;
        switch (state) {
        case 0: // the top edge, left to right
            add(r.first - 0.5 + kEpsilon, y - 0.5 + kEpsilon);
            add(r.last + 0.5 - kEpsilon, y - 0.5 + kEpsilon);
            state = 1;
            break;
        case 1: // down the right side
            if (RunLinkNextAbove(r)) {
                const int32_t link = RunLinkNextAbove(r);
                SRun *q = follow(c.row, link);
                if (!q)
                    break;
                add(r.last + 0.5 - kEpsilon, y + 0.5 + kEpsilon);
                add(q->first - 0.5 + kEpsilon, y + 0.5 + kEpsilon);
                c.index = link - 1;
                state = 3;
            } else if (RunLinkLastBelow(r)) {
                const int32_t link = RunLinkLastBelow(r);
                SRun *q = follow(c.row + 1, link);
                if (!q)
                    break;
                if (r.last < q->last) {
                    add(r.last + 0.5 - kEpsilon, y + 0.5 + kEpsilon);
                    add(q->last + 0.5 - kEpsilon, y + 0.5 + kEpsilon);
                } else if (r.last > q->last) {
                    add(r.last + 0.5 - kEpsilon, y + 0.5 - kEpsilon);
                    add(q->last + 0.5 - kEpsilon, y + 0.5 - kEpsilon);
                }
                c = {c.row + 1, link - 1};
                state = 1;
            } else {
                state = 2;
            }
            break;
        case 2: // the bottom edge, right to left
            add(r.last + 0.5 - kEpsilon, y + 0.5 - kEpsilon);
            add(r.first - 0.5 + kEpsilon, y + 0.5 - kEpsilon);
            state = 3;
            break;
        default: // up the left side
            if (RunLinkLeft(r)) {
                const int32_t link = RunLinkLeft(r);
                SRun *l = follow(c.row, link);
                if (!l)
                    break;
                add(r.first - 0.5 + kEpsilon, y - 0.5 - kEpsilon);
                add(l->last + 0.5 - kEpsilon, y - 0.5 - kEpsilon);
                c.index = link - 1;
                state = 1;
            } else if (RunLinkFirstAbove(r)) {
                const int32_t link = RunLinkFirstAbove(r);
                SRun *a = follow(c.row - 1, link);
                if (!a)
                    break;
                if (a->first < r.first) {
                    add(r.first - 0.5 + kEpsilon, y - 0.5 - kEpsilon);
                    add(a->first - 0.5 + kEpsilon, y - 0.5 - kEpsilon);
                } else if (a->first > r.first) {
                    add(r.first - 0.5 + kEpsilon, y - 0.5 + kEpsilon);
                    add(a->first - 0.5 + kEpsilon, y - 0.5 - kEpsilon);
                }
                c = {c.row - 1, link - 1};
                state = 3;
            } else {
                state = 0;
            }
            break;
        }
        if (broken || --budget == 0) {
            Error("IBlobAnalyzer::get_Polygon: the blob's runs changed since the labelling.", GUID_NULL, 0);
            return E_FAIL;
        }
    } while (!(c == start) || state != 0);
    return S_OK;
}

int32_t CBITMAP::get_Polygon(int32_t index, IPolygon **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    try {
        int32_t count = 0;
        get_NumberOfBlobs(&count);
        if (index < 0 || index >= count) {
            Error("IBlobAnalyzer::get_Polygon: BlobNumber is out of range.", GUID_NULL, 0);
            return E_FAIL;
        }
        std::vector<SVertice> vertices;
        vertices.reserve(256);
        if (TraceContour(index, vertices) != S_OK)
            return E_FAIL;
        CComObject<CPolygon> *polygon = CPolygon::New();
        if (!polygon)
            return E_FAIL;
        polygon->AddRef();
        int32_t status = polygon->Create(int32_t(vertices.size()), vertices.data());
        if (status == S_OK)
            status = polygon->QueryInterface(IID_IPolygon, reinterpret_cast<void **>(out));
        polygon->Release();
        return status;
    } catch (...) {
        return E_FAIL;
    }
}

// ---------------------------------------------------------------------------------------------
// Overlay faces

int32_t CBITMAP::get_Description(BSTR *text)
{
    try {
        SysFreeString(*text);
        *text = m_description.copy();
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CBITMAP::put_Description(BSTR text)
{
    try {
        m_description = text;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CBITMAP::GraphicOverlayRender(IPictureEx *, int32_t)
{
    return E_NOTIMPL;
}

int32_t CBITMAP::BlobAnalyzerGraphicOverlayRender(IPictureEx *, int32_t)
{
    return E_NOTIMPL;
}

int32_t CBITMAP::get_BlobAnalyzerGraphicOverlayColor(uint32_t *colour)
{
    *colour = m_blobOverlayColor;
    return S_OK;
}

int32_t CBITMAP::put_BlobAnalyzerGraphicOverlayColor(uint32_t colour)
{
    m_blobOverlayColor = colour;
    return S_OK;
}

int32_t CBITMAP::GetToolTip(int32_t x, int32_t y, int32_t *distance, BSTR *text)
{
    try {
        int32_t result = S_FALSE;
        int32_t d = 2147483647;
        if (distance)
            *distance = d;
        if (text) {
            SysFreeString(*text);
            *text = nullptr;
        }
        // the tool-tip map is the identity: the point stays as it is
        int32_t bit = 0;
        get_Bit(x, y, &bit);
        if (bit)
            d = 0;
        if (distance)
            *distance = d;
        if (d <= 5 && text)
            result = get_Description(text);
        return result;
    } catch (...) {
        return E_FAIL;
    }
}
