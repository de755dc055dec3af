// Fuzz target: the polygon stream loader ("poly"), then the measures and a save of whatever
// loaded.
#include "fuzz_common.h"
#include "geometry/polygon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    quietStdout();
    InterfacePtr<IPolygon, &IID_IPolygon> polygon(CLSID_FiberPolygon);
    InterfacePtr<IPersistStreamInit, &IID_IPersistStreamInit> persist(polygon);
    if (persist->Load(streamOfBytes(data, size)) == S_OK) {
        int32_t n = 0;
        polygon->get_NumberOfVertices(&n);
        if (n <= 4096) {
            double a, b, c, d, e;
            polygon->get_Area(&a);
            polygon->GetCentroid(&a, &b);
            polygon->get_SubtendedAngle(1, 1, &a);
            polygon->GetDiameter(&a, &b, &c, &d, &e);
            polygon->RobustCircleFit(0.9, &a, &b, &c, &d);
            InterfacePtr<IPolygon, &IID_IPolygon> hull;
            polygon->ConvexHull(&hull);
            InterfacePtr<IPolygon, &IID_IPolygon> smooth;
            polygon->Smooth(2.0, &smooth);
            // The relative convex hull inside a box around the outline.
            double x0, y0, x1, y1;
            polygon->GetBounds(&x0, &y0, &x1, &y1);
            InterfacePtr<IPolygon, &IID_IPolygon> box(CLSID_FiberPolygon);
            SVertice corners[4] = {{x0 - 10, y0 - 10}, {x1 + 10, y0 - 10}, {x1 + 10, y1 + 10}, {x0 - 10, y1 + 10}};
            box->Create(4, corners);
            InterfacePtr<IPolygon, &IID_IPolygon> relative;
            static_cast<CPolygon *>(static_cast<IPolygon *>(polygon))
                ->RelativeConvexHull(static_cast<CPolygon *>(static_cast<IPolygon *>(box)), &relative);
        }
        StreamPtr out(static_cast<IStream *>(CMemoryStream::CreateOutputStream()));
        persist->Save(out, 1);
    }
    return 0;
}
