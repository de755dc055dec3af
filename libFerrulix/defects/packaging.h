// Turning what the detectors found into the inspection's records: one particle record per
// dirt or chip blob with a 16-bit label image, and one scratch record per scratch, in
// micrometres relative to the glass centre with y upward.
#pragma once

#include "runtime/adapt.h"
#include "defects/combineparticles.h"
#include "defects/defectptrs.h"
#include "ferrulix_export.h"
#include "profiles/particle.h"
#include "profiles/scratch.h"
#include "defects/scratches.h"

#include <cstdint>
#include <functional>
#include <vector>

// The image measured with the glass's rim brought to the cladding's level (CLevelGlassEdge: the
// edge's blurred step into the epoxy ring, or a halo, taken out inside the edge), the same of
// the unfiltered frame (made when first asked for; may give null), and the edge's second
// harmonic (`ovalCos`, `ovalSin`, pixels, as CMeasureEdgeBlur reads it) that the levelling
// followed.
struct SGlassRim
{
    IImageVPA *image = nullptr;
    std::function<IImageVPA *()> unfiltered;
    double ovalCos = 0, ovalSin = 0;
};

// What lies around one particle whose profile is read (pixels): every particle's blob, its own,
// the glass's centre and the radii of its edge and of its core (0: not known), and the glass's
// rim levelled (may be null).
struct SParticleSurroundings
{
    IBitmap *all = nullptr;
    IBitmap *own = nullptr;
    double gx = 0, gy = 0, glassRadius = 0, coreRadius = 0;
    const SGlassRim *rim = nullptr;
};

namespace defects {
// The pixels of a window of w x h (row by row) near another particle: `near` is `mine` (2: a
// pixel of the particle's own blob) with 1 wherever a pixel not its own lies within `reach`
// (thirds of a pixel, chamfer 3-4, the path within the window) of a pixel of `other` (nonzero:
// another particle's) that is not its own either.
FERRULIX_EXPORT void NearOtherParticles(const std::vector<uint8_t> &mine, const std::vector<uint8_t> &other, int32_t w,
                                        int32_t h, double reach, std::vector<uint8_t> *near);
// The width a scratch's record reports for the full width at half contrast `read` across it
// (pixels), under a Gaussian blur of spread `blur` or (lens > 0) the disc of a defocused lens of
// that radius, whose width at SScratch::kSkirtShare of its contrast is `skirt`: the width read
// when there is no blur.
FERRULIX_EXPORT double RecordedScratchWidth(double read, double blur, double lens, double skirt);
} // namespace defects

class FERRULIX_EXPORT CPackageParticles
{
public:
    // A combination without bitmaps gives no particles and no label image. Errors are
    // swallowed: what was made so far stays. blur: the image's spread (Gaussian sigma, pixels,
    // CMeasureEdgeBlur), 0 when unknown: a roundish particle's diameter is then that of its
    // disc by contrast over the blob and its surroundings, with it the diameter of the disc that,
    // so blurred, fits the particle's profile best. unfiltered: the 8-bit frame that `image` is
    // the 3 x 3 binomial of (the pre-filter), or null; the fit then reads that binomial in
    // fractions of a level instead of the image's levels rounded down. glassRadius, coreRadius
    // (pixels, 0: not known): the glass's edge and the core's, whose steps, as the other
    // particles, are no part of a particle's profile. lens (pixels, 0: the blur is Gaussian): the
    // radius of the disc kernel of a defocused lens, when the edge's blur read as one; the
    // particle's disc is then fitted as seen through that disc. rim (may be null): the images
    // with the glass's rim levelled, on which a particle whose blurred skirt reaches the glass's
    // step is read, up to the glass's edge.
    CPackageParticles(IImageVPA *image, CCombineParticles *combination, double gx, double gy, double hx, double hy,
                      double umPerPixel, double blur = 0.0, IImageVPA *unfiltered = nullptr, double glassRadius = 0.0,
                      double coreRadius = 0.0, double lens = 0.0, const SGlassRim *rim = nullptr);

    VECTOR<InterfacePtr<CParticle, &IID_IParticle>> m_particles;
    // 0: no particle, else the particle's label (dirt 1 ... n, then the chips).
    defects::ImageVpaPtr m_labelImage;
    // Always empty.
    VECTOR<defects::OverlayPtr> m_overlays;
};

class FERRULIX_EXPORT CPackageScratches : public VECTOR<InterfacePtr<CScratch, &IID_IScratch>>
{
public:
    // Core diameter in micrometres; an error ends the packaging with the records made so far.
    // `blur`: the spread (pixels) of the blur of the frame the widths were read on, `lens` the
    // radius of a defocused lens's disc when the blur is that kernel (0: Gaussian); a scratch's
    // width is that of the bell-shaped cross-section which, so blurred, shows the width read
    // (0: the width read).
    CPackageScratches(CFindScratches *finder, double gx, double gy, double hx, double hy, double coreDiameterUM,
                      double umPerPixel, double blur = 0.0, double lens = 0.0);
};
