// CInspectFiber2: the fiber end-face inspection engine. It holds the settings of one kind of
// inspection and answers the location of the hole and the glass (its location strategy: which
// finder runs for which fiber kind, with which expected radius and spread).
#pragma once

#include "runtime/comobject.h"
#include "defects/focusquality.h"
#include "runtime/interfaceptr.h"
#include "endface/locationtools.h"
#include "runtime/unknown.h"

#include "ferrulix_export.h"

#include "runtime/bstr.h"

class IBitmap;
class IInspectionResult;

class IDisplayProperty : public IUnknown
{
public:
    virtual int32_t get_Display(IDisplay **display) = 0;
    virtual int32_t put_Display(IDisplay *display) = 0;

protected:
    ~IDisplayProperty() = default;
};

class IInspectFiber2 : public IUnknown
{
public:
    virtual int32_t get_AcquisitionDevice(BSTR *value) = 0;
    virtual int32_t put_AcquisitionDevice(BSTR value) = 0;
    virtual int32_t get_Microscope(BSTR *value) = 0;
    virtual int32_t put_Microscope(BSTR value) = 0;
    virtual int32_t get_FiberKind(BSTR *value) = 0;
    virtual int32_t put_FiberKind(BSTR value) = 0;
    virtual int32_t get_Magnification(BSTR *value) = 0;
    virtual int32_t put_Magnification(BSTR value) = 0;
    virtual int32_t get_Sensor(BSTR *value) = 0;
    virtual int32_t put_Sensor(BSTR value) = 0;
    virtual int32_t get_ScratchSensitivity(double *value) = 0;
    virtual int32_t put_ScratchSensitivity(double value) = 0;
    virtual int32_t get_CladdingDirtSensitivity(double *value) = 0;
    virtual int32_t put_CladdingDirtSensitivity(double value) = 0;
    virtual int32_t get_CladdingChipSensitivity(double *value) = 0;
    virtual int32_t put_CladdingChipSensitivity(double value) = 0;
    virtual int32_t get_FerruleDirtSensitivity(double *value) = 0;
    virtual int32_t put_FerruleDirtSensitivity(double value) = 0;
    virtual int32_t get_CoreDiameterUM(double *value) = 0;
    virtual int32_t put_CoreDiameterUM(double value) = 0;
    virtual int32_t get_CladdingDiameterUM(double *value) = 0;
    virtual int32_t put_CladdingDiameterUM(double value) = 0;
    virtual int32_t get_UMPerPixel(double *value) = 0;
    virtual int32_t put_UMPerPixel(double value) = 0;
    virtual int32_t get_FindScratches(int32_t *value) = 0;
    virtual int32_t put_FindScratches(int32_t value) = 0;
    virtual int32_t get_FindDarkScratches(int32_t *value) = 0;
    virtual int32_t put_FindDarkScratches(int32_t value) = 0;
    virtual int32_t get_MaximumScratches(int32_t *value) = 0;
    virtual int32_t put_MaximumScratches(int32_t value) = 0;
    // Exec's answer for a glass partly out of the light (a success that carries a "no", as
    // S_FALSE for a frame without a fiber): no result.
    static constexpr int32_t kPartlyUnlit = 2;
    // Exec's answer for a lit glass in which neither a core nor a ring at its edge is seen (no
    // fiber told from an empty bore or a cap) but whose edge the wide window reads as one
    // blurred step: no result, the blur's spread (pixels) read by get_RefusedGlassBlur (0 after
    // any other answer).
    static constexpr int32_t kRefusedBlurred = 3;
    virtual int32_t Exec(IImageVPA *image, int32_t frames) = 0;
    virtual int32_t get_InspectionResult(IInspectionResult **result) = 0;
    virtual int32_t LocateHole(IImageVPA *image, int32_t frames, double *x, double *y, double *r) = 0;
    virtual int32_t LocateGlass(IImageVPA *image, int32_t frames, double *x, double *y, double *r) = 0;
    virtual int32_t GetFocusQuality(IImageVPA *image, double *quality) = 0;
    virtual int32_t get_RefusedGlassBlur(double *spread) = 0;

protected:
    ~IInspectFiber2() = default;
};

class IMeasureFocusQuality : public IUnknown
{
public:
    virtual int32_t GetFocusQuality(IImageVPA *image, double *quality) = 0;

protected:
    ~IMeasureFocusQuality() = default;
};

class FERRULIX_EXPORT CInspectFiber2 : public CComObjectRootEx<CComSingleThreadModel>,
                                       public CComCoClass<CInspectFiber2, &CLSID_InspectFiber2>,
                                       public IDisplayProperty,
                                       public IInspectFiber2,
                                       public CFiberFocusQuality<CInspectFiber2>,
                                       public IMeasureFocusQuality
{
    friend class CFiberFocusQuality<CInspectFiber2>;

public:
    CInspectFiber2();
    virtual ~CInspectFiber2();

    FX_DECLARE_UNKNOWN()
    FX_DECLARE_NEW(CInspectFiber2)

    // A glass whose darkest sector of the cladding is below this share of its brightest one's
    // grey lies partly out of the light (of this many sectors round it).
    static constexpr int32_t kLitSectors = 16;
    static constexpr double kLeastLitShare = 0.5;
    // The ferrule beyond a dark sector, read from this share of the glass's radius past the hole
    // to this share more: out of the light too when the frame is, lit beside a defect of the glass.
    static constexpr double kLitFerruleFrom = 0.05, kLitFerruleTo = 0.15;
    // Smears too large for the area closing are read in blocks of this many pixels either way.
    static constexpr int32_t kSmearBlock = 4;
    // The glass a dark ring closes round (its particles closed over gaps of twice this radius,
    // pixels), of at least kLeastEnclosed pixels and fewer than kMostEnclosedAreas times the
    // opening's area: its light
    // particles are read against an opening of the image with the ring at the closing's level;
    // and the glass a light ring closes round, its dark particles against a closing with the ring
    // at the opening's level.
    static constexpr double kRingGapRadius = 3.0;
    static constexpr int32_t kLeastEnclosed = 125;
    // The glass a ring closes round, read from the ring's particles, holds the ring's blurred
    // inner side up to the particle contrast, which the area closing's (opening's) region at the
    // glass's level does not: a light ring of 7.8 um from 27.45 um enclosed 10,538 pixels for the
    // closing's 9,817, while the glass inside (9,470 pixels) was lifted to 204 where it is 190 and
    // read as dirt from the centre out. Under noise, too, the closing lifts a region past its
    // own median while it holds under twice the area. Such glass is read against its own level
    // up to this many times the area.
    static constexpr int32_t kMostEnclosedAreas = 2;
    // Fewer light particles' pixels than this close round no such glass: round its rim (40
    // pixels at the least) specks of two pixels a closing's gap apart are five, ten pixels.
    static constexpr int32_t kLeastRingPixels = 8;
    // A frame whose blocks of this many pixels either way differ by less than kLeastFeature grey
    // levels and kFeatureNoises times their noise holds no fiber.
    static constexpr int32_t kFeatureBlock = 16;
    static constexpr double kLeastFeature = 8.0;
    static constexpr double kFeatureNoises = 8.0;

    void InitializeInterfaces();

    int32_t get_Display(IDisplay **display) override;
    int32_t put_Display(IDisplay *display) override;
    int32_t get_AcquisitionDevice(BSTR *value) override;
    int32_t put_AcquisitionDevice(BSTR value) override;
    int32_t get_FiberKind(BSTR *value) override;
    int32_t put_FiberKind(BSTR value) override;
    int32_t get_Microscope(BSTR *value) override;
    int32_t put_Microscope(BSTR value) override;
    int32_t get_Magnification(BSTR *value) override;
    int32_t put_Magnification(BSTR value) override;
    int32_t get_Sensor(BSTR *value) override;
    int32_t put_Sensor(BSTR value) override;
    int32_t get_ScratchSensitivity(double *value) override;
    int32_t put_ScratchSensitivity(double value) override;
    int32_t get_CladdingDirtSensitivity(double *value) override;
    int32_t put_CladdingDirtSensitivity(double value) override;
    int32_t get_CladdingChipSensitivity(double *value) override;
    int32_t put_CladdingChipSensitivity(double value) override;
    int32_t get_FerruleDirtSensitivity(double *value) override;
    int32_t put_FerruleDirtSensitivity(double value) override;
    int32_t get_CoreDiameterUM(double *value) override;
    int32_t put_CoreDiameterUM(double value) override;
    int32_t get_CladdingDiameterUM(double *value) override;
    int32_t put_CladdingDiameterUM(double value) override;
    int32_t get_UMPerPixel(double *value) override;
    int32_t put_UMPerPixel(double value) override;
    int32_t get_FindScratches(int32_t *value) override;
    int32_t put_FindScratches(int32_t value) override;
    int32_t get_FindDarkScratches(int32_t *value) override;
    int32_t put_FindDarkScratches(int32_t value) override;
    int32_t get_MaximumScratches(int32_t *value) override;
    int32_t put_MaximumScratches(int32_t value) override;
    virtual int32_t get_CatastropheFindMore(int32_t *value);
    virtual int32_t put_CatastropheFindMore(int32_t value);
    int32_t Exec(IImageVPA *image, int32_t frames) override;
    int32_t get_InspectionResult(IInspectionResult **result) override;
    int32_t LocateHole(IImageVPA *image, int32_t frames, double *x, double *y, double *r) override;
    int32_t LocateGlass(IImageVPA *image, int32_t frames, double *x, double *y, double *r) override;
    int32_t GetFocusQuality(IImageVPA *image, double *quality) override;
    int32_t get_RefusedGlassBlur(double *spread) override;
    virtual int32_t QuickLocateHole(IImageVPA *image, double *x, double *y);
    // The widest blur (pixels) of a face the caller judges at all; 0, the default, for any. Exec
    // ends a face whose edge is blurred wider right after reading the edge, with
    // kBeyondBlurLimit, the spread read by get_RefusedGlassBlur (PassFailAPI_Exec: a face too
    // blurred for the profile's smallest limited defect, whose result it would not judge).
    void put_LargestJudgedBlur(double spread) { m_largestJudgedBlur = spread; }
    static constexpr int32_t kBeyondBlurLimit = 4;
    // a spread the caller does not judge (put_LargestJudgedBlur; none without that limit)
    bool BeyondJudgedBlur(double spread) const { return m_largestJudgedBlur > 0.0 && spread > m_largestJudgedBlur; }

    // laterSearch (may be null): set true when a simplex-like kind's hole was found by a search
    // after its first threshold search (CSimplexFindHole::m_firstSearch false).
    int32_t _LocateHole(IImageVPA *image, double *x, double *y, double *r, bool *laterSearch = nullptr);
    // refusedLit: a lit glass refused for want of a core and a ring (CSimplexFindGlass::
    // m_refusedLit); byRing: a glass taken by the ring at its edge (m_byRing).
    int32_t _LocateGlass(IImageVPA *image, double hx, double hy, double hr, double *x, double *y, double *r,
                         bool *refusedLit = nullptr, bool *byRing = nullptr);

    double CladdingRadius() const { return m_claddingDiameterUM / 2.0 / m_umPerPixel; }
    double CoreRadius() const { return m_coreDiameterUM / 2.0 / m_umPerPixel; }
    double CladdingRadiusUM() const { return m_claddingDiameterUM / 2.0; }
    double CoreRadiusUM() const { return m_coreDiameterUM / 2.0; }

private:
    enum KindGroup { SimplexLike, Ribbon, Jewel, OtherKind };
    KindGroup Group() const;
    // The expected hole radius and its spread in pixels for the fiber kind.
    void ExpectedHoleRadius(double *R, double *s) const;
    int32_t PutSensitivity(double value, double *field, const char *message);

    _bstr_t m_acquisitionDevice;
    _bstr_t FiberKind;
    _bstr_t Microscope;
    _bstr_t Magnification;
    _bstr_t m_sensor;
    double m_scratchSensitivity = 0.0;
    double m_claddingDirtSensitivity = 0.0;
    double m_claddingChipSensitivity = 0.0;
    double m_ferruleDirtSensitivity = 0.0;
    double m_coreDiameterUM = 0.0;
    double m_claddingDiameterUM = 0.0;
    double m_umPerPixel = 0.0;
    bool m_findScratches = true;
    bool m_findDarkScratches = false;
    int32_t m_maximumScratches = 2147483647;
    bool m_catastropheFindMore = true;
    InterfacePtr<IUnknown, &IID_IUnknown> m_lastResult;
    double m_refusedBlur = 0.0;
    double m_largestJudgedBlur = 0.0;
    bool m_focusRadiusStale = true;
};

// Clears from the particle bits `bits` what lies on the rim of the glass of centre (gx, gy) and
// radius R (pixels), in the band of 2.5 pixels either side of its edge: the particles wholly
// there, and of those that reach beyond it the rim's arc they joined. `ovalCos`, `ovalSin`: the
// edge's second harmonic with the angle (pixels), 0 for a round edge.
FERRULIX_EXPORT void DropRimArcs(IBitmap *bits, double gx, double gy, double R, double ovalCos = 0.0, double ovalSin = 0.0);

// The half-size image of an 8-bit image (2 x 2 averaging), handed out with one reference.
// E_FAIL with a null image when the reduction gives none.
extern "C" FERRULIX_EXPORT int32_t Reduce(IImageVPA *image, IImageVPA **reduced);
