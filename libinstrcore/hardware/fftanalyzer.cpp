#include "fftanalyzer.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QString>

#include <cmath>
#include <limits>

namespace {

// sin(2 pi i / 256) x 2^63, i = 0..64, to 15 significant digits; entry 64 is 2^63 - 1.
const long long sinTab[65] = {
    0LL, 226352880908292000LL, 452569415305004000LL, 678513338808597000LL,
    904048551248140000LL, 1129039198644960000LL, 1353349755046020000LL, 1576845104159640000LL,
    1799390620744550000LL, 2020852251703080000LL, 2241096596829710000LL, 2459990989166410000LL,
    2677403574916220000LL, 2893203392867080000LL, 3107260453277910000LL, 3319445816179640000LL,
    3529631669043770000LL, 3737691403771910000LL, 3943499692959690000LL, 4146932565389390000LL,
    4347867480705500000LL, 4546183403228460000LL, 4741760874862060000LL, 4934482087050510000LL,
    5124230951741890000LL, 5310893171315280000LL, 5494356307429350000LL, 5674509848751040000LL,
    5851245277523430000LL, 6024456134932800000LL, 6194038085235410000LL, 6359888978605470000LL,
    6521908912666390000LL, 6680000292668200000LL, 6834067890275010000LL, 6984018900926970000LL,
    7129762999742300000LL, 7271212395925600000LL, 7408281885649730000LL, 7540888903379450000LL,
    7668953571605780000LL, 7792398748961210000LL, 7911150076686830000LL, 8025136023423200000LL,
    8134287928298230000LL, 8238540042285860000LL, 8337829567810880000LL, 8432096696575780000LL,
    8521284645587060000LL, 8605339691359200000LL, 8684211202275640000LL, 8757851669087410000LL,
    8826216733530880000LL, 8889265215047570000LL, 8946959135589750000LL, 8999263742497010000LL,
    9046147529429930000LL, 9087582255348360000LL, 9123542961522760000LL, 9154007986568380000LL,
    9178958979493300000LL, 9198380910752360000LL, 9212262081300400000LL, 9220594129639320000LL,
    9223372036854775807LL,
};

// First half of the symmetric 256-point Dolph-Chebyshev window (74.3 dB side-lobe attenuation),
// scaled so that its 256 values sum to 256.
const double tschebiTab[128] = {
    0.029175077, 0.009774995, 0.011393268, 0.013175181, 0.015130779, 0.017270366,
    0.019604493, 0.022143949, 0.024899745, 0.027883096, 0.031105413, 0.034578277,
    0.038313429, 0.042322742, 0.046618208, 0.051211915, 0.056116022, 0.061342737,
    0.066904293, 0.072812923, 0.079080833, 0.085720177, 0.092743026, 0.100161341,
    0.107986947, 0.116231497, 0.124906448, 0.134023026, 0.143592196, 0.153624630,
    0.164130676, 0.175120327, 0.186603186, 0.198588433, 0.211084798, 0.224100523,
    0.237643333, 0.251720406, 0.266338336, 0.281503107, 0.297220061, 0.313493869,
    0.330328500, 0.347727196, 0.365692441, 0.384225936, 0.403328576, 0.423000423,
    0.443240682, 0.464047685, 0.485418863, 0.507350733, 0.529838880, 0.552877939,
    0.576461581, 0.600582506, 0.625232424, 0.650402055, 0.676081115, 0.702258320,
    0.728921372, 0.756056969, 0.783650802, 0.811687509, 0.840150862, 0.869023602,
    0.898287315, 0.927922815, 0.957909905, 0.988227454, 1.018853410, 1.049764832,
    1.080937902, 1.112347959, 1.143969522, 1.175776324, 1.207741337, 1.239836815,
    1.272034320, 1.304304767, 1.336618461, 1.368945139, 1.401254010, 1.433513803,
    1.465692813, 1.497758946, 1.529679770, 1.561422566, 1.592954377, 1.624242060,
    1.655252344, 1.685951879, 1.716307293, 1.746285248, 1.775852496, 1.804975934,
    1.833622662, 1.861760038, 1.889355738, 1.916377809, 1.942794728, 1.968575457,
    1.993689496, 2.018106944, 2.041798545, 2.064735749, 2.086890757, 2.108236578,
    2.128747074, 2.148397013, 2.167162111, 2.185019081, 2.201945673, 2.217920721,
    2.232924177, 2.246937154, 2.259941956, 2.271922119, 2.282862434, 2.292748983,
    2.301569162, 2.309311707, 2.315966710, 2.321525649, 2.325981391, 2.329328218,
    2.331561776, 2.332679363,
};

const long long MaxFactor = std::numeric_limits<long long>::max();       //  2^63 - 1
const long long MaxFftInput = 2199023255551LL;                           //  2^41 - 1
const double SpectrumScale = 463409500.11841583;                         //  10000 x 2^15.5

struct LineEntry
{
    int line;
    int freqHz;
    int kind;
    int value;
};

// Nominal frequency and meaning of the known lines; value 0 of line 48 stands for
// m_line48Wavelength.
const LineEntry lineTable[] = {
    {7, 270, 0, 270},     {8, 330, 0, 330},     {9, 350, 1, 1310},    {10, 407, 1, 1270},
    {11, 448, 1, 1290},   {12, 488, 1, 1330},   {13, 529, 1, 1350},   {14, 550, 1, 1550},
    {15, 610, 1, 1370},   {16, 651, 1, 1390},   {17, 692, 1, 1410},   {18, 732, 1, 1430},
    {19, 773, 1, 1450},   {20, 814, 1, 1470},   {21, 854, 1, 1510},   {22, 895, 1, 1530},
    {23, 936, 1, 1570},   {24, 977, 1, 1590},   {25, 1000, 0, 1000},  {26, 1058, 1, 1610},
    {27, 1099, 1, 1310},  {29, 1160, 1, 850},   {30, 1221, 1, 850},   {31, 1266, 1, 1300},
    {33, 1343, 1, 1550},  {35, 1440, 1, 1625},  {36, 1465, 1, 1300},  {39, 1587, 1, 1625},
    {42, 1709, 1, 1490},  {45, 1831, 1, 1383},  {48, 1953, 1, 0},     {49, 2000, 0, 2000},
};

const LineEntry *findLine(int line)
{
    for (const LineEntry &e : lineTable)
        if (e.line == line)
            return &e;
    return nullptr;
}

} // namespace

FFTAnalyzer::FFTAnalyzer(const QVector<int> &adcValues)
    : m_adcValues(&adcValues)
{
    if (adcValues.size() == BlockSize) {
        m_re.fill(0, NumPoints);
        m_im.fill(0, NumPoints);
        m_adcHeader0 = adcValues.at(0);
        m_adcHeader1 = adcValues.at(1);
        setNumOfSpectralLines(55);
    } else {
        qWarning() << "FFTAnalyzer::Constructor (Vector of" << adcValues.size() << "integer):"
                   << "Bad number of input samples."
                   << "Expected: Vector of ( 2 +" << NumSamples << ") integer.";
    }
}

FFTAnalyzer::~FFTAnalyzer() = default;

long long FFTAnalyzer::mul64s(long long factor1, long long factor2)
{
    if (factor1 == std::numeric_limits<long long>::min() || factor2 == std::numeric_limits<long long>::min()) {
        qWarning() << "FFTAnalyzer::mul64s (factor1:" << factor1 << ", factor2:" << factor2
                   << ") : Factor out of legal range (" << -MaxFactor << ".." << MaxFactor << ").";
        return std::numeric_limits<long long>::min();
    }
    const bool negative = (factor1 < 0) != (factor2 < 0);
    const unsigned __int128 a = static_cast<unsigned __int128>(factor1 < 0 ? -factor1 : factor1);
    const unsigned __int128 b = static_cast<unsigned __int128>(factor2 < 0 ? -factor2 : factor2);
    const unsigned __int128 product = (a * b + (static_cast<unsigned __int128>(1) << 62)) >> 63;
    const long long magnitude = static_cast<long long>(product);
    return negative ? -magnitude : magnitude;
}

long long FFTAnalyzer::sin256(int angle)
{
    bool negative = angle < 0;
    int a = (angle < 0 ? -angle : angle) & 0xFF;
    if (a > 128) {
        a &= 0x7F;
        negative = !negative;
    }
    if (a > 64)
        a = 128 - a;
    return negative ? -sinTab[a] : sinTab[a];
}

long long FFTAnalyzer::cos256(int angle)
{
    return sin256(angle + 64);
}

short FFTAnalyzer::reverse_bits(short value, short bits)
{
    if (bits <= 0)
        return 0;
    short result = 0;
    for (short i = 0; i < bits; ++i) {
        result = static_cast<short>((result << 1) | ((value >> i) & 1));
    }
    return result;
}

double FFTAnalyzer::getTschebiCoeff(int index)
{
    if (index < 0 || index > 255) {
        qWarning() << "FFTAnalyzer::getTschebischeff (" << index << "):"
                   << "Parameter out of range. Legal: 0..255." << "Returning" << QString::number(0.0);
        return 0.0;
    }
    return index < 128 ? tschebiTab[index] : tschebiTab[255 - index];
}

bool FFTAnalyzer::fft_int(long long *re, long long *im, short m)
{
    if (m < 2 || m > 8) {
        qWarning() << "FFTAnalyzer::fft_int():" << "Illegal number of bits (" << m << ")."
                   << ". Legal range:" << 2 << ".." << 8;
        return false;
    }
    const int n = 1 << m;
    for (int i = 0; i < n; ++i) {
        if (re[i] < -MaxFftInput || re[i] > MaxFftInput || im[i] < -MaxFftInput || im[i] > MaxFftInput) {
            qWarning() << "FFTAnalyzer::fft_int():" << "Illegal input data." << "Found at [" << i << "]:"
                       << "Real:" << re[i] << ". Imag:" << im[i] << ". Legal range:" << -MaxFftInput
                       << ".." << MaxFftInput;
            return false;
        }
    }
    for (int k = m - 1; k >= 0; --k) {
        const int span = 1 << k;
        for (int s = 0; s < n; s += 2 * span) {
            for (int i = s; i < s + span; ++i) {
                const int angle = reverse_bits(static_cast<short>(i >> k), m) << (8 - m);
                const long long c = cos256(angle);
                const long long d = sin256(angle);
                const int j = i + span;
                const long long tr = mul64s(c, re[j]) + mul64s(d, im[j]);
                const long long ti = mul64s(c, im[j]) - mul64s(d, re[j]);
                re[j] = re[i] - tr;
                im[j] = im[i] - ti;
                re[i] = re[i] + tr;
                im[i] = im[i] + ti;
            }
        }
    }
    for (int i = 0; i < n; ++i) {
        const int r = reverse_bits(static_cast<short>(i), m);
        if (r > i) {
            std::swap(re[i], re[r]);
            std::swap(im[i], im[r]);
        }
    }
    return true;
}

bool FFTAnalyzer::getSpectralLines()
{
    const int lines = m_spectrum.size();
    if (m_re.size() != NumPoints || m_im.size() != NumPoints || lines < 1 || lines > NumPoints)
        return false;
    long long *re = reinterpret_cast<long long *>(m_re.data());
    long long *im = reinterpret_cast<long long *>(m_im.data());
    if (!fft_int(re, im, 7))
        return false;
    const int N = NumPoints;
    m_spectrum[0] = static_cast<double>(re[0] + im[0]);
    for (int k = 1; k < lines; ++k) {
        const long long er = (re[k] + re[N - k]) / 2;
        const long long od = (im[k] - im[N - k]) / 2;
        const long long orr = (re[k] - re[N - k]) / 2;
        const long long ei = (im[k] + im[N - k]) / 2;
        const long long c = cos256(k);
        const long long s = sin256(k);
        const long long real = er + mul64s(c, ei) - mul64s(s, orr);
        const long long imag = od - mul64s(s, ei) - mul64s(c, orr);
        const double dr = static_cast<double>(real);
        const double di = static_cast<double>(imag);
        m_spectrum[k] = std::sqrt(dr * dr + di * di);
    }
    return true;
}

bool FFTAnalyzer::doFFT()
{
    QElapsedTimer timer;
    timer.start();
    m_validSpectrum = false;
    const QVector<int> &v = *m_adcValues;
    if (v.size() != BlockSize) {
        qWarning() << "FFTAnalyzer::doFFT():" << "Needed:" << BlockSize << "ADC values."
                   << "Actually found:" << v.size() << "ADC values.";
        return false;
    }
    bool allZero = true;
    for (int i = NumHeaderValues; i < BlockSize && allZero; ++i)
        allZero = v.at(i) == 0;
    if (allZero) {
        qWarning() << "FFTAnalyzer::doFFT():" << "The" << NumSamples << "ADC input values are all ZERO."
                   << "This is not very probable.";
        return false;
    }
    if (m_re.size() != NumPoints)
        return false;
    m_adcHeader0 = v.at(0);
    m_adcHeader1 = v.at(1);
    for (int i = 0; i < NumPoints; ++i) {
        long long re = static_cast<long long>(v.at(2 * i + 2)) * 10000;
        long long im = static_cast<long long>(v.at(2 * i + 3)) * 10000;
        if (m_useTschebiWindow) {
            re = static_cast<long long>(getTschebiCoeff(2 * i) * re + 0.5);
            im = static_cast<long long>(getTschebiCoeff(2 * i + 1) * im + 0.5);
        }
        m_re[i] = re;
        m_im[i] = im;
    }
    m_validSpectrum = getSpectralLines();
    if (!m_validSpectrum)
        return false;
    for (double &line : m_spectrum)
        line /= SpectrumScale;
    m_fftDurationMs = static_cast<int>(timer.elapsed());
    if (m_showSpectrum)
        qDebugShowSpectrum();
    return true;
}

void FFTAnalyzer::setNumOfSpectralLines(int lines)
{
    lines = qBound(55, lines, 128);
    m_spectrum.fill(0.0, lines);
}

int FFTAnalyzer::getModLine() const
{
    if (!m_validSpectrum || m_spectrum.isEmpty())
        return -1;
    const double dc = m_spectrum.at(0);
    double maximum = -1000000;
    int maxLine = -1;
    for (int k = 6; k < m_spectrum.size(); ++k) {
        if (m_spectrum.at(k) > maximum) {
            maximum = m_spectrum.at(k);
            maxLine = k;
        }
    }
    if (dc <= 0 && maximum <= 0)
        return -1;
    if (maximum < dc / 30)
        return 0;
    return maxLine;
}

int FFTAnalyzer::getModFreq() const
{
    const int line = getModLine();
    if (line <= 0)
        return line;
    if (const LineEntry *e = findLine(line))
        return e->freqHz;
    return static_cast<int>(line * m_lineSpacingHz);
}

bool FFTAnalyzer::hasSignificantLine39() const
{
    if (!m_validSpectrum || m_spectrum.isEmpty())
        return false;
    const double dc = m_spectrum.at(0);
    const double line39 = m_spectrum.size() >= 40 ? m_spectrum.at(39) : -1000000;
    if (dc <= 0 && line39 <= 0)
        return false;
    return line39 >= dc / 1000;
}

lineInfo_t FFTAnalyzer::getLineInfo(int line) const
{
    const LineEntry *e = m_validSpectrum ? findLine(line) : nullptr;
    if (!e)
        return {2, -1};
    if (e->line == 48)
        return {1, m_line48Wavelength};
    return {e->kind, e->value};
}

void FFTAnalyzer::qDebugShowSpectrum() const
{
    int peak = 0;
    for (int k = 1; k < m_spectrum.size(); ++k)
        if (m_spectrum.at(k) > m_spectrum.at(peak))
            peak = k;
    const double largest = m_spectrum.isEmpty() ? 0.0 : m_spectrum.at(peak);
    qDebug() << "FFTAnalyzer::qDebugShowSpectrum():" << m_adcValues->size() << "values."
             << m_spectrum.size() << "spectral lines." << "Result:"
             << (m_validSpectrum ? "valid" : "invalid") << ". Peak index:" << peak
             << ". ModFreq: " << getModFreq() << "Hz." << "CPU time:" << m_fftDurationMs << "ms.";
    if (largest <= 0) {
        qDebug() << "The raw values of the current spectrum are" << "all negative or ZERO.";
        return;
    }
    qDebug() << "The raw values of the current spectrum are" << "as follows:";
    for (int k = 0; k < m_spectrum.size(); ++k) {
        const double value = m_spectrum.at(k);
        const int bar = qRound(value * 60 / largest);
        QString text = (k == peak ? QStringLiteral(" MAX ") : QStringLiteral("     "))
                       + QStringLiteral("[%1] ").arg(k, 2)
                       + QString::number(k * m_lineSpacingHz, 'f', 1) + QStringLiteral(" Hz: ")
                       + QString::number(value, 'f', 2) + QStringLiteral("   ")
                       + QString(qMax(bar, 0), QLatin1Char('X')) + QLatin1Char(' ') + QString::number(bar);
        if (bar > 1) {
            if (k == 0) {
                text += QStringLiteral(" (DC)");
            } else {
                const lineInfo_t info = getLineInfo(k);
                if (info.kind == 0)
                    text += QStringLiteral(" (%1 Hz)").arg(info.value);
                else if (info.kind == 1)
                    text += QStringLiteral(" (%1 nm)").arg(info.value);
                else
                    text += QStringLiteral(" (nn)");
            }
        }
        qDebug().noquote() << text;
    }
}
