// CParticle: one particle (dirt or chip) the end-face engine found, with its size, position,
// contrast, distances from the glass and hole centres and the pass flag the zone evaluation
// clears; its XML element, CSV row and "part" record.
#pragma once

#include "runtime/comobject.h"
#include "ferrulix_export.h"
#include "runtime/interfaceptr.h"
#include "runtime/persist.h"
#include "runtime/propertybag.h"
#include "profiles/resultinterfaces.h"

#include <ostream>

class FERRULIX_EXPORT CParticle : public CComObjectRootEx<CComSingleThreadModel>,
                                  public CComCoClass<CParticle, &CLSID_Particle>,
                                  public ISupportErrorInfo,
                                  public IParticleAux,
                                  public IPersistStreamInit,
                                  public CPropertyBag {
public:
    CParticle();
    ~CParticle() override;

    FX_DECLARE_UNKNOWN()
    FX_DECLARE_NEW(CParticle)

    void InitializeInterfaces();

    int32_t InterfaceSupportsErrorInfo(const _GUID& iid) override;

    int32_t get_Zones(int32_t* value);
    int32_t get_MinRadiusUM(double* value) override;
    int32_t get_MaxRadiusUM(double* value) override;
    int32_t get_MinRadiusHoleUM(double* value) override;
    int32_t get_MaxRadiusHoleUM(double* value) override;
    int32_t get_ParticleKind(ParticleKindType* kind) override;
    int32_t get_Label(uint16_t* label) override;
    int32_t get_DiameterUM(double* value) override;
    int32_t get_AreaUM2(double* value) override;
    int32_t get_XCentroidUM(double* value) override;
    int32_t get_YCentroidUM(double* value) override;
    int32_t get_Contrast(double* value) override;
    int32_t get_XMLSummary(int32_t unused, BSTR* text) override;
    int32_t get_Unknown(IUnknown** object) override;
    int32_t put_Unknown(IUnknown* object) override;
    int32_t get_Passes(int32_t* passes) override;
    int32_t put_Passes(int32_t passes) override;
    int32_t get_Description(BSTR* text) override;
    int32_t put_Description(BSTR text) override;

    int32_t GetClassID(_GUID* clsid) override;
    int32_t IsDirty() override;
    int32_t Load(IStream* stream) override;
    int32_t Save(IStream* stream, int32_t clearDirty) override;
    int32_t GetSizeMax(_ULARGE_INTEGER* size) override;
    int32_t InitNew() override;

    // The engine's setters.
    int32_t put_Zones(int32_t value);
    int32_t put_MinRadiusUM(double value);
    int32_t put_MaxRadiusUM(double value);
    int32_t put_MinRadiusHoleUM(double value);
    int32_t put_MaxRadiusHoleUM(double value);
    int32_t put_ParticleKind(ParticleKindType kind);
    int32_t put_Label(uint16_t label);
    int32_t put_DiameterUM(double value);
    int32_t put_AreaUM2(double value);
    int32_t put_XCentroidUM(double value);
    int32_t put_YCentroidUM(double value);
    int32_t put_Contrast(double value);

    int32_t SaveXML(std::ostream& out);
    int32_t SaveCSV(std::ostream& out, bool header);

private:
    int32_t m_zones = 0;
    double m_minRadiusUM = 0, m_maxRadiusUM = 0, m_minRadiusHoleUM = 0, m_maxRadiusHoleUM = 0;
    ParticleKindType m_kind = ParticleDirt;
    uint16_t m_label = 0;
    double m_diameterUM = 0, m_areaUM2 = 0, m_xCentroidUM = 0, m_yCentroidUM = 0, m_contrast = 0;
    InterfacePtr<IUnknown, &IID_IUnknown> m_unknown;
    bool m_passes = true;
    _bstr_t m_description;
    bool m_dirty = false;
    bool m_initialised = false;
};
