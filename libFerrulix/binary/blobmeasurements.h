// Shape measurements of a set of pixels given as row runs, and the per-blob record of the blob
// analyzer.
#pragma once

#include "ferrulix_export.h"
#include "image/graymeasurements.h"
#include "image/imageinterfaces.h"

#include <cstdint>

struct SBinaryMeasurements
{
    int32_t size;
    int32_t PixelCount;
    int32_t Left;
    int32_t Top;
    int32_t Right;
    int32_t Bottom;
    int32_t LeftFirstRow;
    int32_t LeftLastRow;
    int32_t RightFirstRow;
    int32_t RightLastRow;
    int32_t TopFirstColumn;
    int32_t TopLastColumn;
    int32_t BottomFirstColumn;
    int32_t BottomLastColumn;
    int32_t Touches;
    double XCentroid;
    double YCentroid;
    double PixelCountEquivalentRadius;
    double XXMoment;
    double YYMoment;
    double XYMoment;
    double AxisA;
    double AxisB;
    double AxisC;
    double AxisMoment;
    double Length;
    double Width;
    double Orientation;
};
static_assert(sizeof(SBinaryMeasurements) == 168, "binary measurements are 168 bytes");

// Accepted and not examined: every call computes every binary measurement.
enum BinaryExtractMeasurementType { BinaryExtractAll = 0 };

namespace measure {

class FERRULIX_EXPORT CBinaryMeasurements
{
public:
    CBinaryMeasurements() { Reset(); }
    int32_t Reset();
    // Adds the pixels start ... end (inclusive) of a row.
    int32_t Accumulate(int32_t row, int32_t start, int32_t end);
    int32_t Accumulate(int32_t row, const SRun *run) { return Accumulate(row, run->first, run->last); }
    // Turns the sums into the record; the frame's inclusive bounds decide Touches. S_FALSE.
    // The pixel count and the bounds are final at once; the moments and the shape follow from
    // the sums when the record is first read (a labelling measures thousands of blobs of
    // which a search reads a few).
    int32_t Finish(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // Every field but size.
    int32_t get_BinaryMeasurements(SBinaryMeasurements *out) const;
    const SBinaryMeasurements &Record() const
    {
        if (m_pending)
            Complete();
        return m;
    }
    int32_t PixelCount() const { return m.PixelCount; }

    // Sum of 0 ... n and of their squares, exact in 64-bit.
    static double SumOfNumbers(int32_t n);
    static double SumOfSquares(int32_t n);

private:
    void Complete() const;

    mutable SBinaryMeasurements m;
    double SumX = 0, SumY = 0, SumXX = 0, SumYY = 0, SumXY = 0;
    // Finish's frame, kept until the record is completed from the sums.
    mutable bool m_pending = false;
    int32_t m_frame[4] = {0, 0, 0, 0};
};

// One blob: its shape and grey accumulators, label, display colour and index.
class FERRULIX_EXPORT CBlobMeasurements
{
public:
    CBlobMeasurements() { Reset(); }
    int32_t Reset();
    int32_t put_Label(int32_t label) { Label = label; return 0; }
    int32_t get_Label(int32_t *label) const { *label = Label; return 0; }
    int32_t put_Index(int32_t index) { Index = index; return 0; }
    int32_t get_Index(int32_t *index) const { *index = Index; return 0; }
    int32_t put_Display(uint32_t colour) { Display = colour; return 0; }

    CBinaryMeasurements binary;
    CGrayMeasurements gray;
    // The grey record an image's measurement wrote for this blob.
    SGrayMeasurements grayRecord;
    int32_t Label = 0;
    uint32_t Display = 0;
    int32_t Index = 0;
};

} // namespace measure
