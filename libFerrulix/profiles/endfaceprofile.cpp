#include "profiles/endfaceprofile.h"
#include "profiles/profilehelpers_p.h"

#include "profiles/recordio.h"
#include "runtime/registry.h"

#include <cmath>

using namespace records;

FX_REGISTER_CLASS(CLSID_InspectionProfile, CInspectionProfile);

namespace {

const uint32_t kProfileMagic = 0x72706E69; // "inpr"
const double kProfileVersion = 2.1;

} // namespace

CInspectionProfile::CInspectionProfile() = default;
CInspectionProfile::~CInspectionProfile() = default;

void CInspectionProfile::InitializeInterfaces()
{
    PushUnknown(static_cast<ISupportErrorInfo*>(this));
    PushInterface(IID_ISupportErrorInfo, static_cast<ISupportErrorInfo*>(this));
    PushInterface(IID_IPersist, static_cast<IPersist*>(static_cast<IPersistStreamInit*>(this)));
    PushInterface(IID_IPersistStreamInit, static_cast<IPersistStreamInit*>(this));
    PushInterface(IID_IPropertyBag, static_cast<IPropertyBag*>(static_cast<CPropertyBag*>(this)));
    PushInterface(IID_IInspectionProfile, static_cast<IInspectionProfile*>(this));
}

int32_t CInspectionProfile::FinalConstruct()
{
    try {
        put_FiberKind(int32_t(FiberKindType(m_fiberKind)));
        m_modified = false;
        m_criteria = CriteriaPtr(CLSID_InspectionCriteria);
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CInspectionProfile::InterfaceSupportsErrorInfo(const _GUID& iid)
{
    return IsEqualGUID(iid, IID_IInspectionProfile) || IsEqualGUID(iid, IID_IPersistStreamInit) ? S_OK : S_FALSE;
}

int32_t CInspectionProfile::GetClassID(_GUID* clsid) { return records::ClassIdOut(clsid, CLSID_InspectionProfile); }
int32_t CInspectionProfile::IsDirty() { return records::DirtyStatus(m_modified); }
int32_t CInspectionProfile::InitNew() { return records::InitOnce(m_initialised); }

int32_t CInspectionProfile::GetSizeMax(_ULARGE_INTEGER* size)
{
    try {
        PersistStreamInitPtr criteria(m_criteria);
        // A profile without criteria has no record form.
        if (!criteria)
            return E_FAIL;
        _ULARGE_INTEGER criteriaSize;
        if (criteria->GetSizeMax(&criteriaSize) != S_OK)
            return E_FAIL;
        size->QuadPart = 132 + StringSize(m_name) + StringSize(m_acquisitionDevice) + StringSize(m_microscope) +
                         StringSize(m_magnification) + StringSize(m_sensor) + StringSize(m_password) +
                         criteriaSize.QuadPart + (ObjectSize(m_unknown) - 16) + CPropertyBag::GetSizeMax();
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CInspectionProfile::Save(IStream* stream, int32_t clearDirty)
{
    try {
        PersistStreamInitPtr criteria(m_criteria);
        if (!criteria)
            return E_FAIL;
        Put<uint32_t>(stream, kProfileMagic);
        Put<double>(stream, kProfileVersion);
        PutString(stream, m_name);
        Put<int32_t>(stream, m_scratchSensitivity);
        Put(stream, m_claddingDirtSensitivity);
        Put(stream, m_claddingChipSensitivity);
        Put(stream, m_ferruleDirtSensitivity);
        PutString(stream, m_acquisitionDevice);
        PutString(stream, m_microscope);
        PutString(stream, m_magnification);
        PutString(stream, m_sensor);
        PutBool(stream, m_findScratches);
        PutBool(stream, m_findDarkScratches);
        Put(stream, m_maximumScratches);
        Put(stream, m_coreDiameterUM);
        Put(stream, m_claddingDiameterUM);
        Put<int32_t>(stream, FiberKindType(m_fiberKind));
        Put(stream, m_umPerPixel);
        PutBool(stream, m_dualMagnification);
        for (double v : m_dual)
            Put(stream, v);
        if (criteria->Save(stream, clearDirty) != S_OK)
            throw E_FAIL;
        Put(stream, m_status);
        Put(stream, m_index);
        PutString(stream, m_password);
        PutObject(stream, m_unknown);
        PutBool(stream, m_readOnly);
        CPropertyBag::Save(stream);
        if (clearDirty)
            m_modified = false;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CInspectionProfile::Load(IStream* stream)
{
    if (m_initialised)
        return E_FAIL;
    try {
        if (Get<uint32_t>(stream) != kProfileMagic) {
            Error("IPersistStreamInit(IInspectionProfile)::Load: the stream does not contain a profile",
                  IID_IInspectionProfile, E_UNEXPECTED);
            return E_UNEXPECTED;
        }
        const double version = Get<double>(stream);
        if (!(version >= 1.0 && version <= kProfileVersion)) {
            Error("IPersistStreamInit(IInspectionProfile)::Load: incorrect version number", IID_IInspectionProfile,
                  E_BADVERSION);
            return E_BADVERSION;
        }
        const bool oldStrings = !AtLeast(version, 1.9);
        GetString(stream, m_name, oldStrings);
        m_scratchSensitivity = Get<int32_t>(stream);
        if (AtLeast(version, 1.8)) {
            m_claddingDirtSensitivity = Get<double>(stream);
            m_claddingChipSensitivity = Get<double>(stream);
            m_ferruleDirtSensitivity = Get<double>(stream);
        } else if (AtLeast(version, 1.3)) {
            m_claddingDirtSensitivity = m_claddingChipSensitivity = Get<double>(stream);
            m_ferruleDirtSensitivity = Get<double>(stream);
        } else {
            const double step = double(uint32_t(m_scratchSensitivity)) / 9;
            m_claddingDirtSensitivity = m_claddingChipSensitivity = m_ferruleDirtSensitivity = step;
        }
        if (AtLeast(version, 1.8)) {
            GetString(stream, m_acquisitionDevice, oldStrings);
            GetString(stream, m_microscope, oldStrings);
            GetString(stream, m_magnification, oldStrings);
        }
        if (AtLeast(version, 2.1))
            GetString(stream, m_sensor, false);
        m_findScratches = GetBool(stream);
        m_findDarkScratches = GetBool(stream);
        if (AtLeast(version, 1.2))
            m_maximumScratches = Get<int32_t>(stream);
        if (AtLeast(version, 1.4)) {
            m_coreDiameterUM = Get<double>(stream);
        } else {
            const LegacyFiberModeType mode = Get<int32_t>(stream);
            put_CoreDiameterUM(mode == 1 ? 62.5 : mode == 2 ? 50.0 : 9.0);
        }
        if (AtLeast(version, 1.5))
            m_claddingDiameterUM = Get<double>(stream);
        else
            m_claddingDiameterUM = 125.0;
        // A kind outside the table is reported and leaves the previous one.
        put_FiberKind(Get<int32_t>(stream));
        m_umPerPixel = Get<double>(stream);
        if (AtLeast(version, 1.7)) {
            m_dualMagnification = GetBool(stream);
            for (double& v : m_dual)
                v = Get<double>(stream);
        }
        // Criteria that do not load leave the stream out of step: the profile fails.
        CriteriaPtr criteria(CLSID_InspectionCriteria);
        PersistStreamInitPtr persist(criteria);
        if (!persist || persist->Load(stream) != S_OK)
            return E_FAIL;
        m_criteria = criteria;
        m_status = Get<int32_t>(stream);
        m_index = Get<int32_t>(stream);
        GetString(stream, m_password, oldStrings);
        if (AtLeast(version, 1.1))
            GetObject(stream, m_unknown);
        if (AtLeast(version, 1.6))
            m_readOnly = GetBool(stream);
        if (AtLeast(version, 2.0)) {
            if (CPropertyBag::Load(stream) != S_OK)
                return E_FAIL;
        }
        m_modified = false;
        m_initialised = true;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CInspectionProfile::GetText(const _bstr_t& member, BSTR* value)
{
    return records::TextOut(member, value);
}

int32_t CInspectionProfile::PutText(_bstr_t& member, BSTR value)
{
    try {
        member = _bstr_t(value, 1);
        m_modified = true;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CInspectionProfile::get_Name(BSTR* value) { return GetText(m_name, value); }
int32_t CInspectionProfile::put_Name(BSTR value) { return PutText(m_name, value); }
int32_t CInspectionProfile::get_AcquisitionDevice(BSTR* value) { return GetText(m_acquisitionDevice, value); }
int32_t CInspectionProfile::put_AcquisitionDevice(BSTR value) { return PutText(m_acquisitionDevice, value); }
int32_t CInspectionProfile::get_Microscope(BSTR* value) { return GetText(m_microscope, value); }
int32_t CInspectionProfile::put_Microscope(BSTR value) { return PutText(m_microscope, value); }
int32_t CInspectionProfile::get_Magnification(BSTR* value) { return GetText(m_magnification, value); }
int32_t CInspectionProfile::put_Magnification(BSTR value) { return PutText(m_magnification, value); }
int32_t CInspectionProfile::get_Sensor(BSTR* value) { return GetText(m_sensor, value); }
int32_t CInspectionProfile::put_Sensor(BSTR value) { return PutText(m_sensor, value); }
int32_t CInspectionProfile::get_Password(BSTR* value) { return GetText(m_password, value); }
int32_t CInspectionProfile::put_Password(BSTR value) { return PutText(m_password, value); }

int32_t CInspectionProfile::get_ScratchSensitivity(ScratchSensitivityType* value)
{
    *value = m_scratchSensitivity;
    return S_OK;
}

int32_t CInspectionProfile::put_ScratchSensitivity(ScratchSensitivityType value)
{
    if (value < 0 || value > 9) {
        Error("IInspectionProfile::put_Sensitivity: sensitivity value is out of range.", IID_IInspectionProfile, E_FAIL);
        return E_FAIL;
    }
    m_scratchSensitivity = value;
    m_modified = true;
    return S_OK;
}

#define FX_PROFILE_SENSITIVITY(name, member)                                                       \
    int32_t CInspectionProfile::get_##name(double* value)                                          \
    {                                                                                              \
        *value = member;                                                                           \
        return S_OK;                                                                               \
    }                                                                                              \
    int32_t CInspectionProfile::put_##name(double value)                                           \
    {                                                                                              \
        if (!InUnitRange(value)) {                                                                 \
            Error("IInspectionProfile::put_" #name ": sensitivity value is out of range.",        \
                  IID_IInspectionProfile, E_FAIL);                                                 \
            return E_FAIL;                                                                         \
        }                                                                                          \
        member = value;                                                                            \
        m_modified = true;                                                                         \
        return S_OK;                                                                               \
    }

FX_PROFILE_SENSITIVITY(CladdingDirtSensitivity, m_claddingDirtSensitivity)
FX_PROFILE_SENSITIVITY(CladdingChipSensitivity, m_claddingChipSensitivity)
FX_PROFILE_SENSITIVITY(FerruleDirtSensitivity, m_ferruleDirtSensitivity)

int32_t CInspectionProfile::get_FindScratches(int32_t* value)
{
    *value = m_findScratches ? 1 : 0;
    return S_OK;
}

int32_t CInspectionProfile::put_FindScratches(int32_t value)
{
    m_findScratches = value != 0;
    m_modified = true;
    return S_OK;
}

int32_t CInspectionProfile::get_FindDarkScratches(int32_t* value)
{
    *value = m_findDarkScratches ? 1 : 0;
    return S_OK;
}

int32_t CInspectionProfile::put_FindDarkScratches(int32_t value)
{
    m_findDarkScratches = value != 0;
    m_modified = true;
    return S_OK;
}

int32_t CInspectionProfile::get_MaximumScratches(int32_t* value)
{
    *value = m_maximumScratches;
    return S_OK;
}

int32_t CInspectionProfile::put_MaximumScratches(int32_t value)
{
    m_maximumScratches = value;
    m_modified = true;
    return S_OK;
}

int32_t CInspectionProfile::get_CoreDiameterUM(double* value)
{
    *value = m_coreDiameterUM;
    return S_OK;
}

int32_t CInspectionProfile::put_CoreDiameterUM(double value)
{
    if (!(value >= 0)) {
        Error("IInspectionProfile::put_CoreDiameterUM: core diameter cannot be negative.", IID_IInspectionProfile,
              E_FAIL);
        return E_FAIL;
    }
    m_coreDiameterUM = value;
    m_modified = true;
    return S_OK;
}

int32_t CInspectionProfile::get_CladdingDiameterUM(double* value)
{
    *value = m_claddingDiameterUM;
    return S_OK;
}

int32_t CInspectionProfile::put_CladdingDiameterUM(double value)
{
    if (!(value >= 0)) {
        Error("IInspectionProfile::put_CladdingDiameterUM: cladding diameter cannot be negative.",
              IID_IInspectionProfile, E_FAIL);
        return E_FAIL;
    }
    m_claddingDiameterUM = value;
    m_modified = true;
    return S_OK;
}

int32_t CInspectionProfile::get_FiberKind(int32_t* kind)
{
    *kind = FiberKindType(m_fiberKind);
    return S_OK;
}

int32_t CInspectionProfile::put_FiberKind(int32_t kind)
{
    if (kind < 0 || kind > 7) {
        Error("IInspectionProfile::put_FiberKind: unknown fiber kind.", IID_IInspectionProfile, E_FAIL);
        return E_FAIL;
    }
    m_fiberKind = FiberKindType(kind);
    m_modified = true;
    return S_OK;
}

int32_t CInspectionProfile::get_InspectionCriteria(IInspectionCriteria** criteria)
{
    return records::HandOut(m_criteria, IID_IInspectionCriteria, criteria, S_FALSE);
}

int32_t CInspectionProfile::put_InspectionCriteria(IInspectionCriteria* criteria)
{
    m_criteria = CriteriaPtr(static_cast<const IUnknown*>(criteria));
    m_modified = true;
    return S_OK;
}

int32_t CInspectionProfile::EnableDualMagnification(double a, double b, double c, double d)
{
    m_dualMagnification = true;
    m_dual[0] = a;
    m_dual[1] = b;
    m_dual[2] = c;
    m_dual[3] = d;
    return S_OK;
}

int32_t CInspectionProfile::DisableDualMagnification()
{
    m_dualMagnification = false;
    return S_OK;
}

int32_t CInspectionProfile::GetDualMagnification(double* a, double* b, double* c, double* d)
{
    *a = m_dual[0];
    *b = m_dual[1];
    *c = m_dual[2];
    *d = m_dual[3];
    return m_dualMagnification ? S_OK : S_FALSE;
}

int32_t CInspectionProfile::get_UMPerPixel(double* value)
{
    *value = m_umPerPixel;
    return S_OK;
}

int32_t CInspectionProfile::put_UMPerPixel(double value)
{
    m_umPerPixel = value;
    return S_OK;
}

int32_t CInspectionProfile::get_InspectionResult(IInspectionResult** result)
{
    return records::HandOut(m_rawResult, IID_IInspectionResult, result, S_FALSE);
}

int32_t CInspectionProfile::get_DetailedInspectionResult(IDetailedInspectionResult** result)
{
    return records::HandOut(m_detailedResult, IID_IDetailedInspectionResult, result, S_FALSE);
}

int32_t CInspectionProfile::get_Status(int32_t* value)
{
    *value = m_status;
    return S_OK;
}

int32_t CInspectionProfile::put_Status(int32_t value)
{
    m_status = value;
    m_modified = true;
    return S_OK;
}

int32_t CInspectionProfile::get_Index(int32_t* value)
{
    *value = m_index;
    return S_OK;
}

int32_t CInspectionProfile::put_Index(int32_t value)
{
    m_index = value;
    m_modified = true;
    return S_OK;
}

int32_t CInspectionProfile::get_Unknown(IUnknown** object)
{
    *object = nullptr;
    m_modified = true;
    if (!m_unknown)
        return S_FALSE;
    return m_unknown->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(object));
}

int32_t CInspectionProfile::put_Unknown(IUnknown* object)
{
    m_unknown = InterfacePtr<IUnknown, &IID_IUnknown>(static_cast<const IUnknown*>(object));
    m_modified = true;
    return S_FALSE;
}

int32_t CInspectionProfile::get_ReadOnly(int32_t* value)
{
    *value = m_readOnly ? 1 : 0;
    return S_OK;
}

int32_t CInspectionProfile::put_ReadOnly(int32_t value)
{
    const bool readOnly = value != 0;
    if (readOnly != m_readOnly)
        m_modified = true;
    m_readOnly = readOnly;
    return S_OK;
}
