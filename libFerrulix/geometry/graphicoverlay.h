// The graphic-overlay contracts that polygons and line calipers answer: a drawable overlay
// with a colour and a description (IGraphicOverlay), one with a bounding box and tool tip
// (IToolTipGraphicOverlay), a line (ILineGraphicOverlay) and an interactive tool
// (IToolGraphicOverlay). Colours hold red in the low byte. Descriptions are string handles: a
// getter frees the handle it is given and stores a new copy in its place.
#pragma once

#include "runtime/bstr.h"
#include "runtime/platformshims.h"
#include "runtime/unknown.h"

#include <cstdint>

class IGraphicOverlay : public IUnknown
{
public:
    virtual int32_t Render(IPictureEx *picture, int32_t mode) = 0;
    virtual int32_t get_Color(uint32_t *colour) = 0;
    virtual int32_t put_Color(uint32_t colour) = 0;
    virtual int32_t get_Description(BSTR *text) = 0;
    virtual int32_t put_Description(BSTR text) = 0;

protected:
    ~IGraphicOverlay() = default;
};

class IToolTipGraphicOverlay : public IGraphicOverlay
{
public:
    virtual int32_t get_BoundingBox(tagRECT *box) = 0;
    virtual int32_t GetToolTip(int32_t x, int32_t y, int32_t *distance, BSTR *text) = 0;

protected:
    ~IToolTipGraphicOverlay() = default;
};

class ILineGraphicOverlay : public IGraphicOverlay
{
public:
    virtual int32_t Create(double x1, double y1, double x2, double y2) = 0;
    virtual int32_t Get(double *x1, double *y1, double *x2, double *y2) = 0;
    virtual int32_t get_PenWidth(int32_t *width) = 0;
    virtual int32_t put_PenWidth(int32_t width) = 0;
    virtual int32_t get_PenStyle(int32_t *style) = 0;
    virtual int32_t put_PenStyle(int32_t style) = 0;

protected:
    ~ILineGraphicOverlay() = default;
};

class IToolGraphicOverlay : public IGraphicOverlay
{
public:
    virtual int32_t get_ShowPickPoints(int32_t *show) = 0;
    virtual int32_t put_ShowPickPoints(int32_t show) = 0;
    virtual int32_t QueryPick(int32_t x, int32_t y, int32_t *pick, int32_t *distance) = 0;
    virtual int32_t QueryCursor(int32_t pick, int32_t *cursor) = 0;
    virtual int32_t StartPick(int32_t pick, IPictureEx *picture, int32_t flags) = 0;
    virtual int32_t MovePick(int32_t pick, IPictureEx *picture, int32_t flags, int32_t x, int32_t y) = 0;
    virtual int32_t EndPick(int32_t pick, IPictureEx *picture, int32_t flags, int32_t x, int32_t y) = 0;
    virtual int32_t HitTest(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    virtual int32_t Translate(double dx, double dy) = 0;
    virtual int32_t GetBoundingBox(double *left, double *top, double *right, double *bottom) = 0;

protected:
    ~IToolGraphicOverlay() = default;
};
