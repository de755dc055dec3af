#include "endface/balllensresult.h"

#include "runtime/cstring.h"
#include "profiles/overlays.h"
#include "profiles/recordio.h"
#include "profiles/resultoverlays.h"
#include "profiles/xmltext.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

const uint32_t kBallLensParticleMagic = 0x61706C62; // "blpa"
const double kBallLensParticleVersion = 1.2;
const uint32_t kBallLensResultMagic = 0x72696C62; // "blir"
const double kBallLensResultVersion = 1.3;
// Shortest particle record (version 1.0, empty description) a stream holds.
const uint32_t kMinBallLensParticleRecord = 66 + 4;

typedef CBallLensInspectionResult::UnknownPtr UnknownPtr;

const std::initializer_list<const _GUID*> kBallLensOverlayClasses = {
    &CLSID_FiberCircleGraphicOverlay, &CLSID_FiberLineGraphicOverlay, &CLSID_ScratchGraphicOverlay,
    &CLSID_FiberPolygon, &CLSID_FiberBitmap};

// The replacement character in its UTF-8 form, written after the diameters.
const char kMicro[] = "\xEF\xBF\xBD";

} // namespace

// ---------------------------------------------------------------- particle

CBallLensParticle::CBallLensParticle() = default;
CBallLensParticle::~CBallLensParticle() = default;

void CBallLensParticle::InitializeInterfaces()
{
    PushUnknown(static_cast<IBallLensParticle*>(this));
    PushInterface(IID_IBallLensParticle, static_cast<IBallLensParticle*>(this));
    PushInterface(IID_ISupportErrorInfo, static_cast<ISupportErrorInfo*>(this));
    PushInterface(IID_IGraphicOverlay, static_cast<IGraphicOverlay*>(this));
    PushInterface(IID_IParticle, static_cast<IParticle*>(this));
    PushInterface(IID_IParticleAux, static_cast<IParticleAux*>(this));
    PushInterface(IID_IPropertyBag, static_cast<IPropertyBag*>(static_cast<CPropertyBag*>(this)));
}

int32_t CBallLensParticle::InterfaceSupportsErrorInfo(const _GUID& iid)
{
    return IsEqualGUID(iid, IID_IBallLensParticle) ? S_OK : S_FALSE;
}

#define FX_BLPA_VALUE(name, member, type)                                                          \
    int32_t CBallLensParticle::get_##name(type* value)                                             \
    {                                                                                              \
        *value = member;                                                                           \
        return S_OK;                                                                               \
    }                                                                                              \
    int32_t CBallLensParticle::put_##name(type value)                                              \
    {                                                                                              \
        member = value;                                                                            \
        return S_OK;                                                                               \
    }
FX_BLPA_VALUE(MinRadiusUM, m_minRadiusUM, double)
FX_BLPA_VALUE(MaxRadiusUM, m_maxRadiusUM, double)
FX_BLPA_VALUE(Label, m_label, uint16_t)
FX_BLPA_VALUE(DiameterUM, m_diameterUM, double)
FX_BLPA_VALUE(AreaUM2, m_areaUM2, double)
FX_BLPA_VALUE(XCentroidUM, m_xCentroidUM, double)
FX_BLPA_VALUE(YCentroidUM, m_yCentroidUM, double)
#undef FX_BLPA_VALUE

int32_t CBallLensParticle::get_MinRadiusHoleUM(double* value)
{
    get_MinRadiusUM(value);
    return S_FALSE;
}

int32_t CBallLensParticle::get_MaxRadiusHoleUM(double* value)
{
    get_MaxRadiusUM(value);
    return S_FALSE;
}

int32_t CBallLensParticle::get_ParticleKind(ParticleKindType* kind)
{
    *kind = ParticleDirt;
    return S_OK;
}

int32_t CBallLensParticle::get_Contrast(double* value)
{
    *value = 0.0;
    return S_FALSE;
}

int32_t CBallLensParticle::get_Unknown(IUnknown** object)
{
    *object = nullptr;
    return S_FALSE;
}

int32_t CBallLensParticle::put_Unknown(IUnknown*)
{
    return S_FALSE;
}

int32_t CBallLensParticle::get_Passes(int32_t* passes)
{
    *passes = m_passes ? 1 : 0;
    return S_OK;
}

int32_t CBallLensParticle::put_Passes(int32_t passes)
{
    m_passes = passes != 0;
    return S_OK;
}

int32_t CBallLensParticle::get_Color(uint32_t* colour)
{
    *colour = m_colour;
    return S_OK;
}

int32_t CBallLensParticle::put_Color(uint32_t colour)
{
    m_colour = colour;
    return S_OK;
}

int32_t CBallLensParticle::get_Description(BSTR* text)
{
    try {
        SysFreeString(*text);
        *text = nullptr;
        *text = m_description.copy();
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CBallLensParticle::put_Description(BSTR text)
{
    try {
        m_description = _bstr_t(text, 1);
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CBallLensParticle::Render(IPictureEx*, int32_t)
{
    return E_NOTIMPL;
}

int32_t CBallLensParticle::SaveXML(std::ostream& out)
{
    try {
        using xmltext::Child;
        const char* in = "      ";
        out << "    <LensElementParticle>\n";
        Child(out, in, "MinRadiusUM", m_minRadiusUM);
        Child(out, in, "MaxRadiusUM", m_maxRadiusUM);
        Child(out, in, "Label", unsigned(m_label));
        Child(out, in, "DiameterUM", m_diameterUM);
        Child(out, in, "AreaUM2", m_areaUM2);
        Child(out, in, "XCentroidUM", m_xCentroidUM);
        Child(out, in, "YCentroidUM", m_yCentroidUM);
        out << "    </LensElementParticle>\n";
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CBallLensParticle::get_XMLSummary(int32_t, BSTR* text)
{
    try {
        SysFreeString(*text);
        *text = nullptr;
        std::ostringstream out;
        const int32_t status = SaveXML(out);
        *text = new std::string(out.str());
        return status;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CBallLensParticle::GetClassID(_GUID* clsid)
{
    *clsid = CLSID_BallLensParticle;
    return S_OK;
}

int32_t CBallLensParticle::IsDirty()
{
    return m_dirty ? S_OK : S_FALSE;
}

int32_t CBallLensParticle::InitNew()
{
    if (m_initialised)
        return E_FAIL;
    m_initialised = true;
    return S_OK;
}

int32_t CBallLensParticle::GetSizeMax(_ULARGE_INTEGER* size)
{
    try {
        size->QuadPart = 67 + records::StringSize(m_description) + CPropertyBag::GetSizeMax();
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CBallLensParticle::Save(IStream* stream, int32_t clearDirty)
{
    try {
        records::Put<uint32_t>(stream, kBallLensParticleMagic);
        records::Put<double>(stream, kBallLensParticleVersion);
        records::Put(stream, m_minRadiusUM);
        records::Put(stream, m_maxRadiusUM);
        records::Put(stream, m_label);
        for (double v : {m_diameterUM, m_areaUM2, m_xCentroidUM, m_yCentroidUM})
            records::Put(stream, v);
        records::Put(stream, m_colour);
        records::PutString(stream, m_description);
        records::PutBool(stream, m_passes);
        CPropertyBag::Save(stream);
        if (clearDirty)
            m_dirty = false;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CBallLensParticle::Load(IStream* stream)
{
    if (m_initialised)
        return E_FAIL;
    try {
        double version = 0;
        if (!records::GetHeader(stream, kBallLensParticleMagic, kBallLensParticleVersion, &version))
            return E_FAIL;
        m_minRadiusUM = records::Get<double>(stream);
        m_maxRadiusUM = records::Get<double>(stream);
        m_label = records::Get<uint16_t>(stream);
        m_diameterUM = records::Get<double>(stream);
        m_areaUM2 = records::Get<double>(stream);
        m_xCentroidUM = records::Get<double>(stream);
        m_yCentroidUM = records::Get<double>(stream);
        m_colour = records::Get<uint32_t>(stream);
        records::GetString(stream, m_description, false);
        if (records::AtLeast(version, 1.1))
            m_passes = records::GetBool(stream);
        if (records::AtLeast(version, 1.2) && CPropertyBag::Load(stream) != S_OK)
            return E_FAIL;
        m_initialised = true;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

// ---------------------------------------------------------------- result

CBallLensInspectionResult::CBallLensInspectionResult() = default;
CBallLensInspectionResult::~CBallLensInspectionResult() = default;

void CBallLensInspectionResult::InitializeInterfaces()
{
    PushUnknown(static_cast<IBallLensInspectionResult*>(this));
    PushInterface(IID_IBallLensInspectionResult, static_cast<IBallLensInspectionResult*>(this));
    PushInterface(IID_ISupportErrorInfo, static_cast<ISupportErrorInfo*>(this));
    PushInterface(IID_IPersistXML, static_cast<IPersistXML*>(this));
    PushInterface(IID_IPersist, static_cast<IPersist*>(static_cast<IPersistXML*>(this)));
    PushInterface(IID_IPersistStreamInit, static_cast<IPersistStreamInit*>(this));
    PushInterface(IID_IInspectionResult, static_cast<IInspectionResult*>(this));
    PushInterface(IID_IInspectionResultAux, static_cast<IInspectionResultAux*>(this));
    PushInterface(IID_IGraphicOverlay, static_cast<IGraphicOverlay*>(static_cast<IToolTipGraphicOverlay*>(this)));
    PushInterface(IID_IToolTipGraphicOverlay, static_cast<IToolTipGraphicOverlay*>(this));
    PushInterface(IID_IInspectionResultGraphicOverlay, static_cast<IInspectionResultGraphicOverlay*>(this));
    PushInterface(IID_IPropertyBag, static_cast<IPropertyBag*>(static_cast<CPropertyBag*>(this)));
}

int32_t CBallLensInspectionResult::InterfaceSupportsErrorInfo(const _GUID& iid)
{
    return IsEqualGUID(iid, IID_IBallLensInspectionResult) ? S_OK : S_FALSE;
}

int32_t CBallLensInspectionResult::GetClassID(_GUID* clsid)
{
    *clsid = CLSID_BallLensInspectionResult;
    return S_OK;
}

void CBallLensInspectionResult::Fill(const std::vector<BallLensParticlePtr>& particles, IImageVPA* labelImage,
                                     const Fields& f)
{
    m_particles = particles;
    m_labelImage = InterfacePtr<IImageVPA, &IID_IImageVPA>(static_cast<const IUnknown*>(labelImage));
    m_xCenterPix = f.xCenterPix;
    m_yCenterPix = f.yCenterPix;
    m_diameterUM = f.diameterUM;
    m_umPerPixel = f.umPerPixel;
    m_dirtSensitivity = f.dirtSensitivity;
    m_elapsedTimeSec = f.elapsedTimeSec;
    m_acquisitionDevice = f.acquisitionDevice;
    m_microscope = f.microscope;
    m_magnification = f.magnification;
    m_fiberKind = f.fiberKind;
    m_sensor = f.sensor;
    m_timeStamp = f.timeStamp;
}

// ---- properties ----

int32_t CBallLensInspectionResult::PutText(_bstr_t& member, BSTR value)
{
    try {
        member = value ? _bstr_t(value, 1) : _bstr_t("");
        m_dirty = true;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

#define FX_BLIR_DOUBLE(name, member)                                                               \
    int32_t CBallLensInspectionResult::get_##name(double* value)                                   \
    {                                                                                              \
        *value = member;                                                                           \
        return S_OK;                                                                               \
    }                                                                                              \
    int32_t CBallLensInspectionResult::put_##name(double value)                                    \
    {                                                                                              \
        member = value;                                                                            \
        m_dirty = true;                                                                            \
        return S_OK;                                                                               \
    }
FX_BLIR_DOUBLE(XCenterPix, m_xCenterPix)
FX_BLIR_DOUBLE(YCenterPix, m_yCenterPix)
FX_BLIR_DOUBLE(DiameterUM, m_diameterUM)
FX_BLIR_DOUBLE(UMPerPixel, m_umPerPixel)
FX_BLIR_DOUBLE(ElapsedTimeSec, m_elapsedTimeSec)
#undef FX_BLIR_DOUBLE

int32_t CBallLensInspectionResult::get_DirtSensitivity(double* value)
{
    *value = m_dirtSensitivity;
    return S_OK;
}

int32_t CBallLensInspectionResult::put_DirtSensitivity(double value)
{
    if (!(value >= 0 && value <= 1)) {
        Error("CBallLensInspectionResult::put_DirtSensitivity: sensitivity is out of range.",
              IID_IBallLensInspectionResult, E_FAIL);
        return E_FAIL;
    }
    m_dirtSensitivity = value;
    m_dirty = true;
    return S_OK;
}

int32_t CBallLensInspectionResult::get_AcquisitionDevice(BSTR* v) { return GetText(m_acquisitionDevice, v); }
int32_t CBallLensInspectionResult::put_AcquisitionDevice(BSTR v) { return PutText(m_acquisitionDevice, v); }
int32_t CBallLensInspectionResult::get_Microscope(BSTR* v) { return GetText(m_microscope, v); }
int32_t CBallLensInspectionResult::put_Microscope(BSTR v) { return PutText(m_microscope, v); }
int32_t CBallLensInspectionResult::get_Magnification(BSTR* v) { return GetText(m_magnification, v); }
int32_t CBallLensInspectionResult::put_Magnification(BSTR v) { return PutText(m_magnification, v); }
int32_t CBallLensInspectionResult::get_FiberKind(BSTR* v) { return GetText(m_fiberKind, v); }
int32_t CBallLensInspectionResult::put_FiberKind(BSTR v) { return PutText(m_fiberKind, v); }
int32_t CBallLensInspectionResult::get_Sensor(BSTR* v) { return GetText(m_sensor, v); }
int32_t CBallLensInspectionResult::put_Sensor(BSTR v) { return PutText(m_sensor, v); }
int32_t CBallLensInspectionResult::get_TimeStamp(BSTR* v) { return GetText(m_timeStamp, v); }
int32_t CBallLensInspectionResult::get_XMLSummary(BSTR* v) { return GetText(m_storedSummary, v); }
int32_t CBallLensInspectionResult::put_XMLSummary(BSTR v) { return PutText(m_storedSummary, v); }
int32_t CBallLensInspectionResult::get_Failures(BSTR* v) { return GetText(m_failures, v); }
int32_t CBallLensInspectionResult::put_Failures(BSTR v) { return PutText(m_failures, v); }

int32_t CBallLensInspectionResult::put_TimeStamp(BSTR value)
{
    try {
        m_timeStamp = _bstr_t(value, 1);
        m_dirty = true;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

#define FX_BLIR_FLAG(name, member)                                                                 \
    int32_t CBallLensInspectionResult::get_##name(int32_t* value)                                  \
    {                                                                                              \
        *value = member ? 1 : 0;                                                                   \
        return S_OK;                                                                               \
    }                                                                                              \
    int32_t CBallLensInspectionResult::put_##name(int32_t value)                                   \
    {                                                                                              \
        member = value != 0;                                                                       \
        m_dirty = true;                                                                            \
        return S_OK;                                                                               \
    }
FX_BLIR_FLAG(Passes, m_passes)
FX_BLIR_FLAG(PassesDirt, m_passesDirt)
FX_BLIR_FLAG(ShowRings, m_showRings)
#undef FX_BLIR_FLAG

// ---- the fiber result's face ----

#define FX_BLIR_ZERO(name, type)                                                                   \
    int32_t CBallLensInspectionResult::get_##name(type* value)                                     \
    {                                                                                              \
        *value = 0;                                                                                \
        return S_FALSE;                                                                            \
    }
FX_BLIR_ZERO(XHoleUM, double)
FX_BLIR_ZERO(YHoleUM, double)
FX_BLIR_ZERO(CoreSaturationPercent, double)
FX_BLIR_ZERO(CoreDiameterUM, double)
FX_BLIR_ZERO(CladdingDiameterUM, double)
FX_BLIR_ZERO(CladdingChipSensitivity, double)
FX_BLIR_ZERO(FerruleDirtSensitivity, double)
FX_BLIR_ZERO(ScratchSensitivity, ScratchSensitivityType)
FX_BLIR_ZERO(FindScratches, int32_t)
FX_BLIR_ZERO(FindDarkScratches, int32_t)
FX_BLIR_ZERO(MaximumScratches, int32_t)
#undef FX_BLIR_ZERO

int32_t CBallLensInspectionResult::get_XGlassPix(double* value)
{
    *value = m_xCenterPix;
    return S_FALSE;
}

int32_t CBallLensInspectionResult::get_YGlassPix(double* value)
{
    *value = m_yCenterPix;
    return S_FALSE;
}

int32_t CBallLensInspectionResult::get_HoleDiameterUM(double* value)
{
    *value = m_diameterUM;
    return S_FALSE;
}

int32_t CBallLensInspectionResult::get_CladdingDirtSensitivity(double* value)
{
    *value = m_dirtSensitivity;
    return S_FALSE;
}

int32_t CBallLensInspectionResult::get_FiberKind(int32_t* kind)
{
    CFiberKindType value(FiberKindType(0));
    const int32_t status = value.Put(static_cast<const char*>(m_fiberKind) ? static_cast<const char*>(m_fiberKind) : "");
    *kind = FiberKindType(value);
    return status;
}

// ---- lists ----

int32_t CBallLensInspectionResult::get_BallLensParticleCount(int32_t* count)
{
    *count = int32_t(m_particles.size());
    return S_OK;
}

int32_t CBallLensInspectionResult::get_BallLensParticle(int32_t index, IBallLensParticle** particle)
{
    *particle = nullptr;
    if (index < 0 || size_t(index) >= m_particles.size()) {
        Error("IBallLensInspectionResult::get_BallLensParticle: particle index is out of range.",
              IID_IBallLensInspectionResult, E_FAIL);
        return E_FAIL;
    }
    return m_particles[size_t(index)]->QueryInterface(IID_IBallLensParticle, reinterpret_cast<void**>(particle));
}

int32_t CBallLensInspectionResult::get_ParticleCount(int32_t* count)
{
    *count = int32_t(m_particles.size());
    return S_OK;
}

int32_t CBallLensInspectionResult::get_Particle(int32_t index, IParticle** particle)
{
    *particle = nullptr;
    if (index < 0 || size_t(index) >= m_particles.size()) {
        Error("IBallLensInspectionResult::get_Particle: particle index is out of range.",
              IID_IBallLensInspectionResult, E_FAIL);
        return E_FAIL;
    }
    return m_particles[size_t(index)]->QueryInterface(IID_IParticle, reinterpret_cast<void**>(particle));
}

int32_t CBallLensInspectionResult::get_ScratchCount(int32_t* count)
{
    *count = 0;
    return S_FALSE;
}

int32_t CBallLensInspectionResult::get_Scratch(int32_t, IScratch** scratch)
{
    *scratch = nullptr;
    return E_FAIL;
}

int32_t CBallLensInspectionResult::PushBallLensParticle(CBallLensParticle* particle)
{
    m_particles.emplace_back(particle);
    return S_OK;
}

int32_t CBallLensInspectionResult::get_LabelImage(IImageVPA** image)
{
    *image = nullptr;
    if (!m_labelImage)
        return S_FALSE;
    return m_labelImage->QueryInterface(IID_IImageVPA, reinterpret_cast<void**>(image));
}

int32_t CBallLensInspectionResult::get_GraphicOverlayPassFail(int32_t kind, IGraphicOverlay** overlay)
{
    *overlay = nullptr;
    IUnknown* chosen = nullptr;
    switch (kind) {
    case 0: chosen = m_failedOverlay; break;
    case 1: chosen = m_passedOverlay; break;
    case 4: chosen = m_particleOverlay; break;
    case 11: chosen = m_edgeRing; break;
    default: break;
    }
    if (!chosen)
        return S_FALSE;
    return chosen->QueryInterface(IID_IGraphicOverlay, reinterpret_cast<void**>(overlay));
}

// ---- XML ----

int32_t CBallLensInspectionResult::SaveXML(std::ostream& out)
{
    try {
        using xmltext::Child;
        using xmltext::Escape;
        const char* in = "  ";
        out << "<LensElementInspectionResult Version=\"1.0\" Magnification=\"" << Escape(m_magnification.text())
            << "\">\n";
        Child(out, in, "XCenterPix", m_xCenterPix);
        Child(out, in, "YCenterPix", m_yCenterPix);
        Child(out, in, "DiameterUM", m_diameterUM);
        Child(out, in, "UMPerPixel", m_umPerPixel);
        Child(out, in, "DirtSensitivity", m_dirtSensitivity);
        const struct {
            const char* tag;
            const _bstr_t& text;
        } texts[] = {{"AcquisitionDevice", m_acquisitionDevice}, {"Microscope", m_microscope},
                     {"Magnification", m_magnification},         {"FiberKind", m_fiberKind},
                     {"Sensor", m_sensor},                       {"TimeStamp", m_timeStamp}};
        for (const auto& t : texts)
            if (t.text.length() > 0)
                Child(out, in, t.tag, Escape(t.text.text()));
        out << "  <LensElementParticles>\n";
        for (const auto& p : m_particles)
            if (static_cast<CBallLensParticle*>(p)->SaveXML(out) != S_OK)
                return E_FAIL;
        out << "  </LensElementParticles>\n</LensElementInspectionResult>\n";
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

// ---- persistence ----

int32_t CBallLensInspectionResult::IsDirty()
{
    return m_dirty ? S_OK : S_FALSE;
}

int32_t CBallLensInspectionResult::InitNew()
{
    if (m_initialised)
        return E_FAIL;
    m_initialised = true;
    return S_OK;
}

int32_t CBallLensInspectionResult::GetSizeMax(_ULARGE_INTEGER* size)
{
    try {
        // The two fixed overlays are part of the record; without them it cannot be written.
        if (!m_particleOverlay || !m_edgeRing)
            return E_FAIL;
        uint64_t n = 12 + 4;
        // Particles answer no persistence interface: their owner stores them directly.
        for (const auto& p : m_particles) {
            _ULARGE_INTEGER particle;
            if (static_cast<CBallLensParticle*>(p)->GetSizeMax(&particle) != S_OK)
                return E_FAIL;
            n += particle.QuadPart;
        }
        n += records::ObjectRecordSize(m_labelImage) + 3 * 8 + 4;
        for (const auto& o : m_overlays)
            if (PersistStreamInitPtr(static_cast<const IUnknown*>(static_cast<IGraphicOverlay*>(o))))
                n += records::ObjectRecordSize(o);
        n += 2 * 8;
        for (const _bstr_t* t : {&m_acquisitionDevice, &m_microscope, &m_magnification, &m_fiberKind, &m_sensor})
            n += records::StringSize(*t);
        n += 8 + records::StringSize(m_timeStamp);
        n += records::OwnSize(m_particleOverlay) + records::OwnSize(m_edgeRing);
        n += 4 + records::StringSize(m_storedSummary) + records::StringSize(m_failures);
        n += 4 + OverlayListSize(m_overlaysAux);
        n += CPropertyBag::GetSizeMax();
        size->QuadPart = n;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CBallLensInspectionResult::Save(IStream* stream, int32_t clearDirty)
{
    try {
        if (!m_particleOverlay || !m_edgeRing)
            return E_FAIL;
        records::Put<uint32_t>(stream, kBallLensResultMagic);
        records::Put<double>(stream, kBallLensResultVersion);
        records::Put<int32_t>(stream, int32_t(m_particles.size()));
        for (const auto& p : m_particles)
            if (static_cast<CBallLensParticle*>(p)->Save(stream, clearDirty) != S_OK)
                return E_FAIL;
        records::PutObjectRecord(stream, m_labelImage, clearDirty);
        for (double v : {m_xCenterPix, m_yCenterPix, m_diameterUM})
            records::Put(stream, v);
        int32_t persistable = 0;
        for (const auto& o : m_overlays)
            if (PersistStreamInitPtr(static_cast<const IUnknown*>(static_cast<IGraphicOverlay*>(o))))
                ++persistable;
        records::Put(stream, persistable);
        for (const auto& o : m_overlays)
            if (PersistStreamInitPtr(static_cast<const IUnknown*>(static_cast<IGraphicOverlay*>(o))))
                records::PutObjectRecord(stream, o, clearDirty);
        records::Put(stream, m_umPerPixel);
        records::Put(stream, m_dirtSensitivity);
        for (const _bstr_t* t : {&m_acquisitionDevice, &m_microscope, &m_magnification, &m_fiberKind, &m_sensor})
            records::PutString(stream, *t);
        records::Put(stream, m_elapsedTimeSec);
        records::PutString(stream, m_timeStamp);
        records::PutOwn(stream, m_particleOverlay, clearDirty);
        records::PutOwn(stream, m_edgeRing, clearDirty);
        for (bool b : {m_highlightFailures, m_showRings, m_passes, m_passesDirt})
            records::PutBool(stream, b);
        records::PutString(stream, m_storedSummary);
        records::PutString(stream, m_failures);
        // the caller's overlays keep their own dirty flags
        SaveOverlayList(stream, m_overlaysAux, 0);
        CPropertyBag::Save(stream);
        if (clearDirty)
            m_dirty = false;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CBallLensInspectionResult::Load(IStream* stream)
{
    if (m_initialised)
        return E_FAIL;
    try {
        double version = 0;
        if (!records::GetHeader(stream, kBallLensResultMagic, kBallLensResultVersion, &version))
            return E_FAIL;
        auto atLeast = [version](double v) { return records::AtLeast(version, v); };
        if (!LoadFindings<CBallLensParticle>(stream, kMinBallLensParticleRecord, m_particles))
            return E_FAIL;
        // A class other than an image (or none) would leave its data unread: the load fails.
        UnknownPtr label = records::GetObjectOf(stream, {&CLSID_FiberImage});
        if (label)
            m_labelImage = InterfacePtr<IImageVPA, &IID_IImageVPA>(label);
        m_xCenterPix = records::Get<double>(stream);
        m_yCenterPix = records::Get<double>(stream);
        m_diameterUM = records::Get<double>(stream);
        if (!resultoverlays::Load(stream, resultoverlays::kMinObjectRecord, kBallLensOverlayClasses, m_overlays))
            return E_FAIL;
        m_umPerPixel = records::Get<double>(stream);
        m_dirtSensitivity = records::Get<double>(stream);
        const bool current = atLeast(1.3);
        if (current)
            records::GetString(stream, m_acquisitionDevice, false);
        else
            m_acquisitionDevice = _bstr_t("USB2");
        records::GetString(stream, m_microscope, false);
        records::GetString(stream, m_magnification, false);
        if (current) {
            records::GetString(stream, m_fiberKind, false);
            records::GetString(stream, m_sensor, false);
        } else {
            m_fiberKind = _bstr_t("Ball Lens");
            m_sensor = _bstr_t("OV9120");
        }
        m_elapsedTimeSec = records::Get<double>(stream);
        records::GetString(stream, m_timeStamp, false);
        PersistStreamInitPtr bitmap(CLSID_FiberBitmap);
        if (!bitmap || bitmap->Load(stream) != S_OK)
            return E_FAIL;
        m_particleOverlay = UnknownPtr(bitmap);
        PersistStreamInitPtr circle(CLSID_FiberCircleGraphicOverlay);
        if (!circle || circle->Load(stream) != S_OK)
            return E_FAIL;
        m_edgeRing = UnknownPtr(circle);
        if (atLeast(1.1)) {
            m_highlightFailures = records::GetBool(stream);
            m_showRings = records::GetBool(stream);
        }
        if (atLeast(1.2)) {
            m_passes = records::GetBool(stream);
            m_passesDirt = records::GetBool(stream);
            records::GetString(stream, m_storedSummary, false);
            records::GetString(stream, m_failures, false);
            if (!resultoverlays::Load(stream, resultoverlays::kMinObjectRecord, kBallLensOverlayClasses, m_overlaysAux))
                return E_FAIL;
        }
        // A label beyond the particles would name a particle that does not exist.
        int32_t width = 0, height = 0;
        if (LabelSize(&width, &height))
            for (int32_t y = 0; y < height; ++y)
                for (int32_t x = 0; x < width; ++x)
                    if (LabelAt(x, y) > m_particles.size())
                        return E_FAIL;
        if (put_HighlightFailures(m_highlightFailures ? 1 : 0) != S_OK)
            return E_FAIL;
        if (CPropertyBag::Load(stream) != S_OK)
            return E_FAIL;
        m_initialised = true;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

// ---- overlays ----

int32_t CBallLensInspectionResult::BuildOverlays()
{
    try {
        CircleOverlayPtr ring(CLSID_FiberCircleGraphicOverlay);
        if (!ring)
            return E_FAIL;
        ring->Create(m_xCenterPix, m_yCenterPix, m_diameterUM / 2 / m_umPerPixel);
        ring->put_Color(0x00FFFF);
        CString text;
        text.Format("Edge Ring\nDiameter=%.1f %s", m_diameterUM, kMicro);
        _bstr_t ringText(static_cast<const char*>(text));
        ring->put_Description(ringText);
        m_edgeRing = UnknownPtr(ring);

        uint16_t lowest = 0xFFFF, highest = 0;
        for (const auto& entry : m_particles) {
            CBallLensParticle* p = entry;
            uint16_t label = 0;
            double diameter = 0;
            p->get_Label(&label);
            p->get_DiameterUM(&diameter);
            lowest = std::min(lowest, label);
            highest = std::max(highest, label);
            _bstr_t description(("Contamination\nDiameter=" + xmltext::Fixed(diameter, 1) + kMicro).c_str());
            static_cast<IGraphicOverlay*>(p)->put_Description(description);
        }
        // Every labelled pixel from the lowest to the highest label; without a label image one
        // clear pixel, so the record still holds a bitmap.
        int32_t width = 1, height = 1;
        const bool labels = LabelSize(&width, &height);
        CBITMAP* mask = NewMask(labels ? width : 1, labels ? height : 1, 0xFF0000);
        for (int32_t y = 0; labels && lowest <= highest && y < height; ++y) {
            unsigned char* row = nullptr;
            mask->GetWriteRowPtr(y, &row);
            for (int32_t x = 0; x < width; ++x) {
                const uint16_t n = LabelAt(x, y);
                if (n >= lowest && n <= highest)
                    row[x >> 3] |= uint8_t(0x80 >> (x & 7));
            }
        }
        m_particleOverlay = UnknownPtr(static_cast<IBitmap*>(mask));
        mask->Release();
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CBallLensInspectionResult::put_HighlightFailures(int32_t value)
{
    try {
        m_highlightFailures = value != 0;
        if (m_highlightFailures && !m_failedOverlay) {
            int32_t width = 1, height = 1;
            const bool labels = LabelSize(&width, &height);
            if (!labels)
                width = height = 1;
            CBITMAP* failed = NewMask(width, height, 0x0000FF);
            CBITMAP* passed = NewMask(width, height, 0xFF0000);
            for (int32_t y = 0; labels && y < height; ++y) {
                unsigned char* rowFailed = nullptr;
                unsigned char* rowPassed = nullptr;
                failed->GetWriteRowPtr(y, &rowFailed);
                passed->GetWriteRowPtr(y, &rowPassed);
                for (int32_t x = 0; x < width; ++x) {
                    const uint16_t n = LabelAt(x, y);
                    if (n == 0 || n > m_particles.size())
                        continue;
                    CBallLensParticle* p = m_particles[n - 1];
                    int32_t passes = 0;
                    ParticleKindType kind = 0;
                    p->get_Passes(&passes);
                    p->get_ParticleKind(&kind);
                    if (kind != ParticleDirt)
                        continue;
                    unsigned char* row = passes ? rowPassed : rowFailed;
                    row[x >> 3] = uint8_t(row[x >> 3] | (0x80 >> (x & 7)));
                }
            }
            m_failedOverlay = UnknownPtr(static_cast<IBitmap*>(failed));
            m_passedOverlay = UnknownPtr(static_cast<IBitmap*>(passed));
            failed->Release();
            passed->Release();
        }
        m_dirty = true;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CBallLensInspectionResult::Render(IPictureEx* picture, int32_t mode)
{
    try {
        auto draw = [&](IUnknown* object) {
            InterfacePtr<IGraphicOverlay, &IID_IGraphicOverlay> overlay(static_cast<const IUnknown*>(object));
            if (overlay)
                overlay->Render(picture, mode);
        };
        if (m_highlightFailures) {
            draw(m_failedOverlay);
            draw(m_passedOverlay);
        } else {
            draw(m_particleOverlay);
        }
        m_ringsShown = false;
        if (m_showRings) {
            m_ringsShown = true;
            draw(m_edgeRing);
        }
        // No drawing surface exists in this system: the coordinate map stays as it is.
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CBallLensInspectionResult::get_Description(BSTR* text)
{
    try {
        SysFreeString(*text);
        *text = m_description.copy();
        return S_OK;
    } catch (...) {
        *text = nullptr;
        return E_FAIL;
    }
}

int32_t CBallLensInspectionResult::Write(const char* name, tagVARIANT* value)
{
    const int32_t status = CPropertyBag::Write(name, value);
    return status == S_OK ? S_FALSE : status;
}

int32_t CBallLensInspectionResult::GetToolTip(int32_t x, int32_t y, int32_t* distance, BSTR* text)
{
    try {
        if (distance)
            *distance = INT_MAX;
        SysFreeString(*text);
        *text = nullptr;
        int32_t best = 6;
        std::string candidate;
        NearestParticleTip(m_map, x, y, m_particles.size(), [this](size_t i, BSTR* description) {
            static_cast<IGraphicOverlay*>(static_cast<CBallLensParticle*>(m_particles[i]))->get_Description(description);
        }, &best, &candidate);
        if (m_ringsShown) {
            InterfacePtr<IToolTipGraphicOverlay, &IID_IToolTipGraphicOverlay> tip(m_edgeRing);
            if (tip) {
                int32_t d = INT_MAX;
                BSTR t = nullptr;
                if (tip->GetToolTip(x, y, &d, &t) == S_OK && d < best) {
                    best = d;
                    candidate = t ? *t : std::string();
                }
                SysFreeString(t);
            }
        }
        if (distance)
            *distance = best;
        if (candidate.empty())
            return S_FALSE;
        *text = new std::string(candidate);
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}
