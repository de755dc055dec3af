// The circle and text overlays (zone rings, fiber and hole outlines, labels) and the scratch
// overlay built from three line overlays. They carry geometry and text only: drawing is not
// done in this library.
#pragma once

#include "runtime/comobject.h"
#include "ferrulix_export.h"
#include "geometry/graphicoverlay.h"
#include "runtime/ids.h"
#include "runtime/interfaceptr.h"
#include "runtime/persist.h"
#include "runtime/platformshims.h"

class ICircleGraphicOverlay : public IGraphicOverlay {
public:
    virtual int32_t Create(double cx, double cy, double r) = 0;
    virtual int32_t Get(double* cx, double* cy, double* r) = 0;
    virtual int32_t get_PenWidth(int32_t* width) = 0;
    virtual int32_t put_PenWidth(int32_t width) = 0;
    virtual int32_t get_PenStyle(int32_t* style) = 0;
    virtual int32_t put_PenStyle(int32_t style) = 0;

protected:
    ~ICircleGraphicOverlay() = default;
};

class ITextGraphicOverlay : public IGraphicOverlay {
public:
    virtual int32_t Create(BSTR text, double x, double y) = 0;

protected:
    ~ITextGraphicOverlay() = default;
};

class IScratchGraphicOverlay : public IGraphicOverlay {
public:
    virtual int32_t Create(double x1, double y1, double x2, double y2) = 0;
    virtual int32_t Get(double* x1, double* y1, double* x2, double* y2) = 0;
    virtual int32_t get_Width(double* width) = 0;
    virtual int32_t put_Width(double width) = 0;
    virtual int32_t get_OverWidth(int32_t* value) = 0;
    virtual int32_t put_OverWidth(int32_t value) = 0;
    virtual int32_t GetMarkers(double* a, double* b) = 0;
    virtual int32_t PutMarkers(double a, double b) = 0;
    virtual int32_t get_ShowMarkers(int32_t* value) = 0;
    virtual int32_t put_ShowMarkers(int32_t value) = 0;
    virtual int32_t GetSecondMarkers(double* a, double* b) = 0;
    virtual int32_t PutSecondMarkers(double a, double b) = 0;
    virtual int32_t get_ShowSecondMarkers(int32_t* value) = 0;
    virtual int32_t put_ShowSecondMarkers(int32_t value) = 0;

protected:
    ~IScratchGraphicOverlay() = default;
};

typedef InterfacePtr<ICircleGraphicOverlay, &IID_ICircleGraphicOverlay> CircleOverlayPtr;
typedef InterfacePtr<ILineGraphicOverlay, &IID_ILineGraphicOverlay> LineOverlayPtr;

class FERRULIX_EXPORT CCircleGraphicOverlay
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<CCircleGraphicOverlay, &CLSID_FiberCircleGraphicOverlay>,
      public ISupportErrorInfo,
      public ICircleGraphicOverlay,
      public IPersistStreamInit,
      public IToolTipGraphicOverlay,
      public IContainedObject {
public:
    CCircleGraphicOverlay();
    ~CCircleGraphicOverlay() override;

    FX_DECLARE_UNKNOWN()
    FX_DECLARE_NEW(CCircleGraphicOverlay)

    void InitializeInterfaces();

    int32_t InterfaceSupportsErrorInfo(const _GUID& iid) override;
    int32_t GetClassID(_GUID* clsid) override;
    int32_t IsDirty() override;
    int32_t Load(IStream* stream) override;
    int32_t Save(IStream* stream, int32_t clearDirty) override;
    int32_t GetSizeMax(_ULARGE_INTEGER* size) override;
    int32_t InitNew() override;
    int32_t Render(IPictureEx* picture, int32_t mode) override;
    int32_t get_Color(uint32_t* colour) override;
    int32_t put_Color(uint32_t colour) override;
    int32_t Create(double cx, double cy, double r) override;
    int32_t Get(double* cx, double* cy, double* r) override;
    int32_t get_PenWidth(int32_t* width) override;
    int32_t put_PenWidth(int32_t width) override;
    int32_t get_PenStyle(int32_t* style) override;
    int32_t put_PenStyle(int32_t style) override;
    int32_t get_Description(BSTR* text) override;
    int32_t put_Description(BSTR text) override;
    int32_t get_BoundingBox(tagRECT* box) override;
    int32_t GetToolTip(int32_t x, int32_t y, int32_t* distance, BSTR* text) override;
    int32_t ContainedQueryInterface(const _GUID& iid, void** out) override;

    // Where the circle stands on the display (filled by a drawing step, none here).
    void SetDisplayRect(const tagRECT& rect) { m_display = rect; }

private:
    bool m_dirty = false;
    tagRECT m_display = {0, 0, 0, 0};
    uint32_t m_colour = 65280;
    double m_cx = 0, m_cy = 0, m_r = 0;
    int32_t m_penWidth = 0, m_penStyle = 0;
    _bstr_t m_description;
    bool m_initialised = false;
};

class FERRULIX_EXPORT CTextGraphicOverlay : public CComObjectRootEx<CComSingleThreadModel>,
                                            public CComCoClass<CTextGraphicOverlay, &CLSID_FiberTextGraphicOverlay>,
                                            public ISupportErrorInfo,
                                            public ITextGraphicOverlay {
public:
    CTextGraphicOverlay();
    ~CTextGraphicOverlay() override;

    FX_DECLARE_UNKNOWN()
    FX_DECLARE_NEW(CTextGraphicOverlay)

    void InitializeInterfaces();

    int32_t InterfaceSupportsErrorInfo(const _GUID& iid) override;
    int32_t get_Color(uint32_t* colour) override;
    int32_t put_Color(uint32_t colour) override;
    int32_t Render(IPictureEx* picture, int32_t mode) override;
    int32_t get_Description(BSTR* text) override;
    int32_t put_Description(BSTR text) override;
    int32_t Create(BSTR text, double x, double y) override;

private:
    uint32_t m_colour = 65280;
    _bstr_t m_description;
    _bstr_t m_text;
    double m_x = 0, m_y = 0;
};

class FERRULIX_EXPORT CScratchGraphicOverlay
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<CScratchGraphicOverlay, &CLSID_ScratchGraphicOverlay>,
      public ISupportErrorInfo,
      public IScratchGraphicOverlay,
      public IToolTipGraphicOverlay,
      public ILineGraphicOverlay,
      public IPersistStreamInit {
public:
    CScratchGraphicOverlay();
    ~CScratchGraphicOverlay() override;

    FX_DECLARE_UNKNOWN()
    FX_DECLARE_NEW(CScratchGraphicOverlay)

    void InitializeInterfaces();
    int32_t FinalConstruct();

    int32_t InterfaceSupportsErrorInfo(const _GUID& iid) override;
    int32_t Create(double x1, double y1, double x2, double y2) override;
    int32_t Get(double* x1, double* y1, double* x2, double* y2) override;
    int32_t get_Width(double* width) override;
    int32_t put_Width(double width) override;
    int32_t get_OverWidth(int32_t* value) override;
    int32_t put_OverWidth(int32_t value) override;
    int32_t GetMarkers(double* a, double* b) override;
    int32_t PutMarkers(double a, double b) override;
    int32_t get_ShowMarkers(int32_t* value) override;
    int32_t put_ShowMarkers(int32_t value) override;
    int32_t GetSecondMarkers(double* a, double* b) override;
    int32_t PutSecondMarkers(double a, double b) override;
    int32_t get_ShowSecondMarkers(int32_t* value) override;
    int32_t put_ShowSecondMarkers(int32_t value) override;
    int32_t Render(IPictureEx* picture, int32_t mode) override;
    int32_t get_Color(uint32_t* colour) override;
    int32_t put_Color(uint32_t colour) override;
    int32_t get_Description(BSTR* text) override;
    int32_t put_Description(BSTR text) override;
    int32_t get_BoundingBox(tagRECT* box) override;
    int32_t GetToolTip(int32_t x, int32_t y, int32_t* distance, BSTR* text) override;
    int32_t get_PenWidth(int32_t* width) override;
    int32_t put_PenWidth(int32_t width) override;
    int32_t get_PenStyle(int32_t* style) override;
    int32_t put_PenStyle(int32_t style) override;
    int32_t GetClassID(_GUID* clsid) override;
    int32_t IsDirty() override;
    int32_t Load(IStream* stream) override;
    int32_t Save(IStream* stream, int32_t clearDirty) override;
    int32_t GetSizeMax(_ULARGE_INTEGER* size) override;
    int32_t InitNew() override;

private:
    LineOverlayPtr m_centre, m_edge1, m_edge2;
    bool m_changed = false;
    double m_width = 0;
    bool m_overWidth = false;
    double m_markers[2] = {0, 0};
    bool m_showMarkers = false;
    double m_secondMarkers[2] = {0, 0};
    bool m_showSecondMarkers = false;
    bool m_dirty = false;
    bool m_initialised = false;
};
