// CInspectionCriteria: the pass/fail rules of a profile: an ordered list of zones, the epoxy
// ring gap limit and the core saturation limit, and their "icri" record.
#pragma once

#include "runtime/comobject.h"
#include "ferrulix_export.h"
#include "profiles/profileinterfaces.h"
#include "runtime/interfaceptr.h"
#include "runtime/persist.h"
#include "runtime/vectorfast.h"

#include <vector>

class FERRULIX_EXPORT CInspectionCriteria : public CComObjectRootEx<CComSingleThreadModel>,
                                            public CComCoClass<CInspectionCriteria, &CLSID_InspectionCriteria>,
                                            public ISupportErrorInfo,
                                            public IInspectionCriteriaAux,
                                            public IPersistStreamInit {
public:
    typedef InterfacePtr<IInspectionZoneAux, &IID_IInspectionZoneAux> ZonePtr;

    CInspectionCriteria();
    ~CInspectionCriteria() override;

    FX_DECLARE_UNKNOWN()
    FX_DECLARE_NEW(CInspectionCriteria)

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
    int32_t get_Passes(int32_t* passes) override;
    int32_t get_DetailedInspectionResult(IDetailedInspectionResult** result) override;
    int32_t get_NumberOfInspectionZones(int32_t* count) override;
    int32_t put_NumberOfInspectionZones(int32_t count) override;
    int32_t get_InspectionZone(int32_t index, IInspectionZone** zone) override;
    int32_t put_InspectionZone(int32_t index, IInspectionZone* zone) override;
    int32_t get_MaximumEpoxyRingGapUM(double* value) override;
    int32_t put_MaximumEpoxyRingGapUM(double value) override;
    int32_t get_MaximumCoreSaturationPercent(double* value) override;
    int32_t put_MaximumCoreSaturationPercent(double value) override;
    int32_t get_Unknown(IUnknown** object) override;
    int32_t put_Unknown(IUnknown* object) override;
    int32_t get_ActiveInspectionZone(int32_t* index) override;
    int32_t put_ActiveInspectionZone(int32_t index) override;

    // The zones held (also those beyond the count) and the detailed result the evaluation
    // leaves.
    const std::vector<ZonePtr>& Zones() const { return m_zones; }
    void SetDetailedResult(IUnknown* result);

private:
    int32_t Evaluate(IInspectionResult* first, IInspectionResult* result);

    bool m_modified = false;
    bool m_initialised = false;
    _bstr_t m_name;
    InterfacePtr<IUnknown, &IID_IUnknown> m_detailedResult;
    int32_t m_numberOfZones = 0;
    std::vector<ZonePtr> m_zones;
    double m_maximumEpoxyRingGapUM = 0;
    double m_maximumCoreSaturationPercent = 0;
    InterfacePtr<IUnknown, &IID_IUnknown> m_unknown;
    int32_t m_activeZone = 0;
};
