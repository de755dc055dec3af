// A region of interest given by a simple shape inside an image frame: an axis-parallel
// rectangle, a circle, an oriented rectangle or a line one pixel wide, kept as at most one run
// per row. A polarity reads it as the shape, as the frame minus the shape, or as the shape's
// rim. Created through the class registry (CLSID_FiberShapeRegionOfInterest) or New().
#pragma once

#include "runtime/comobject.h"
#include "ferrulix_export.h"
#include "geometry/graphicoverlay.h"
#include "runtime/ids.h"
#include "image/imageinterfaces.h"
#include "runtime/records.h"

#include <cstdint>
#include <vector>

// Any 32-bit value is stored and handed back (a fixed underlying type, so that values beyond the
// three named ones are valid).
enum PolarityType : int32_t { PolarityInside = 0, PolarityOutside = 1, PolarityOutline = 2 };

class IShapeRegionOfInterest : public IRegionOfInterest
{
public:
    virtual int32_t CreateRectangle(int32_t width, int32_t height, int32_t left, int32_t top, int32_t right,
                                    int32_t bottom) = 0;
    // A rectangle of the given length along the angle (degrees, clockwise on screen) and the
    // given thickness across it, centred on the point.
    virtual int32_t CreateOrientedRectangle(int32_t width, int32_t height, double length, double thickness,
                                            double angle, double centreX, double centreY) = 0;
    // A rectangle around the centre line from (x1, y1) to (x2, y2); a thickness below 1 gives
    // the line one pixel wide.
    virtual int32_t CreateOrientedRectangleFromCenterLine(int32_t width, int32_t height, double x1, double y1,
                                                          double x2, double y2, double thickness) = 0;
    // The pixels whose centre lies within the radius along its row.
    virtual int32_t CreateCircle(int32_t width, int32_t height, double centreX, double centreY, double radius) = 0;
    virtual int32_t get_Polarity(PolarityType *polarity) = 0;
    virtual int32_t put_Polarity(PolarityType polarity) = 0;

protected:
    ~IShapeRegionOfInterest() = default;
};

// A run whose fields all start at 0.
struct CRun : public SRun
{
    CRun() : SRun{0, 0, {0, 0, 0, 0, 0}} {}
};

// One side of a polygon, for intersecting it with the centre line of a row.
struct CLineSegment
{
    CLineSegment(double ax1, double ay1, double ax2, double ay2);
    int32_t IntersectHorizontalLine(double y, double *x) const;

    double x1, y1, x2, y2;
    double minimumY, maximumY;
    bool horizontal;
    double dxdy;
    double xAtZero;
};

class FERRULIX_EXPORT CShapeRegionOfInterest : public CComObjectRootEx<CComSingleThreadModel>,
                                               public CComCoClass<CShapeRegionOfInterest, &CLSID_FiberShapeRegionOfInterest>,
                                               public ISupportErrorInfo,
                                               public IShapeRegionOfInterest,
                                               public IGraphicOverlay
{
public:
    CShapeRegionOfInterest();
    virtual ~CShapeRegionOfInterest();

    FX_DECLARE_UNKNOWN()
    FX_DECLARE_NEW(CShapeRegionOfInterest)

    void InitializeInterfaces();

    int32_t InterfaceSupportsErrorInfo(const _GUID &iid) override;

    // IGraphicOverlay: draws nothing.
    int32_t Render(IPictureEx *picture, int32_t mode) override;
    int32_t get_Color(uint32_t *colour) override;
    int32_t put_Color(uint32_t colour) override;
    int32_t get_Description(BSTR *text) override;
    int32_t put_Description(BSTR text) override;

    // IRegionOfInterest
    int32_t get_Width(int32_t *width) override;
    int32_t get_Height(int32_t *height) override;
    int32_t get_BoundingBox(tagRECT *box) override;
    int32_t GetRowRuns(int32_t row, SRun **begin, SRun **end) override;

    // IShapeRegionOfInterest
    int32_t CreateRectangle(int32_t width, int32_t height, int32_t left, int32_t top, int32_t right,
                            int32_t bottom) override;
    int32_t CreateOrientedRectangleFromCenterLine(int32_t width, int32_t height, double x1, double y1, double x2,
                                                  double y2, double thickness) override;
    int32_t CreateOrientedRectangle(int32_t width, int32_t height, double length, double thickness, double angle,
                                    double centreX, double centreY) override;
    int32_t CreateCircle(int32_t width, int32_t height, double centreX, double centreY, double radius) override;
    int32_t get_Polarity(PolarityType *polarity) override;
    int32_t put_Polarity(PolarityType polarity) override;

    // The box clipped to the frame.
    int32_t PutBoundingBox(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // Widens the row's run and the bounding box by one pixel; S_FALSE outside the frame.
    int32_t DrawPoint(int32_t x, int32_t y);

private:
    int32_t Start(int32_t width, int32_t height, const char *op);
    void Line(int64_t x0, int64_t y0, int64_t xe, int64_t ye);

    std::vector<CRun> m_rows;
    tagRECT m_box = {0, 0, 0, 0};
    uint32_t m_colour = 0x00FF00;
    _bstr_t m_description;
    int32_t m_width = 0;
    int32_t m_height = 0;
    CRun m_answer[2];
    PolarityType m_polarity = PolarityInside;
};
