// CSplineImage (class id CLSID_FiberSplineImage): a grey image band as a bicubic B-spline. The
// coefficients live in a contained float image, which the object also answers for
// (IImageVPA, IImageVPAExPlus, IImageProcess).
#pragma once

#include "runtime/comobject.h"
#include "image/imageinterfaces.h"
#include "geometry/splinefilters.h"
#include "runtime/interfaceptr.h"
#include "runtime/tearoff.h"

#include <cstdint>
#include <vector>

class CBITMAP;

class ISplineImage : public IUnknown
{
public:
    virtual int32_t Create(IImageVPA *image, int32_t band) = 0;
    virtual int32_t Reduce(IImageVPA *image, int32_t band, int32_t horizontalFactor, int32_t verticalFactor) = 0;
    virtual int32_t Smooth(double lambda) = 0;
    virtual int32_t GetSmoothingKernelSize(double lambda, int32_t *size) = 0;
    virtual int32_t Reconstruct(IImageVPAEx **image) = 0;
    virtual int32_t GetPixel(double x, double y, double *value) = 0;
    virtual int32_t get_RegionOfInterest(IRegionOfInterest **region) = 0;
    virtual int32_t put_RegionOfInterest(IRegionOfInterest *region) = 0;
    virtual int32_t IdentifyRoofEdges(double threshold, IBitmap **edges) = 0;
    virtual int32_t IdentifyValleyEdges(double threshold, IBitmap **edges) = 0;
    virtual int32_t GetRoofEdgeOrientationImage(IImageVPA **image) = 0;
    virtual int32_t GetValleyEdgeOrientationImage(IImageVPA **image) = 0;
    virtual int32_t GetRoofEdgeMagnitudeImage(IImageVPA **image) = 0;
    virtual int32_t GetValleyEdgeMagnitudeImage(IImageVPA **image) = 0;
    virtual int32_t IdentifyEdges(double minimumMagnitude, double seedMagnitude, IBitmap **edges) = 0;
    virtual int32_t GetEdgeOrientationImage(IImageVPA **image) = 0;
    virtual int32_t GetEdgeMagnitudeImage(IImageVPA **image) = 0;
    virtual int32_t Gradient(IImageVPAEx **xDerivative, IImageVPAEx **yDerivative) = 0;

protected:
    ~ISplineImage() = default;
};

class FERRULIX_EXPORT CSplineImage : public CComObjectRootEx<CComSingleThreadModel>,
                                     public CComCoClass<CSplineImage, &CLSID_FiberSplineImage>,
                                     public ISupportErrorInfo,
                                     public ISplineImage
{
public:
    CSplineImage();
    ~CSplineImage() override;

    FX_DECLARE_UNKNOWN()
    FX_DECLARE_NEW(CSplineImage)

    void InitializeInterfaces();
    int32_t FinalConstruct();
    void FinalRelease() {}
    static int32_t QueryBase(void *object, const _GUID &iid, void **out, uint32_t word);

    int32_t InterfaceSupportsErrorInfo(const _GUID &iid) override;

    int32_t Create(IImageVPA *image, int32_t band) override;
    int32_t Reduce(IImageVPA *image, int32_t band, int32_t horizontalFactor, int32_t verticalFactor) override;
    int32_t Smooth(double lambda) override;
    int32_t GetSmoothingKernelSize(double lambda, int32_t *size) override;
    int32_t Reconstruct(IImageVPAEx **image) override;
    int32_t GetPixel(double x, double y, double *value) override;
    int32_t get_RegionOfInterest(IRegionOfInterest **region) override;
    int32_t put_RegionOfInterest(IRegionOfInterest *region) override;
    int32_t IdentifyRoofEdges(double threshold, IBitmap **edges) override;
    int32_t IdentifyValleyEdges(double threshold, IBitmap **edges) override;
    int32_t GetRoofEdgeOrientationImage(IImageVPA **image) override;
    int32_t GetValleyEdgeOrientationImage(IImageVPA **image) override;
    int32_t GetRoofEdgeMagnitudeImage(IImageVPA **image) override;
    int32_t GetValleyEdgeMagnitudeImage(IImageVPA **image) override;
    int32_t IdentifyEdges(double minimumMagnitude, double seedMagnitude, IBitmap **edges) override;
    int32_t GetEdgeOrientationImage(IImageVPA **image) override;
    int32_t GetEdgeMagnitudeImage(IImageVPA **image) override;
    int32_t Gradient(IImageVPAEx **xDerivative, IImageVPAEx **yDerivative) override;

    int32_t GetBoundingBox(tagRECT *box);
    int32_t GetRowRuns(int32_t row, SRun **first, SRun **end);
    // IdentifyRoofEdges and IdentifyValleyEdges with one threshold in one pass over the region.
    int32_t IdentifyRoofAndValleyEdges(double threshold, IBitmap **roofEdges, IBitmap **valleyEdges);
    // IdentifyEdges(minimum, seed) over a region of the candidates of the last IdentifyEdges (its
    // edges where its seed magnitude was its lowest), from the magnitudes that call kept: the
    // same edges, without testing the pixels again. minimum must be no lower than that call's,
    // and the spline not made or smoothed since (E_FAIL otherwise).
    int32_t IdentifyEdgesAmongCandidates(double minimum, double seed, IBitmap **edges);
    // GetEdgeMagnitudeImage over a region of exactly the last IdentifyEdges' candidates (its
    // edges at a seed magnitude equal to the lowest), from the magnitudes kept with them: the
    // same image. E_FAIL when no candidates are kept.
    int32_t CandidateMagnitudeImage(IImageVPA **image);
    // IdentifyEdges(minimum, minimum) over the region of interest, from the candidates of the
    // last IdentifyEdges at that lowest magnitude, made over a region that holds this one (the
    // caller knows it does): the candidates within the region, which become the candidates (in
    // the order a test of the region lists them). E_FAIL where the last call's lowest magnitude
    // was another, or the spline was made or smoothed since.
    int32_t IdentifyEdgesWithinCandidates(double minimum, IBitmap **edges);
    static int32_t GetReducedLength(int32_t length, int32_t factor, int32_t *reduced, int32_t *covered);

private:
    enum { kEdgeOrientation, kEdgeMagnitude, kRoofOrientation, kValleyOrientation, kRoofMagnitude, kValleyMagnitude };
    // Calls f(y, first, last) for every run of the region (the whole rows without one), clipped
    // to the coefficients.
    template <class F>
    void VisitRuns(const spline::Plane<float> &c, F f);
    static int32_t SmoothingFilter(double lambda, float *a1, float *a2, float *gain);
    int32_t LineEdges(double threshold, bool ridge, IBitmap **edges);
    // Sets the line pixels of the ridges in roof and of the valleys in valley (either may be
    // null) over the region.
    void MarkLineEdges(const spline::Plane<float> &c, double threshold, CBITMAP *roof, CBITMAP *valley);
    int32_t DerivativeImage(int kind, IImageVPA **image);

    // The contained coefficient image (no reference of its own).
    IImageVPAExPlus *Coefficients();

    // A pixel MarkLineEdges set: its second derivatives and the values of the magnitude and
    // orientation images there.
    struct LinePixel
    {
        int32_t x, y;
        double fxx, fyy, fxy;
        float magnitude, orientation;
    };
    // The ridge (0) or valley (1) pixels the last line edges of this thread set, in the order
    // they were visited. The values of an entry follow from its second derivatives alone,
    // whichever spline image made it, so one list per thread serves them all, and its storage,
    // made once, is not grown and given back on every search.
    static std::vector<LinePixel> &FoundLines(int polarity);

    // A pixel the last IdentifyEdges found a candidate, with its gradient's length.
    struct EdgeCandidate
    {
        int32_t x, y;
        double magnitude;
    };
    std::vector<EdgeCandidate> m_candidates;
    double m_candidatesMinimum = 0.0;
    bool m_candidatesValid = false;

    InterfacePtr<IContainedObject, &IID_IContainedObject> m_image;
    InterfacePtr<IRegionOfInterest, &IID_IRegionOfInterest> m_region;
    SRun m_fullRow = {0, -1, {0, 0, 0, 0, 0}};
};
