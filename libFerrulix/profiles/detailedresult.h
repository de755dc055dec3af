// CDetailedInspectionResult: the verdict of a profile's criteria on one raw result: the overall
// pass flag, one zone result per zone, the epoxy-ring and core-saturation verdicts and the raw
// result; its "DetailedInspectionResult" XML, failures summary, "deir" record, drawing and tool
// tips.
#pragma once

#include "runtime/comobject.h"
#include "ferrulix_export.h"
#include "geometry/graphicoverlay.h"
#include "runtime/interfaceptr.h"
#include "runtime/persist.h"
#include "profiles/rawresult.h"
#include "profiles/resultinterfaces.h"
#include "profiles/zoneresult.h"

#include <vector>

class IDetailedInspectionResult : public IUnknown {
public:
    virtual int32_t get_Name(BSTR* name) = 0;
    virtual int32_t get_Passes(int32_t* passes) = 0;
    virtual int32_t get_XMLSummary(int32_t value, BSTR* text) = 0;
    virtual int32_t get_FailuresSummary(BSTR* text) = 0;
    virtual int32_t get_NumberOfInspectionZoneResults(int32_t* count) = 0;
    virtual int32_t get_InspectionZoneResult(int32_t index, IInspectionZoneResult** zone) = 0;
    virtual int32_t get_PassesEpoxyRing(int32_t* passes) = 0;
    virtual int32_t get_InspectionResult(IInspectionResult** result) = 0;

protected:
    ~IDetailedInspectionResult() = default;
};

class IDetailedInspectionResultGraphicOverlay : public IGraphicOverlay {
public:
    virtual int32_t get_PreDraw(IGraphicOverlay** overlay) = 0;
    virtual int32_t put_PreDraw(IGraphicOverlay* overlay) = 0;
    virtual int32_t get_PostDraw(IGraphicOverlay** overlay) = 0;
    virtual int32_t put_PostDraw(IGraphicOverlay* overlay) = 0;

protected:
    ~IDetailedInspectionResultGraphicOverlay() = default;
};

class FERRULIX_EXPORT CDetailedInspectionResult
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<CDetailedInspectionResult, &CLSID_DetailedInspectionResult>,
      public ISupportErrorInfo,
      public IDetailedInspectionResult,
      public IPersistStreamInit,
      public IToolTipGraphicOverlay,
      public IDetailedInspectionResultGraphicOverlay {
public:
    typedef InterfacePtr<IInspectionZoneResultAux, &IID_IInspectionZoneResultAux> ZoneResultPtr;
    typedef InterfacePtr<IGraphicOverlay, &IID_IGraphicOverlay> OverlayPtr;

    CDetailedInspectionResult();
    ~CDetailedInspectionResult() override;

    FX_DECLARE_UNKNOWN()
    FX_DECLARE_NEW(CDetailedInspectionResult)

    void InitializeInterfaces();

    int32_t InterfaceSupportsErrorInfo(const _GUID& iid) override;
    int32_t get_Name(BSTR* name) override;
    int32_t get_Passes(int32_t* passes) override;
    int32_t get_XMLSummary(int32_t value, BSTR* text) override;
    int32_t get_FailuresSummary(BSTR* text) override;
    int32_t get_NumberOfInspectionZoneResults(int32_t* count) override;
    int32_t get_InspectionZoneResult(int32_t index, IInspectionZoneResult** zone) override;
    int32_t get_CheckedEpoxyRing(int32_t* checked);
    int32_t get_PassesEpoxyRing(int32_t* passes) override;
    int32_t get_CheckedCoreSaturation(int32_t* checked);
    int32_t get_PassesCoreSaturation(int32_t* passes);
    int32_t get_InspectionResult(IInspectionResult** result) override;

    int32_t GetClassID(_GUID* clsid) override;
    int32_t IsDirty() override;
    int32_t Load(IStream* stream) override;
    int32_t Save(IStream* stream, int32_t clearDirty) override;
    int32_t GetSizeMax(_ULARGE_INTEGER* size) override;
    int32_t InitNew() override;

    int32_t Render(IPictureEx* picture, int32_t mode) override;
    int32_t get_Color(uint32_t* colour) override;
    int32_t put_Color(uint32_t colour) override;
    int32_t get_Description(BSTR* text) override;
    int32_t put_Description(BSTR text) override;
    int32_t get_BoundingBox(tagRECT* box) override;
    int32_t GetToolTip(int32_t x, int32_t y, int32_t* distance, BSTR* text) override;
    int32_t get_PreDraw(IGraphicOverlay** overlay) override;
    int32_t put_PreDraw(IGraphicOverlay* overlay) override;
    int32_t get_PostDraw(IGraphicOverlay** overlay) override;
    int32_t put_PostDraw(IGraphicOverlay* overlay) override;

    // Filled by the criteria evaluation.
    _bstr_t m_name;
    bool m_passes = false;
    std::vector<ZoneResultPtr> m_zoneResults;
    bool m_checkedEpoxyRing = false, m_passesEpoxyRing = false;
    bool m_checkedCoreSaturation = false, m_passesCoreSaturation = false;
    InterfacePtr<IInspectionResult, &IID_IInspectionResult> m_rawResult;

private:
    bool m_dirty = false, m_initialised = false;
    OverlayPtr m_preDraw, m_postDraw;
};
