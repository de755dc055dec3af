// CLineGraphicOverlay: a line between two points as a graphic overlay and interactive tool:
// its end points, colour, description, pen and pick points, a tool tip near the line and its
// bounding box. The line caliper draws with one.
#pragma once

#include "runtime/comobject.h"
#include "ferrulix_export.h"
#include "geometry/graphicoverlay.h"
#include "runtime/ids.h"
#include "runtime/persist.h"

#include <cstdint>

class FERRULIX_EXPORT CLineGraphicOverlay : public CComObjectRootEx<CComMultiThreadModel>,
                                            public CComCoClass<CLineGraphicOverlay, &CLSID_FiberLineGraphicOverlay>,
                                            public ILineGraphicOverlay,
                                            public IToolTipGraphicOverlay,
                                            public IToolGraphicOverlay,
                                            public IPersistStreamInit
{
public:
    CLineGraphicOverlay();
    ~CLineGraphicOverlay() override;

    FX_DECLARE_UNKNOWN()
    FX_DECLARE_NEW(CLineGraphicOverlay)

    void InitializeInterfaces();

    int32_t Render(IPictureEx *picture, int32_t mode) override;
    int32_t get_Color(uint32_t *colour) override;
    int32_t put_Color(uint32_t colour) override;
    int32_t get_Description(BSTR *text) override;
    int32_t put_Description(BSTR text) override;
    int32_t Create(double x1, double y1, double x2, double y2) override;
    int32_t Get(double *x1, double *y1, double *x2, double *y2) override;
    int32_t get_PenWidth(int32_t *width) override;
    int32_t put_PenWidth(int32_t width) override;
    int32_t get_PenStyle(int32_t *style) override;
    int32_t put_PenStyle(int32_t style) override;
    int32_t get_BoundingBox(tagRECT *box) override;
    int32_t GetToolTip(int32_t x, int32_t y, int32_t *distance, BSTR *text) override;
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

    // The "ligo" record: colour, end points, pen, description and pick-point flag.
    int32_t GetClassID(_GUID *clsid) override;
    int32_t IsDirty() override;
    int32_t Load(IStream *stream) override;
    int32_t Save(IStream *stream, int32_t clearDirty) override;
    int32_t GetSizeMax(_ULARGE_INTEGER *size) override;
    int32_t InitNew() override;

private:
    // Where the line stands on the display: its end points and its middle, whole pixels.
    struct DisplayPoints
    {
        int32_t x1, y1, x2, y2, xm, ym;
    };
    DisplayPoints Display() const;

    double m_x1 = 0.0, m_y1 = 0.0, m_x2 = 0.0, m_y2 = 0.0;
    uint32_t m_colour = 255;
    int32_t m_penWidth = 0;
    int32_t m_penStyle = 0;
    bool m_showPickPoints = false;
    _bstr_t m_description;
    bool m_initialised = false;
};
