// CInspectionProfile: the stored configuration of one kind of end-face test (acquisition keys,
// fiber kind and nominal diameters, sensitivities, scratch options, criteria with zones) and
// its "inpr" record, the ".pro" file format.
#pragma once

#include "runtime/comobject.h"
#include "ferrulix_export.h"
#include "profiles/profileinterfaces.h"
#include "runtime/interfaceptr.h"
#include "runtime/persist.h"
#include "runtime/productid.h"
#include "runtime/propertybag.h"

class FERRULIX_EXPORT CInspectionProfile : public CComObjectRootEx<CComSingleThreadModel>,
                                           public CComCoClass<CInspectionProfile, &CLSID_InspectionProfile>,
                                           public ISupportErrorInfo,
                                           public IPersistStreamInit,
                                           public CPropertyBagVB,
                                           public IInspectionProfile {
public:
    typedef InterfacePtr<IInspectionCriteriaAux, &IID_IInspectionCriteriaAux> CriteriaPtr;

    CInspectionProfile();
    ~CInspectionProfile() override;

    FX_DECLARE_UNKNOWN()
    FX_DECLARE_NEW(CInspectionProfile)

    void InitializeInterfaces();
    int32_t FinalConstruct();

    int32_t InterfaceSupportsErrorInfo(const _GUID& iid) override;

    int32_t GetClassID(_GUID* clsid) override;
    int32_t IsDirty() override;
    int32_t Load(IStream* stream) override;
    int32_t Save(IStream* stream, int32_t clearDirty) override;
    int32_t GetSizeMax(_ULARGE_INTEGER* size) override;
    int32_t InitNew() override;

    int32_t get_Name(BSTR* value) override;
    int32_t put_Name(BSTR value) override;
    int32_t get_ScratchSensitivity(ScratchSensitivityType* value) override;
    int32_t put_ScratchSensitivity(ScratchSensitivityType value) override;
    int32_t get_CladdingDirtSensitivity(double* value) override;
    int32_t put_CladdingDirtSensitivity(double value) override;
    int32_t get_CladdingChipSensitivity(double* value) override;
    int32_t put_CladdingChipSensitivity(double value) override;
    int32_t get_FerruleDirtSensitivity(double* value) override;
    int32_t put_FerruleDirtSensitivity(double value) override;
    int32_t get_AcquisitionDevice(BSTR* value) override;
    int32_t put_AcquisitionDevice(BSTR value) override;
    int32_t get_Microscope(BSTR* value) override;
    int32_t put_Microscope(BSTR value) override;
    int32_t get_Magnification(BSTR* value) override;
    int32_t put_Magnification(BSTR value) override;
    int32_t get_Sensor(BSTR* value) override;
    int32_t put_Sensor(BSTR value) override;
    int32_t get_FindScratches(int32_t* value) override;
    int32_t put_FindScratches(int32_t value) override;
    int32_t get_FindDarkScratches(int32_t* value) override;
    int32_t put_FindDarkScratches(int32_t value) override;
    int32_t get_MaximumScratches(int32_t* value) override;
    int32_t put_MaximumScratches(int32_t value) override;
    int32_t get_CoreDiameterUM(double* value) override;
    int32_t put_CoreDiameterUM(double value) override;
    int32_t get_CladdingDiameterUM(double* value) override;
    int32_t put_CladdingDiameterUM(double value) override;
    int32_t get_FiberKind(int32_t* kind) override;
    int32_t put_FiberKind(int32_t kind) override;
    int32_t get_InspectionCriteria(IInspectionCriteria** criteria) override;
    int32_t put_InspectionCriteria(IInspectionCriteria* criteria) override;

    // Reached through the class only.
    int32_t EnableDualMagnification(double a, double b, double c, double d);
    int32_t DisableDualMagnification();
    int32_t GetDualMagnification(double* a, double* b, double* c, double* d);
    int32_t get_UMPerPixel(double* value);
    int32_t put_UMPerPixel(double value);
    int32_t get_InspectionResult(IInspectionResult** result);
    int32_t get_DetailedInspectionResult(IDetailedInspectionResult** result);
    int32_t get_Status(int32_t* value);
    int32_t put_Status(int32_t value);
    int32_t get_Index(int32_t* value);
    int32_t put_Index(int32_t value);
    // The password is kept and stored only; nothing compares, logs or shows it.
    int32_t get_Password(BSTR* value);
    int32_t put_Password(BSTR value);
    int32_t get_Unknown(IUnknown** object);
    int32_t put_Unknown(IUnknown* object);
    int32_t get_ReadOnly(int32_t* value);
    int32_t put_ReadOnly(int32_t value);

private:
    int32_t GetText(const _bstr_t& member, BSTR* value);
    int32_t PutText(_bstr_t& member, BSTR value);

    bool m_modified = false;
    bool m_initialised = false;
    _bstr_t m_name;
    ScratchSensitivityType m_scratchSensitivity = 4;
    double m_claddingDirtSensitivity = 0.5;
    double m_claddingChipSensitivity = 0.5;
    double m_ferruleDirtSensitivity = 0.5;
    _bstr_t m_acquisitionDevice;
    _bstr_t m_microscope;
    _bstr_t m_magnification;
    _bstr_t m_sensor;
    bool m_findScratches = true;
    bool m_findDarkScratches = false;
    int32_t m_maximumScratches = 2147483647;
    double m_coreDiameterUM = 9.0;
    double m_claddingDiameterUM = 125.0;
    CFiberKindType m_fiberKind;
    bool m_dualMagnification = false;
    double m_dual[4] = {0, 0, 0, 0};
    double m_umPerPixel = 0;
    CriteriaPtr m_criteria;
    InterfacePtr<IUnknown, &IID_IUnknown> m_rawResult;
    InterfacePtr<IUnknown, &IID_IUnknown> m_detailedResult;
    int32_t m_status = 0;
    int32_t m_index = 0;
    _bstr_t m_password;
    InterfacePtr<IUnknown, &IID_IUnknown> m_unknown;
    bool m_readOnly = false;
};
