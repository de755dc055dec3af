// Image preparation: conversion of the probe's image to one 8-bit band, the optional 3 x 3
// pre-filter, halving by 2 x 2 averaging and the lighting corrections. Each class does its work
// in its constructor; the result image is read from its field afterwards.
#pragma once

#include "endface/display.h"
#include "endface/locationtools.h"

#include "ferrulix_export.h"

#include <cstdint>
#include <memory>
#include <vector>

class FERRULIX_EXPORT CAverageToEightBit
{
public:
    CAverageToEightBit(IImageVPA *image, int32_t frames, bool smooth);
    // The frame count is the top of the image's luminance range over 255.
    CAverageToEightBit(IImageVPA *image, bool smooth);
    int32_t AverageToEightBit(IImageVPA *image, int32_t frames, bool smooth);

    inspect::VpaPtr m_image;
};

// The sensor's fixed pattern taken out of an 8-bit frame: rows (or columns) of a cheap sensor a
// few grey levels brighter or darker than their neighbours, at random or in a period (a brighter
// line every few lines, bands, a sine). Such a line is one pixel wide, or a band of a few, and
// runs on across the ferrule and the whole frame: it is the sensor's, not the glass's, and the
// scratch and particle searches would take it for a scratch or dirt in the fiber. Each row's
// step against the row before it is read over the whole row (the median of every pixel's step,
// which a fiber or a scratch covering less than half the row hardly moves); when the steps of the
// rows spread clearly more than the noise of that reading lets them (kPatternSpread times its
// error, and at least kMinimumSpread levels), or at least a share kOutlierShare of the rows step
// off by kOutlierSteps times their error and kMinimumSpread levels, the row offsets that give
// those steps are taken out (their sum from the first row, less its Gaussian mean of spread kSwell
// rows: the slow swell of many rows is the picture's), and the same for the columns (a row's
// offsets cancel in a column's steps, and the other way). The image itself, m_removed false,
// when there is no such pattern or the image is no 8-bit one.
class FERRULIX_EXPORT CRemoveSensorPattern
{
public:
    explicit CRemoveSensorPattern(IImageVPA *image);
    static constexpr double kPatternSpread = 4.0;
    static constexpr double kMinimumSpread = 1.0;
    static constexpr double kOutlierSteps = 6.0;
    static constexpr double kOutlierShare = 0.02;
    static constexpr double kSwell = 10.0;
    // A pattern not seen along the rows (columns) is looked for along lines turned kLeastTurn to
    // kMostTurn degrees off them, either way: it is there when the steps between such lines
    // spread kTurnedGain times more than those of the lines of most turns (and at least
    // kMinimumSpread), and as clearly as on the rows (above).
    static constexpr double kLeastTurn = 0.25;
    static constexpr double kMostTurn = 6.0;
    static constexpr double kTurnedGain = 1.5;
    static constexpr double kTurnedStepClip = 10.0;
    static constexpr double kAcrossShare = 1.04;
    // A best turn that spreads only kTurnedDoubt times more than most (over the coarse search's
    // short span) is taken when over the whole line it spreads kTurnedLineGain times more than
    // the turns one and two degrees off it.
    static constexpr double kTurnedDoubt = 1.2;
    static constexpr double kTurnedLineGain = 2.0;
    // The picture's own steps over the coarse search's short span (a scratch along the lines
    // over much of it, the glass's edge) lift the steps of every turn alike, and a faint pattern's
    // best falls short of kTurnedDoubt: the same steps with each line's deviation held within
    // kHeldDeviations robust deviations of them (1.4826 times their median absolute deviation) are
    // read too, and a best that spreads kTurnedGain times more than most of them (and at least
    // kMinimumSpread; among the turns whose lines drift a pixel or more over the span) is tried
    // over the whole line as a doubtful one.
    static constexpr double kHeldDeviations = 3.0;
    // A pattern found along the rows (columns) whose steps over the lines' two halves correlate
    // less than kHalvesAgreement is looked for along turned lines as well, and taken there when
    // their whole lines spread kTurnedOverAxis times more than the rows' (columns') own.
    static constexpr double kHalvesAgreement = 0.3;
    static constexpr double kTurnedOverAxis = 1.5;
    // A saturated light (a ferrule over-exposed at 255 shows only the darker half of a pattern):
    // where at least kSaturatedShare of the frame is 255, the pixels whose box of kSaturatedReach
    // pixels either way has a mean of kSaturatedMean and more; the turned lines' search and
    // steps read the others where enough of them remain.
    static constexpr double kSaturatedShare = 0.1;
    static constexpr int32_t kSaturatedReach = 7;
    static constexpr double kSaturatedMean = 251.0;
    // In a saturated light the coarse spreads of a pattern's turns are flat over a degree or
    // more: where the whole lines of the fine span about the coarse best spread under
    // kTurnedWholeShare of that best's short span, the coarse turns on its side of the axis that
    // spread kTurnedPlateau of the best and more are read over the whole lines too.
    static constexpr double kTurnedWholeShare = 0.2;
    static constexpr double kTurnedPlateau = 0.9;
    inspect::VpaPtr m_image;
    // In a saturated light a turned pattern's offsets are read a second time for the frame the
    // particles and scratches are read on: each line's step between pixels short of 255 in
    // either line (a line clipped over the glass is left at its clipped level; read between
    // pixels short of 255 in both, its neighbours' steps are read on a chosen sample of its
    // noise's low side and the lines are left levels off). A line whose two offsets stand less
    // than kMarksStep apart keeps the first.
    static constexpr double kMarksStep = 0.25;
    // A step of the second reading whose pixels read (kept in both lines, short of 255 in one at
    // least) are 255 in one line only on kMarksJunction to kMarksClipped of them, a line clipped
    // on about half its pixels, keeps the first reading's: the median over the clipped steps and
    // the others lies where the two meet and moves by levels with a few pixels (a lone line so
    // read is levelled levels short, light where it is short of 255). Above kMarksClipped the
    // median lies among the clipped steps (the line is at 255 over the glass), below
    // kMarksJunction among the others.
    static constexpr double kMarksJunction = 0.4;
    static constexpr double kMarksClipped = 0.6;
    // (the lines levelled again in runs: lines apart kMarksGap lines or fewer from each other in one)
    static constexpr int32_t kMarksGap = 8;
    // `frame` (m_image, or a copy of it with some pixels set apart, as the hot pixels' removal
    // makes it) made, in place, the frame the marks are read on: the pixels on the turned lines
    // whose offsets stand kMarksStep apart take the second offsets out of the frame given to the
    // constructor in place of the first, a pixel set apart keeping what it stands off m_image.
    // Nothing where no line stands apart; m_image is not read again by what reads `frame` after.
    void LevelForMarks(IImageVPA *frame) const;
    bool m_removed = false;

private:
    struct Marks;
    std::shared_ptr<const Marks> m_marks;
};
namespace inspect {
// The spread of the steps between neighbouring lines turned by the slope `turn` off the axis of
// `lines` lines of `length` pixels (`steps`, pixel by pixel along the lines, `lines` steps each,
// `pitch` apart (0: `lines`): every pixel's step against the line before it, the first line's 0):
// each line's median step over `span` pixels about the middle (every `stride`th), read on every
// other line, and the root mean square of their deviations from their median, each held within
// kTurnedStepClip levels; the lines marked in `leftOut` (one flag a line) not read. `held`, when
// given, takes the same root mean square with each deviation held within kHeldDeviations robust
// deviations as well (0 where half the lines or more step as their median).
// Part of CRemoveSensorPattern's search for turned lines.
FERRULIX_EXPORT double TurnedStepSpread(int32_t lines, int32_t length, const std::vector<int16_t> &steps, double turn,
                                        int32_t span, int32_t stride, const std::vector<uint8_t> *leftOut = nullptr,
                                        int32_t pitch = 0, double *held = nullptr);
// The pitch of TurnedStepSpread's steps for `lines` lines: the least 16 m + 8 at or above it.
// Every fourth pixel's steps then lie an odd number of 64-byte cache lines apart and every
// second one's half a line off a whole number, so that a line's samples fall in every set of
// the cache: at a pitch of 640 (a frame's columns) every fourth pixel's steps fell in 4 of its
// 64 sets, and a whole line's samples missed the first-level cache at nearly every line read.
FERRULIX_EXPORT int32_t TurnedStepsPitch(int32_t lines);
// The saturated light of a frame of `lines` lines of `length` pixels side by side (line l at
// pixels + l * length): one flag a pixel, not 0 where the pixel's box of kSaturatedReach pixels
// either way (cut by the frame's sides) has a mean of kSaturatedMean and more; empty where under
// kSaturatedShare of the frame is 255. Part of CRemoveSensorPattern's search for turned lines.
FERRULIX_EXPORT std::vector<uint8_t> SaturatedPixels(int32_t lines, int32_t length, const unsigned char *pixels);
} // namespace inspect

// The sensor's hot (and dead) pixels taken out of an 8-bit frame: a single pixel, or two side by
// side, more than kStep levels brighter than every other neighbour (darker) has the shape of no
// spot the lens can draw, whatever its size: every detail of the picture is blurred by the optics
// over more than one pixel. The pre-filter would spread it into a speck of three pixels found as
// a chip (or a pit) of 1 to 2 um. Such a pixel takes the grey of its brightest (darkest)
// neighbour that is no such pixel; so do three in a corner (within a square of four) that stand
// more than kStep over every pixel round them. The image itself, m_removed 0, when there is none, or more
// than a share kMostShare of the frame's pixels are such (a frame of noise or texture).
class FERRULIX_EXPORT CRemoveHotPixels
{
public:
    explicit CRemoveHotPixels(IImageVPA *image);
    static constexpr int32_t kStep = 30;
    // A single one's brightest (darkest) neighbour more than kPairStep over (under) the next is
    // taken for the other of two: the pixel takes the next one's grey.
    static constexpr int32_t kPairStep = 15;
    // Two side by side whose other neighbours the noise holds within kStep of them: more than
    // kPairDepth beyond the ground two pixels round them, the six beside them within a
    // kPairSharpness-th of that depth of the ground on average, the depth more than kPairNoise
    // times the ground's mean deviation from its median.
    static constexpr int32_t kPairDepth = 20;
    static constexpr int32_t kPairSharpness = 4;
    static constexpr int32_t kPairNoise = 6;
    static constexpr double kMostShare = 0.005;
    // A frame shows JPEG blocks of kJpegBlock pixels when its steps across their borders are
    // kJpegBorderGain times those in their middles; a hot pixel's JPEG spot stands at least
    // kJpegSpotLeast levels off its block's median, at most kJpegSpotPixels of the block over half that.
    static constexpr int32_t kJpegBlock = 8;
    static constexpr double kJpegBorderGain = 1.3;
    static constexpr int32_t kJpegSpotLeast = 6;
    static constexpr int32_t kJpegSpotPixels = 6;
    // A spot's pixels lie within kJpegSpotReach of its peak either way.
    static constexpr int32_t kJpegSpotReach = 2;
    inspect::VpaPtr m_image;
    int32_t m_removed = 0;
};
class FERRULIX_EXPORT CPreFilter
{
public:
    CPreFilter(IImageVPA *image, bool on);
    int32_t FilterImage(IImageVPA *image);

    inspect::VpaPtr m_image;
};

// The image with the core disc brought to the cladding's level, for the particle search: the
// core's own step is no dirt. The image itself when there is no core step to level.
class FERRULIX_EXPORT CLevelCore
{
public:
    // blur: the image's spread (Gaussian sigma, pixels), 0 when unknown: the core's blurred edge
    // is levelled ring by ring over 2.5 times it.
    CLevelCore(IImageVPA *image, double gx, double gy, double coreRadius, double blur = 0.0);
    // A larger difference between core and cladding is dirt on the core, left as it is.
    static constexpr double kStepLimit = 20.0;
    // A core darker or brighter than kStepLimit, up to this either way, is the core's when its
    // step lies at its edge.
    static constexpr double kDarkStepLimit = 40.0;

    inspect::VpaPtr m_image;
};

// The image with the glass's rim brought to the cladding's level, for the particle search: the
// edge darkened by its blur into the epoxy ring, or brightened by a halo along it, is the edge's
// and no defect, and it would join a chip that reaches the edge into one ring that hides the
// chip's own extent. Each half-pixel ring from kRimUM inside the glass's edge out to it is moved
// by the difference of its median (over the whole ring: a chip or speck covers a small part of
// it) to the cladding's median just inside the band (over the glass inside that, where an arc
// along it draws that ring's median off the glass on either side), and by the ring's swing round the rim (a
// halo brighter on one side): the first harmonic of the angle through the medians of its
// kSectors sectors, those far off it (a chip) left out, less that of the cladding inside the band
// grown with the radius (a brightness ramp across the glass is no halo). The image itself when the cladding's
// level cannot be read. An edge out of round (`ovalCos`, `ovalSin`: the second harmonic of its
// radius with the angle, pixels, as CMeasureEdgeBlur reads it) is followed: the rings are those
// of a pixel's distance from the edge, not from the centre.
class FERRULIX_EXPORT CLevelGlassEdge
{
public:
    // A patch of pixels clipped at the top grey that a light chip over a halo leaves is raised to
    // its border's level at `clippedShare` (see kParticleClippedShare and kFrameClippedShare).
    CLevelGlassEdge(IImageVPA *image, double gx, double gy, double claddingRadius, double umPerPixel,
                    double ovalCos = 0.0, double ovalSin = 0.0, double clippedShare = kParticleClippedShare);
    // For the particle search, the border's median: the light search reads a chip against the
    // level at which it joins the light beyond the edge (a glow over the epoxy ring), and a patch
    // raised nearer the chip's own level joined a chip of 40 levels to the glow there, under the
    // contrast (a small patch of the pre-filtered image, its border's median 11 levels under its
    // upper tenth). For the frames the scratches are searched and the particles measured on, the
    // border's upper tenth, the chip's unclipped sides: a patch raised to the median, 10 to 15
    // levels under them, keeps a dip along the ring that the scratch search reads as light
    // scratches beside it, or as one long light scratch over the plateau's edges.
    static constexpr double kParticleClippedShare = 0.5;
    static constexpr double kFrameClippedShare = 0.9;
    static constexpr double kRimUM = 12.5;
    static constexpr int32_t kSectors = 12;
    // the glass inside the reference ring, from this share of its radius, read where the reference
    // ring lies more than kReferenceOff levels off it, the band's first kBandStartShare of its
    // rings nearer it than kSidesApart of that (an arc along the reference ring). A faint arc
    // (15 to 25 levels) over that ring's turn leaves its median where the glass's is on a face
    // without noise, but under noise the median of glass and arc lies between them: 2 to 4
    // levels over the glass, the band raised by as much, and the arc's width read against the
    // raised band on its outer side 0.6 to 0.7 um narrow. (The medians are whole levels: more than
    // 1.5 is 2 and more.) The same test is made on the sectors' swings, where an arc off the
    // glass's centre moves the reference ring's sectors and hardly its median.
    static constexpr double kInnerShare = 0.5;
    static constexpr double kBandStartShare = 0.25;
    static constexpr double kSidesApart = 1.0 / 3.0;
    static constexpr double kReferenceOff = 1.5;
    // sides this far apart are near each other where the reference ring lies beyond both
    static constexpr double kSidesWholeLevel = 1.0;
    // the rings the glass inside is read in where a wide ring across the reference ring reaches it
    static constexpr int32_t kInnerRings = 4;

    inspect::VpaPtr m_image;
    // the brightness ramp across the cladding as the reference ring's swing reads it: levels a
    // pixel along x and y from the glass's centre (0 where it is not read)
    double m_rampX = 0.0, m_rampY = 0.0;
};

class FERRULIX_EXPORT CReduce
{
public:
    explicit CReduce(IImageVPA *image);

    inspect::VpaPtr m_image;
};

class FERRULIX_EXPORT CCorrectLighting : public CDisplay
{
public:
    CCorrectLighting(IImageVPA *image, const char *microscope, const char *magnification, IDisplay *display);
    CCorrectLighting(IImageVPA *image, IRegionOfInterest *fitRegion, IRegionOfInterest *correctionRegion, bool on,
                     IDisplay *display);
    int32_t CorrectPELKLowMag(IImageVPA *image);
    int32_t CorrectCladding(IImageVPA *image, IRegionOfInterest *fitRegion, IRegionOfInterest *correctionRegion);

    inspect::VpaPtr m_image;
};
