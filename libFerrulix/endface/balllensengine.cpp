#include "endface/balllensengine.h"

#include "endface/engineproperties_p.h"
#include "endface/balllens.h"
#include "runtime/ctime.h"
#include "endface/imagepreparation.h"
#include "runtime/registry.h"
#include "defects/sensitivity.h"

#include <cstring>

using namespace inspect;

FX_REGISTER_CLASS(CLSID_InspectBallLens, CInspectBallLens);

CInspectBallLens::CInspectBallLens() = default;
CInspectBallLens::~CInspectBallLens() = default;

void CInspectBallLens::InitializeInterfaces()
{
    PushUnknown(static_cast<IInspectBallLens *>(this));
    PushInterface(IID_IInspectBallLens, static_cast<IInspectBallLens *>(this));
    PushInterface(IID_ISupportErrorInfo, static_cast<ISupportErrorInfo *>(this));
    PushInterface(IID_IDisplayProperty, static_cast<IDisplayProperty *>(this));
    PushInterface(IID_IInspectFiber2, static_cast<IInspectFiber2 *>(this));
}

int32_t CInspectBallLens::InterfaceSupportsErrorInfo(const _GUID &iid)
{
    return IsEqualGUID(iid, IID_IInspectBallLens) ? S_OK : S_FALSE;
}

int32_t CInspectBallLens::get_Display(IDisplay **display)
{
    *display = nullptr;
    if (!m_display)
        return S_FALSE;
    return m_display->QueryInterface(IID_IDisplay, reinterpret_cast<void **>(display));
}

int32_t CInspectBallLens::put_Display(IDisplay *display)
{
    m_display = display;
    return S_FALSE;
}

int32_t CInspectBallLens::get_AcquisitionDevice(BSTR *value) { return GetText(m_acquisitionDevice, value); }
int32_t CInspectBallLens::put_AcquisitionDevice(BSTR value) { return PutText(&m_acquisitionDevice, value); }
int32_t CInspectBallLens::get_Microscope(BSTR *value) { return GetText(m_microscope, value); }
int32_t CInspectBallLens::put_Microscope(BSTR value) { return PutText(&m_microscope, value); }
int32_t CInspectBallLens::get_Magnification(BSTR *value) { return GetText(m_magnification, value); }
int32_t CInspectBallLens::put_Magnification(BSTR value) { return PutText(&m_magnification, value); }
int32_t CInspectBallLens::get_FiberKind(BSTR *value) { return GetText(m_fiberKind, value); }
int32_t CInspectBallLens::put_FiberKind(BSTR value) { return PutText(&m_fiberKind, value); }
int32_t CInspectBallLens::get_Sensor(BSTR *value) { return GetText(m_sensor, value); }
int32_t CInspectBallLens::put_Sensor(BSTR value) { return PutText(&m_sensor, value); }

int32_t CInspectBallLens::get_DirtSensitivity(double *value)
{
    *value = m_dirtSensitivity;
    return S_OK;
}

int32_t CInspectBallLens::put_DirtSensitivity(double value)
{
    if (!(value >= 0.0 && value <= 1.0)) {
        Error("IInspectBallLens::put_DirtSensitivity: sensitivity is out of range.", IID_IInspectBallLens, 0);
        return E_FAIL;
    }
    m_dirtSensitivity = value;
    return S_OK;
}

int32_t CInspectBallLens::get_DiameterUM(double *value)
{
    *value = m_diameterUM;
    return S_OK;
}

int32_t CInspectBallLens::put_DiameterUM(double value)
{
    m_diameterUM = value;
    return S_OK;
}

int32_t CInspectBallLens::get_UMPerPixel(double *value)
{
    *value = m_umPerPixel;
    return S_OK;
}

int32_t CInspectBallLens::put_UMPerPixel(double value)
{
    m_umPerPixel = value;
    return S_OK;
}

int32_t CInspectBallLens::get_CladdingDirtSensitivity(double *value)
{
    get_DirtSensitivity(value);
    return S_FALSE;
}

int32_t CInspectBallLens::put_CladdingDirtSensitivity(double value)
{
    put_DirtSensitivity(value);
    return S_FALSE;
}

int32_t CInspectBallLens::get_CladdingDiameterUM(double *value) { return get_DiameterUM(value); }
int32_t CInspectBallLens::put_CladdingDiameterUM(double value) { return put_DiameterUM(value); }

// The fiber-only settings are inert on this engine.
#define FX_INERT_DOUBLE(name)                                                                                    \
    int32_t CInspectBallLens::get_##name(double *value)                                                          \
    {                                                                                                            \
        *value = 0.0;                                                                                            \
        return S_FALSE;                                                                                          \
    }                                                                                                            \
    int32_t CInspectBallLens::put_##name(double) { return S_FALSE; }
#define FX_INERT_LONG(name)                                                                                      \
    int32_t CInspectBallLens::get_##name(int32_t *value)                                                         \
    {                                                                                                            \
        *value = 0;                                                                                              \
        return S_FALSE;                                                                                          \
    }                                                                                                            \
    int32_t CInspectBallLens::put_##name(int32_t) { return S_FALSE; }
FX_INERT_DOUBLE(ScratchSensitivity)
FX_INERT_DOUBLE(CladdingChipSensitivity)
FX_INERT_DOUBLE(FerruleDirtSensitivity)
FX_INERT_DOUBLE(CoreDiameterUM)
FX_INERT_LONG(FindScratches)
FX_INERT_LONG(FindDarkScratches)
FX_INERT_LONG(MaximumScratches)
FX_INERT_LONG(CatastropheFindMore)
#undef FX_INERT_DOUBLE
#undef FX_INERT_LONG

int32_t CInspectBallLens::get_BallLensInspectionResult(IBallLensInspectionResult **result)
{
    *result = nullptr;
    if (!m_result)
        return S_FALSE;
    return m_result->QueryInterface(IID_IBallLensInspectionResult, reinterpret_cast<void **>(result));
}

int32_t CInspectBallLens::get_InspectionResult(IInspectionResult **result)
{
    *result = nullptr;
    if (!m_result)
        return S_FALSE;
    return m_result->QueryInterface(IID_IInspectionResult, reinterpret_cast<void **>(result));
}

int32_t CInspectBallLens::Locate(IImageVPA *image, int32_t frames, double *x, double *y, double *r)
{
    *x = *y = *r = 0.0;
    try {
        CAverageToEightBit eight(image, frames, false);
        Need(eight.m_image);
        int32_t w = 0, h = 0;
        ImageSize(eight.m_image, &w, &h);
        double radius = 0.0, deviation = 0.0;
        if (m_umPerPixel > 0.0 && m_diameterUM > 0.0) {
            radius = m_diameterUM / 2.0 / m_umPerPixel;
            CFindBallLens::GetNominalRadiusStandardDeviation(radius, &deviation);
        } else {
            CFindBallLens::GetNominalDimensions(m_diameterUM, m_acquisitionDevice, m_microscope, m_magnification,
                                                m_fiberKind, m_sensor, &radius, &deviation);
        }
        if (!std::strcmp(m_fiberKind, "Flat Lens")) {
            *x = w / 2.0;
            *y = h / 2.0;
            *r = radius;
            return S_OK;
        }
        CFindBallLens lens(eight.m_image, radius, deviation, m_display);
        if (!lens.m_found)
            return S_FALSE;
        *x = lens.m_x;
        *y = lens.m_y;
        *r = lens.m_r;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CInspectBallLens::LocateHole(IImageVPA *image, int32_t frames, double *x, double *y, double *r)
{
    return Locate(image, frames, x, y, r);
}

int32_t CInspectBallLens::LocateGlass(IImageVPA *, int32_t, double *, double *, double *) { return S_FALSE; }

int32_t CInspectBallLens::get_RefusedGlassBlur(double *spread)
{
    *spread = 0.0;
    return S_OK;
}

int32_t CInspectBallLens::GetFocusQuality(IImageVPA *, double *quality)
{
    *quality = 0.0;
    return E_NOTIMPL;
}

int32_t CInspectBallLens::QuickLocateHole(IImageVPA *, double *x, double *y)
{
    *x = *y = 0.0;
    return E_NOTIMPL;
}

int32_t CInspectBallLens::Exec(IImageVPA *image, int32_t frames)
{
    m_result = nullptr;
    CTimer stopwatch;
    try {
        if (!image) {
            Error("IInspectBallLens:Exec: no image was passed in.", IID_IInspectBallLens, 0);
            return E_FAIL;
        }
        if (!(m_umPerPixel > 0.0)) {
            Error("IInspectBallLens::Exec: calibration factor is not initialized.", IID_IInspectBallLens, 0);
            return E_FAIL;
        }
        CAverageToEightBit eight(image, frames, false);
        Need(eight.m_image);
        double x = 0.0, y = 0.0, r = 0.0;
        if (Locate(eight.m_image, 1, &x, &y, &r) != S_OK)
            return S_FALSE;
        CParseBallLensSensitivity tuning("USB2", m_microscope, m_magnification, m_fiberKind, m_sensor,
                                         m_dirtSensitivity);
        CPreFilter prepared(eight.m_image, tuning.PreFilter);
        CFindDirt dirt(Need(prepared.m_image), x, y, r, tuning.DirtContrast, 2000);
        if (!dirt.m_dirt)
            return E_FAIL;
        CPackageDirtParticles particles(dirt.m_dirt, x, y, m_umPerPixel);
        // Without a label image the packaging failed: there is no result to hand out.
        if (!particles.m_labelImage)
            return E_FAIL;
        const CString stamp = CTime::GetCurrentTime().Format("%B %#d, %#Y, %#I:%M:%S %p");

        CComObject<CBallLensInspectionResult> *result = CBallLensInspectionResult::New();
        Need(result);
        InterfacePtr<IUnknown, &IID_IUnknown> held(static_cast<IBallLensInspectionResult *>(result));
        CBallLensInspectionResult::Fields fields;
        fields.xCenterPix = x;
        fields.yCenterPix = y;
        fields.diameterUM = m_diameterUM;
        fields.umPerPixel = m_umPerPixel;
        fields.dirtSensitivity = m_dirtSensitivity;
        fields.elapsedTimeSec = 0.0;
        fields.acquisitionDevice = m_acquisitionDevice;
        fields.microscope = m_microscope;
        fields.magnification = m_magnification;
        fields.fiberKind = m_fiberKind;
        fields.sensor = m_sensor;
        fields.timeStamp = _bstr_t(static_cast<const char *>(stamp));
        result->Fill(particles, particles.m_labelImage, fields);
        Check(result->BuildOverlays());
        double elapsed = 0.0;
        stopwatch.Stop(&elapsed);
        result->SetElapsedTime(elapsed);
        m_result = held;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}
