// CInspectionZone: one ring of the end face (inner and outer diameter around the glass or the
// hole centre) with its limits for dirt, chips, defects and scratches, and its "inzn" record.
#pragma once

#include "runtime/comobject.h"
#include "ferrulix_export.h"
#include "profiles/profileinterfaces.h"
#include "runtime/interfaceptr.h"
#include "runtime/persist.h"
#include "profiles/resultinterfaces.h"

#include <cfloat>
#include <climits>

class FERRULIX_EXPORT CInspectionZone : public CComObjectRootEx<CComSingleThreadModel>,
                                        public CComCoClass<CInspectionZone, &CLSID_InspectionZone>,
                                        public ISupportErrorInfo,
                                        public IInspectionZoneAux,
                                        public IPersistStreamInit {
public:
    CInspectionZone();
    ~CInspectionZone() override;

    FX_DECLARE_UNKNOWN()
    FX_DECLARE_NEW(CInspectionZone)

    void InitializeInterfaces();
    int32_t FinalConstruct();

    int32_t InterfaceSupportsErrorInfo(const _GUID& iid) override;

    int32_t GetClassID(_GUID* clsid) override;
    int32_t IsDirty() override;
    int32_t Load(IStream* stream) override;
    int32_t Save(IStream* stream, int32_t clearDirty) override;
    int32_t GetSizeMax(_ULARGE_INTEGER* size) override;
    int32_t InitNew() override;

    int32_t get_Name(BSTR* name) override;
    int32_t put_Name(BSTR name) override;
    int32_t Exec(IInspectionResult* result) override;
    int32_t Exec2(IInspectionResult* result, IInspectionResult* reference) override;
    int32_t get_InspectionZoneResult(IInspectionZoneResult** result) override;
    int32_t get_Passes(int32_t* passes) override;
    int32_t get_Center(CenterType* center) override;
    int32_t put_Center(CenterType center) override;

#define FX_ZONE_DOUBLE(name)                                                                       \
    int32_t get_##name(double* value) override;                                                    \
    int32_t put_##name(double value) override;
#define FX_ZONE_LONG(name)                                                                         \
    int32_t get_##name(int32_t* value) override;                                                   \
    int32_t put_##name(int32_t value) override;
    FX_ZONE_DOUBLE(InnerDiameterUM)
    FX_ZONE_DOUBLE(OuterDiameterUM)
    FX_ZONE_DOUBLE(MaximumDirtDiameterUM)
    FX_ZONE_DOUBLE(MaximumDirtAreaUM2)
    FX_ZONE_LONG(MaximumNumberOfDirtParticles)
    FX_ZONE_DOUBLE(MaximumDirtDiameterSumUM)
    FX_ZONE_DOUBLE(MaximumDirtAreaSumUM2)
    FX_ZONE_DOUBLE(MinimumDirtDiameterUM)
    FX_ZONE_DOUBLE(MinimumDirtAreaUM2)
    FX_ZONE_DOUBLE(MaximumChipRadialExtentUM)
    FX_ZONE_DOUBLE(MaximumChipAreaUM2)
    FX_ZONE_DOUBLE(MaximumChipDiameterUM)
    FX_ZONE_LONG(MaximumNumberOfChipParticles)
    FX_ZONE_DOUBLE(MaximumChipRadialExtentSumUM)
    FX_ZONE_DOUBLE(MaximumChipAreaSumUM2)
    FX_ZONE_DOUBLE(MaximumChipDiameterSumUM)
    FX_ZONE_DOUBLE(MinimumChipRadialExtentUM)
    FX_ZONE_DOUBLE(MinimumChipAreaUM2)
    FX_ZONE_DOUBLE(MinimumChipDiameterUM)
    FX_ZONE_LONG(MaximumNumberOfScratches)
    FX_ZONE_DOUBLE(MaximumScratchWidthUM)
    FX_ZONE_DOUBLE(MinimumScratchWidthUM)
    FX_ZONE_DOUBLE(MaximumDefectDiameterUM)
    FX_ZONE_LONG(MaximumNumberOfDefectParticles)
    FX_ZONE_DOUBLE(MinimumDefectDiameterUM)
#undef FX_ZONE_DOUBLE
#undef FX_ZONE_LONG
    int32_t get_MaximumDefectAreaSumUM2(double* value) override;
    // Not on the interface: reached through the class only.
    int32_t put_MaximumDefectAreaSumUM2(double value);

    int32_t get_OuterDiameterColor(uint32_t* colour) override;
    int32_t put_OuterDiameterColor(uint32_t colour) override;
    int32_t get_Unknown(IUnknown** object) override;
    int32_t put_Unknown(IUnknown* object) override;
    int32_t get_ActiveCriteria(int32_t* value) override;
    int32_t put_ActiveCriteria(int32_t value) override;

    // Judges two results of one end face: each alone, then the larger tallies and both verdicts.
    int32_t Exec2Max(IInspectionResult* first, IInspectionResult* second);

private:
    bool m_modified = false;
    bool m_initialised = false;
    _bstr_t m_name;
    struct Tally;
    void JudgeParticle(IParticle* particle, bool zoneTest, bool otherKindsDefectsOnly, double rIn, double rOut,
                       Tally& tally);
    void JudgeScratch(IScratch* scratch, bool zoneTest, double rIn, double rOut, Tally& tally);
    int32_t Finish(Tally& tally, double xPix, double yPix, double rIn, double rOut, double umPerPixel);
    void SetCircle(IInspectionZoneResultAux* result, double x, double y, double r);

    InterfacePtr<IInspectionZoneResultAux, &IID_IInspectionZoneResultAux> m_zoneResult;
    CenterType m_center = CenterGlass;
    double m_innerDiameterUM = 0;
    double m_outerDiameterUM = 0;
    double m_maximumDirtDiameterUM = 0;
    double m_maximumDirtAreaUM2 = 0;
    int32_t m_maximumNumberOfDirtParticles = 0;
    double m_maximumDirtDiameterSumUM = 0;
    double m_maximumDirtAreaSumUM2 = 0;
    double m_minimumDirtDiameterUM = 0;
    double m_minimumDirtAreaUM2 = 0;
    double m_maximumChipRadialExtentUM = 0;
    double m_maximumChipAreaUM2 = 0;
    double m_maximumChipDiameterUM = 0;
    int32_t m_maximumNumberOfChipParticles = 0;
    double m_maximumChipRadialExtentSumUM = 0;
    double m_maximumChipAreaSumUM2 = 0;
    double m_maximumChipDiameterSumUM = 0;
    double m_minimumChipRadialExtentUM = 0;
    double m_minimumChipAreaUM2 = 0;
    double m_minimumChipDiameterUM = 0;
    int32_t m_maximumNumberOfScratches = 0;
    double m_maximumScratchWidthUM = 0;
    double m_minimumScratchWidthUM = 0;
    double m_maximumDefectDiameterUM = 0;
    int32_t m_maximumNumberOfDefectParticles = 0;
    double m_maximumDefectAreaSumUM2 = 0;
    double m_minimumDefectDiameterUM = 0;
    uint32_t m_outerDiameterColor = 0;
    InterfacePtr<IUnknown, &IID_IUnknown> m_unknown;
    int32_t m_activeCriteria = 0;
};
