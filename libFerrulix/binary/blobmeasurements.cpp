#include "binary/blobmeasurements.h"

#include "image/imagemath.h"
#include "runtime/status.h"

#include <climits>
#include <cmath>

namespace measure {

namespace {

bool NearlyEqual(double a, double b)
{
    return std::fabs(a - b) < 0.0001;
}

} // namespace

int32_t CBinaryMeasurements::Reset()
{
    m_pending = false;
    m.size = int32_t(sizeof(SBinaryMeasurements));
    m.PixelCount = 0;
    m.Left = m.Top = INT32_MAX;
    m.Right = m.Bottom = INT32_MIN;
    m.LeftFirstRow = m.RightFirstRow = m.TopFirstColumn = m.BottomFirstColumn = INT32_MAX;
    m.LeftLastRow = m.RightLastRow = m.TopLastColumn = m.BottomLastColumn = INT32_MIN;
    m.Touches = 0;
    m.XCentroid = m.YCentroid = m.PixelCountEquivalentRadius = 0;
    m.XXMoment = m.YYMoment = m.XYMoment = 0;
    m.AxisA = m.AxisB = m.AxisC = m.AxisMoment = 0;
    m.Length = m.Width = m.Orientation = 0;
    SumX = SumY = SumXX = SumYY = SumXY = 0;
    return S_OK;
}

double CBinaryMeasurements::SumOfNumbers(int32_t n)
{
    const int64_t t = n;
    return double(uint64_t(t * (t + 1)) >> 1);
}

double CBinaryMeasurements::SumOfSquares(int32_t n)
{
    const int64_t t = n;
    return double(uint64_t(t * (t + 1) * (2 * t + 1)) / 6u);
}

int32_t CBinaryMeasurements::Accumulate(int32_t y, int32_t s, int32_t e)
{
    // pixels added to a finished record leave its measurements as they were finished
    if (m_pending)
        Complete();
    const int32_t n = e - s + 1;
    m.PixelCount += n;
    const int32_t below = s - 1 > 0 ? s - 1 : 0;
    const double rx = SumOfNumbers(e) - SumOfNumbers(below);
    SumX += rx;
    SumY += double(n) * double(y);
    SumXX += SumOfSquares(e) - SumOfSquares(below);
    SumYY += double(n) * double(y) * double(y);
    SumXY += double(y) * rx;
    if (s < m.Left) {
        m.Left = s;
        m.LeftFirstRow = m.LeftLastRow = y;
    } else if (s == m.Left) {
        m.LeftFirstRow = y < m.LeftFirstRow ? y : m.LeftFirstRow;
        m.LeftLastRow = y > m.LeftLastRow ? y : m.LeftLastRow;
    }
    if (e > m.Right) {
        m.Right = e;
        m.RightFirstRow = m.RightLastRow = y;
    } else if (e == m.Right) {
        m.RightFirstRow = y < m.RightFirstRow ? y : m.RightFirstRow;
        m.RightLastRow = y > m.RightLastRow ? y : m.RightLastRow;
    }
    if (y < m.Top) {
        m.Top = y;
        m.TopFirstColumn = s;
        m.TopLastColumn = e;
    } else if (y == m.Top) {
        if (s < m.TopFirstColumn)
            m.TopFirstColumn = s;
        else if (e > m.TopLastColumn)
            m.TopLastColumn = e;
    }
    if (y > m.Bottom) {
        m.Bottom = y;
        m.BottomFirstColumn = s;
        m.BottomLastColumn = e;
    } else if (y == m.Bottom) {
        if (s < m.BottomFirstColumn)
            m.BottomFirstColumn = s;
        else if (e > m.BottomLastColumn)
            m.BottomLastColumn = e;
    }
    return S_OK;
}

int32_t CBinaryMeasurements::Finish(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (m_pending)
        Complete();
    if (m.PixelCount <= 0)
        return S_FALSE;
    m_frame[0] = left;
    m_frame[1] = top;
    m_frame[2] = right;
    m_frame[3] = bottom;
    m_pending = true;
    return S_FALSE;
}

void CBinaryMeasurements::Complete() const
{
    m_pending = false;
    const int32_t left = m_frame[0], top = m_frame[1], right = m_frame[2], bottom = m_frame[3];
    {
        const double N = double(m.PixelCount);
        m.XCentroid = SumX / N;
        m.YCentroid = SumY / N;
        m.XXMoment = SumXX / N - m.XCentroid * m.XCentroid;
        m.YYMoment = SumYY / N - m.YCentroid * m.YCentroid;
        m.XYMoment = SumXY / N - m.XCentroid * m.YCentroid;
        if (m.Left <= left || m.Top <= top || m.Right >= right || m.Bottom >= bottom)
            m.Touches = 1;
        m.PixelCountEquivalentRadius = FastSqrt(N / 3.141592653589793);

        const double dyx = m.YYMoment - m.XXMoment;
        const double D = FastSqrt(dyx * dyx + 4 * m.XYMoment * m.XYMoment);
        const double lambda = (m.YYMoment + m.XXMoment - D) / 2;
        const double dl = lambda - m.YYMoment;
        const double r = FastSqrt(m.XYMoment * m.XYMoment + dl * dl);
        if (r == 0) {
            m.AxisB = 1;
            m.AxisA = 0;
        } else {
            m.AxisB = m.XYMoment / r;
            m.AxisA = dl / r;
        }
        m.AxisC = -(m.YCentroid * m.AxisB + m.XCentroid * m.AxisA);
        m.AxisMoment = m.AxisB * m.AxisB * N * m.YYMoment + 2 * m.AxisB * m.AxisA * N * m.XYMoment +
                       m.AxisA * m.AxisA * N * m.XXMoment;

        const double mxy = -m.XYMoment, mxx = m.XXMoment, myy = m.YYMoment;
        double L, W, theta;
        if (NearlyEqual(mxy, 0)) {
            if (mxx > myy) {
                L = FastSqrt(12 * mxx);
                W = FastSqrt(12 * myy);
                theta = 0;
            } else if (mxx < myy) {
                L = FastSqrt(12 * myy);
                W = FastSqrt(12 * mxx);
                theta = 90;
            } else {
                L = W = FastSqrt(12 * mxx);
                theta = 0;
            }
        } else if (NearlyEqual(mxx, myy)) {
            if (mxy > 0) {
                theta = 45;
                L = FastSqrt(12 * (mxx + mxy));
                W = FastSqrt(12 * (mxx - mxy > 0 ? mxx - mxy : 0));
            } else {
                theta = -45;
                L = FastSqrt(12 * (mxx - mxy));
                W = FastSqrt(12 * (mxx + mxy > 0 ? mxx + mxy : 0));
            }
        } else {
            theta = std::atan(2 * mxy / (mxx - myy)) * 28.64788975654116;
            const double c0 = std::cos(theta * 3.141592653589793 / 180);
            const double c = c0 * c0;
            L = FastSqrt(((1 - c) * myy - c * mxx) * 12 / (1 - 2 * c));
            W = FastSqrt(((1 - c) * mxx - c * myy) * 12 / (1 - 2 * c));
            if (L < W) {
                const double t = L;
                L = W;
                W = t;
                theta += 90;
            }
        }
        theta = -theta;
        if (theta < 0)
            theta += 180;
        m.Length = L + 1;
        m.Width = W + 1;
        m.Orientation = theta;
    }
}

int32_t CBinaryMeasurements::get_BinaryMeasurements(SBinaryMeasurements *out) const
{
    const int32_t size = out->size;
    *out = Record();
    out->size = size;
    return S_OK;
}

int32_t CBlobMeasurements::Reset()
{
    Label = 0;
    Display = 0;
    Index = 0;
    binary.Reset();
    gray.Reset();
    grayRecord.size = int32_t(sizeof(SGrayMeasurements));
    gray.get_GrayMeasurements(&grayRecord);
    return S_OK;
}

} // namespace measure
