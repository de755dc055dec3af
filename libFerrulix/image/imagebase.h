// CImageBase<T, A, B>: the typed image. A banded grey image of pixel type T with its buffer and
// offset table, coordinate map and description, display and processing settings, histogram and
// lookup table, region of interest, PNG text and private entries and a property bag. A and B
// are the wider types in which operations compute before Clip brings values back into T.
// Instances: (unsigned char, short, long), (unsigned short, long, float),
// (unsigned long, float, double), (float, double, long double) with 32-bit long and double
// for long double.
#pragma once

#include "image/chunk.h"
#include "runtime/comobject.h"
#include "image/graymeasurements.h"
#include "image/imageinterfaces.h"
#include "image/imagemath.h"
#include "image/imagevpa.h"
#include "runtime/interfaceptr.h"
#include "runtime/persiststreaminitex.h"
#include "image/pngentries.h"
#include "runtime/propertybag.h"
#include "geometry/surfacefits.h"
#include "runtime/tearoff.h"
#include "binary/random.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

namespace filters {
template <class T>
class RectMorphology;
// Frees the rectangle morphology's work state (defined with the filters).
template <class T>
void DeleteRectMorphology(RectMorphology<T> *m);
} // namespace filters

class IHistogram;

// Picture state of an image: width, height, background colour and three view values.
template <class T>
class CPicture
{
public:
    int32_t ResetZoom() { return E_NOTIMPL; }
    int32_t m_width = 0;
    int32_t m_height = 0;
    uint32_t m_background = 0;
    double m_view[3] = {1.0, 0.0, 0.0};
};

struct SPoint
{
    int32_t x;
    int32_t y;
};

typedef InterfacePtr<IRegionOfInterest, &IID_IRegionOfInterest> RegionPtr;

template <class T, class A, class B>
class FERRULIX_EXPORT CImageBase : public CComObjectRootEx<CComMultiThreadModel>,
                   public CComObjectRoot<CImageBase<T, A, B>>,
                   public IPortableNetworkGraphic,
                   public IPortableNetworkGraphicEx,
                   public ISupportErrorInfo,
                   public CPersistStreamInitEx<CImageBase<T, A, B>, &CLSID_FiberImage>,
                   public IImageVPAExPlus,
                   public IFiberImageProcess,
                   public IContainedObject,
                   public CPicture<CImageBase<T, A, B>>,
                   public CPropertyBagVB
{
public:
    typedef CImageBase<T, A, B> Self;
    typedef CPersistStreamInitEx<Self, &CLSID_FiberImage> Persist;

    CImageBase();
    ~CImageBase() override;

    FX_DECLARE_UNKNOWN()
    FX_DECLARE_CONTAINED()
    FX_DECLARE_NEW_CONTAINED(Self)
    FX_DECLARE_NEW(Self)

    void InitializeInterfaces();
    int32_t FinalConstruct();
    int32_t FinalConstructThreads() { return E_NOTIMPL; }
    void FinalRelease();
    static int32_t Error(const char *text, const _GUID &iid, int32_t status);
    static int32_t Reflect(int32_t n, int32_t i) { return ReflectIndex(n, i); }
    static int32_t DataTypeCode();

    // ISupportErrorInfo
    int32_t InterfaceSupportsErrorInfo(const _GUID &iid) override;

    // Persistence (the image stream)
    int32_t GetSizeMax(_ULARGE_INTEGER *size) override;
    int32_t PersistStreamInitSave(IStream *stream);
    int32_t PersistStreamInitLoad(IStream *stream);
    int32_t CompressLittleEndian();

    // IImageVPA, IImageVPAEx, IImageVPAExPlus
    int32_t Dimensions(int32_t *bands, int32_t *width, int32_t *height) override;
    int32_t DataType(int32_t band, int32_t *type) override;
    int32_t VPA(int32_t band, void **data, VPAEntry **entries) override;
    int32_t GetCoords(TCoordinateMap *map) override;
    int32_t SetCoords(TCoordinateMap map) override;
    int32_t get_Description(BSTR *text) override;
    int32_t put_Description(BSTR text) override;
    int32_t Create(int32_t width, int32_t height, int32_t bands, int32_t dataType, int32_t zeroFill) override;
    int32_t CreateFromImage(IImageVPA *source, int32_t band) override;
    int32_t CreateFromSubImage(IImageVPA *source, int32_t band, int32_t left, int32_t top, int32_t right,
                               int32_t bottom) override;
    int32_t CreateFromFile(std::string *path) override;
    int32_t CreateFromStream(IStream *stream) override;
    int32_t AttachBuffer(void *buffer, int32_t width, int32_t height, int32_t bands, int32_t dataType,
                         int32_t zeroFill) override;
    int32_t CreateFromBmp(IStream *stream);

    // Offset table and region walking
    void FillEntries();
    int32_t GetBoundingBox(tagRECT *box);
    int32_t GetRowRuns(int32_t y, SRun **begin, SRun **end);
    int32_t PrepareIndexedPixels(int32_t *count);
    int32_t GetIndexedPixel(int32_t index, int32_t *column, int32_t *row);

    // Display settings
    int32_t get_DisplayDirty(int32_t *dirty);
    int32_t put_DisplayDirty(int32_t dirty);
    int32_t get_BandToDisplay(int32_t *band);
    int32_t put_BandToDisplay(int32_t band);
    int32_t get_ColorTable(int32_t index, uint32_t *colour);
    int32_t put_ColorTable(int32_t index, uint32_t colour);
    int32_t EqualizeColorTable();
    int32_t GetDisplayRange(double *low, double *high);
    int32_t PutDisplayRange(double low, double high);
    int32_t SnapDisplayRange(double lowFraction, double highFraction, int32_t snap);
    int32_t IsIdentityColorTable() const;
    int32_t RoundOut();

    // IImageProcessBase, IImageProcess
    int32_t get_BandToProcess(int32_t *band) override;
    int32_t put_BandToProcess(int32_t band) override;
    int32_t get_RegionOfInterest(IRegionOfInterest **region) override;
    int32_t put_RegionOfInterest(IRegionOfInterest *region) override;
    int32_t GetLuminanceRange(double *low, double *high) override;
    int32_t get_NumberOfBins(int32_t *count) override;
    int32_t Threshold(double lower, double upper, int32_t inside, IBitmap **bitmap) override;
    int32_t get_Histogram(IHistogram **histogram) override;
    int32_t get_GrayMeasurements(GrayExtractMeasurementType type, SGrayMeasurements *result) override;
    int32_t put_NumberOfBins(int32_t count) override;
    int32_t PutLuminanceRange(double low, double high) override;
    int32_t SnapLuminanceRange(double lowFraction, double highFraction, int32_t roundOut) override;
    int32_t get_LocalMaxima(int32_t radius, IBitmap **bitmap) override;
    int32_t get_LocalMinima(int32_t radius, IBitmap **bitmap) override;
    int32_t get_Table(int32_t index, double *value) override;
    int32_t put_Table(int32_t index, double value) override;
    int32_t EqualizeTable(EqualizationType type) override;
    int32_t LUT() override;
    int32_t Invert() override;
    int32_t ScalarEquals(double x) override;
    int32_t ScalarDivideEquals(double x) override;
    int32_t ScalarPlusEquals(double x) override;
    int32_t CastEquals(IImageVPA *source, int32_t band) override;
    int32_t PlusEquals(IImageVPA *source, int32_t band) override;
    // Image filters and morphology (IImageProcess slots, then the class's own)
    int32_t LocalBackgroundCorrect(int32_t tileWidth, int32_t tileHeight) override;
    int32_t Sobel(IImageVPA *source, int32_t band) override;
    int32_t Laplacian(IImageVPA *source, int32_t band) override;
    int32_t SharpenLow(IImageVPA *source, int32_t band) override;
    int32_t SharpenMedium(IImageVPA *source, int32_t band) override;
    int32_t Gaussian3x3(IImageVPA *source, int32_t band) override;
    int32_t Gaussian5x5(IImageVPA *source, int32_t band) override;
    int32_t ExtremumSharpening(int32_t radius, IImageVPA *source, int32_t band) override;
    int32_t Median3x3(IImageVPA *source, int32_t band) override;
    int32_t ErodeRectangle(IImageVPA *source, int32_t band, int32_t width, int32_t height, int32_t originX,
                           int32_t originY) override;
    int32_t DilateRectangle(IImageVPA *source, int32_t band, int32_t width, int32_t height, int32_t originX,
                            int32_t originY) override;
    int32_t OpenRectangle(IImageVPA *source, int32_t band, int32_t width, int32_t height) override;
    int32_t CloseRectangle(IImageVPA *source, int32_t band, int32_t width, int32_t height) override;
    int32_t TopHatRectangle(IImageVPA *source, int32_t band, int32_t width, int32_t height) override;
    int32_t WellRectangle(IImageVPA *source, int32_t band, int32_t width, int32_t height) override;
    int32_t MedianRectangle(IImageVPA *source, int32_t band, int32_t width, int32_t height) override;
    int32_t Erode(IImageVPA *source, int32_t band, IStructuringElement *element) override;
    int32_t Dilate(IImageVPA *source, int32_t band, IStructuringElement *element) override;
    int32_t Open(IImageVPA *source, int32_t band, IStructuringElement *element) override;
    int32_t Close(IImageVPA *source, int32_t band, IStructuringElement *element) override;
    int32_t TopHat(IImageVPA *source, int32_t band, IStructuringElement *element) override;
    int32_t Well(IImageVPA *source, int32_t band, IStructuringElement *element) override;
    int32_t Wallis(IImageVPA *source, int32_t band, int32_t k, double mean, double deviation,
                   double minimumDeviation) override;
    int32_t PixelCountOpen(IImageVPA *source, int32_t band, int32_t area) override;
    int32_t PixelCountClose(IImageVPA *source, int32_t band, int32_t area) override;
    int32_t PixelCountAlternatingFilter(IImageVPA *source, int32_t band, int32_t largestArea) override;
    int32_t DistanceTransform(IBitmap *bitmap) override;
    int32_t IdentifyRough(int32_t radius, double threshold, IBitmap **bitmap);
    int32_t AttributeOpen(IImageVPA *source, int32_t band, double threshold);
    int32_t AttributeClose(IImageVPA *source, int32_t band, double threshold);
    int32_t AttributeThin(IImageVPA *source, int32_t band, double threshold);
    int32_t AttributeThicken(IImageVPA *source, int32_t band, double threshold);

    // Surface fits (IFiberImageProcess)
    int32_t get_RobustPlanarFit(double p, SPlanarFit *fit) override;
    int32_t get_PlanarFit(SPlanarFit *fit) override;
    int32_t CorrectPlanar(SPlanarFit *fit) override;
    int32_t RobustCorrectPlanar(double p) override;
    int32_t get_RobustBiquadraticFit(double p, SBiquadraticFit *fit) override;
    int32_t get_BiquadraticFit(SBiquadraticFit *fit) override;
    int32_t CorrectBiquadratic(SBiquadraticFit *fit) override;
    int32_t RobustCorrectBiquadratic(double p) override;
    int32_t get_RobustBicubicFit(double p, SBicubicFit *fit) override;
    int32_t get_BicubicFit(SBicubicFit *fit) override;
    int32_t CorrectBicubic(SBicubicFit *fit) override;
    int32_t RobustCorrectBicubic(double p) override;
    int32_t get_RobustHemisphereFit(double p, SHemisphereFit *fit) override;
    int32_t get_HemisphereFit(SHemisphereFit *fit) override;
    int32_t CorrectHemisphere(SHemisphereFit *fit) override;
    int32_t RobustCorrectHemisphere(double p) override;
    int32_t get_RobustAngledHemisphereFit(double p, SAngledHemisphereFit *fit) override;
    int32_t get_AngledHemisphereFit(SAngledHemisphereFit *fit) override;
    int32_t CorrectAngledHemisphere(SAngledHemisphereFit *fit) override;
    int32_t RobustCorrectAngledHemisphere(double p) override;
    int32_t _PlanarFit();
    int32_t _PlanarFitUni();

    int32_t ScalarDivide(double x);
    int32_t ScalarShiftRight(int32_t n);
    int32_t GetHistogram(T low, T high, int32_t numberOfBins, int32_t band, IHistogram **histogram);
    int32_t GetPixInfo(double x, double y, BSTR *text);

    // Conversions into the pixel type, clamped to the luminance range
    T Round(double x) const;
    T Floor(double x) const;
    T Ceil(double x) const;
    T Clip(T x) const;
    T ClipA(A x) const;
    T ClipB(B x) const;
    // A double stored as a range end: truncated and saturated for the integer types.
    static T ToPixel(double x);

    // IPortableNetworkGraphic, IPortableNetworkGraphicEx
    int32_t SaveToPng(BSTR path) override;
    int32_t get_NumberOftEXt(int32_t *count) override;
    int32_t PushtEXt(const char *keyword, const char *text) override;
    int32_t GettEXt(int32_t index, char **keyword, char **text) override;
    int32_t ResettEXt() override;
    int32_t ReadtEXtFromPng(BSTR path) override;
    int32_t get_NumberOfzbIn(int32_t *count) override;
    int32_t PushzbIn(const char *keyword, IStream *data) override;
    int32_t GetzbIn(int32_t index, char **keyword, IStream **data) override;
    int32_t ResetzbIn() override;
    int32_t ReadzbInFromPng(BSTR path);
    int32_t ReadtEXtFromPng(IStream *stream);
    int32_t ReadzbInFromPng(IStream *stream);
    int32_t SaveToPng(IStream *stream) override;
    int32_t CreateFromPng(IStream *stream) override;
    int32_t PushtEXtVB(BSTR keyword, BSTR text);
    int32_t GettEXtVB(int32_t index, BSTR *keyword, BSTR *text);
    int32_t PushzbInVB(BSTR keyword, IStream *data);
    int32_t GetzbInVB(int32_t index, BSTR *keyword, IStream **data);

    // State read by tests and the other subsystems
    int32_t Width() const { return this->m_width; }
    int32_t Height() const { return this->m_height; }
    int32_t Bands() const { return m_bands; }
    int32_t BytesPerPixelValue() const { return m_bpp; }
    int32_t RowStride() const { return m_stride; }
    int32_t ByteCount() const { return m_byteCount; }
    unsigned char *Data() const { return m_data; }
    const std::vector<VPAEntry> &Entries() const { return m_entries; }
    bool IsDirtyFlag() const { return this->m_bDirty; }
    int32_t PixelCountCacheArea(int which) const { return which == 0 ? m_openArea : m_closeArea; }
    uint32_t Background() const { return this->m_background; }
    void SetBackground(uint32_t colour) { this->m_background = colour; }

protected:
    // Pixel (x, y) of band b through the offset table.
    T *BandData(int32_t band) const
    {
        return reinterpret_cast<T *>(m_data + int64_t(band) * this->m_height * m_stride);
    }
    T &Pixel(T *band, int32_t x, int32_t y) const { return band[m_entries[size_t(x + kVpaBorder)].x + m_entries[size_t(y + kVpaBorder)].y]; }
    void BandRange(int32_t band, int32_t *first, int32_t *last) const;
    // Calls f(y, first, last) for every run of the region of interest (the whole image without
    // one), rows of the bounding box top to bottom.
    template <class F>
    void WalkRegion(F f);
    template <class F>
    int32_t InPlacePass(F f);
    [[noreturn]] void Raise(const char *text);
    void CreatingDone(bool persistDirty);
    bool TakeGeometry(int32_t width, int32_t height, int32_t bands, int32_t dataType, int32_t bpp, int32_t stride,
                      int32_t bytes);
    void CheckGeometry(int32_t width, int32_t height, int32_t bands, int32_t dataType, int32_t *bpp, int32_t *stride,
                       int32_t *bytes, const char *op);
    void DropCompressedBlock() { m_compressed.clear(); m_compressedValid = false; }
    uint32_t PixelChecksum() const;
    int32_t WritePngChunks(IStream *stream);
    template <class S>
    int32_t CastFrom(IImageVPA *source, int32_t band, bool add);
    int32_t CreateFromArea(IImageVPA *source, int32_t band, bool sub, int32_t left, int32_t top, int32_t right,
                           int32_t bottom);
    int32_t CastFromAny(IImageVPA *source, int32_t band, bool add, const char *unsupported);
    int32_t BitmapOperation(const char *message, int mode, double lower, double upper, int32_t inside,
                            int32_t radius, IBitmap **bitmap);

public:
    std::vector<unsigned char> m_compressed;
    bool m_compressedValid = false;
    uint32_t m_compressedChecksum = 0;
    int32_t m_bands = 0;
    int32_t m_bpp = 0;
    unsigned char *m_data = nullptr;
    int32_t m_stride = 0;
    int32_t m_byteCount = 0;
    std::vector<unsigned char> m_storage;
    std::vector<VPAEntry> m_entries;
    TCoordinateMap m_coords;
    _bstr_t m_description;
    bool m_displayDirty = true;
    int32_t m_bandToDisplay = -1;
    T m_displayLow = 0, m_displayHigh = 0;
    int32_t m_bandToProcess = -1;
    int32_t m_numberOfBins = 0;
    T m_lumLow = 0, m_lumHigh = 0;
    SRun m_wholeRun = {0, -1, {0, 0, 0, 0, 0}};
    RegionPtr m_region;
    measure::CGrayMeasurements m_gray;
    std::vector<T> m_table;
    int32_t m_openArea = -1;
    CPixelSets m_openSets;
    int32_t m_closeArea = -1;
    CPixelSets m_closeSets;
    AreaCacheKey m_openKey, m_closeKey;
    // line filters and work arrays of the rectangle morphology: made by the first rectangle
    // operation, reused by every later one, freed with the image
    std::unique_ptr<filters::RectMorphology<T>, void (*)(filters::RectMorphology<T> *)> m_rectMorphology{
        nullptr, &filters::DeleteRectMorphology<T>};
    std::vector<SPoint> m_indexed;
    // Working values of the robust plane search.
    int32_t m_planeTrials = 0;
    int32_t m_planeTrialLimit = 0;
    int32_t m_planePixels = 0;
    int32_t m_planeCounted = 0;
    double m_planeBestScore = 0.0;
    measure::CPlanarFit m_planeBest;
    CUniformRandomNumberGenerator m_random{0};
    tagRGBQUAD m_colorTable[256];
    std::vector<CtEXt> m_text;
    std::vector<CzbIn> m_zbIn;
};

// Inline: the point operations and surface corrections call it for every pixel.
template <class T, class A, class B>
inline T CImageBase<T, A, B>::Round(double x) const
{
    if (std::is_floating_point<T>::value) {
        const T f = T(x);
        if (f < m_lumLow)
            return m_lumLow;
        if (f > m_lumHigh)
            return m_lumHigh;
        return f;
    }
    if (double(m_lumLow) > x)
        return m_lumLow;
    if (x > double(m_lumHigh))
        return m_lumHigh;
    // within the luminance range (a range of T values), or NaN
    const double v = std::floor(x + 0.5);
    if (!(v > 0))
        return T(0);
    if (v >= double(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return T(v);
}

typedef CImageBase<unsigned char, int16_t, int32_t> CImageBase8;
typedef CImageBase<unsigned short, int32_t, float> CImageBase16;
typedef CImageBase<uint32_t, float, double> CImageBase32;
typedef CImageBase<float, double, double> CImageBaseFloat;

extern template class CImageBase<unsigned char, int16_t, int32_t>;
extern template class CImageBase<unsigned short, int32_t, float>;
extern template class CImageBase<uint32_t, float, double>;
extern template class CImageBase<float, double, double>;
