// CInspectionResult: what the end-face engine found in one image (particles, scratches, label
// image, glass and hole, settings in force, time stamp) with its verdict fields, its "inre"
// record, the "RawInspectionResult" XML and CSV documents, and the overlays that show the
// findings (rings, particle masks, pass/fail masks, scratch lines) with their tool tips.
#pragma once

#include "binary/bitmap.h"
#include "runtime/comobject.h"
#include "ferrulix_export.h"
#include "geometry/graphicoverlay.h"
#include "image/imageinterfaces.h"
#include "runtime/interfaceptr.h"
#include "profiles/overlays.h"
#include "profiles/particle.h"
#include "profiles/resultcommon.h"
#include "runtime/persist.h"
#include "runtime/productid.h"
#include "runtime/propertybag.h"
#include "runtime/records.h"
#include "profiles/resultinterfaces.h"
#include "profiles/scratch.h"

#include <ostream>
#include <vector>

class IPersistXML : public IPersist {
public:
    virtual int32_t LoadXML(BSTR text) = 0;
    virtual int32_t SaveXML(int32_t unused, BSTR* text) = 0;

protected:
    ~IPersistXML() = default;
};

class IPersistCSV : public IPersist {
public:
    virtual int32_t SaveCSV(int32_t unused, BSTR* text) = 0;

protected:
    ~IPersistCSV() = default;
};

class IInspectionResult : public IUnknown {
public:
    virtual int32_t get_ParticleCount(int32_t* count) = 0;
    virtual int32_t get_Particle(int32_t index, IParticle** particle) = 0;
    virtual int32_t get_ScratchCount(int32_t* count) = 0;
    virtual int32_t get_Scratch(int32_t index, IScratch** scratch) = 0;
    virtual int32_t get_XGlassPix(double* value) = 0;
    virtual int32_t get_YGlassPix(double* value) = 0;
    virtual int32_t get_XHoleUM(double* value) = 0;
    virtual int32_t get_YHoleUM(double* value) = 0;
    virtual int32_t get_HoleDiameterUM(double* value) = 0;
    virtual int32_t get_CoreSaturationPercent(double* value) = 0;
    virtual int32_t get_ScratchSensitivity(ScratchSensitivityType* value) = 0;
    virtual int32_t get_CladdingDirtSensitivity(double* value) = 0;
    virtual int32_t get_CladdingChipSensitivity(double* value) = 0;
    virtual int32_t get_FerruleDirtSensitivity(double* value) = 0;
    virtual int32_t get_AcquisitionDevice(BSTR* value) = 0;
    virtual int32_t get_Microscope(BSTR* value) = 0;
    virtual int32_t get_FiberKind(BSTR* value) = 0;
    virtual int32_t get_Magnification(BSTR* value) = 0;
    virtual int32_t get_Sensor(BSTR* value) = 0;
    virtual int32_t get_FindScratches(int32_t* value) = 0;
    virtual int32_t get_FindDarkScratches(int32_t* value) = 0;
    virtual int32_t get_MaximumScratches(int32_t* value) = 0;
    virtual int32_t get_CoreDiameterUM(double* value) = 0;
    virtual int32_t get_CladdingDiameterUM(double* value) = 0;
    virtual int32_t get_UMPerPixel(double* value) = 0;
    virtual int32_t get_ElapsedTimeSec(double* value) = 0;
    virtual int32_t get_TimeStamp(BSTR* value) = 0;
    virtual int32_t get_XMLSummary(int32_t unused, BSTR* text) = 0;
    // The pass/fail overlay of a slot: bitmaps (slots 0 to 5, 7), a polygon (6) or circles
    // (8 to 10); handed out as the object's identity, the caller asks it for what it needs.
    virtual int32_t get_GraphicOverlayPassFail(int32_t index, IGraphicOverlay** overlay) = 0;

protected:
    ~IInspectionResult() = default;
};

class IInspectionResultAux : public IInspectionResult {
public:
    using IInspectionResult::get_FiberKind;
    using IInspectionResult::get_XMLSummary;
    virtual int32_t get_GraphicOverlayCount(int32_t* count) = 0;
    virtual int32_t get_GraphicOverlay(int32_t index, IGraphicOverlay** overlay) = 0;
    virtual int32_t get_LabelImage(IImageVPA** image) = 0;
    virtual int32_t get_FiberKind(int32_t* kind) = 0;
    virtual int32_t get_Passes(int32_t* value) = 0;
    virtual int32_t put_Passes(int32_t value) = 0;
    virtual int32_t get_PassesDirt(int32_t* value) = 0;
    virtual int32_t put_PassesDirt(int32_t value) = 0;
    virtual int32_t get_XMLSummary(BSTR* text) = 0;
    virtual int32_t put_XMLSummary(BSTR text) = 0;
    virtual int32_t get_Failures(BSTR* text) = 0;
    virtual int32_t put_Failures(BSTR text) = 0;
    virtual int32_t PushOverlayAux(IGraphicOverlay* overlay) = 0;
    virtual int32_t ResetOverlaysAux() = 0;
    virtual int32_t get_NumberOfOverlaysAux(int32_t* count) = 0;
    virtual int32_t get_OverlayAux(int32_t index, IGraphicOverlay** overlay) = 0;

protected:
    ~IInspectionResultAux() = default;
};

class IInspectionResultGraphicOverlay : public IGraphicOverlay {
public:
    virtual int32_t get_HighlightFailures(int32_t* value) = 0;
    virtual int32_t put_HighlightFailures(int32_t value) = 0;
    virtual int32_t get_ShowRings(int32_t* value) = 0;
    virtual int32_t put_ShowRings(int32_t value) = 0;

protected:
    ~IInspectionResultGraphicOverlay() = default;
};

// The display-to-image map remembered by Render: offsets, then the 2 x 2 matrix.
class CCoordinateMap : public TCoordinateMap {
public:
    CCoordinateMap()
    {
        x0 = y0 = 0;
        m.a = m.d = 1;
        m.b = m.c = 0;
    }
    int32_t Transform(int32_t x, int32_t y, int32_t* xo, int32_t* yo) const;
};

class CInspectionResult;
typedef CInspectionResultCommon<CInspectionResult, IInspectionResultAux, IPersistXML, IPersistCSV, IPersistStreamInit,
                                IInspectionResultGraphicOverlay, IToolTipGraphicOverlay>
    CInspectionResultBase;

class FERRULIX_EXPORT CInspectionResult : public CComObjectRootEx<CComMultiThreadModel>,
                                          public CComCoClass<CInspectionResult, &CLSID_InspectionResult>,
                                          public ISupportErrorInfo,
                                          public CInspectionResultBase,
                                          public CPropertyBag {
public:
    using CInspectionResultBase::SaveXML;
    typedef InterfacePtr<IUnknown, &IID_IUnknown> UnknownPtr;
    enum { kPassFailSlots = 11 };

    CInspectionResult();
    ~CInspectionResult() override;

    FX_DECLARE_UNKNOWN()
    FX_DECLARE_NEW(CInspectionResult)

    void InitializeInterfaces();

    int32_t InterfaceSupportsErrorInfo(const _GUID& iid) override;
    int32_t GetClassID(_GUID* clsid) override;
    int32_t SaveCSV(int32_t unused, BSTR* text) override;

    int32_t get_ParticleCount(int32_t* count) override;
    int32_t get_Particle(int32_t index, IParticle** particle) override;
    int32_t get_ScratchCount(int32_t* count) override;
    int32_t get_Scratch(int32_t index, IScratch** scratch) override;
    int32_t get_LabelImage(IImageVPA** image) override;
    int32_t get_XGlassPix(double* value) override;
    int32_t get_YGlassPix(double* value) override;
    int32_t get_XHoleUM(double* value) override;
    int32_t get_YHoleUM(double* value) override;
    int32_t get_HoleDiameterUM(double* value) override;
    int32_t get_CoreSaturationPercent(double* value) override;
    int32_t get_UMPerPixel(double* value) override;
    int32_t get_CoreDiameterUM(double* value) override;
    int32_t get_CladdingDiameterUM(double* value) override;
    int32_t get_FiberKind(int32_t* kind) override;
    int32_t get_ScratchSensitivity(ScratchSensitivityType* value) override;
    int32_t get_CladdingDirtSensitivity(double* value) override;
    int32_t get_CladdingChipSensitivity(double* value) override;
    int32_t get_FerruleDirtSensitivity(double* value) override;
    int32_t get_AcquisitionDevice(BSTR* value) override;
    int32_t get_FiberKind(BSTR* value) override;
    int32_t get_Microscope(BSTR* value) override;
    int32_t get_Magnification(BSTR* value) override;
    int32_t get_Sensor(BSTR* value) override;
    int32_t get_FindScratches(int32_t* value) override;
    int32_t get_FindDarkScratches(int32_t* value) override;
    int32_t get_MaximumScratches(int32_t* value) override;
    int32_t get_ElapsedTimeSec(double* value) override;
    int32_t get_TimeStamp(BSTR* value) override;
    int32_t get_GraphicOverlayPassFail(int32_t index, IGraphicOverlay** overlay) override;
    int32_t get_Passes(int32_t* value) override;
    int32_t put_Passes(int32_t value) override;
    int32_t get_PassesDirt(int32_t* value) override;
    int32_t put_PassesDirt(int32_t value) override;
    int32_t get_XMLSummary(BSTR* text) override;
    int32_t put_XMLSummary(BSTR text) override;
    int32_t get_Failures(BSTR* text) override;
    int32_t put_Failures(BSTR text) override;

    int32_t IsDirty() override;
    int32_t Load(IStream* stream) override;
    int32_t Save(IStream* stream, int32_t clearDirty) override;
    int32_t GetSizeMax(_ULARGE_INTEGER* size) override;
    int32_t InitNew() override;

    int32_t Render(IPictureEx* picture, int32_t mode) override;
    int32_t put_HighlightFailures(int32_t value) override;
    int32_t get_ShowRings(int32_t* value) override;
    int32_t put_ShowRings(int32_t value) override;
    int32_t get_Description(BSTR* text) override;
    int32_t GetToolTip(int32_t x, int32_t y, int32_t* distance, BSTR* text) override;

    // The engine's side.
    int32_t put_XGlassPix(double value);
    int32_t put_YGlassPix(double value);
    int32_t put_XHoleUM(double value);
    int32_t put_YHoleUM(double value);
    int32_t put_HoleDiameterUM(double value);
    int32_t put_CoreSaturationPercent(double value);
    int32_t put_UMPerPixel(double value);
    int32_t put_CoreDiameterUM(double value);
    int32_t put_CladdingDiameterUM(double value);
    int32_t put_FiberKind(int32_t kind);
    int32_t put_FiberKind(BSTR text);
    int32_t put_ScratchSensitivity(ScratchSensitivityType value);
    int32_t put_CladdingDirtSensitivity(double value);
    int32_t put_CladdingChipSensitivity(double value);
    int32_t put_FerruleDirtSensitivity(double value);
    int32_t put_AcquisitionDevice(BSTR value);
    int32_t put_Microscope(BSTR value);
    int32_t put_Magnification(BSTR value);
    int32_t put_Sensor(BSTR value);
    int32_t put_TimeStamp(BSTR value);
    int32_t put_FindScratches(int32_t value);
    int32_t put_FindDarkScratches(int32_t value);
    int32_t put_MaximumScratches(int32_t value);
    int32_t put_ElapsedTimeSec(double value);
    int32_t PushParticle(CParticle* particle);
    int32_t PushScratch(CScratch* scratch);
    // Slots 6 (backlight polygon) and 7 (core saturation bitmap), filled by the engine.
    int32_t SetPassFailOverlay(int32_t index, IUnknown* overlay);
    double GetCoreRadiusUM() const { return m_coreDiameterUM / 2; }
    int32_t BuildOverlays(bool reportScratchQuality, bool reportScratchWidth);
    int32_t SaveXML(std::ostream& out);
    int32_t SaveCSV(std::ostream& out);

    CParticle* ParticleAt(size_t i) const { return m_particles[i]; }
    CScratch* ScratchAt(size_t i) const { return m_scratches[i]; }
    size_t Particles() const { return m_particles.size(); }
    size_t Scratches() const { return m_scratches.size(); }

private:
    int32_t PutText(_bstr_t& member, BSTR value);
    CBITMAP* RangeMask(uint16_t lowest, uint16_t highest, uint32_t colour);

    std::vector<InterfacePtr<CParticle, &IID_IParticle>> m_particles;
    std::vector<InterfacePtr<CScratch, &IID_IScratch>> m_scratches;
    double m_xGlassPix = 0, m_yGlassPix = 0, m_xHoleUM = 0, m_yHoleUM = 0, m_holeDiameterUM = 0;
    double m_coreSaturationPercent = 0;
    double m_umPerPixel = 0, m_coreDiameterUM = 0, m_claddingDiameterUM = 0;
    CFiberKindType m_fiberKind;
    ScratchSensitivityType m_scratchSensitivity = 0;
    double m_claddingDirtSensitivity = 0, m_claddingChipSensitivity = 0, m_ferruleDirtSensitivity = 0;
    _bstr_t m_acquisitionDevice, m_fiberKindText, m_microscope, m_magnification, m_sensor;
    bool m_findScratches = false, m_findDarkScratches = false;
    int32_t m_maximumScratches = 0;
    double m_elapsedTimeSec = 0;
    _bstr_t m_timeStamp;
    bool m_passes = false, m_passesDirt = false;
    _bstr_t m_storedSummary, m_failures;
    bool m_initialised = false;
    CCoordinateMap m_map;
    bool m_ringsShown = false, m_showRings = true;
    UnknownPtr m_passFail[kPassFailSlots];
    _bstr_t m_description;
};
