#include "profiles/rawresult.h"
#include "profiles/profilehelpers_p.h"

#include "runtime/cstring.h"
#include "geometry/polygon.h"
#include "profiles/recordio.h"
#include "profiles/resultoverlays.h"
#include "profiles/xmltext.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

const uint32_t kResultMagic = 0x65726E69; // "inre"
const double kResultVersion = 2.2;
// Shortest particle and scratch records a stream can hold (oldest versions, empty texts).
const uint32_t kMinResultParticleRecord = 111;
const uint32_t kMinScratchRecord = 128;

typedef CInspectionResult::UnknownPtr UnknownPtr;

const std::initializer_list<const _GUID*> kResultOverlayClasses = {
    &CLSID_FiberCircleGraphicOverlay, &CLSID_FiberLineGraphicOverlay, &CLSID_ScratchGraphicOverlay,
    &CLSID_FiberPolygon};

CBITMAP* BitmapOf(IUnknown* object)
{
    InterfacePtr<IBitmap, &IID_IBitmap> bitmap(static_cast<const IUnknown*>(object));
    // Every bitmap of the library is a CBITMAP.
    return bitmap ? static_cast<CBITMAP*>(static_cast<IBitmapProcess*>(static_cast<IBitmap*>(bitmap))) : nullptr;
}

} // namespace

int32_t CCoordinateMap::Transform(int32_t x, int32_t y, int32_t* xo, int32_t* yo) const
{
    *xo = int32_t(std::floor(m.a * x + m.b * y + x0 + 0.5));
    *yo = int32_t(std::floor(m.c * x + m.d * y + y0 + 0.5));
    return 0;
}

CInspectionResult::CInspectionResult() = default;
CInspectionResult::~CInspectionResult() = default;

void CInspectionResult::InitializeInterfaces()
{
    PushUnknown(static_cast<IInspectionResultAux*>(this));
    PushInterface(IID_IInspectionResult, static_cast<IInspectionResult*>(this));
    PushInterface(IID_IInspectionResultAux, static_cast<IInspectionResultAux*>(this));
    PushInterface(IID_ISupportErrorInfo, static_cast<ISupportErrorInfo*>(this));
    PushInterface(IID_IPersistXML, static_cast<IPersistXML*>(this));
    PushInterface(IID_IPersist, static_cast<IPersist*>(static_cast<IPersistXML*>(this)));
    PushInterface(IID_IPersistCSV, static_cast<IPersistCSV*>(this));
    PushInterface(IID_IPersistStreamInit, static_cast<IPersistStreamInit*>(this));
    PushInterface(IID_IInspectionResultGraphicOverlay, static_cast<IInspectionResultGraphicOverlay*>(this));
    PushInterface(IID_IToolTipGraphicOverlay, static_cast<IToolTipGraphicOverlay*>(this));
    PushInterface(IID_IGraphicOverlay, static_cast<IGraphicOverlay*>(static_cast<IToolTipGraphicOverlay*>(this)));
    PushInterface(IID_IPropertyBag, static_cast<IPropertyBag*>(static_cast<CPropertyBag*>(this)));
}

int32_t CInspectionResult::InterfaceSupportsErrorInfo(const _GUID& iid)
{
    return IsEqualGUID(iid, IID_IInspectionResult) ? S_OK : S_FALSE;
}

int32_t CInspectionResult::GetClassID(_GUID* clsid) { return records::ClassIdOut(clsid, CLSID_InspectionResult); }

// ---- properties ----

int32_t CInspectionResult::PutText(_bstr_t& member, BSTR value)
{
    try {
        member = _bstr_t(value, 1);
        m_dirty = true;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

#define FX_RESULT_DOUBLE(name, member)                                                             \
    int32_t CInspectionResult::get_##name(double* value)                                           \
    {                                                                                              \
        *value = member;                                                                           \
        return S_OK;                                                                               \
    }
#define FX_RESULT_PLAIN(name, member)                                                              \
    FX_RESULT_DOUBLE(name, member)                                                                 \
    int32_t CInspectionResult::put_##name(double value)                                            \
    {                                                                                              \
        member = value;                                                                            \
        m_dirty = true;                                                                            \
        return S_OK;                                                                               \
    }
FX_RESULT_PLAIN(XGlassPix, m_xGlassPix)
FX_RESULT_PLAIN(YGlassPix, m_yGlassPix)
FX_RESULT_PLAIN(XHoleUM, m_xHoleUM)
FX_RESULT_PLAIN(YHoleUM, m_yHoleUM)
FX_RESULT_PLAIN(HoleDiameterUM, m_holeDiameterUM)
FX_RESULT_PLAIN(CoreSaturationPercent, m_coreSaturationPercent)
FX_RESULT_PLAIN(UMPerPixel, m_umPerPixel)
FX_RESULT_PLAIN(ElapsedTimeSec, m_elapsedTimeSec)
FX_RESULT_DOUBLE(CoreDiameterUM, m_coreDiameterUM)
FX_RESULT_DOUBLE(CladdingDiameterUM, m_claddingDiameterUM)
FX_RESULT_DOUBLE(CladdingDirtSensitivity, m_claddingDirtSensitivity)
FX_RESULT_DOUBLE(CladdingChipSensitivity, m_claddingChipSensitivity)
FX_RESULT_DOUBLE(FerruleDirtSensitivity, m_ferruleDirtSensitivity)
#undef FX_RESULT_PLAIN
#undef FX_RESULT_DOUBLE

int32_t CInspectionResult::put_CoreDiameterUM(double value)
{
    if (!(value >= 0)) {
        Error("IInspectionResult::put_CoreDiameterUM: fiber core diameter cannot be negative.", IID_IInspectionResult,
              E_FAIL);
        return E_FAIL;
    }
    m_coreDiameterUM = value;
    m_dirty = true;
    return S_OK;
}

int32_t CInspectionResult::put_CladdingDiameterUM(double value)
{
    if (!(value >= 0)) {
        Error("IInspectionResult::put_CladdingDiameterUM: cladding diameter cannot be negative.", IID_IInspectionResult,
              E_FAIL);
        return E_FAIL;
    }
    m_claddingDiameterUM = value;
    m_dirty = true;
    return S_OK;
}

#define FX_RESULT_SENSITIVITY(name, member)                                                        \
    int32_t CInspectionResult::put_##name(double value)                                            \
    {                                                                                              \
        if (!InUnitRange(value)) {                                                                 \
            Error("CInspectionResult::put_" #name ": sensitivity is out of range.", IID_IInspectionResult, E_FAIL); \
            return E_FAIL;                                                                         \
        }                                                                                          \
        member = value;                                                                            \
        m_dirty = true;                                                                            \
        return S_OK;                                                                               \
    }
FX_RESULT_SENSITIVITY(CladdingDirtSensitivity, m_claddingDirtSensitivity)
FX_RESULT_SENSITIVITY(CladdingChipSensitivity, m_claddingChipSensitivity)
FX_RESULT_SENSITIVITY(FerruleDirtSensitivity, m_ferruleDirtSensitivity)
#undef FX_RESULT_SENSITIVITY

int32_t CInspectionResult::get_ScratchSensitivity(ScratchSensitivityType* value)
{
    *value = m_scratchSensitivity;
    return S_OK;
}

int32_t CInspectionResult::put_ScratchSensitivity(ScratchSensitivityType value)
{
    if (value < 0 || value > 9) {
        Error("CInspectionResult::put_ScratchSensitivity: sensitivity is out of range.", IID_IInspectionResult, E_FAIL);
        return E_FAIL;
    }
    m_scratchSensitivity = value;
    m_dirty = true;
    return S_OK;
}

int32_t CInspectionResult::get_FiberKind(int32_t* kind)
{
    *kind = FiberKindType(m_fiberKind);
    return S_OK;
}

int32_t CInspectionResult::put_FiberKind(int32_t kind)
{
    if (kind < 0 || kind > 7) {
        Error("IInspectionResult::put_FiberKind: unknown fiber kind.", IID_IInspectionResult, E_FAIL);
        return E_FAIL;
    }
    m_fiberKind = FiberKindType(kind);
    m_fiberKindText = static_cast<const char*>(m_fiberKind);
    m_dirty = true;
    return S_OK;
}

int32_t CInspectionResult::get_FiberKind(BSTR* value) { return GetText(m_fiberKindText, value); }
int32_t CInspectionResult::put_FiberKind(BSTR value) { return PutText(m_fiberKindText, value); }
int32_t CInspectionResult::get_AcquisitionDevice(BSTR* value) { return GetText(m_acquisitionDevice, value); }
int32_t CInspectionResult::put_AcquisitionDevice(BSTR value) { return PutText(m_acquisitionDevice, value); }
int32_t CInspectionResult::get_Microscope(BSTR* value) { return GetText(m_microscope, value); }
int32_t CInspectionResult::put_Microscope(BSTR value) { return PutText(m_microscope, value); }
int32_t CInspectionResult::get_Magnification(BSTR* value) { return GetText(m_magnification, value); }
int32_t CInspectionResult::put_Magnification(BSTR value) { return PutText(m_magnification, value); }
int32_t CInspectionResult::get_Sensor(BSTR* value) { return GetText(m_sensor, value); }
int32_t CInspectionResult::put_Sensor(BSTR value) { return PutText(m_sensor, value); }
int32_t CInspectionResult::get_TimeStamp(BSTR* value) { return GetText(m_timeStamp, value); }
int32_t CInspectionResult::put_TimeStamp(BSTR value) { return PutText(m_timeStamp, value); }
int32_t CInspectionResult::get_XMLSummary(BSTR* text) { return GetText(m_storedSummary, text); }
int32_t CInspectionResult::put_XMLSummary(BSTR text) { return PutText(m_storedSummary, text); }
int32_t CInspectionResult::get_Failures(BSTR* text) { return GetText(m_failures, text); }
int32_t CInspectionResult::put_Failures(BSTR text) { return PutText(m_failures, text); }

#define FX_RESULT_FLAG(name, member)                                                               \
    int32_t CInspectionResult::get_##name(int32_t* value)                                          \
    {                                                                                              \
        *value = member ? 1 : 0;                                                                   \
        return S_OK;                                                                               \
    }                                                                                              \
    int32_t CInspectionResult::put_##name(int32_t value)                                           \
    {                                                                                              \
        member = value != 0;                                                                       \
        m_dirty = true;                                                                            \
        return S_OK;                                                                               \
    }
FX_RESULT_FLAG(FindScratches, m_findScratches)
FX_RESULT_FLAG(FindDarkScratches, m_findDarkScratches)
FX_RESULT_FLAG(Passes, m_passes)
FX_RESULT_FLAG(PassesDirt, m_passesDirt)
FX_RESULT_FLAG(ShowRings, m_showRings)
#undef FX_RESULT_FLAG

int32_t CInspectionResult::get_MaximumScratches(int32_t* value)
{
    *value = m_maximumScratches;
    return S_OK;
}

int32_t CInspectionResult::put_MaximumScratches(int32_t value)
{
    m_maximumScratches = value;
    m_dirty = true;
    return S_OK;
}

// ---- lists ----

int32_t CInspectionResult::get_ParticleCount(int32_t* count)
{
    *count = int32_t(m_particles.size());
    return S_OK;
}

int32_t CInspectionResult::get_Particle(int32_t index, IParticle** particle)
{
    *particle = nullptr;
    if (index < 0 || size_t(index) >= m_particles.size()) {
        Error("IInspectionResult::get_Particle: particle index is out of range.", IID_IInspectionResult, E_FAIL);
        return E_FAIL;
    }
    return m_particles[size_t(index)]->QueryInterface(IID_IParticle, reinterpret_cast<void**>(particle));
}

int32_t CInspectionResult::get_ScratchCount(int32_t* count)
{
    *count = int32_t(m_scratches.size());
    return S_OK;
}

int32_t CInspectionResult::get_Scratch(int32_t index, IScratch** scratch)
{
    *scratch = nullptr;
    if (index < 0 || size_t(index) >= m_scratches.size()) {
        Error("IInspectionResult::get_Scratch: scratch index is out of range.", IID_IInspectionResult, E_FAIL);
        return E_FAIL;
    }
    return m_scratches[size_t(index)]->QueryInterface(IID_IScratch, reinterpret_cast<void**>(scratch));
}

int32_t CInspectionResult::PushParticle(CParticle* particle)
{
    m_particles.emplace_back(particle);
    return S_OK;
}

int32_t CInspectionResult::PushScratch(CScratch* scratch)
{
    m_scratches.emplace_back(scratch);
    return S_OK;
}

int32_t CInspectionResult::SetPassFailOverlay(int32_t index, IUnknown* overlay)
{
    if (index < 0 || index >= kPassFailSlots)
        return E_FAIL;
    m_passFail[index] = UnknownPtr(static_cast<const IUnknown*>(overlay));
    return S_OK;
}

int32_t CInspectionResult::get_LabelImage(IImageVPA** image)
{
    return records::HandOut(m_labelImage, IID_IImageVPA, image, S_FALSE);
}

int32_t CInspectionResult::get_GraphicOverlayPassFail(int32_t index, IGraphicOverlay** overlay)
{
    *overlay = nullptr;
    if (index < 0 || index >= kPassFailSlots || !m_passFail[index])
        return S_FALSE;
    return m_passFail[index]->QueryInterface(IID_IGraphicOverlay, reinterpret_cast<void**>(overlay));
}

// ---- persistence ----

int32_t CInspectionResult::IsDirty() { return records::DirtyStatus(m_dirty); }
int32_t CInspectionResult::InitNew() { return records::InitOnce(m_initialised); }

int32_t CInspectionResult::GetSizeMax(_ULARGE_INTEGER* size)
{
    try {
        for (int slot : {4, 5, 8, 9, 10})
            if (!m_passFail[slot])
                return E_FAIL;
        uint64_t n = 12 + 4;
        for (const auto& p : m_particles)
            n += records::OwnSize(static_cast<IParticleAux*>(static_cast<CParticle*>(p)));
        n += 4;
        for (const auto& s : m_scratches)
            n += records::OwnSize(static_cast<IScratchAux*>(static_cast<CScratch*>(s)));
        n += records::ObjectRecordSize(m_labelImage) + 6 * 8 + 4;
        n += OverlayListSize(m_overlays);
        n += 3 * 8 + 4 + 4 + 3 * 8;
        for (const _bstr_t* t : {&m_acquisitionDevice, &m_microscope, &m_fiberKindText, &m_magnification, &m_sensor})
            n += records::StringSize(*t);
        n += 1 + 1 + 4 + 8 + records::StringSize(m_timeStamp) + 1 + 1 + records::StringSize(m_storedSummary) +
             records::StringSize(m_failures) + 4;
        n += OverlayListSize(m_overlaysAux);
        n += records::ObjectRecordSize(m_passFail[6]) + records::ObjectRecordSize(m_passFail[7]);
        for (int slot : {4, 5, 8, 9, 10})
            n += records::OwnSize(m_passFail[slot]);
        n += 2;
        for (int slot = 0; slot < 4; ++slot)
            n += records::ObjectRecordSize(m_passFail[slot]);
        n += CPropertyBag::GetSizeMax();
        size->QuadPart = n;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CInspectionResult::Save(IStream* stream, int32_t clearDirty)
{
    try {
        // The masks and rings the record holds must exist before anything is written.
        for (int slot : {4, 5, 8, 9, 10})
            if (!m_passFail[slot])
                return E_FAIL;
        records::Put<uint32_t>(stream, kResultMagic);
        records::Put<double>(stream, kResultVersion);
        records::Put<int32_t>(stream, int32_t(m_particles.size()));
        for (const auto& p : m_particles)
            records::PutOwn(stream, static_cast<IParticleAux*>(static_cast<CParticle*>(p)), clearDirty);
        records::Put<int32_t>(stream, int32_t(m_scratches.size()));
        for (const auto& s : m_scratches)
            records::PutOwn(stream, static_cast<IScratchAux*>(static_cast<CScratch*>(s)), clearDirty);
        records::PutObjectRecord(stream, m_labelImage, clearDirty);
        for (double v : {m_xGlassPix, m_yGlassPix, m_xHoleUM, m_yHoleUM, m_holeDiameterUM, m_coreSaturationPercent})
            records::Put(stream, v);
        SaveOverlayList(stream, m_overlays, clearDirty);
        for (double v : {m_umPerPixel, m_coreDiameterUM, m_claddingDiameterUM})
            records::Put(stream, v);
        records::Put<int32_t>(stream, FiberKindType(m_fiberKind));
        records::Put<int32_t>(stream, m_scratchSensitivity);
        for (double v : {m_claddingDirtSensitivity, m_claddingChipSensitivity, m_ferruleDirtSensitivity})
            records::Put(stream, v);
        for (const _bstr_t* t : {&m_acquisitionDevice, &m_microscope, &m_fiberKindText, &m_magnification, &m_sensor})
            records::PutString(stream, *t);
        records::PutBool(stream, m_findScratches);
        records::PutBool(stream, m_findDarkScratches);
        records::Put(stream, m_maximumScratches);
        records::Put(stream, m_elapsedTimeSec);
        records::PutString(stream, m_timeStamp);
        records::PutBool(stream, m_passes);
        records::PutBool(stream, m_passesDirt);
        records::PutString(stream, m_storedSummary);
        records::PutString(stream, m_failures);
        SaveOverlayList(stream, m_overlaysAux, clearDirty);
        records::PutObjectRecord(stream, m_passFail[6], clearDirty);
        records::PutObjectRecord(stream, m_passFail[7], clearDirty);
        for (int slot : {4, 5, 8, 9, 10})
            records::PutOwn(stream, m_passFail[slot], clearDirty);
        records::PutBool(stream, m_highlightFailures);
        records::PutBool(stream, m_showRings);
        for (int slot = 0; slot < 4; ++slot)
            records::PutObjectRecord(stream, m_passFail[slot], clearDirty);
        CPropertyBag::Save(stream);
        if (clearDirty)
            m_dirty = false;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CInspectionResult::Load(IStream* stream)
{
    if (m_initialised)
        return E_FAIL;
    try {
        double version = 0;
        if (!records::GetHeader(stream, kResultMagic, kResultVersion, &version))
            return E_FAIL;
        auto atLeast = [version](double v) { return records::AtLeast(version, v); };
        // Particles and scratches are made directly: the stream names no class for them.
        if (!LoadFindings<CParticle>(stream, kMinResultParticleRecord, m_particles) ||
            !LoadFindings<CScratch>(stream, kMinScratchRecord, m_scratches))
            return E_FAIL;
        m_labelImage = InterfacePtr<IImageVPA, &IID_IImageVPA>(records::GetObjectOf(stream, {&CLSID_FiberImage}));
        m_xGlassPix = records::Get<double>(stream);
        m_yGlassPix = records::Get<double>(stream);
        m_xHoleUM = records::Get<double>(stream);
        m_yHoleUM = records::Get<double>(stream);
        m_holeDiameterUM = records::Get<double>(stream);
        if (atLeast(2.1))
            m_coreSaturationPercent = records::Get<double>(stream);
        if (!resultoverlays::Load(stream, resultoverlays::kMinObjectRecord, kResultOverlayClasses, m_overlays))
            return E_FAIL;
        m_umPerPixel = records::Get<double>(stream);
        m_coreDiameterUM = records::Get<double>(stream);
        m_claddingDiameterUM = atLeast(1.1) ? records::Get<double>(stream) : 125.0;
        m_fiberKind = FiberKindType(records::Get<int32_t>(stream));
        m_scratchSensitivity = records::Get<int32_t>(stream);
        if (atLeast(1.3)) {
            m_claddingDirtSensitivity = records::Get<double>(stream);
            m_claddingChipSensitivity = records::Get<double>(stream);
        } else {
            m_claddingDirtSensitivity = m_claddingChipSensitivity = records::Get<double>(stream);
        }
        m_ferruleDirtSensitivity = records::Get<double>(stream);
        const bool oldStrings = !atLeast(1.4);
        if (atLeast(1.3)) {
            records::GetString(stream, m_acquisitionDevice, oldStrings);
            records::GetString(stream, m_microscope, oldStrings);
        }
        if (atLeast(2.0))
            records::GetString(stream, m_fiberKindText, false);
        if (atLeast(1.3))
            records::GetString(stream, m_magnification, oldStrings);
        if (atLeast(1.9))
            records::GetString(stream, m_sensor, false);
        m_findScratches = records::GetBool(stream);
        m_findDarkScratches = records::GetBool(stream);
        m_maximumScratches = records::Get<int32_t>(stream);
        m_elapsedTimeSec = records::Get<double>(stream);
        if (atLeast(1.5))
            records::GetString(stream, m_timeStamp, false);
        m_passes = records::GetBool(stream);
        if (atLeast(1.2))
            m_passesDirt = records::GetBool(stream);
        records::GetString(stream, m_storedSummary, oldStrings);
        records::GetString(stream, m_failures, oldStrings);
        if (!resultoverlays::Load(stream, resultoverlays::kMinObjectRecord, kResultOverlayClasses, m_overlaysAux))
            return E_FAIL;
        if (atLeast(2.1))
            m_passFail[6] = records::GetObjectOf(stream, {&CLSID_FiberPolygon});
        if (atLeast(2.2))
            m_passFail[7] = records::GetObjectOf(stream, {&CLSID_FiberBitmap});
        if (atLeast(1.6)) {
            for (int slot : {4, 5}) {
                PersistStreamInitPtr bitmap(CLSID_FiberBitmap);
                if (!bitmap || bitmap->Load(stream) != S_OK)
                    return E_FAIL;
                m_passFail[slot] = UnknownPtr(bitmap);
            }
            for (int slot : {8, 9, 10}) {
                PersistStreamInitPtr circle(CLSID_FiberCircleGraphicOverlay);
                if (!circle || circle->Load(stream) != S_OK)
                    return E_FAIL;
                m_passFail[slot] = UnknownPtr(circle);
            }
        } else if (BuildOverlays(false, false) != S_OK) {
            return E_FAIL;
        }
        if (atLeast(1.7))
            m_highlightFailures = records::GetBool(stream);
        if (atLeast(1.8))
            m_showRings = records::GetBool(stream);
        if (atLeast(1.7))
            for (int slot = 0; slot < 4; ++slot)
                m_passFail[slot] = records::GetObjectOf(stream, {&CLSID_FiberBitmap});
        if (atLeast(2.2) && CPropertyBag::Load(stream) != S_OK)
            return E_FAIL;
        // A label beyond the particles would name a particle that does not exist.
        int32_t width = 0, height = 0;
        if (LabelSize(&width, &height)) {
            const LabelView labels = Labels();
            for (int32_t y = 0; y < height; ++y)
                for (int32_t x = 0; x < width; ++x)
                    if (labels.At(x, y) > m_particles.size())
                        return E_FAIL;
        }
        m_initialised = true;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

// ---- XML and CSV ----

int32_t CInspectionResult::SaveXML(std::ostream& out)
{
    try {
        using xmltext::Child;
        using xmltext::Escape;
        const char* in = "  ";
        out << "<RawInspectionResult Version=\"1.1\" Magnification=\"" << Escape(m_magnification.text()) << "\">\n";
        Child(out, in, "XGlassPix", m_xGlassPix);
        Child(out, in, "YGlassPix", m_yGlassPix);
        Child(out, in, "XHoleUM", m_xHoleUM);
        Child(out, in, "YHoleUM", m_yHoleUM);
        Child(out, in, "HoleDiameterUM", m_holeDiameterUM);
        Child(out, in, "CoreSaturationPercent", m_coreSaturationPercent);
        Child(out, in, "UMPerPixel", m_umPerPixel);
        Child(out, in, "CoreDiameterUM", m_coreDiameterUM);
        Child(out, in, "CladdingDiameterUM", m_claddingDiameterUM);
        Child(out, in, "ScratchSensitivity", m_scratchSensitivity + 1);
        Child(out, in, "CladdingDirtSensitivity", m_claddingDirtSensitivity);
        Child(out, in, "CladdingChipSensitivity", m_claddingChipSensitivity);
        Child(out, in, "FerruleDirtSensitivity", m_ferruleDirtSensitivity);
        const struct {
            const char* tag;
            const _bstr_t& text;
        } texts[] = {{"AcquisitionDevice", m_acquisitionDevice},
                     {"Microscope", m_microscope},
                     {"FiberKind", m_fiberKindText},
                     {"Magnification", m_magnification},
                     {"Sensor", m_sensor}};
        for (const auto& t : texts)
            if (t.text.length() > 0)
                Child(out, in, t.tag, Escape(t.text.text()));
        Child(out, in, "TimeStamp", Escape(m_timeStamp.text()));
        Child(out, in, "FindScratches", xmltext::Bool(m_findScratches));
        Child(out, in, "FindDarkScratches", xmltext::Bool(m_findDarkScratches));
        Child(out, in, "MaximumScratches", m_maximumScratches);
        bool outside = false;
        if (CBag<bool>::Read(static_cast<IPropertyBag*>(static_cast<CPropertyBag*>(this)), "PartlyOutsideFrame",
                             outside) == S_OK &&
            outside)
            Child(out, in, "PartlyOutsideFrame", xmltext::Bool(true));
        out << "  <Scratches>\n";
        for (const auto& s : m_scratches)
            if (static_cast<CScratch*>(s)->SaveXML(out) != S_OK)
                return E_FAIL;
        out << "  </Scratches>\n  <Particles>\n";
        for (const auto& p : m_particles)
            if (static_cast<CParticle*>(p)->SaveXML(out) != S_OK)
                return E_FAIL;
        out << "  </Particles>\n</RawInspectionResult>\n";
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CInspectionResult::SaveCSV(std::ostream& out)
{
    using xmltext::CsvField;
    out << "RawInspectionResult\n\nVersion,1.1\n";
    const struct {
        const char* name;
        double value;
    } numbers[] = {{"XGlassPix", m_xGlassPix},
                   {"YGlassPix", m_yGlassPix},
                   {"XHoleUM", m_xHoleUM},
                   {"YHoleUM", m_yHoleUM},
                   {"HoleDiameterUM", m_holeDiameterUM},
                   {"CoreSaturationPercent", m_coreSaturationPercent},
                   {"UMPerPixel", m_umPerPixel},
                   {"CoreDiameterUM", m_coreDiameterUM},
                   {"CladdingDiameterUM", m_claddingDiameterUM}};
    for (const auto& n : numbers)
        out << n.name << ',' << n.value << '\n';
    out << "ScratchSensitivity," << m_scratchSensitivity + 1 << '\n';
    out << "CladdingDirtSensitivity," << m_claddingDirtSensitivity << '\n';
    out << "CladdingChipSensitivity," << m_claddingChipSensitivity << '\n';
    out << "FerruleDirtSensitivity," << m_ferruleDirtSensitivity << '\n';
    const struct {
        const char* name;
        const _bstr_t& text;
    } texts[] = {{"AcquisitionDevice", m_acquisitionDevice}, {"FiberKind", m_fiberKindText},
                 {"Microscope", m_microscope},               {"Magnification", m_magnification},
                 {"Sensor", m_sensor},                       {"TimeStamp", m_timeStamp}};
    for (const auto& t : texts)
        if (t.text.length() > 0)
            out << t.name << ',' << CsvField(t.text.text()) << '\n';
    out << "FindScratches," << xmltext::Bool(m_findScratches) << "\nFindDarkScratches,"
        << xmltext::Bool(m_findDarkScratches) << "\nMaximumScratches," << m_maximumScratches << "\n\nScratches\n";
    for (size_t i = 0; i < m_scratches.size(); ++i)
        if (static_cast<CScratch*>(m_scratches[i])->SaveCSV(out, i == 0) != S_OK)
            return E_FAIL;
    out << "\nParticles\n";
    for (size_t i = 0; i < m_particles.size(); ++i)
        if (static_cast<CParticle*>(m_particles[i])->SaveCSV(out, i == 0) != S_OK)
            return E_FAIL;
    out << '\n';
    return S_OK;
}

int32_t CInspectionResult::SaveCSV(int32_t, BSTR* text)
{
    try {
        SysFreeString(*text);
        *text = nullptr;
        std::ostringstream out;
        if (SaveCSV(out) != S_OK)
            return E_FAIL;
        *text = new std::string(out.str());
        return S_OK;
    } catch (...) {
        *text = nullptr;
        return E_FAIL;
    }
}

// ---- overlays ----

// Pixels whose label lies in [lowest, highest]; all clear when the range is empty. Without a
// label image the mask is one clear pixel (the record needs a mask either way).
CBITMAP* CInspectionResult::RangeMask(uint16_t lowest, uint16_t highest, uint32_t colour)
{
    int32_t width = 0, height = 0;
    if (!LabelSize(&width, &height))
        return NewMask(1, 1, colour);
    CBITMAP* mask = NewMask(width, height, colour);
    if (lowest <= highest) {
        if (lowest == 0) {
            // Label 0 is in the range: every clear pixel joins the mask too.
            const LabelView labels = Labels();
            for (int32_t y = 0; y < height; ++y) {
                unsigned char* row = nullptr;
                mask->GetWriteRowPtr(y, &row);
                for (int32_t x = 0; x < width; ++x) {
                    const uint16_t n = labels.At(x, y);
                    if (n >= lowest && n <= highest)
                        row[x >> 3] |= uint8_t(0x80 >> (x & 7));
                }
            }
            return mask;
        }
        int32_t rowAt = -1;
        unsigned char* row = nullptr;
        ForEachLabel([&](int32_t x, int32_t y, uint16_t n) {
            if (n < lowest || n > highest)
                return;
            if (y != rowAt) {
                mask->GetWriteRowPtr(y, &row);
                rowAt = y;
            }
            row[x >> 3] |= uint8_t(0x80 >> (x & 7));
        });
    }
    return mask;
}

int32_t CInspectionResult::BuildOverlays(bool reportScratchQuality, bool reportScratchWidth)
{
    try {
        const double upp = m_umPerPixel, gx = m_xGlassPix, gy = m_yGlassPix;
        auto ring = [&](int slot, double cx, double cy, double r, uint32_t colour, const char* format, double value) {
            CircleOverlayPtr circle(CLSID_FiberCircleGraphicOverlay);
            if (!circle)
                throw E_FAIL;
            circle->Create(cx, cy, r);
            circle->put_Color(colour);
            CString text;
            text.Format(format, value);
            text += '\xB5';
            _bstr_t description(static_cast<const char*>(text));
            circle->put_Description(description);
            m_passFail[slot] = UnknownPtr(circle);
        };
        ring(8, gx, gy, m_claddingDiameterUM / 2 / upp, 0x00FFFF, "Cladding Ring\nDiameter: %.1f", m_claddingDiameterUM);
        ring(9, m_xHoleUM / upp + gx, gy - m_yHoleUM / upp, m_holeDiameterUM / 2 / upp, 0x00FF00,
             "Hole Ring\nDiameter: %.1f", m_holeDiameterUM);
        const uint32_t coreColour = FiberKindType(m_fiberKind) == FiberKindRibbon ? 0x000000 : 0xFFFFFF;
        ring(10, gx, gy, m_coreDiameterUM / 2 / upp, coreColour, "Core Ring\nDiameter: %.1f", m_coreDiameterUM);

        InterfacePtr<IPolygonGraphicOverlay, &IID_IPolygonGraphicOverlay> backlight(m_passFail[6]);
        if (backlight) {
            backlight->put_Color(coreColour);
            backlight->put_Filled(0);
            _bstr_t text("Backlight");
            backlight->put_Description(text);
        }
        if (CBITMAP* saturation = BitmapOf(m_passFail[7])) {
            saturation->put_Color(0x00FFFF);
            InterfacePtr<IToolTipGraphicOverlay, &IID_IToolTipGraphicOverlay> tip(m_passFail[7]);
            if (tip) {
                CString text;
                text.Format("Core Saturation: %.1f%%", m_coreSaturationPercent);
                _bstr_t description(static_cast<const char*>(text));
                tip->put_Description(description);
            }
        }

        uint16_t dirtLow = 0xFFFF, dirtHigh = 0, chipLow = 0xFFFF, chipHigh = 0;
        for (const auto& entry : m_particles) {
            CParticle* p = entry;
            uint16_t label = 0;
            ParticleKindType kind = 0;
            double minR = 0, maxR = 0, diameter = 0, area = 0;
            p->get_Label(&label);
            p->get_ParticleKind(&kind);
            p->get_MinRadiusUM(&minR);
            p->get_MaxRadiusUM(&maxR);
            p->get_DiameterUM(&diameter);
            p->get_AreaUM2(&area);
            std::string text;
            if (kind == ParticleChip) {
                chipLow = std::min(chipLow, label);
                chipHigh = std::max(chipHigh, label);
                text = std::string(maxR < 60.0 ? "Pit/Chip" : "Chip/Crack") + "\nDiameter: " + xmltext::Fixed(diameter, 1) +
                       "\xB5\nRadial Extent: " + xmltext::Fixed(maxR - minR, 1) + "\xB5\nArea: " + xmltext::Fixed(area, 1) + "\xB5\xB2";
            } else {
                dirtLow = std::min(dirtLow, label);
                dirtHigh = std::max(dirtHigh, label);
                text = "Contamination\nDiameter: " + xmltext::Fixed(diameter, 1) + "\xB5\nArea: " + xmltext::Fixed(area, 1) + "\xB5\xB2";
            }
            _bstr_t description(text.c_str());
            p->put_Description(description);
        }
        CBITMAP* dirt = RangeMask(dirtLow, dirtHigh, 0xFF0000);
        m_passFail[4] = UnknownPtr(static_cast<IBitmap*>(dirt));
        dirt->Release();
        CBITMAP* chips = RangeMask(chipLow, chipHigh, 0x00FFFF);
        m_passFail[5] = UnknownPtr(static_cast<IBitmap*>(chips));
        chips->Release();

        for (const auto& entry : m_scratches) {
            CScratch* s = entry;
            double x1um = 0, y1um = 0, x2um = 0, y2um = 0, length = 0, width = 0, quality = 0;
            int32_t dark = 0, core = 0;
            s->get_X1UM(&x1um);
            s->get_Y1UM(&y1um);
            s->get_X2UM(&x2um);
            s->get_Y2UM(&y2um);
            s->get_LengthUM(&length);
            s->get_WidthUM(&width);
            s->get_Dark(&dark);
            s->get_IntersectsCore(&core);
            s->get_Quality(&quality);
            ILineGraphicOverlay* line = s->Overlay();
            line->Create(x1um / upp + gx, gy - y1um / upp, x2um / upp + gx, gy - y2um / upp);
            line->put_Color(0x00FF00);
            std::string text = std::string(dark ? "Dark Scratch" : "Scratch") + "\nLength: " + xmltext::Fixed(length, 2) + " um\n";
            if (reportScratchWidth) {
                text += "Width: " + xmltext::Fixed(width, 2) + " um\n";
                InterfacePtr<IScratchGraphicOverlay, &IID_IScratchGraphicOverlay> overlay(
                    static_cast<const IUnknown*>(line));
                if (overlay) {
                    overlay->put_Width(width / upp);
                    overlay->put_OverWidth(1);
                }
            } else {
                text += width < 2.0 ? std::string("Width: < 2 um\n") : "Width: " + xmltext::Fixed(width, 2) + " um\n";
            }
            text += core ? "Intersects core: yes" : "Intersects core: no";
            if (reportScratchQuality)
                text += "\nQuality: " + xmltext::Fixed(quality, 4);
            BSTR comment = nullptr;
            if (s->get_Comment(&comment) == S_OK && comment)
                text += "\n" + *comment;
            SysFreeString(comment);
            _bstr_t description(text.c_str());
            line->put_Description(description);
        }
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CInspectionResult::put_HighlightFailures(int32_t value)
{
    try {
        m_highlightFailures = value != 0;
        if (m_highlightFailures && !m_passFail[0]) {
            int32_t width = 1, height = 1;
            LabelSize(&width, &height);
            CBITMAP* masks[4];
            const uint32_t colours[4] = {0x0000FF, 0xFF0000, 0x0000FF, 0x00FFFF};
            for (int i = 0; i < 4; ++i)
                masks[i] = NewMask(width, height, colours[i]);
            // the mask each particle's pixels go to (-1: none)
            std::vector<int> targets(size_t(m_particles.size()), -1);
            for (size_t i = 0; i < targets.size(); ++i) {
                CParticle* p = m_particles[int32_t(i)];
                int32_t passes = 0;
                ParticleKindType kind = 0;
                p->get_Passes(&passes);
                p->get_ParticleKind(&kind);
                if (kind == ParticleDirt)
                    targets[i] = passes ? 1 : 0;
                else if (kind == ParticleChip)
                    targets[i] = passes ? 3 : 2;
            }
            int32_t rowAt = -1;
            unsigned char* rows[4] = {nullptr, nullptr, nullptr, nullptr};
            ForEachLabel([&](int32_t x, int32_t y, uint16_t n) {
                if (n > m_particles.size())
                    return;
                const int target = targets[size_t(n - 1)];
                if (target < 0)
                    return;
                if (y != rowAt) {
                    for (int i = 0; i < 4; ++i)
                        masks[i]->GetWriteRowPtr(y, &rows[i]);
                    rowAt = y;
                }
                rows[target][x >> 3] |= uint8_t(0x80 >> (x & 7));
            });
            for (int i = 0; i < 4; ++i) {
                m_passFail[i] = UnknownPtr(static_cast<IBitmap*>(masks[i]));
                masks[i]->Release();
            }
        }
        if (CBITMAP* saturation = BitmapOf(m_passFail[7])) {
            bool passes = true;
            if (CBag<bool>::Read(static_cast<IPropertyBag*>(static_cast<CPropertyBag*>(this)), "PassesCoreSaturation",
                                 passes) == 0)
                saturation->put_Color(!passes && m_highlightFailures ? 0x0000FF : 0x00FFFF);
        }
        m_dirty = true;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CInspectionResult::Render(IPictureEx* picture, int32_t mode)
{
    try {
        auto draw = [&](IUnknown* object) {
            InterfacePtr<IGraphicOverlay, &IID_IGraphicOverlay> overlay(static_cast<const IUnknown*>(object));
            if (overlay)
                overlay->Render(picture, mode);
        };
        if (m_highlightFailures) {
            for (int slot = 0; slot < 4; ++slot)
                draw(m_passFail[slot]);
        } else {
            draw(m_passFail[4]);
            draw(m_passFail[5]);
        }
        for (const auto& entry : m_scratches) {
            CScratch* s = entry;
            int32_t passes = 1;
            s->get_Passes(&passes);
            s->Overlay()->put_Color(!m_highlightFailures || passes ? 0x00FF00 : 0x0000FF);
            s->Overlay()->Render(picture, mode);
        }
        m_ringsShown = false;
        if (m_showRings) {
            m_ringsShown = true;
            for (int slot : {9, 8, 10})
                draw(m_passFail[slot]);
        }
        for (const auto& o : m_overlaysAux)
            if (o)
                o->Render(picture, mode);
        // No drawing surface exists in this system: the coordinate map stays as it is.
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CInspectionResult::get_Description(BSTR* text)
{
    return GetText(m_description, text);
}

int32_t CInspectionResult::GetToolTip(int32_t x, int32_t y, int32_t* distance, BSTR* text)
{
    try {
        if (distance)
            *distance = INT_MAX;
        SysFreeString(*text);
        *text = nullptr;
        int32_t best = 6;
        std::string candidate;
        NearestParticleTip(m_map, x, y, m_particles.size(), [this](size_t i, BSTR* description) {
            m_particles[i]->get_Description(description);
        }, &best, &candidate);
        auto ask = [&](IUnknown* object) {
            InterfacePtr<IToolTipGraphicOverlay, &IID_IToolTipGraphicOverlay> tip(static_cast<const IUnknown*>(object));
            if (!tip)
                return;
            int32_t d = INT_MAX;
            BSTR t = nullptr;
            if (tip->GetToolTip(x, y, &d, &t) == S_OK && d < best) {
                best = d;
                candidate = t ? *t : std::string();
            }
            SysFreeString(t);
        };
        for (const auto& s : m_scratches)
            ask(static_cast<CScratch*>(s)->Overlay());
        if (m_ringsShown)
            for (int slot : {10, 8, 9})
                ask(m_passFail[slot]);
        for (const auto& o : m_overlaysAux)
            ask(o);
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
