// The one-bit image: rows of eight pixels a byte, the leftmost pixel in the most significant
// bit, each row rounded up to an even number of bytes. A set bit is foreground.
//
// The bits of a row beyond the last column (the rest of the last byte and the even-rounding
// byte) are kept clear by every operation of the bitmap, and counting and comparing look at
// pixels only. Code that writes whole bytes through the row pointers or the 8-bit view must
// leave those bits clear itself.
//
// Besides IBitmap / IBitmapProcess the bitmap answers as a region of interest (the runs of
// set pixels of each row), as an 8-bit grey image (one view pixel is one byte of the bitmap,
// reaching 200 bytes or rows beyond every edge by repeating the edge), and as a stream
// object ("bitm").
#pragma once

#include "binary/blobmeasurements.h"
#include "runtime/comobject.h"
#include "ferrulix_export.h"
#include "geometry/graphicoverlay.h"
#include "runtime/ids.h"
#include "image/imageinterfaces.h"
#include "runtime/persist.h"
#include "runtime/records.h"
#include "runtime/unknown.h"

#include <cstdint>
#include <map>
#include <vector>

enum DrawType { DrawSet = 0, DrawClear = 1, DrawInvert = 2 };

class IPolygon;
struct SVertice;

class IBitmap : public IUnknown
{
public:
    virtual int32_t get_Width(int32_t *width) = 0;
    virtual int32_t get_Height(int32_t *height) = 0;
    virtual int32_t Create(int32_t width, int32_t height, int32_t clear) = 0;
    virtual int32_t CreateFromBitmap(IBitmap *source) = 0;
    virtual int32_t Zero() = 0;
    virtual int32_t One() = 0;
    virtual int32_t DrawHorizontalLine(int32_t row, int32_t left, int32_t right, DrawType type) = 0;
    virtual int32_t DrawRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, DrawType type) = 0;
    virtual int32_t DrawDisk(double cx, double cy, double radius, DrawType type) = 0;
    virtual int32_t DrawLine(double x1, double y1, double x2, double y2, DrawType type) = 0;
    virtual int32_t get_BITMAP(tagBITMAP *header) = 0;
    // The first byte of a row; the row is not checked.
    virtual unsigned char *GetRowPtrFast(int32_t row) = 0;
    virtual int32_t GetRowPtr(int32_t row, unsigned char **pointer) = 0;
    virtual int32_t GetBitPtr(int32_t x, int32_t y, unsigned char **pointer, unsigned char *mask) = 0;
    virtual int32_t get_Bit(int32_t x, int32_t y, int32_t *value) = 0;
    virtual int32_t put_Bit(int32_t x, int32_t y, int32_t value) = 0;

protected:
    ~IBitmap() = default;
};

class IBitmapProcess : public IBitmap
{
public:
    // The write variants mark the row's runs for rebuilding.
    virtual int32_t GetWriteRowPtr(int32_t row, unsigned char **pointer) = 0;
    virtual int32_t GetWriteBitPtr(int32_t x, int32_t y, unsigned char **pointer, unsigned char *mask) = 0;
    // 3 x 3 square morphology; pixels outside the bitmap count as clear.
    virtual int32_t Erode3x3(IBitmap *source) = 0;
    virtual int32_t Dilate3x3(IBitmap *source) = 0;
    virtual int32_t Open3x3(IBitmap *source) = 0;
    virtual int32_t Close3x3(IBitmap *source) = 0;
    // Rectangle of columns -ox ... width - 1 - ox and rows -oy ... height - 1 - oy around the
    // origin. Horizontally the outside counts as clear, vertically the edge rows repeat (up to
    // 199 rows of reach).
    virtual int32_t ErodeRectangle(IBitmap *source, int32_t width, int32_t height, int32_t ox, int32_t oy) = 0;
    virtual int32_t DilateRectangle(IBitmap *source, int32_t width, int32_t height, int32_t ox, int32_t oy) = 0;
    // Origin (width / 2, height / 2).
    virtual int32_t OpenRectangle(IBitmap *source, int32_t width, int32_t height) = 0;
    virtual int32_t CloseRectangle(IBitmap *source, int32_t width, int32_t height) = 0;
    // Disks by the chamfer distance of the 16-bit image (steps 5, 7, 11): erosion keeps the
    // pixels at distance 5r or more from the background; the outside is not background.
    virtual int32_t ErodeDisk(double radius, IBitmap *source) = 0;
    virtual int32_t DilateDisk(double radius, IBitmap *source) = 0;
    virtual int32_t OpenDisk(double radius, IBitmap *source) = 0;
    virtual int32_t CloseDisk(double radius, IBitmap *source) = 0;
    // Keeps the set pixels (or sets the clear pixels) whose neighbourhood index the table of
    // 256 entries accepts. Index bits 7 ... 0: upper left, above, upper right, left, right,
    // lower left, below, lower right; outside the bitmap reads as clear.
    virtual int32_t NeighborhoodProcess(IBitmap *source, int32_t *table) = 0;
    virtual int32_t NeighborhoodProcessBackground(IBitmap *source, int32_t *table) = 0;
    // The mask pixels 8-connected, through mask pixels, to a pixel of seed AND mask. Seed and
    // mask must have one size.
    virtual int32_t ConditionalDilate(IBitmap *seed, IBitmap *mask) = 0;
    // this = this AND / OR / XOR / AND NOT operand; this = NOT operand; this = NOT this.
    // The operand must have this bitmap's width and height.
    virtual int32_t AndEquals(IBitmap *operand) = 0;
    virtual int32_t OrEquals(IBitmap *operand) = 0;
    virtual int32_t XorEquals(IBitmap *operand) = 0;
    virtual int32_t SubtractEquals(IBitmap *operand) = 0;
    virtual int32_t InvertEquals(IBitmap *operand) = 0;
    virtual int32_t Invert() = 0;
    // Fills the background regions enclosed by foreground: of the 4-connected background
    // regions only the largest one touching the border stays.
    virtual int32_t HoleFill() = 0;
    // Thins the foreground to lines one pixel wide, keeping isolated pixels and line ends.
    virtual int32_t Skeletonize() = 0;
    // Removes the end pixels of one-pixel lines, iterations times.
    virtual int32_t Prune(int32_t iterations) = 0;
    // Grows the foreground by twelve hexagonal-grid patterns, iterations times.
    virtual int32_t Thicken(int32_t iterations) = 0;
    // The shape measurements of all set pixels as one set.
    virtual int32_t get_BinaryMeasurements(BinaryExtractMeasurementType type, SBinaryMeasurements *out) = 0;
    // Number of set pixels.
    virtual int32_t get_Count(int32_t *count) = 0;

protected:
    ~IBitmapProcess() = default;
};

enum SortMeasurementType {
    SortPixelCount = 1,
    SortLeft = 2,
    SortTop = 4,
    SortRight = 8,
    SortBottom = 16,
    SortXCentroid = 32,
    SortYCentroid = 64,
    SortTouches = 128,
    SortPixelCountEquivalentRadius = 256,
    SortGrayXCentroid = 512,
    SortGrayYCentroid = 1024,
    SortGrayAverage = 2048,
    SortGrayStandardDeviation = 4096
};

// The blobs of a bitmap: its set pixels split into connected blobs, labelled 1 ... N in the
// order they are first met reading rows top to bottom, each row left to right, with their
// shape measurements. Index i of the table holds the blob labelled i + 1 after labelling.
class IBlobAnalyzer : public IUnknown
{
public:
    virtual int32_t get_NumberOfBlobs(int32_t *count) = 0;
    // Labels the 8-connected blobs.
    virtual int32_t Create() = 0;
    // Measures blobs start ... stop again from the runs that still carry their label.
    virtual int32_t MeasureBinary(int32_t start, int32_t stop, BinaryExtractMeasurementType type) = 0;
    // Measures the grey values of the image's band to process under blobs start ... stop.
    virtual int32_t MeasureGray(int32_t start, int32_t stop, GrayExtractMeasurementType type, IImageProcessBase *image) = 0;
    // Stable sort of blobs start ... stop by one measurement; labels stay with their blobs and
    // get_Index follows them.
    virtual int32_t Sort(int32_t start, int32_t stop, SortMeasurementType key, int32_t descending) = 0;
    virtual int32_t get_BinaryMeasurements(int32_t index, SBinaryMeasurements *out) = 0;
    // The blob's pixel count alone (what the size filters read of thousands of blobs).
    virtual int32_t get_PixelCount(int32_t index, int32_t *count) = 0;
    // The pixel counts of blobs start ... start + size - 1 in one call, into counts[0 ... size - 1].
    virtual int32_t get_PixelCounts(int32_t start, int32_t size, int32_t *counts) = 0;
    virtual int32_t get_GrayMeasurements(int32_t index, SGrayMeasurements *out) = 0;
    virtual int32_t get_Label(int32_t index, int32_t *label) = 0;
    virtual int32_t get_Index(int32_t label, int32_t *index) = 0;
    // A new bitmap of this size holding only the blob.
    virtual int32_t get_Bitmap(int32_t index, IBitmap **out) = 0;
    // Draws the blob's runs into another bitmap.
    virtual int32_t DrawInBitmap(int32_t index, IBitmap *target, DrawType type) = 0;
    // The blob's outer outline as a new polygon, clockwise on screen from the top-left corner
    // of its first run; vertices lie on pixel edges moved 1e-8 inwards. Holes are not traced.
    // The labelling must still describe the blob's rows.
    virtual int32_t get_Polygon(int32_t index, IPolygon **out) = 0;
    // The image's histogram under the blob.
    virtual int32_t get_Histogram(int32_t index, IImageProcessBase *image, IHistogram **out) = 0;

protected:
    ~IBlobAnalyzer() = default;
};

// The label a blob labelling gave a run (0: none). Runs built from a row carry 0.
inline int32_t &RunLabel(SRun &run)
{
    return run.reserved[0];
}

// The links between runs of neighbouring rows that a labelling leaves for the contour tracer.
// A link is the linked run's position in its row's run list plus 1, 0 for none, so that the
// 28-byte run record carries them without pointers:
// - next above (on a run of row y - 1): the run right of it in its own row, when both are
//   connected to one run of row y;
// - left (on a run of row y): the run left of it in its own row, when both are connected to
//   one run of row y - 1;
// - first above (on a run of row y): the leftmost run of row y - 1 connected to it;
// - last below (on a run of row y - 1): the rightmost run of row y connected to it.
// Runs built from a row carry no links.
inline int32_t &RunLinkNextAbove(SRun &run)
{
    return run.reserved[1];
}
inline int32_t &RunLinkLeft(SRun &run)
{
    return run.reserved[2];
}
inline int32_t &RunLinkFirstAbove(SRun &run)
{
    return run.reserved[3];
}
inline int32_t &RunLinkLastBelow(SRun &run)
{
    return run.reserved[4];
}

// The blob face of the bitmap's overlay: draws nothing, and keeps a colour of its own.
class IBlobAnalyzerGraphicOverlay : public IGraphicOverlay
{
public:
    virtual int32_t BlobAnalyzerGraphicOverlayRender(IPictureEx *picture, int32_t mode) = 0;
    virtual int32_t get_BlobAnalyzerGraphicOverlayColor(uint32_t *colour) = 0;
    virtual int32_t put_BlobAnalyzerGraphicOverlayColor(uint32_t colour) = 0;

protected:
    ~IBlobAnalyzerGraphicOverlay() = default;
};

// Overlay bases whose Render hands over to one operation of the class.
class CGraphicOverlay : public IGraphicOverlay
{
public:
    int32_t Render(IPictureEx *picture, int32_t mode) override { return GraphicOverlayRender(picture, mode); }
    virtual int32_t GraphicOverlayRender(IPictureEx *picture, int32_t mode) = 0;

protected:
    ~CGraphicOverlay() = default;
};

class CToolTipGraphicOverlay : public IToolTipGraphicOverlay
{
public:
    int32_t Render(IPictureEx *picture, int32_t mode) override { return GraphicOverlayRender(picture, mode); }
    virtual int32_t GraphicOverlayRender(IPictureEx *picture, int32_t mode) = 0;

protected:
    ~CToolTipGraphicOverlay() = default;
};

class CBlobAnalyzerGraphicOverlay : public IBlobAnalyzerGraphicOverlay
{
public:
    int32_t Render(IPictureEx *picture, int32_t mode) override
    {
        return BlobAnalyzerGraphicOverlayRender(picture, mode);
    }
    int32_t get_Color(uint32_t *colour) override { return get_BlobAnalyzerGraphicOverlayColor(colour); }
    int32_t put_Color(uint32_t colour) override { return put_BlobAnalyzerGraphicOverlayColor(colour); }

protected:
    ~CBlobAnalyzerGraphicOverlay() = default;
};

// A structuring element of pixel offsets for Erode, Dilate and HexagonalErode. Prepared, it is
// a list of (byte column, row) offsets, each with the shifts that bring the bits of that
// neighbouring byte under the element points into place.
struct SShift
{
    int32_t shift = 0;
    unsigned char mask = 0;
    // shift > 0: v >> shift; shift < 0: (v << -shift) & 0xFF; 8 or more either way: 0.
    unsigned char Shift(unsigned char v) const
    {
        if (shift >= 8 || shift <= -8)
            return 0;
        return shift >= 0 ? (unsigned char)(v >> shift) : (unsigned char)((v << -shift) & 0xFF);
    }
};

// A byte column and row offset, ordered by row first.
struct CRasterPoint
{
    int32_t x = 0;
    int32_t y = 0;
    bool operator<(const CRasterPoint &o) const { return y < o.y || (y == o.y && x < o.x); }
};

struct SOffset
{
    CRasterPoint offset;
    std::vector<SShift> shifts;
    explicit operator bool() const { return !shifts.empty(); }
};

class FERRULIX_EXPORT CBinaryStructuringElement
{
public:
    struct Point
    {
        int32_t x;
        int32_t y;
    };

    explicit CBinaryStructuringElement(int32_t n = 0);
    int32_t Push(int32_t x, int32_t y);
    // A point given on the hexagonal grid (odd rows half a pixel right of even rows), for an
    // element applied on even rows or on odd rows.
    int32_t PushEven(double x, double y);
    int32_t PushOdd(double x, double y);
    int32_t Reflect();
    int32_t PrepareErode(bool skipOrigin);
    int32_t PrepareDilate(bool skipOrigin);

    const std::vector<Point> &Points() const { return m_points; }
    const std::vector<SOffset> &Offsets() const { return m_offsets; }
    bool ContainsOrigin() const { return m_containsOrigin; }

private:
    std::vector<Point> m_points;
    std::vector<SOffset> m_offsets;
    bool m_containsOrigin = false;
};

// Label equivalences of the labelling: a map from label (0 and up) to label; a label that is
// not a key stands for itself, and roots are the smallest label of their class. The map is a
// table indexed by label with the list of its keys, so that clearing it between rows costs
// only the keys it holds.
class FERRULIX_EXPORT CEquivalenceTable
{
public:
    explicit CEquivalenceTable(int32_t sizeHint = 0);
    int32_t Clear();
    // (the lookups below are defined here: the labelling makes them for every run of a row)
    int32_t FindAncestor(int32_t a) const
    {
        for (int32_t to = Get(a); to != kNone; to = Get(a))
            a = to;
        return a;
    }
    int32_t Add(int32_t a, int32_t b)
    {
        const int32_t ra = FindAncestor(a), rb = FindAncestor(b);
        if (ra != rb)
            Set(ra > rb ? ra : rb, ra < rb ? ra : rb);
        return S_OK;
    }
    int32_t Resolve();
    int32_t FindEquivalentLabel(int32_t a, int32_t *out) const
    {
        const int32_t to = Get(a);
        *out = to == kNone ? a : to;
        return S_OK;
    }
    // Numbers labels 1, 2, 3 ... in order of first use.
    int32_t Relabel(int32_t a, int32_t *out);

private:
    static constexpr int32_t kNone = INT32_MIN;
    // the label a maps to, kNone where a is no key
    int32_t Get(int32_t a) const
    {
        return a >= 0 && size_t(a) < m_value.size() ? m_value[size_t(a)] : kNone;
    }
    void Set(int32_t a, int32_t to);

    std::vector<int32_t> m_value;
    std::vector<int32_t> m_keys;
};

// The runs of one row and whether they still describe it.
struct CRunLengthEncoding
{
    std::vector<SRun> runs;
    bool stale = true;

    void GetRuns(SRun **begin, SRun **end)
    {
        *begin = runs.empty() ? nullptr : runs.data();
        *end = runs.empty() ? nullptr : runs.data() + runs.size();
    }
};

class FERRULIX_EXPORT CBITMAP : public CComObjectRootEx<CComMultiThreadModel>,
                                public CComCoClass<CBITMAP, &CLSID_FiberBitmap>,
                                public ISupportErrorInfo,
                                public tagBITMAP,
                                public IBitmapProcess,
                                public IRegionOfInterest,
                                public IImageVPAEx,
                                public IContainedObject,
                                public IBlobAnalyzer,
                                public IPersistStreamInit,
                                public CGraphicOverlay,
                                public CToolTipGraphicOverlay,
                                public CBlobAnalyzerGraphicOverlay
{
public:
    CBITMAP();
    virtual ~CBITMAP();

    FX_DECLARE_UNKNOWN()
    FX_DECLARE_NEW(CBITMAP)

    void InitializeInterfaces();

    // ISupportErrorInfo, IContainedObject
    int32_t InterfaceSupportsErrorInfo(const _GUID &iid) override;
    int32_t ContainedQueryInterface(const _GUID &iid, void **out) override;

    // IBitmap
    int32_t get_Width(int32_t *width) override;
    int32_t get_Height(int32_t *height) override;
    int32_t Create(int32_t width, int32_t height, int32_t clear) override;
    int32_t CreateFromBitmap(IBitmap *source) override;
    int32_t Zero() override;
    int32_t One() override;
    int32_t DrawHorizontalLine(int32_t row, int32_t left, int32_t right, DrawType type) override;
    int32_t DrawRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, DrawType type) override;
    int32_t DrawDisk(double cx, double cy, double radius, DrawType type) override;
    int32_t DrawLine(double x1, double y1, double x2, double y2, DrawType type) override;
    int32_t get_BITMAP(tagBITMAP *header) override;
    unsigned char *GetRowPtrFast(int32_t row) override;
    int32_t GetRowPtr(int32_t row, unsigned char **pointer) override;
    int32_t GetBitPtr(int32_t x, int32_t y, unsigned char **pointer, unsigned char *mask) override;
    int32_t get_Bit(int32_t x, int32_t y, int32_t *value) override;
    int32_t put_Bit(int32_t x, int32_t y, int32_t value) override;

    // IBitmapProcess
    int32_t GetWriteRowPtr(int32_t row, unsigned char **pointer) override;
    int32_t GetWriteBitPtr(int32_t x, int32_t y, unsigned char **pointer, unsigned char *mask) override;
    int32_t Erode3x3(IBitmap *source) override;
    int32_t Dilate3x3(IBitmap *source) override;
    int32_t Open3x3(IBitmap *source) override;
    int32_t Close3x3(IBitmap *source) override;
    int32_t ErodeRectangle(IBitmap *source, int32_t width, int32_t height, int32_t ox, int32_t oy) override;
    int32_t DilateRectangle(IBitmap *source, int32_t width, int32_t height, int32_t ox, int32_t oy) override;
    int32_t OpenRectangle(IBitmap *source, int32_t width, int32_t height) override;
    int32_t CloseRectangle(IBitmap *source, int32_t width, int32_t height) override;
    int32_t ConditionalDilate(IBitmap *seed, IBitmap *mask) override;
    int32_t ErodeDisk(double radius, IBitmap *source) override;
    int32_t DilateDisk(double radius, IBitmap *source) override;
    int32_t OpenDisk(double radius, IBitmap *source) override;
    int32_t CloseDisk(double radius, IBitmap *source) override;
    int32_t HoleFill() override;
    int32_t Skeletonize() override;
    int32_t Prune(int32_t iterations) override;
    int32_t Thicken(int32_t iterations) override;
    int32_t NeighborhoodProcess(IBitmap *source, int32_t *table) override;
    int32_t NeighborhoodProcessBackground(IBitmap *source, int32_t *table) override;
    int32_t AndEquals(IBitmap *operand) override;
    int32_t OrEquals(IBitmap *operand) override;
    int32_t XorEquals(IBitmap *operand) override;
    int32_t SubtractEquals(IBitmap *operand) override;
    int32_t InvertEquals(IBitmap *operand) override;
    int32_t Invert() override;
    int32_t get_Count(int32_t *count) override;
    // this = NOT operand.
    int32_t Invert(IBitmap *operand);
    // S_OK when the other bitmap has the same size and pixels, S_FALSE otherwise.
    int32_t Compare(IBitmap *other);

    int32_t get_BinaryMeasurements(BinaryExtractMeasurementType type, SBinaryMeasurements *out) override;

    // IBlobAnalyzer
    int32_t get_NumberOfBlobs(int32_t *count) override;
    int32_t Create() override;
    int32_t MeasureBinary(int32_t start, int32_t stop, BinaryExtractMeasurementType type) override;
    int32_t Sort(int32_t start, int32_t stop, SortMeasurementType key, int32_t descending) override;
    int32_t get_BinaryMeasurements(int32_t index, SBinaryMeasurements *out) override;
    int32_t get_PixelCount(int32_t index, int32_t *count) override;
    int32_t get_PixelCounts(int32_t start, int32_t size, int32_t *counts) override;
    int32_t get_GrayMeasurements(int32_t index, SGrayMeasurements *out) override;
    int32_t get_Label(int32_t index, int32_t *label) override;
    int32_t get_Index(int32_t label, int32_t *index) override;
    int32_t MeasureGray(int32_t start, int32_t stop, GrayExtractMeasurementType type, IImageProcessBase *image) override;
    int32_t get_Bitmap(int32_t index, IBitmap **out) override;
    int32_t DrawInBitmap(int32_t index, IBitmap *target, DrawType type) override;
    int32_t get_Histogram(int32_t index, IImageProcessBase *image, IHistogram **out) override;
    int32_t get_Polygon(int32_t index, IPolygon **out) override;
    // The same with 4-connected blobs.
    int32_t CreateFourConnected();
    // Whether no 8-connected set of set pixels holds more than `limit` pixels, read from the
    // bits (no runs are made or changed). Every blob of Create lies within one such set.
    bool SetsWithin(int64_t limit);

    // IRegionOfInterest (get_Width and get_Height are the bitmap's own)
    int32_t get_BoundingBox(tagRECT *box) override;
    int32_t GetRowRuns(int32_t row, SRun **begin, SRun **end) override;

    // IImageVPA, IImageVPAEx: the bytes of the bitmap as a one-band 8-bit image
    int32_t Dimensions(int32_t *bands, int32_t *width, int32_t *height) override;
    int32_t DataType(int32_t band, int32_t *type) override;
    int32_t VPA(int32_t band, void **data, VPAEntry **entries) override;
    int32_t GetCoords(TCoordinateMap *map) override;
    int32_t SetCoords(TCoordinateMap map) override;

    // IPersistStreamInit ("bitm")
    int32_t GetClassID(_GUID *clsid) override;
    int32_t IsDirty() override;
    int32_t Load(IStream *stream) override;
    int32_t Save(IStream *stream, int32_t clearDirty) override;
    int32_t GetSizeMax(_ULARGE_INTEGER *size) override;
    int32_t InitNew() override;

    // Overlay faces: draw nothing; the tool tip answers with the description on set pixels.
    int32_t get_Color(uint32_t *color) override;
    int32_t put_Color(uint32_t color) override;
    int32_t get_Description(BSTR *text) override;
    int32_t put_Description(BSTR text) override;
    int32_t GraphicOverlayRender(IPictureEx *picture, int32_t mode) override;
    int32_t GetToolTip(int32_t x, int32_t y, int32_t *distance, BSTR *text) override;
    int32_t BlobAnalyzerGraphicOverlayRender(IPictureEx *picture, int32_t mode) override;
    int32_t get_BlobAnalyzerGraphicOverlayColor(uint32_t *colour) override;
    int32_t put_BlobAnalyzerGraphicOverlayColor(uint32_t colour) override;

    // Structuring-element morphology: the target is re-created at the source's size. A pixel
    // of an erosion is set when every element point (x, y) hits a set source pixel at
    // (column + x, row + y); of a dilation when some point has a set source pixel at
    // (column - x, row - y). Outside the bitmap counts as clear.
    int32_t Erode(IBitmap *source, CBinaryStructuringElement *element);
    int32_t Dilate(IBitmap *source, CBinaryStructuringElement *element);
    // Erosion on the hexagonal grid: even rows use the even-row element, odd rows the odd-row
    // one, both prepared by the caller.
    int32_t HexagonalErode(IBitmap *source, CBinaryStructuringElement *even, CBinaryStructuringElement *odd);

    // Thinning steps.
    enum DirectionType { DirectionNorth = 0, DirectionSouth = 1, DirectionEast = 2, DirectionWest = 3 };
    int32_t MarkDeletableBits(CBITMAP *source, CBITMAP *scratch);
    int32_t MarkDeletableBits(CBITMAP *source, DirectionType direction);
    int32_t ConnectedShrink(CBITMAP *source, CBITMAP *marked);

    // Members the bitmap's own operations build on.
    virtual void ResetRowRuns(int32_t row);
    int32_t ZeroRow(int32_t row);
    int32_t OneRow(int32_t row);
    int32_t DrawPoint(int32_t x, int32_t y, DrawType type);
    int32_t get_Bit_Fast(int32_t x, int32_t rowOffset) const
    {
        return (m_pixels[size_t(rowOffset) + size_t(x / 8)] >> (7 - x % 8)) & 1;
    }
    int32_t PrepareProcessRow(int32_t row, int32_t left, int32_t right, unsigned char **firstByte,
                              unsigned char *firstMask, unsigned char **lastByte, unsigned char *lastMask);
    void PrepareProcessRowFast(int32_t row, int32_t left, int32_t right, unsigned char **firstByte,
                               unsigned char *firstMask, unsigned char **lastByte, unsigned char *lastMask);
    void BuildRowRuns(int32_t row);
    // GetRowRuns without its catch: an allocation failure throws.
    int32_t RowRuns(int32_t row, SRun **begin, SRun **end);
    void FillEntries();

    int32_t RowBytes() const { return bmWidthBytes; }

private:
    enum LogicOp { OpAnd, OpOr, OpXor, OpSubtract, OpNot };
    int32_t Combine(IBitmap *operand, LogicOp op, const char *name);
    // Clears the bits beyond the last column of a row.
    void ClearPadding(int32_t row);
    void MarkAllStale();
    void SetHeader(int32_t width, int32_t height);
    void Compress(std::vector<unsigned char> &out) const;
    int32_t Label(bool eight);
    // The source's size and a copy of its rows, then this re-created at that size and cleared.
    bool TakeSource(IBitmap *source, const char *op, std::vector<unsigned char> &rows);
    int32_t Neighborhood(IBitmap *source, const int32_t *table, bool background, const char *op);
    int32_t Rectangle(IBitmap *source, int32_t width, int32_t height, int32_t ox, int32_t oy, bool erode);
    int32_t ElementPass(IBitmap *source, CBinaryStructuringElement *even, CBinaryStructuringElement *odd,
                        bool dilate, bool useOrigin, const char *op);
    int32_t TraceContour(int32_t index, std::vector<SVertice> &vertices);
    // Makes the blob table of a labelling and measures its blobs from the runs, once; every
    // call that reads the table or changes the runs makes it first.
    void MeasureBlobs();
    // The same before the runs change, where no failure can be reported: a table that cannot
    // be made is left empty.
    void MeasureBlobsBeforeChange()
    {
        if (m_blobsPending)
            MeasureBlobsOrDrop();
    }
    void MeasureBlobsOrDrop();

    std::vector<unsigned char> m_pixels;
    uint32_t m_color = 0x0000FFFF;
    _bstr_t m_description;
    uint32_t m_blobOverlayColor = 0;
    std::vector<VPAEntry> m_entries;
    TCoordinateMap m_coords = {0, 0, {1, 0, 0, 1}};
    int32_t m_selectedBlob = -1;
    std::vector<CRunLengthEncoding> m_rowRuns;
    std::vector<SRun> m_scratchRuns;
    std::vector<measure::CBlobMeasurements> m_blobs;
    // A labelling's blobs before their table is made: each one's pixel count and first and last
    // row, by label (a search of the sizes reads those alone of thousands of noise blobs).
    struct BlobExtent
    {
        int32_t count, top, bottom;
    };
    std::vector<BlobExtent> m_unmeasured;
    bool m_blobsPending = false;
    measure::CBinaryMeasurements m_whole;
    bool m_initialized = false;
    // The compressed pixels that GetSizeMax made, with the pixels and header they came from, so
    // that Save reuses them only while nothing changed.
    std::vector<unsigned char> m_compressed;
    std::vector<unsigned char> m_compressedFrom;
    int32_t m_compressedWidth = 0;
    int32_t m_compressedHeight = 0;
};

// Bytes per row of a bitmap of this width: whole bytes, rounded up to an even number.
inline int32_t BitmapRowBytes(int32_t width)
{
    const int64_t bytes = (int64_t(width) + 7) / 8;
    return int32_t(bytes + (bytes & 1));
}
