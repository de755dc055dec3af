// CPolygon (class id CLSID_FiberPolygon): a closed outline of vertices with double coordinates
// in image pixels. It measures itself (area, perimeter, diameters, centroid, circularity,
// distances and subtended angle from a point, containment, bounds), fits circles to its
// vertices, builds hulls and smoothed copies, serves as a graphic overlay with a tool tip and
// stores itself in the "poly" stream.
#pragma once

#include "runtime/comobject.h"
#include "ferrulix_export.h"
#include "geometry/graphicoverlay.h"
#include "runtime/ids.h"
#include "geometry/linesegment.h"
#include "runtime/persiststreaminitex.h"
#include "binary/random.h"
#include "runtime/vectorfast.h"

#include <cstdint>

struct SVertice
{
    double x;
    double y;
};

struct CVertice : public SVertice
{
    CVertice() { x = y = 0.0; }
    CVertice(double ax, double ay) { x = ax, y = ay; }
    CVertice(const CVertice &o) : SVertice() { x = o.x, y = o.y; }
    CVertice &operator=(const SVertice &o)
    {
        x = o.x;
        y = o.y;
        return *this;
    }
    CVertice &operator=(const CVertice &o)
    {
        x = o.x;
        y = o.y;
        return *this;
    }
};

// An interval of angles in degrees; ordered by its start.
struct CSegment
{
    CSegment() : start(0.0), end(0.0) {}
    CSegment(double s, double e) : start(s), end(e) {}
    bool operator<(const CSegment &o) const { return start < o.start; }
    double start;
    double end;
};

class LongVectorType : public CVectorFast<int32_t, 256>
{
public:
    LongVectorType() = default;
    ~LongVectorType() override = default;
};

inline bool ODD(int32_t value)
{
    return (value & 1) != 0;
}

class IPolygon : public IUnknown
{
public:
    virtual int32_t Create(int32_t count, SVertice *vertices) = 0;
    virtual int32_t Smooth(double r, IPolygon **result) = 0;
    virtual int32_t get_NumberOfVertices(int32_t *count) = 0;
    virtual int32_t get_Vertice(int32_t index, SVertice **vertex) = 0;
    virtual int32_t get_Area(double *area) = 0;
    virtual int32_t get_Perimeter(double *perimeter) = 0;
    virtual int32_t get_PerimeterEquivalentRadius(double *radius) = 0;
    virtual int32_t get_Diameter(double *diameter) = 0;
    virtual int32_t get_Circularity(double *circularity) = 0;
    virtual int32_t get_DistanceFromPoint(double x, double y, double *distance) = 0;
    virtual int32_t get_SubtendedAngle(double x, double y, double *angle) = 0;
    virtual int32_t GetCentroid(double *x, double *y) = 0;
    virtual int32_t GetDiameter(double *x1, double *y1, double *x2, double *y2, double *diameter) = 0;
    virtual int32_t GetDistancesFromPoint(double x, double y, double *nearestX, double *nearestY,
                                          double *nearestDistance, double *farthestX, double *farthestY,
                                          double *farthestDistance) = 0;
    virtual int32_t RobustCircleFit(double fraction, double *x, double *y, double *radius, double *quality) = 0;
    virtual int32_t ConvexHull(IPolygon **hull) = 0;
    virtual int32_t GetBounds(double *minX, double *minY, double *maxX, double *maxY) = 0;

protected:
    ~IPolygon() = default;
};

class IPolygonGraphicOverlay : public IGraphicOverlay
{
public:
    virtual int32_t get_Filled(int32_t *filled) = 0;
    virtual int32_t put_Filled(int32_t filled) = 0;

protected:
    ~IPolygonGraphicOverlay() = default;
};

struct _SVertice;
struct _STriangle;

class FERRULIX_EXPORT CPolygon : public CComObjectRootEx<CComMultiThreadModel>,
                                 public CComCoClass<CPolygon, &CLSID_FiberPolygon>,
                                 public ISupportErrorInfo,
                                 public IPolygon,
                                 public IPolygonGraphicOverlay,
                                 public IToolTipGraphicOverlay,
                                 public CPersistStreamInitEx<CPolygon, &CLSID_FiberPolygon>
{
public:
    CPolygon();
    ~CPolygon() override;

    FX_DECLARE_UNKNOWN()
    FX_DECLARE_NEW(CPolygon)

    void InitializeInterfaces();

    int32_t InterfaceSupportsErrorInfo(const _GUID &iid) override;

    // IGraphicOverlay, IPolygonGraphicOverlay, IToolTipGraphicOverlay
    int32_t Render(IPictureEx *picture, int32_t mode) override;
    int32_t get_Color(uint32_t *colour) override;
    int32_t put_Color(uint32_t colour) override;
    int32_t get_Description(BSTR *text) override;
    int32_t put_Description(BSTR text) override;
    int32_t get_BoundingBox(tagRECT *box) override;
    int32_t GetToolTip(int32_t x, int32_t y, int32_t *distance, BSTR *text) override;
    int32_t get_Filled(int32_t *filled) override;
    int32_t put_Filled(int32_t filled) override;

    // IPolygon
    int32_t Create(int32_t count, SVertice *vertices) override;
    int32_t Smooth(double r, IPolygon **result) override;
    int32_t get_NumberOfVertices(int32_t *count) override;
    int32_t get_Vertice(int32_t index, SVertice **vertex) override;
    int32_t get_Area(double *area) override;
    int32_t get_Perimeter(double *perimeter) override;
    int32_t get_PerimeterEquivalentRadius(double *radius) override;
    int32_t get_Diameter(double *diameter) override;
    int32_t get_Circularity(double *circularity) override;
    int32_t get_DistanceFromPoint(double x, double y, double *distance) override;
    int32_t get_SubtendedAngle(double x, double y, double *angle) override;
    int32_t GetCentroid(double *x, double *y) override;
    int32_t GetDiameter(double *x1, double *y1, double *x2, double *y2, double *diameter) override;
    int32_t GetDistancesFromPoint(double x, double y, double *nearestX, double *nearestY, double *nearestDistance,
                                  double *farthestX, double *farthestY, double *farthestDistance) override;
    int32_t RobustCircleFit(double fraction, double *x, double *y, double *radius, double *quality) override;
    int32_t ConvexHull(IPolygon **hull) override;
    int32_t GetBounds(double *minX, double *minY, double *maxX, double *maxY) override;

    // Persistence: the "poly" stream.
    int32_t GetSizeMax(_ULARGE_INTEGER *size) override;
    int32_t PersistStreamInitSave(IStream *stream);
    int32_t PersistStreamInitLoad(IStream *stream);

    bool PointInPolygon(double x, double y) const;
    static double IsLeft(const CVertice *a, const CVertice *b, const CVertice *c);

    // Circle fits
    int32_t FitCircle(double x1, double y1, double x2, double y2, double x3, double y3, double *centreX,
                      double *centreY, double *radius);
    int32_t _CircleFit();
    int32_t _CircleFitUni();

    // Cyclic vertex access, triangulation and hulls
    static int32_t GetVertice(int32_t n, int32_t i);
    CVertice *GetVertice(int32_t i);
    CVertice *GetPrevious(int32_t i);
    CVertice *GetNext(int32_t i);
    static int32_t MakeLinks(_SVertice *records, int32_t n);
    static int32_t Triangulate(_SVertice *first);
    static int32_t Triangulate(_SVertice *first, _STriangle *triangles);
    static int32_t CreateSleeve(_STriangle *triangles, int32_t count, _SVertice *start, _SVertice *end,
                                _STriangle **sleeve);
    static int32_t Funnel(_STriangle *sleeve, _SVertice *start, _SVertice *end, CPolygon *target);
    int32_t RelativeConvexHull(CPolygon *outer, IPolygon **hull);

    // Pseudo-closing and opening, arcs
    int32_t PseudoClose(double r, IPolygon **result);
    int32_t PseudoOpen(double r, IPolygon **result);
    int32_t DrawArc(double cx, double cy, double r, double startX, double startY, double endX, double endY,
                    bool adjust);
    int32_t AppendArcVertice(double x, double y);

    CVectorFast<CVertice, 256> m_vertices;
    // Robust circle fit state
    int32_t m_trials = 0;
    int32_t m_trialLimit = 0;
    int32_t m_summed = 0;
    double m_centreX = 0.0, m_centreY = 0.0, m_radius = 0.0;
    double m_bestScore = 0.0;
    CUniformRandomNumberGenerator m_random{0};
    uint32_t m_colour = 255;
    _bstr_t m_description;
    CVectorFast<SLineSegment, 256> m_edges;
    CVectorFast<LongVectorType, 256> m_rows;
    int32_t m_firstRow = 0, m_lastRow = 0;
    bool m_filled = true;

private:
    int32_t PseudoCloseOpen(double r, bool closing, IPolygon **result);
};
