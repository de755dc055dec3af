#include "profiles/particle.h"

#include "profiles/recordio.h"
#include "profiles/xmltext.h"

#include <sstream>

namespace {

const uint32_t kParticleMagic = 0x74726170; // "part"
const double kParticleVersion = 1.2;

} // namespace

CParticle::CParticle() = default;
CParticle::~CParticle() = default;

void CParticle::InitializeInterfaces()
{
    PushUnknown(static_cast<IParticleAux*>(this));
    PushInterface(IID_IParticle, static_cast<IParticle*>(this));
    PushInterface(IID_IParticleAux, static_cast<IParticleAux*>(this));
    PushInterface(IID_ISupportErrorInfo, static_cast<ISupportErrorInfo*>(this));
    PushInterface(IID_IPersist, static_cast<IPersist*>(this));
    PushInterface(IID_IPersistStreamInit, static_cast<IPersistStreamInit*>(this));
    PushInterface(IID_IPropertyBag, static_cast<IPropertyBag*>(static_cast<CPropertyBag*>(this)));
}

int32_t CParticle::InterfaceSupportsErrorInfo(const _GUID& iid)
{
    return IsEqualGUID(iid, IID_IParticle) ? S_OK : S_FALSE;
}

#define FX_PARTICLE_VALUE(name, member, type)                                                      \
    int32_t CParticle::get_##name(type* value)                                                     \
    {                                                                                              \
        *value = member;                                                                           \
        return S_OK;                                                                               \
    }                                                                                              \
    int32_t CParticle::put_##name(type value)                                                      \
    {                                                                                              \
        member = value;                                                                            \
        return S_OK;                                                                               \
    }
FX_PARTICLE_VALUE(Zones, m_zones, int32_t)
FX_PARTICLE_VALUE(MinRadiusUM, m_minRadiusUM, double)
FX_PARTICLE_VALUE(MaxRadiusUM, m_maxRadiusUM, double)
FX_PARTICLE_VALUE(MinRadiusHoleUM, m_minRadiusHoleUM, double)
FX_PARTICLE_VALUE(MaxRadiusHoleUM, m_maxRadiusHoleUM, double)
FX_PARTICLE_VALUE(ParticleKind, m_kind, ParticleKindType)
FX_PARTICLE_VALUE(Label, m_label, uint16_t)
FX_PARTICLE_VALUE(DiameterUM, m_diameterUM, double)
FX_PARTICLE_VALUE(AreaUM2, m_areaUM2, double)
FX_PARTICLE_VALUE(XCentroidUM, m_xCentroidUM, double)
FX_PARTICLE_VALUE(YCentroidUM, m_yCentroidUM, double)
#undef FX_PARTICLE_VALUE

int32_t CParticle::get_Contrast(double* value)
{
    *value = m_contrast;
    return S_FALSE;
}

int32_t CParticle::put_Contrast(double value)
{
    m_contrast = value;
    return S_OK;
}

int32_t CParticle::get_Passes(int32_t* passes)
{
    *passes = m_passes ? 1 : 0;
    return S_OK;
}

int32_t CParticle::put_Passes(int32_t passes)
{
    m_passes = passes != 0;
    return S_OK;
}

int32_t CParticle::get_Unknown(IUnknown** object)
{
    return records::HandOut(m_unknown, IID_IUnknown, object, S_FALSE);
}

int32_t CParticle::put_Unknown(IUnknown* object)
{
    m_unknown = InterfacePtr<IUnknown, &IID_IUnknown>(static_cast<const IUnknown*>(object));
    return S_FALSE;
}

int32_t CParticle::get_Description(BSTR* text)
{
    return records::TextOut(m_description, text);
}

int32_t CParticle::put_Description(BSTR text)
{
    try {
        m_description = _bstr_t(text, 1);
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CParticle::SaveXML(std::ostream& out)
{
    try {
        const char* in = "      ";
        out << "    <Particle Kind=\"" << (m_kind == ParticleDirt ? "Dirt" : "Crack/Chip") << "\">\n";
        xmltext::Child(out, in, "MinRadiusUM", m_minRadiusUM);
        xmltext::Child(out, in, "MaxRadiusUM", m_maxRadiusUM);
        xmltext::Child(out, in, "MinRadiusHoleUM", m_minRadiusHoleUM);
        xmltext::Child(out, in, "MaxRadiusHoleUM", m_maxRadiusHoleUM);
        xmltext::Child(out, in, "Label", unsigned(m_label));
        xmltext::Child(out, in, "DiameterUM", m_diameterUM);
        xmltext::Child(out, in, "AreaUM2", m_areaUM2);
        xmltext::Child(out, in, "XCentroidUM", m_xCentroidUM);
        xmltext::Child(out, in, "YCentroidUM", m_yCentroidUM);
        xmltext::Child(out, in, "Contrast", m_contrast);
        xmltext::Child(out, in, "Passes", xmltext::Bool(m_passes));
        out << "    </Particle>\n";
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CParticle::SaveCSV(std::ostream& out, bool header)
{
    try {
        if (header)
            out << "MinRadiusUM,MaxRadiusUM,MinRadiusHoleUM,MaxRadiusHoleUM,ParticleKind,Label,DiameterUM,AreaUM2,"
                   "XCentroidUM,YCentroidUM,Contrast,Passes\n";
        out << m_minRadiusUM << ',' << m_maxRadiusUM << ',' << m_minRadiusHoleUM << ',' << m_maxRadiusHoleUM << ','
            << (m_kind == ParticleDirt ? "Dirt" : "Chip") << ',' << unsigned(m_label) << ',' << m_diameterUM << ','
            << m_areaUM2 << ',' << m_xCentroidUM << ',' << m_yCentroidUM << ',' << m_contrast << ','
            << (m_passes ? 1 : 0) << '\n';
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CParticle::get_XMLSummary(int32_t, BSTR* text)
{
    return records::XmlIntoText(text, [this](std::ostream& out) { return SaveXML(out); });
}

int32_t CParticle::GetClassID(_GUID* clsid) { return records::ClassIdOut(clsid, CLSID_Particle); }
int32_t CParticle::IsDirty() { return records::DirtyStatus(m_dirty); }
int32_t CParticle::InitNew() { return records::InitOnce(m_initialised); }

int32_t CParticle::GetSizeMax(_ULARGE_INTEGER* size)
{
    try {
        size->QuadPart = 110 + (records::ObjectSize(m_unknown) - 16) + 1 + records::StringSize(m_description) +
                         CPropertyBag::GetSizeMax();
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CParticle::Save(IStream* stream, int32_t clearDirty)
{
    try {
        records::Put<uint32_t>(stream, kParticleMagic);
        records::Put<double>(stream, kParticleVersion);
        records::Put(stream, m_zones);
        records::Put(stream, m_minRadiusUM);
        records::Put(stream, m_maxRadiusUM);
        records::Put(stream, m_minRadiusHoleUM);
        records::Put(stream, m_maxRadiusHoleUM);
        records::Put<int32_t>(stream, m_kind);
        records::Put(stream, m_label);
        records::Put(stream, m_diameterUM);
        records::Put(stream, m_areaUM2);
        records::Put(stream, m_xCentroidUM);
        records::Put(stream, m_yCentroidUM);
        records::Put(stream, m_contrast);
        PersistStreamInitPtr attached(m_unknown);
        if (attached) {
            _GUID clsid;
            if (attached->GetClassID(&clsid) != S_OK)
                throw E_FAIL;
            records::Put(stream, clsid);
            if (attached->Save(stream, clearDirty) != S_OK)
                throw E_FAIL;
        } else {
            records::Put(stream, CLSID_NULL);
        }
        records::PutBool(stream, m_passes);
        records::PutString(stream, m_description);
        CPropertyBag::Save(stream);
        if (clearDirty)
            m_dirty = false;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CParticle::Load(IStream* stream)
{
    if (m_initialised)
        return E_FAIL;
    try {
        double version = 0;
        if (!records::GetHeader(stream, kParticleMagic, kParticleVersion, &version))
            return E_FAIL;
        m_zones = records::Get<int32_t>(stream);
        m_minRadiusUM = records::Get<double>(stream);
        m_maxRadiusUM = records::Get<double>(stream);
        m_minRadiusHoleUM = records::Get<double>(stream);
        m_maxRadiusHoleUM = records::Get<double>(stream);
        m_kind = records::Get<int32_t>(stream);
        m_label = records::Get<uint16_t>(stream);
        m_diameterUM = records::Get<double>(stream);
        m_areaUM2 = records::Get<double>(stream);
        m_xCentroidUM = records::Get<double>(stream);
        m_yCentroidUM = records::Get<double>(stream);
        m_contrast = records::Get<double>(stream);
        records::GetObject(stream, m_unknown);
        m_passes = records::GetBool(stream);
        if (records::AtLeast(version, 1.1))
            records::GetString(stream, m_description, false);
        if (records::AtLeast(version, 1.2) && CPropertyBag::Load(stream) != S_OK)
            return E_FAIL;
        m_initialised = true;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}
