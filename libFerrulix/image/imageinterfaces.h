// The interfaces of the image objects: pixel access (IImageVPA, IImageVPAEx, IImageVPAExPlus),
// processing (IImageProcessBase, IImageProcess, IFiberImageProcess), PNG files
// (IPortableNetworkGraphic, IPortableNetworkGraphicEx) and the region of interest the images
// read through (IRegionOfInterest), with the records they exchange.
#pragma once

#include "runtime/bstr.h"
#include "geometry/fitrecords.h"
#include "runtime/platformshims.h"
#include "runtime/records.h"
#include "runtime/stream.h"
#include "runtime/unknown.h"

#include <cstdint>
#include <string>

class IHistogram;
class IBitmap;
class IStructuringElement;

// One run of a row: first and last column (inclusive), then bookkeeping of the region's owner.
struct SRun
{
    int32_t first;
    int32_t last;
    int32_t reserved[5];
};
static_assert(sizeof(SRun) == 28, "a run is 28 bytes");

enum GrayExtractMeasurementType { GrayExtractNone = 0, GrayExtractLocation = 1, GrayExtractStatistics = 2 };

struct SGrayMeasurements
{
    int32_t size;
    int32_t count;
    double centroidX;
    double centroidY;
    double mean;
    double standardDeviation;
};
static_assert(sizeof(SGrayMeasurements) == 40, "grey measurements are 40 bytes");

enum EqualizationType { EqualizationLinear = 1, EqualizationSquareRoot = 2 };

class IRegionOfInterest : public IUnknown
{
public:
    virtual int32_t get_Width(int32_t *width) = 0;
    virtual int32_t get_Height(int32_t *height) = 0;
    // Inclusive bounding box of the region.
    virtual int32_t get_BoundingBox(tagRECT *box) = 0;
    // The half-open range of the runs of row y.
    virtual int32_t GetRowRuns(int32_t y, SRun **begin, SRun **end) = 0;

protected:
    ~IRegionOfInterest() = default;
};

class IImageVPA : public IUnknown
{
public:
    virtual int32_t Dimensions(int32_t *bands, int32_t *width, int32_t *height) = 0;
    virtual int32_t DataType(int32_t band, int32_t *type) = 0;
    virtual int32_t VPA(int32_t band, void **data, VPAEntry **entries) = 0;

protected:
    ~IImageVPA() = default;
};

class IImageVPAEx : public IImageVPA
{
public:
    virtual int32_t GetCoords(TCoordinateMap *map) = 0;
    virtual int32_t SetCoords(TCoordinateMap map) = 0;

protected:
    ~IImageVPAEx() = default;
};

class IImageVPAExPlus : public IImageVPAEx
{
public:
    virtual int32_t get_Description(BSTR *text) = 0;
    virtual int32_t put_Description(BSTR text) = 0;
    virtual int32_t Create(int32_t width, int32_t height, int32_t bands, int32_t dataType, int32_t zeroFill) = 0;
    virtual int32_t CreateFromImage(IImageVPA *source, int32_t band) = 0;
    virtual int32_t CreateFromSubImage(IImageVPA *source, int32_t band, int32_t left, int32_t top, int32_t right,
                                       int32_t bottom) = 0;
    virtual int32_t CreateFromFile(std::string *path) = 0;
    virtual int32_t CreateFromStream(IStream *stream) = 0;
    virtual int32_t AttachBuffer(void *buffer, int32_t width, int32_t height, int32_t bands, int32_t dataType,
                                 int32_t zeroFill) = 0;

protected:
    ~IImageVPAExPlus() = default;
};

class IImageProcessBase : public IUnknown
{
public:
    virtual int32_t get_BandToProcess(int32_t *band) = 0;
    virtual int32_t put_BandToProcess(int32_t band) = 0;
    virtual int32_t get_RegionOfInterest(IRegionOfInterest **region) = 0;
    virtual int32_t put_RegionOfInterest(IRegionOfInterest *region) = 0;
    virtual int32_t GetLuminanceRange(double *low, double *high) = 0;
    virtual int32_t get_NumberOfBins(int32_t *count) = 0;
    virtual int32_t Threshold(double lower, double upper, int32_t inside, IBitmap **bitmap) = 0;
    virtual int32_t get_Histogram(IHistogram **histogram) = 0;
    virtual int32_t get_GrayMeasurements(GrayExtractMeasurementType type, SGrayMeasurements *result) = 0;

protected:
    ~IImageProcessBase() = default;
};

// The point, table and range operations of the image core, then the image filters and
// morphology.
class IImageProcess : public IImageProcessBase
{
public:
    virtual int32_t put_NumberOfBins(int32_t count) = 0;
    virtual int32_t PutLuminanceRange(double low, double high) = 0;
    virtual int32_t SnapLuminanceRange(double lowFraction, double highFraction, int32_t roundOut) = 0;
    virtual int32_t get_LocalMaxima(int32_t radius, IBitmap **bitmap) = 0;
    virtual int32_t get_LocalMinima(int32_t radius, IBitmap **bitmap) = 0;
    virtual int32_t get_Table(int32_t index, double *value) = 0;
    virtual int32_t put_Table(int32_t index, double value) = 0;
    virtual int32_t EqualizeTable(EqualizationType type) = 0;
    virtual int32_t LUT() = 0;
    virtual int32_t Invert() = 0;
    virtual int32_t LocalBackgroundCorrect(int32_t tileWidth, int32_t tileHeight) = 0;
    virtual int32_t ScalarEquals(double x) = 0;
    virtual int32_t ScalarDivideEquals(double x) = 0;
    virtual int32_t ScalarPlusEquals(double x) = 0;
    virtual int32_t CastEquals(IImageVPA *source, int32_t band) = 0;
    virtual int32_t PlusEquals(IImageVPA *source, int32_t band) = 0;
    virtual int32_t Sobel(IImageVPA *source, int32_t band) = 0;
    virtual int32_t Laplacian(IImageVPA *source, int32_t band) = 0;
    virtual int32_t SharpenLow(IImageVPA *source, int32_t band) = 0;
    virtual int32_t SharpenMedium(IImageVPA *source, int32_t band) = 0;
    virtual int32_t Gaussian3x3(IImageVPA *source, int32_t band) = 0;
    virtual int32_t Gaussian5x5(IImageVPA *source, int32_t band) = 0;
    virtual int32_t ExtremumSharpening(int32_t radius, IImageVPA *source, int32_t band) = 0;
    virtual int32_t Median3x3(IImageVPA *source, int32_t band) = 0;
    virtual int32_t ErodeRectangle(IImageVPA *source, int32_t band, int32_t width, int32_t height, int32_t originX,
                                   int32_t originY) = 0;
    virtual int32_t DilateRectangle(IImageVPA *source, int32_t band, int32_t width, int32_t height, int32_t originX,
                                    int32_t originY) = 0;
    virtual int32_t OpenRectangle(IImageVPA *source, int32_t band, int32_t width, int32_t height) = 0;
    virtual int32_t CloseRectangle(IImageVPA *source, int32_t band, int32_t width, int32_t height) = 0;
    virtual int32_t TopHatRectangle(IImageVPA *source, int32_t band, int32_t width, int32_t height) = 0;
    virtual int32_t WellRectangle(IImageVPA *source, int32_t band, int32_t width, int32_t height) = 0;
    virtual int32_t MedianRectangle(IImageVPA *source, int32_t band, int32_t width, int32_t height) = 0;
    virtual int32_t Erode(IImageVPA *source, int32_t band, IStructuringElement *element) = 0;
    virtual int32_t Dilate(IImageVPA *source, int32_t band, IStructuringElement *element) = 0;
    virtual int32_t Open(IImageVPA *source, int32_t band, IStructuringElement *element) = 0;
    virtual int32_t Close(IImageVPA *source, int32_t band, IStructuringElement *element) = 0;
    virtual int32_t TopHat(IImageVPA *source, int32_t band, IStructuringElement *element) = 0;
    virtual int32_t Well(IImageVPA *source, int32_t band, IStructuringElement *element) = 0;
    virtual int32_t Wallis(IImageVPA *source, int32_t band, int32_t k, double mean, double deviation,
                           double minimumDeviation) = 0;
    virtual int32_t PixelCountOpen(IImageVPA *source, int32_t band, int32_t area) = 0;
    virtual int32_t PixelCountClose(IImageVPA *source, int32_t band, int32_t area) = 0;
    virtual int32_t PixelCountAlternatingFilter(IImageVPA *source, int32_t band, int32_t largestArea) = 0;
    virtual int32_t DistanceTransform(IBitmap *bitmap) = 0;

protected:
    ~IImageProcess() = default;
};

// The surface fits of the image: for each model a robust fit (p: the share of good pixels), a
// least-squares fit, a correction with a given fit and a robust correction.
class IFiberImageProcess : public IImageProcess
{
public:
    virtual int32_t get_RobustPlanarFit(double p, SPlanarFit *fit) = 0;
    virtual int32_t get_PlanarFit(SPlanarFit *fit) = 0;
    virtual int32_t CorrectPlanar(SPlanarFit *fit) = 0;
    virtual int32_t RobustCorrectPlanar(double p) = 0;
    virtual int32_t get_RobustBiquadraticFit(double p, SBiquadraticFit *fit) = 0;
    virtual int32_t get_BiquadraticFit(SBiquadraticFit *fit) = 0;
    virtual int32_t CorrectBiquadratic(SBiquadraticFit *fit) = 0;
    virtual int32_t RobustCorrectBiquadratic(double p) = 0;
    virtual int32_t get_RobustBicubicFit(double p, SBicubicFit *fit) = 0;
    virtual int32_t get_BicubicFit(SBicubicFit *fit) = 0;
    virtual int32_t CorrectBicubic(SBicubicFit *fit) = 0;
    virtual int32_t RobustCorrectBicubic(double p) = 0;
    virtual int32_t get_RobustHemisphereFit(double p, SHemisphereFit *fit) = 0;
    virtual int32_t get_HemisphereFit(SHemisphereFit *fit) = 0;
    virtual int32_t CorrectHemisphere(SHemisphereFit *fit) = 0;
    virtual int32_t RobustCorrectHemisphere(double p) = 0;
    virtual int32_t get_RobustAngledHemisphereFit(double p, SAngledHemisphereFit *fit) = 0;
    virtual int32_t get_AngledHemisphereFit(SAngledHemisphereFit *fit) = 0;
    virtual int32_t CorrectAngledHemisphere(SAngledHemisphereFit *fit) = 0;
    virtual int32_t RobustCorrectAngledHemisphere(double p) = 0;

protected:
    ~IFiberImageProcess() = default;
};

class IPortableNetworkGraphic : public IUnknown
{
public:
    virtual int32_t SaveToPng(BSTR path) = 0;
    virtual int32_t get_NumberOftEXt(int32_t *count) = 0;
    virtual int32_t PushtEXt(const char *keyword, const char *text) = 0;
    virtual int32_t GettEXt(int32_t index, char **keyword, char **text) = 0;
    virtual int32_t ResettEXt() = 0;
    virtual int32_t ReadtEXtFromPng(BSTR path) = 0;
    virtual int32_t get_NumberOfzbIn(int32_t *count) = 0;
    virtual int32_t PushzbIn(const char *keyword, IStream *data) = 0;
    virtual int32_t GetzbIn(int32_t index, char **keyword, IStream **data) = 0;
    virtual int32_t ResetzbIn() = 0;

protected:
    ~IPortableNetworkGraphic() = default;
};

class IPortableNetworkGraphicEx : public IUnknown
{
public:
    virtual int32_t SaveToPng(IStream *stream) = 0;
    virtual int32_t CreateFromPng(IStream *stream) = 0;

protected:
    ~IPortableNetworkGraphicEx() = default;
};
