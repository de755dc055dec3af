// CInspectionZoneResult: the verdict of one zone on one end face (pass flags per finding kind,
// the ring in micrometres and pixels, counts and areas), with the zone's circle overlay; its XML
// element and "izre" record.
#pragma once

#include "runtime/comobject.h"
#include "runtime/cstring.h"
#include "ferrulix_export.h"
#include "runtime/interfaceptr.h"
#include "profiles/overlays.h"
#include "runtime/persist.h"
#include "runtime/propertybag.h"
#include "profiles/resultinterfaces.h"

#include <ostream>

class FERRULIX_EXPORT CInspectionZoneResult
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<CInspectionZoneResult, &CLSID_InspectionZoneResult>,
      public ISupportErrorInfo,
      public IInspectionZoneResultAux,
      public IPersistStreamInit,
      public CPropertyBag {
public:
    CInspectionZoneResult();
    ~CInspectionZoneResult() override;

    FX_DECLARE_UNKNOWN()
    FX_DECLARE_NEW(CInspectionZoneResult)

    void InitializeInterfaces();
    int32_t FinalConstruct();

    int32_t InterfaceSupportsErrorInfo(const _GUID& iid) override;

    int32_t get_Name(BSTR* name) override;
    int32_t get_Passes(int32_t* value) override;
    int32_t get_PassesDirt(int32_t* value) override;
    int32_t get_PassesChips(int32_t* value) override;
    int32_t get_PassesScratches(int32_t* value) override;
    int32_t get_PassesDefects(int32_t* value) override;
    int32_t get_XMLSummary(int32_t unused, BSTR* text) override;
    int32_t get_InnerDiameterUM(double* value) override;
    int32_t get_OuterDiameterUM(double* value) override;
    int32_t get_Center(CenterType* center) override;
    int32_t get_OuterDiameterColor(uint32_t* colour) override;
    int32_t get_XCenterPix(double* value) override;
    int32_t get_YCenterPix(double* value) override;
    int32_t get_InnerRadiusPix(double* value) override;
    int32_t get_OuterRadiusPix(double* value) override;
    int32_t Intersects(IScratch* scratch);
    int32_t get_DirtParticleCount(int32_t* value) override;
    int32_t get_DirtParticleAreaUM2(double* value) override;
    int32_t get_ChipParticleCount(int32_t* value) override;
    int32_t get_ChipParticleAreaUM2(double* value) override;
    int32_t get_ScratchCount(int32_t* value) override;
    int32_t get_DefectParticleCount(int32_t* value) override;
    int32_t get_DefectParticleAreaUM2(double* value);

    int32_t GetClassID(_GUID* clsid) override;
    int32_t IsDirty() override;
    int32_t Load(IStream* stream) override;
    int32_t Save(IStream* stream, int32_t clearDirty) override;
    int32_t GetSizeMax(_ULARGE_INTEGER* size) override;
    int32_t InitNew() override;

    // Rewrites text for an XML attribute or character data.
    static void MakeSafe(CString& text);
    int32_t SaveXML(std::ostream& out);

    ICircleGraphicOverlay* Circle() const { return m_circle; }

    // Filled directly by the zone evaluation (the class has no setters).
    _bstr_t m_name;
    bool m_passes = false, m_passesDirt = false, m_passesChips = false, m_passesScratches = false,
         m_passesDefects = false;
    // False when nothing at the image's magnification looked into the zone (the ferrule at "High"):
    // its pass flags then only say that nothing was found.
    bool m_inspected = true;
    double m_innerDiameterUM = 0, m_outerDiameterUM = 0;
    CenterType m_center = CenterGlass;
    uint32_t m_outerDiameterColor = 0;
    double m_xCenterPix = 0, m_yCenterPix = 0, m_innerRadiusPix = 0, m_outerRadiusPix = 0;
    int32_t m_dirtParticleCount = 0;
    double m_dirtParticleAreaUM2 = 0;
    int32_t m_chipParticleCount = 0;
    double m_chipParticleAreaUM2 = 0;
    int32_t m_scratchCount = 0;
    int32_t m_defectParticleCount = 0;
    double m_defectParticleAreaUM2 = 0;

private:
    CircleOverlayPtr m_circle;
    bool m_dirty = false;
    bool m_initialised = false;
};
