// CBallLensParticle and CBallLensInspectionResult: what the ball-lens engine found in one image.
// A particle is one dirt speck on the lens (distances from the lens centre, diameter, area and
// centroid in micrometres, its label); the result holds the particles, the 16-bit label image,
// the lens centre, the settings in force and the overlays (edge ring, particle pixels, failed
// and passed particles). Both write the "LensElementInspectionResult" XML and their "blpa" and
// "blir" records, and answer the fiber result's interfaces from their own data.
#pragma once

#include "binary/bitmap.h"
#include "runtime/comobject.h"
#include "ferrulix_export.h"
#include "geometry/graphicoverlay.h"
#include "image/imageinterfaces.h"
#include "runtime/interfaceptr.h"
#include "runtime/persist.h"
#include "runtime/propertybag.h"
#include "profiles/rawresult.h"
#include "profiles/resultinterfaces.h"

#include <ostream>
#include <vector>

class IBallLensParticle : public IUnknown {
public:
    virtual int32_t get_MinRadiusUM(double* value) = 0;
    virtual int32_t get_MaxRadiusUM(double* value) = 0;
    virtual int32_t get_DiameterUM(double* value) = 0;
    virtual int32_t get_AreaUM2(double* value) = 0;
    virtual int32_t get_XCentroidUM(double* value) = 0;
    virtual int32_t get_YCentroidUM(double* value) = 0;
    virtual int32_t get_XMLSummary(int32_t unused, BSTR* text) = 0;

protected:
    ~IBallLensParticle() = default;
};

class IBallLensInspectionResult : public IUnknown {
public:
    virtual int32_t get_BallLensParticleCount(int32_t* count) = 0;
    virtual int32_t get_BallLensParticle(int32_t index, IBallLensParticle** particle) = 0;
    virtual int32_t get_LabelImage(IImageVPA** image) = 0;
    virtual int32_t get_XCenterPix(double* value) = 0;
    virtual int32_t get_YCenterPix(double* value) = 0;
    virtual int32_t get_DiameterUM(double* value) = 0;
    virtual int32_t get_GraphicOverlayCount(int32_t* count) = 0;
    virtual int32_t get_GraphicOverlay(int32_t index, IGraphicOverlay** overlay) = 0;
    virtual int32_t get_DirtSensitivity(double* value) = 0;
    virtual int32_t get_AcquisitionDevice(BSTR* value) = 0;
    virtual int32_t get_Microscope(BSTR* value) = 0;
    virtual int32_t get_Magnification(BSTR* value) = 0;
    virtual int32_t get_Sensor(BSTR* value) = 0;
    virtual int32_t get_UMPerPixel(double* value) = 0;
    virtual int32_t get_ElapsedTimeSec(double* value) = 0;
    virtual int32_t get_TimeStamp(BSTR* value) = 0;

protected:
    ~IBallLensInspectionResult() = default;
};

class FERRULIX_EXPORT CBallLensParticle : public CComObjectRootEx<CComSingleThreadModel>,
                                          public CComCoClass<CBallLensParticle, &CLSID_BallLensParticle>,
                                          public ISupportErrorInfo,
                                          public IBallLensParticle,
                                          public IPersistStreamInit,
                                          public IGraphicOverlay,
                                          public IParticleAux,
                                          public CPropertyBag {
public:
    CBallLensParticle();
    ~CBallLensParticle() override;

    FX_DECLARE_UNKNOWN()
    FX_DECLARE_NEW(CBallLensParticle)

    void InitializeInterfaces();
    int32_t InterfaceSupportsErrorInfo(const _GUID& iid) override;

    int32_t get_MinRadiusUM(double* value) override;
    int32_t get_MaxRadiusUM(double* value) override;
    int32_t get_Label(uint16_t* label) override;
    int32_t get_DiameterUM(double* value) override;
    int32_t get_AreaUM2(double* value) override;
    int32_t get_XCentroidUM(double* value) override;
    int32_t get_YCentroidUM(double* value) override;
    int32_t get_XMLSummary(int32_t unused, BSTR* text) override;
    int32_t Render(IPictureEx* picture, int32_t mode) override;
    int32_t get_Color(uint32_t* colour) override;
    int32_t put_Color(uint32_t colour) override;
    int32_t get_Description(BSTR* text) override;
    int32_t put_Description(BSTR text) override;
    int32_t GetClassID(_GUID* clsid) override;
    int32_t IsDirty() override;
    int32_t Load(IStream* stream) override;
    int32_t Save(IStream* stream, int32_t clearDirty) override;
    int32_t GetSizeMax(_ULARGE_INTEGER* size) override;
    int32_t InitNew() override;
    int32_t get_MinRadiusHoleUM(double* value) override;
    int32_t get_MaxRadiusHoleUM(double* value) override;
    int32_t get_ParticleKind(ParticleKindType* kind) override;
    int32_t get_Contrast(double* value) override;
    int32_t get_Unknown(IUnknown** object) override;
    int32_t put_Unknown(IUnknown* object) override;
    int32_t get_Passes(int32_t* passes) override;
    int32_t put_Passes(int32_t passes) override;

    // The engine's setters.
    int32_t put_MinRadiusUM(double value);
    int32_t put_MaxRadiusUM(double value);
    int32_t put_Label(uint16_t label);
    int32_t put_DiameterUM(double value);
    int32_t put_AreaUM2(double value);
    int32_t put_XCentroidUM(double value);
    int32_t put_YCentroidUM(double value);

    int32_t SaveXML(std::ostream& out);

private:
    double m_minRadiusUM = 0, m_maxRadiusUM = 0;
    uint16_t m_label = 0;
    double m_diameterUM = 0, m_areaUM2 = 0, m_xCentroidUM = 0, m_yCentroidUM = 0;
    uint32_t m_colour = 0x0000FF;
    _bstr_t m_description;
    bool m_dirty = false, m_initialised = false;
    bool m_passes = true;
};

typedef InterfacePtr<CBallLensParticle, &IID_IBallLensParticle> BallLensParticlePtr;

class CBallLensInspectionResult;
typedef CInspectionResultCommon<CBallLensInspectionResult, IBallLensInspectionResult, IPersistXML, IPersistStreamInit,
                                IToolTipGraphicOverlay, IInspectionResultAux, IInspectionResultGraphicOverlay>
    CBallLensInspectionResultBase;

class FERRULIX_EXPORT CBallLensInspectionResult
    : public CComObjectRootEx<CComMultiThreadModel>,
      public CComCoClass<CBallLensInspectionResult, &CLSID_BallLensInspectionResult>,
      public ISupportErrorInfo,
      public CBallLensInspectionResultBase,
      public CPropertyBag {
public:
    using CBallLensInspectionResultBase::SaveXML;
    typedef InterfacePtr<IUnknown, &IID_IUnknown> UnknownPtr;
    typedef InterfacePtr<IGraphicOverlay, &IID_IGraphicOverlay> OverlayPtr;

    CBallLensInspectionResult();
    ~CBallLensInspectionResult() override;

    FX_DECLARE_UNKNOWN()
    FX_DECLARE_NEW(CBallLensInspectionResult)

    void InitializeInterfaces();
    int32_t InterfaceSupportsErrorInfo(const _GUID& iid) override;
    int32_t GetClassID(_GUID* clsid) override;

    int32_t get_BallLensParticleCount(int32_t* count) override;
    int32_t get_BallLensParticle(int32_t index, IBallLensParticle** particle) override;
    int32_t get_LabelImage(IImageVPA** image) override;
    int32_t get_XCenterPix(double* value) override;
    int32_t get_YCenterPix(double* value) override;
    int32_t get_DiameterUM(double* value) override;
    int32_t get_UMPerPixel(double* value) override;
    int32_t get_DirtSensitivity(double* value) override;
    int32_t get_AcquisitionDevice(BSTR* value) override;
    int32_t get_Magnification(BSTR* value) override;
    int32_t get_Microscope(BSTR* value) override;
    int32_t get_FiberKind(BSTR* value) override;
    int32_t get_Sensor(BSTR* value) override;
    int32_t get_ElapsedTimeSec(double* value) override;
    int32_t get_TimeStamp(BSTR* value) override;
    int32_t get_GraphicOverlayPassFail(int32_t kind, IGraphicOverlay** overlay) override;

    int32_t IsDirty() override;
    int32_t Load(IStream* stream) override;
    int32_t Save(IStream* stream, int32_t clearDirty) override;
    int32_t GetSizeMax(_ULARGE_INTEGER* size) override;
    int32_t InitNew() override;

    int32_t Render(IPictureEx* picture, int32_t mode) override;
    int32_t get_Description(BSTR* text) override;
    int32_t GetToolTip(int32_t x, int32_t y, int32_t* distance, BSTR* text) override;
    int32_t put_HighlightFailures(int32_t value) override;
    int32_t get_ShowRings(int32_t* value) override;
    int32_t put_ShowRings(int32_t value) override;
    int32_t Write(const char* name, tagVARIANT* value) override;

    // The fiber result's face.
    int32_t get_ParticleCount(int32_t* count) override;
    int32_t get_Particle(int32_t index, IParticle** particle) override;
    int32_t get_ScratchCount(int32_t* count) override;
    int32_t get_Scratch(int32_t index, IScratch** scratch) override;
    int32_t get_XGlassPix(double* value) override;
    int32_t get_YGlassPix(double* value) override;
    int32_t get_XHoleUM(double* value) override;
    int32_t get_YHoleUM(double* value) override;
    int32_t get_HoleDiameterUM(double* value) override;
    int32_t get_CoreSaturationPercent(double* value) override;
    int32_t get_CoreDiameterUM(double* value) override;
    int32_t get_CladdingDiameterUM(double* value) override;
    int32_t get_FiberKind(int32_t* kind) override;
    int32_t get_ScratchSensitivity(ScratchSensitivityType* value) override;
    int32_t get_CladdingDirtSensitivity(double* value) override;
    int32_t get_CladdingChipSensitivity(double* value) override;
    int32_t get_FerruleDirtSensitivity(double* value) override;
    int32_t get_FindScratches(int32_t* value) override;
    int32_t get_FindDarkScratches(int32_t* value) override;
    int32_t get_MaximumScratches(int32_t* value) override;
    int32_t get_Passes(int32_t* value) override;
    int32_t put_Passes(int32_t value) override;
    int32_t get_PassesDirt(int32_t* value) override;
    int32_t put_PassesDirt(int32_t value) override;
    int32_t get_XMLSummary(BSTR* text) override;
    int32_t put_XMLSummary(BSTR text) override;
    int32_t get_Failures(BSTR* text) override;
    int32_t put_Failures(BSTR text) override;

    // The engine's side.
    int32_t PushBallLensParticle(CBallLensParticle* particle);
    int32_t put_XCenterPix(double value);
    int32_t put_YCenterPix(double value);
    int32_t put_DiameterUM(double value);
    int32_t put_UMPerPixel(double value);
    int32_t put_ElapsedTimeSec(double value);
    int32_t put_DirtSensitivity(double value);
    int32_t put_AcquisitionDevice(BSTR value);
    int32_t put_Microscope(BSTR value);
    int32_t put_Magnification(BSTR value);
    int32_t put_FiberKind(BSTR value);
    int32_t put_Sensor(BSTR value);
    int32_t put_TimeStamp(BSTR value);
    int32_t BuildOverlays();
    int32_t SaveXML(std::ostream& out);

    // The engine fills a new result directly, leaving the dirty flag clear.
    struct Fields {
        double xCenterPix, yCenterPix, diameterUM, umPerPixel, dirtSensitivity, elapsedTimeSec;
        _bstr_t acquisitionDevice, microscope, magnification, fiberKind, sensor, timeStamp;
    };
    void Fill(const std::vector<BallLensParticlePtr>& particles, IImageVPA* labelImage, const Fields& fields);
    void SetElapsedTime(double seconds) { m_elapsedTimeSec = seconds; }

private:
    int32_t PutText(_bstr_t& member, BSTR value);

    std::vector<BallLensParticlePtr> m_particles;
    double m_xCenterPix = 0, m_yCenterPix = 0, m_diameterUM = 0;
    double m_umPerPixel = 0, m_dirtSensitivity = 0;
    _bstr_t m_acquisitionDevice, m_magnification, m_microscope, m_fiberKind, m_sensor;
    double m_elapsedTimeSec = 0;
    _bstr_t m_timeStamp;
    bool m_initialised = false;
    UnknownPtr m_particleOverlay, m_edgeRing;
    CCoordinateMap m_map;
    bool m_ringsShown = false;
    _bstr_t m_description;
    UnknownPtr m_failedOverlay, m_passedOverlay;
    bool m_showRings = true;
    bool m_passes = false, m_passesDirt = false;
    _bstr_t m_storedSummary, m_failures;
};
