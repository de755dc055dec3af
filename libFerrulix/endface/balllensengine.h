// CInspectBallLens: the inspection engine of ball lenses, lens elements and flat lenses. It
// locates the bright lens disc and looks for dark dirt inside it; it also answers the fiber
// engine's interface, on which the fiber-only settings are inert.
#pragma once

#include "runtime/comobject.h"
#include "endface/fiberengine.h"

#include "ferrulix_export.h"

class IBallLensInspectionResult;

class IInspectBallLens : public IUnknown
{
public:
    virtual int32_t get_AcquisitionDevice(BSTR *value) = 0;
    virtual int32_t put_AcquisitionDevice(BSTR value) = 0;
    virtual int32_t get_Microscope(BSTR *value) = 0;
    virtual int32_t put_Microscope(BSTR value) = 0;
    virtual int32_t get_Magnification(BSTR *value) = 0;
    virtual int32_t put_Magnification(BSTR value) = 0;
    virtual int32_t get_Sensor(BSTR *value) = 0;
    virtual int32_t put_Sensor(BSTR value) = 0;
    virtual int32_t get_DirtSensitivity(double *value) = 0;
    virtual int32_t put_DirtSensitivity(double value) = 0;
    virtual int32_t get_DiameterUM(double *value) = 0;
    virtual int32_t put_DiameterUM(double value) = 0;
    virtual int32_t get_UMPerPixel(double *value) = 0;
    virtual int32_t put_UMPerPixel(double value) = 0;
    virtual int32_t Exec(IImageVPA *image, int32_t frames) = 0;
    virtual int32_t get_BallLensInspectionResult(IBallLensInspectionResult **result) = 0;
    virtual int32_t Locate(IImageVPA *image, int32_t frames, double *x, double *y, double *r) = 0;

protected:
    ~IInspectBallLens() = default;
};

class FERRULIX_EXPORT CInspectBallLens : public CComObjectRootEx<CComSingleThreadModel>,
                                         public CComCoClass<CInspectBallLens, &CLSID_InspectBallLens>,
                                         public ISupportErrorInfo,
                                         public IInspectBallLens,
                                         public IDisplayProperty,
                                         public IInspectFiber2
{
public:
    CInspectBallLens();
    virtual ~CInspectBallLens();

    FX_DECLARE_UNKNOWN()
    FX_DECLARE_NEW(CInspectBallLens)

    void InitializeInterfaces();
    int32_t InterfaceSupportsErrorInfo(const _GUID &iid) override;

    int32_t get_Display(IDisplay **display) override;
    int32_t put_Display(IDisplay *display) override;
    int32_t get_AcquisitionDevice(BSTR *value) override;
    int32_t put_AcquisitionDevice(BSTR value) override;
    int32_t get_Microscope(BSTR *value) override;
    int32_t put_Microscope(BSTR value) override;
    int32_t get_Magnification(BSTR *value) override;
    int32_t put_Magnification(BSTR value) override;
    int32_t get_FiberKind(BSTR *value) override;
    int32_t put_FiberKind(BSTR value) override;
    int32_t get_Sensor(BSTR *value) override;
    int32_t put_Sensor(BSTR value) override;
    int32_t get_DirtSensitivity(double *value) override;
    int32_t put_DirtSensitivity(double value) override;
    int32_t get_DiameterUM(double *value) override;
    int32_t put_DiameterUM(double value) override;
    int32_t get_UMPerPixel(double *value) override;
    int32_t put_UMPerPixel(double value) override;
    int32_t Exec(IImageVPA *image, int32_t frames) override;
    int32_t get_BallLensInspectionResult(IBallLensInspectionResult **result) override;
    int32_t Locate(IImageVPA *image, int32_t frames, double *x, double *y, double *r) override;
    int32_t get_ScratchSensitivity(double *value) override;
    int32_t put_ScratchSensitivity(double value) override;
    int32_t get_CladdingDirtSensitivity(double *value) override;
    int32_t put_CladdingDirtSensitivity(double value) override;
    int32_t get_CladdingChipSensitivity(double *value) override;
    int32_t put_CladdingChipSensitivity(double value) override;
    int32_t get_FerruleDirtSensitivity(double *value) override;
    int32_t put_FerruleDirtSensitivity(double value) override;
    int32_t get_CoreDiameterUM(double *value) override;
    int32_t put_CoreDiameterUM(double value) override;
    int32_t get_CladdingDiameterUM(double *value) override;
    int32_t put_CladdingDiameterUM(double value) override;
    int32_t get_FindScratches(int32_t *value) override;
    int32_t put_FindScratches(int32_t value) override;
    int32_t get_FindDarkScratches(int32_t *value) override;
    int32_t put_FindDarkScratches(int32_t value) override;
    int32_t get_MaximumScratches(int32_t *value) override;
    int32_t put_MaximumScratches(int32_t value) override;
    virtual int32_t get_CatastropheFindMore(int32_t *value);
    virtual int32_t put_CatastropheFindMore(int32_t value);
    int32_t get_InspectionResult(IInspectionResult **result) override;
    int32_t LocateHole(IImageVPA *image, int32_t frames, double *x, double *y, double *r) override;
    int32_t LocateGlass(IImageVPA *image, int32_t frames, double *x, double *y, double *r) override;
    int32_t GetFocusQuality(IImageVPA *image, double *quality) override;
    int32_t get_RefusedGlassBlur(double *spread) override;
    virtual int32_t QuickLocateHole(IImageVPA *image, double *x, double *y);

private:
    InterfacePtr<IDisplay, &IID_IDisplay> m_display;
    _bstr_t m_acquisitionDevice;
    _bstr_t m_microscope;
    _bstr_t m_magnification;
    _bstr_t m_fiberKind;
    _bstr_t m_sensor;
    double m_dirtSensitivity = 0.0;
    double m_diameterUM = 0.0;
    double m_umPerPixel = 0.0;
    InterfacePtr<IUnknown, &IID_IUnknown> m_result;
};
