// The line caliper: profile sampling with bilinear interpolation, locations mapped back to the
// image, the marker and the overlay it forwards to its line.
#include "tests/geometrytestutil.h"
#include "geometry/linecaliper.h"
#include "tests/stdoutcapture.h"

#include <QTest>

#include <cmath>

namespace {

typedef InterfacePtr<ILineCaliperPicture, &IID_ILineCaliperPicture> CaliperPtr;

ImagePtr SmallImage(int32_t type)
{
    ImagePtr image = newImage();
    image->Create(8, 8, 1, type, 1);
    return image;
}

} // namespace

class tst_LineCaliper : public QObject
{
    Q_OBJECT

private slots:
    void sampleCountsAndPositions_data();
    void sampleCountsAndPositions();
    void bilinearSamples();
    void pixelTypes();
    void farOutsideReadsNothingBeyondTheTable();
    void markerAndNotImplemented();
    void overlayIsTheLine();
};

void tst_LineCaliper::sampleCountsAndPositions_data()
{
    QTest::addColumn<QVector<double>>("line");
    QTest::addColumn<int>("count");
    QTest::newRow("length 5") << QVector<double>{10, 20, 13, 24} << 6;
    QTest::newRow("length 4.5") << QVector<double>{1, 1, 5.5, 1} << 5;
    QTest::newRow("one point") << QVector<double>{3, 3, 3, 3} << 1;
}

void tst_LineCaliper::sampleCountsAndPositions()
{
    QFETCH(QVector<double>, line);
    QFETCH(int, count);
    // A ramp x + 10 y (float, so the samples are the positions themselves).
    ImagePtr image = newImage();
    image->Create(40, 40, 1, 1056, 1);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            setPixel<float>(image, 0, x, y, float(x + 10 * y));
    CaliperPtr caliper(CLSID_FiberLineCaliper);
    QVERIFY(caliper);
    double *samples = reinterpret_cast<double *>(1);
    int32_t n = -1;
    QCOMPARE(caliper->GetData(&samples, &n), 0);
    QVERIFY(!samples);
    QCOMPARE(n, 0);
    QCOMPARE(caliper->Create(VpaPtr(image), 0, line[0], line[1], line[2], line[3]), 0);
    QCOMPARE(caliper->GetData(&samples, &n), 0);
    QCOMPARE(n, count);
    for (int i = 0; i < n; ++i) {
        double x, y;
        QCOMPARE(caliper->LocationToCoordinates(i, &x, &y), 0);
        QVERIFY2(std::fabs(samples[i] - (x + 10 * y)) < 1e-4, qPrintable(QString::number(samples[i])));
    }
    double x, y;
    caliper->LocationToCoordinates(0, &x, &y);
    QCOMPARE(x, line[0]);
    QCOMPARE(y, line[1]);
    if (count == 6) {
        caliper->LocationToCoordinates(5, &x, &y);
        QVERIFY(std::fabs(x - 13) < 1e-5 && std::fabs(y - 24) < 1e-5);
    }
    QCOMPARE(caliper->GetFiltered(&samples, &n), 0);
    QCOMPARE(n, 0);
}

void tst_LineCaliper::bilinearSamples()
{
    ImagePtr image = SmallImage(8);
    setPixel<unsigned char>(image, 0, 2, 3, 10);
    setPixel<unsigned char>(image, 0, 3, 3, 20);
    setPixel<unsigned char>(image, 0, 2, 4, 30);
    setPixel<unsigned char>(image, 0, 3, 4, 40);
    QCOMPARE(CLineCaliper::GetValue(VpaPtr(image), 0, 2.5, 3.5), 25.0);
    QCOMPARE(CLineCaliper::GetValue(VpaPtr(image), 0, 2, 3.5), 20.0);
    QCOMPARE(CLineCaliper::GetValue(VpaPtr(image), 0, 2.25, 3), 12.5);
    QCOMPARE(CLineCaliper::GetValue(VpaPtr(image), 0, 3, 4), 40.0);
    // A base pixel outside counts as 0; a neighbour just beyond the right edge is mirrored.
    setPixel<unsigned char>(image, 0, 6, 0, 100);
    setPixel<unsigned char>(image, 0, 7, 0, 50);
    QCOMPARE(CLineCaliper::GetValue(VpaPtr(image), 0, -1, 0), 0.0);
    QCOMPARE(CLineCaliper::GetValue(VpaPtr(image), 0, 7.5, 0), 75.0);
}

void tst_LineCaliper::pixelTypes()
{
    for (int32_t type : {16, 32, 1056}) {
        ImagePtr image = SmallImage(type);
        if (type == 1056)
            setPixel<float>(image, 0, 1, 1, 2.75f);
        else if (type == 16)
            setPixel<unsigned short>(image, 0, 1, 1, 60000);
        else
            setPixel<uint32_t>(image, 0, 1, 1, 4000000000u);
        const double expected = type == 1056 ? 2.75 : type == 16 ? 60000.0 : 4000000000.0;
        QCOMPARE(CLineCaliper::GetValue(VpaPtr(image), 0, 1, 1), expected);
    }
    ImagePtr image = SmallImage(8);
    QCOMPARE(CLineCaliper::GetValue(VpaPtr(image), 3, 1, 1), 0.0); // no such band
}

void tst_LineCaliper::farOutsideReadsNothingBeyondTheTable()
{
    ImagePtr image = SmallImage(8);
    CaliperPtr caliper(CLSID_FiberLineCaliper);
    // Positions hundreds of pixels outside: every neighbour beyond the mirrored range reads 0.
    QCOMPARE(caliper->Create(VpaPtr(image), 0, -500.5, -700.5, -400.5, -600.5), 0);
    double *samples;
    int32_t n;
    caliper->GetData(&samples, &n);
    QVERIFY(n > 100);
    for (int i = 0; i < n; ++i)
        QCOMPARE(samples[i], 0.0);
    QCOMPARE(CLineCaliper::GetValue(VpaPtr(image), 0, 1e300, 5.5), 0.0);
    // A line of infinite length is refused.
    QCOMPARE(caliper->Create(VpaPtr(image), 0, 0, 0, std::numeric_limits<double>::infinity(), 0),
             int32_t(0x80070057));
}

void tst_LineCaliper::markerAndNotImplemented()
{
    CaliperPtr caliper(CLSID_FiberLineCaliper);
    double position = 0;
    QCOMPARE(caliper->GetMarker(&position), 1);
    caliper->EnableMarker(7.5);
    QCOMPARE(caliper->GetMarker(&position), 0);
    QCOMPARE(position, 7.5);
    caliper->DisableMarker();
    QCOMPARE(caliper->GetMarker(&position), 1);
    QCOMPARE(position, 7.5);
    QCOMPARE(caliper->Render(0, 0, 0, 0, 0), int32_t(0x80000001));
    QCOMPARE(caliper->Show(0, nullptr), int32_t(0x80000001));
    QCOMPARE(caliper->Create(int32_t(0), nullptr), int32_t(0x80000001));
    InterfacePtr<ISupportErrorInfo, &IID_ISupportErrorInfo> info(caliper);
    QCOMPARE(info->InterfaceSupportsErrorInfo(IID_ILineCaliper), 0);
    QCOMPARE(info->InterfaceSupportsErrorInfo(IID_ILineCaliperPicture), 1);
}

void tst_LineCaliper::overlayIsTheLine()
{
    ImagePtr image = SmallImage(8);
    CaliperPtr caliper(CLSID_FiberLineCaliper);
    caliper->Create(VpaPtr(image), 0, 1, 1, 4, 5);
    InterfacePtr<ILineGraphicOverlay, &IID_ILineGraphicOverlay> line(caliper);
    InterfacePtr<IToolGraphicOverlay, &IID_IToolGraphicOverlay> tool(caliper);
    InterfacePtr<IGraphicOverlay, &IID_IGraphicOverlay> graphic(caliper);
    QVERIFY(line && tool && graphic);
    double x1, y1, x2, y2;
    line->Get(&x1, &y1, &x2, &y2);
    QCOMPARE(x2, 4.0);
    uint32_t colour = 0;
    graphic->get_Color(&colour);
    QCOMPARE(colour, 255u);
    {
        StdoutCapture out;
        QCOMPARE(line->put_PenWidth(-1), int32_t(0x80004005));
        QCOMPARE(out.text(), std::string("Error: ILineGraphicOverlay::put_PenWidth: width cannot be negative.\n"));
    }
    // Moving the line keeps the profile, and locations follow the moved line.
    tool->Translate(10, 0);
    double *samples;
    int32_t n;
    caliper->GetData(&samples, &n);
    QCOMPARE(n, 6);
    double x, y;
    caliper->LocationToCoordinates(0, &x, &y);
    QCOMPARE(x, 11.0);
    QCOMPARE(tool->QueryCursor(1, nullptr), int32_t(0x80000001));
    QCOMPARE(graphic->Render(nullptr, 0), int32_t(0x80000001));
}

QTEST_APPLESS_MAIN(tst_LineCaliper)
#include "tst_linecaliper.moc"
