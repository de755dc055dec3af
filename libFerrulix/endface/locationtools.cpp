#include "endface/locationtools.h"

#include "binary/shaperegion.h"


namespace inspect {

ImagePtr NewImage(int32_t w, int32_t h, int32_t type)
{
    ImagePtr image(CLSID_FiberImage);
    Need(image);
    Check(image->Create(w, h, 1, type, 1));
    return image;
}

ImagePtr CopyBand0(IImageVPA *source)
{
    ImagePtr image(CLSID_FiberImage);
    Need(image);
    Check(image->CreateFromImage(source, 0));
    return image;
}

BitmapProcessPtr NewBitmap(int32_t w, int32_t h)
{
    BitmapProcessPtr bitmap(CLSID_FiberBitmap);
    Need(bitmap);
    Check(bitmap->Create(w, h, 1));
    return bitmap;
}

typedef InterfacePtr<IShapeRegionOfInterest, &IID_IShapeRegionOfInterest> ShapePtr;

RegionPtr CircleRegion(int32_t w, int32_t h, double cx, double cy, double r)
{
    ShapePtr shape(CLSID_FiberShapeRegionOfInterest);
    Check(Need(shape)->CreateCircle(w, h, cx, cy, r));
    Check(shape->put_Polarity(PolarityInside));
    RegionPtr region(shape);
    return Need(region);
}

RegionPtr RectangleRegion(int32_t w, int32_t h, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    ShapePtr shape(CLSID_FiberShapeRegionOfInterest);
    Check(Need(shape)->CreateRectangle(w, h, left, top, right, bottom));
    Check(shape->put_Polarity(PolarityInside));
    RegionPtr region(shape);
    return Need(region);
}

PolygonPtr BlobContour(IBlobAnalyzer *blobs, int32_t index)
{
    IPolygon *raw = nullptr;
    Check(blobs->get_Polygon(index, &raw));
    return Adopt<PolygonPtr>(raw);
}

void ImageSize(IImageVPA *image, int32_t *w, int32_t *h)
{
    int32_t bands = 0;
    Check(image->Dimensions(&bands, w, h));
}

} // namespace inspect
