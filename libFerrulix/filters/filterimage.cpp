#include "filters/filterimage.h"

#include "runtime/guid.h"
#include "runtime/registry.h"

namespace filters {

bool Region::Inside(int32_t width, int32_t height) const
{
    if (rows.empty())
        return true;
    if (top < 0 || Bottom() >= height)
        return false;
    for (const std::vector<Run> &row : rows)
        for (const Run &r : row)
            if (r.first < 0 || r.last >= width || r.first > r.last)
                return false;
    return true;
}

Region Region::FromMask(const std::vector<uint8_t> &mask, int32_t width, int32_t height)
{
    Region region;
    int32_t first = -1, last = -1;
    for (int32_t y = 0; y < height; ++y) {
        bool any = false;
        for (int32_t x = 0; x < width; ++x)
            any = any || mask[size_t(y) * size_t(width) + size_t(x)];
        if (any) {
            if (first < 0)
                first = y;
            last = y;
        }
    }
    if (first < 0)
        return region;
    region.top = first;
    for (int32_t y = first; y <= last; ++y) {
        std::vector<Run> runs;
        int32_t x = 0;
        while (x < width) {
            if (!mask[size_t(y) * size_t(width) + size_t(x)]) {
                ++x;
                continue;
            }
            const int32_t start = x;
            while (x < width && mask[size_t(y) * size_t(width) + size_t(x)])
                ++x;
            runs.push_back(Run{start, x - 1});
        }
        region.rows.push_back(runs);
    }
    return region;
}

int32_t ReportFailure(const char *op, const char *reason)
{
    const std::string text = std::string("IImageProcess::") + op + ": " + reason;
    Error(text.c_str(), GUID_NULL, 0);
    return E_FAIL;
}

int32_t CheckFrame(const char *op, const ImageView &dst, const ImageView &src, int32_t srcBand, unsigned flags,
                   BandPlan *plan)
{
    const int32_t srcFirst = srcBand == -1 ? 0 : srcBand;
    const int32_t srcLast = srcBand == -1 ? src.bands - 1 : srcBand;
    const int32_t dstFirst = dst.bandToProcess == -1 ? 0 : dst.bandToProcess;
    const int32_t dstLast = dst.bandToProcess == -1 ? dst.bands - 1 : dst.bandToProcess;
    if (src.dataType != dst.dataType)
        return ReportFailure(op, "data type mismatch.");
    if (srcLast - srcFirst != dstLast - dstFirst)
        return ReportFailure(op, "mismatch in the number of bands to process.");
    if ((flags & kFrameMonochrome) && dstLast != dstFirst)
        return ReportFailure(op, "only monochrome processing is supported.");
    // Without these a band outside the source leaves no data to read, and a source or region
    // that does not cover the destination's pixels is read or written outside its buffer.
    if (srcFirst < 0 || srcLast >= src.bands || srcLast < srcFirst)
        return ReportFailure(op, "source band is out of range.");
    if (dstFirst < 0 || dstLast >= dst.bands)
        return ReportFailure(op, "band to process is out of range.");
    if ((flags & kFrameSameSize) && (src.width != dst.width || src.height != dst.height))
        return ReportFailure(op, "source and destination sizes differ.");
    if ((flags & kFrameRegion) && dst.region && !dst.region->Inside(dst.width, dst.height))
        return ReportFailure(op, "region of interest lies outside the image.");
    plan->dstFirst = dstFirst;
    plan->dstLast = dstLast;
    plan->srcFirst = srcFirst;
    return S_OK;
}

} // namespace filters
