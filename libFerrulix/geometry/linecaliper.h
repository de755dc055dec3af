// CLineCaliper (class id CLSID_FiberLineCaliper): samples one image band along a line, one
// bilinear sample per pixel of length, and maps profile positions back to image coordinates.
// Its line, colour, pen, description, tool tip and picking live in a line overlay it holds and
// forwards to.
#pragma once

#include "runtime/comobject.h"
#include "ferrulix_export.h"
#include "geometry/graphicoverlay.h"
#include "runtime/ids.h"
#include "image/imageinterfaces.h"
#include "runtime/interfaceptr.h"
#include "geometry/linegraphicoverlay.h"
#include "runtime/vectorfast.h"

#include <cstdint>

class ILineCaliper : public IUnknown
{
public:
    virtual int32_t Create(IImageVPA *image, int32_t band, double x1, double y1, double x2, double y2) = 0;
    virtual int32_t GetData(double **samples, int32_t *count) = 0;
    virtual int32_t GetFiltered(double **samples, int32_t *count) = 0;
    virtual int32_t LocationToCoordinates(double location, double *x, double *y) = 0;

protected:
    ~ILineCaliper() = default;
};

class ILineCaliperPicture : public ILineCaliper
{
public:
    using ILineCaliper::Create;
    virtual int32_t Render(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) = 0;
    virtual int32_t EnableMarker(double position) = 0;
    virtual int32_t DisableMarker() = 0;
    virtual int32_t GetMarker(double *position) = 0;
    virtual int32_t Show(int32_t mode, BSTR *text) = 0;
    virtual int32_t Create(int32_t mode, BSTR *text) = 0;

protected:
    ~ILineCaliperPicture() = default;
};

class FERRULIX_EXPORT CLineCaliper : public CComObjectRootEx<CComMultiThreadModel>,
                                     public CComCoClass<CLineCaliper, &CLSID_FiberLineCaliper>,
                                     public ISupportErrorInfo,
                                     public ILineCaliperPicture,
                                     public ILineGraphicOverlay,
                                     public IToolTipGraphicOverlay,
                                     public IToolGraphicOverlay
{
public:
    CLineCaliper();
    ~CLineCaliper() override;

    FX_DECLARE_UNKNOWN()
    FX_DECLARE_NEW(CLineCaliper)

    void InitializeInterfaces();
    int32_t FinalConstruct();
    void FinalRelease();

    int32_t InterfaceSupportsErrorInfo(const _GUID &iid) override;

    // ILineCaliper, ILineCaliperPicture
    int32_t Create(IImageVPA *image, int32_t band, double x1, double y1, double x2, double y2) override;
    int32_t GetData(double **samples, int32_t *count) override;
    int32_t GetFiltered(double **samples, int32_t *count) override;
    int32_t LocationToCoordinates(double location, double *x, double *y) override;
    int32_t Render(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) override;
    int32_t EnableMarker(double position) override;
    int32_t DisableMarker() override;
    int32_t GetMarker(double *position) override;
    int32_t Show(int32_t mode, BSTR *text) override;
    int32_t Create(int32_t mode, BSTR *text) override;

    // The overlay, forwarded to the line overlay
    int32_t Render(IPictureEx *picture, int32_t mode) override;
    int32_t get_Color(uint32_t *colour) override;
    int32_t put_Color(uint32_t colour) override;
    int32_t get_Description(BSTR *text) override;
    int32_t put_Description(BSTR text) override;
    int32_t get_BoundingBox(tagRECT *box) override;
    int32_t GetToolTip(int32_t x, int32_t y, int32_t *distance, BSTR *text) override;
    int32_t Create(double x1, double y1, double x2, double y2) override;
    int32_t Get(double *x1, double *y1, double *x2, double *y2) override;
    int32_t get_PenWidth(int32_t *width) override;
    int32_t put_PenWidth(int32_t width) override;
    int32_t get_PenStyle(int32_t *style) override;
    int32_t put_PenStyle(int32_t style) override;
    int32_t get_ShowPickPoints(int32_t *show) override;
    int32_t put_ShowPickPoints(int32_t show) override;
    int32_t QueryPick(int32_t x, int32_t y, int32_t *pick, int32_t *distance) override;
    int32_t QueryCursor(int32_t pick, int32_t *cursor) override;
    int32_t StartPick(int32_t pick, IPictureEx *picture, int32_t flags) override;
    int32_t MovePick(int32_t pick, IPictureEx *picture, int32_t flags, int32_t x, int32_t y) override;
    int32_t EndPick(int32_t pick, IPictureEx *picture, int32_t flags, int32_t x, int32_t y) override;
    int32_t HitTest(int32_t x, int32_t y, int32_t width, int32_t height) override;
    int32_t Translate(double dx, double dy) override;
    int32_t GetBoundingBox(double *left, double *top, double *right, double *bottom) override;

    // Samples the profile without touching the line overlay.
    int32_t _Create(IImageVPA *image, int32_t band, double x1, double y1, double x2, double y2);
    // One bilinear sample; 0 for a pixel type other than 8, 16, 32 and 1056.
    static double GetValue(IImageVPA *image, int32_t band, double x, double y);

private:
    CVectorFast<double, 256> m_profile;
    CVectorFast<double, 256> m_filtered;
    InterfacePtr<CLineGraphicOverlay, &IID_ILineGraphicOverlay> m_line;
    double m_marker = 0.0;
    bool m_markerEnabled = false;
};
