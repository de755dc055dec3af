// Line segments, votes and the importance of a candidate line.
#include "defects/linevoting.h"

#include <QTest>

#include <cmath>
#include <cstring>


namespace {

// A horizontal segment of the given length whose votes lie on it at t = 0 ... n - 1.
BIN::SImportanceLineSegment votesAlong(int n, double length, double window)
{
    BIN::SImportanceLineSegment s(0, 0, length, 0);
    s.densityWindow = window;
    s.magnitudeOffset = 0;
    s.timeConstant = 1;
    s.angularAgreement = 10;
    s.organizationalAgreement = 1;
    for (int i = 0; i < n; ++i)
        s.Accumulate(i, 0, 0.0, 1000.0);
    return s;
}

} // namespace

class TestDefectLineVoting : public QObject
{
    Q_OBJECT

private slots:
    void segment();
    void circleIntersect();
    void voting_data();
    void voting();
    void density();
    void factorsAndImportance();
    void givenDirectionVotesAlike();
    void sumLimits();
    void profile();
    void lineFit();
    void bins();
};

void TestDefectLineVoting::segment()
{
    BIN::SLineSegment s(1, 1, 4, 5);
    QCOMPARE(s.length, 5.0);
    QCOMPARE(s.extent, 4.0);
    QCOMPARE(s.dirX, 0.6);
    QCOMPARE(s.dirY, 0.8);
    QVERIFY(std::fabs(s.offset + 1.4) < 1e-12);
    double d = 0;
    s.GetPerpendicularDistance(5, 1, &d); // (4, 0) from the first end: 4 * 0.8
    QVERIFY(std::fabs(d - 3.2) < 1e-12);
    s.GetDistance(1, -4, &d); // before the first end
    QVERIFY(std::fabs(d - 5.0) < 1e-5);
    s.GetDistance(7, 9, &d); // beyond the second end
    QVERIFY(std::fabs(d - 5.0) < 1e-5);
    double a, b, c;
    s.GetLine(&a, &b, &c);
    QVERIFY(std::fabs(a * 1 + b * 1 + c) < 1e-12);
    QVERIFY(std::fabs(a * 4 + b * 5 + c) < 1e-12);
    QVERIFY(std::fabs(a * a + b * b - 1) < 1e-12);
    // a segment without length: direction (0, 0)
    BIN::SLineSegment z(2, 2, 2, 2);
    QCOMPARE(z.dirX, 0.0);
    QCOMPARE(z.dirY, 0.0);
    QCOMPARE(z.offset, 0.0);
    s.GetPerpendicularChessBoardDistance(5, 1, &d);
    QVERIFY(std::fabs(d - 3.2 * 0.8) < 1e-12);
}

void TestDefectLineVoting::circleIntersect()
{
    double ax, ay, bx, by;
    BIN::SLineSegment(0, 0, 1, 0).CircleIntersect(0, 0, 5, &ax, &ay, &bx, &by);
    QVERIFY(std::fabs(ax + 5) < 1e-5 && ay == 0.0);
    QVERIFY(std::fabs(bx - 5) < 1e-5 && by == 0.0);
    // the first point lies beyond the first end, the second beyond the second
    BIN::SLineSegment(10, 12, 10, 8).CircleIntersect(10, 10, 4, &ax, &ay, &bx, &by);
    QVERIFY(std::fabs(ay - 14) < 1e-5 && std::fabs(by - 6) < 1e-5);
    // missed circle and a segment without length: zeros
    BIN::SLineSegment(0, 10, 1, 10).CircleIntersect(0, 0, 5, &ax, &ay, &bx, &by);
    QVERIFY(ax == 0 && ay == 0 && bx == 0 && by == 0);
    BIN::SLineSegment(1, 1, 1, 1).CircleIntersect(0, 0, 5, &ax, &ay, &bx, &by);
    QVERIFY(ax == 0 && ay == 0 && bx == 0 && by == 0);
    BIN::SLineSegment(0, 0, 1, 0).CircleIntersect(0, 0, std::nan(""), &ax, &ay, &bx, &by);
    QVERIFY(ax == 0 && bx == 0);
}

void TestDefectLineVoting::voting_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<double>("orientation");
    QTest::addColumn<bool>("check");
    QTest::addColumn<int>("result");
    QTest::newRow("on the line") << 0 << 0.0 << true << 0;
    QTest::newRow("distance 2 is out") << 2 << 0.0 << false << 1;
    QTest::newRow("60 degrees off, checked") << 0 << 60.0 << true << 1;
    QTest::newRow("30 degrees off, checked") << 0 << 30.0 << true << 0;
    QTest::newRow("60 degrees off, unchecked") << 0 << 60.0 << false << 0;
    QTest::newRow("opposite direction") << 1 << 180.0 << true << 0;
}

void TestDefectLineVoting::voting()
{
    QFETCH(int, y);
    QFETCH(double, orientation);
    QFETCH(bool, check);
    QFETCH(int, result);
    BIN::SImportanceLineSegment s(0, 0, 10, 0);
    s.orientationCheck = check;
    QCOMPARE(s.Accumulate(5, y, orientation, 3.0), result);
    QCOMPARE(s.points.size(), result == 0 ? 1 : 0);
    if (result == 0) {
        QCOMPARE(s.points[0].t, 5.0);
        QCOMPARE(s.points[0].magnitude, 3.0);
    }
    // 1.99 pixels off still votes (a slanted line gives distances between whole pixels)
    BIN::SImportanceLineSegment slanted(0, 0.01, 10, 0.01);
    QCOMPARE(slanted.Accumulate(3, 2, 0.0, 1.0), 0);
    QVERIFY(std::fabs(slanted.points[0].distance - 1.99) < 1e-6);
}

void TestDefectLineVoting::density()
{
    double density, start, end;
    BIN::SImportanceLineSegment s = votesAlong(10, 20, 5);
    QCOMPARE(s.GetMaximumDensity(&density, &start, &end), 0);
    QCOMPARE(density, 1.0);
    QCOMPARE(start, 0.0);
    QCOMPARE(end, 5.0);
    QCOMPARE(s.maximumDensity, 1.0);
    // a segment shorter than the window: the end is cut to its length
    BIN::SImportanceLineSegment shortOne = votesAlong(3, 3, 5);
    shortOne.GetMaximumDensity(&density, &start, &end);
    QCOMPARE(end, 3.0);
    QCOMPARE(density, 3.0 / 5.0);
    // sparse votes: every other pixel
    BIN::SImportanceLineSegment sparse(0, 0, 40, 0);
    sparse.densityWindow = 10;
    for (int x = 0; x < 40; x += 2)
        sparse.Accumulate(x, 0, 0, 1);
    sparse.GetMaximumDensity(&density, nullptr, nullptr);
    QCOMPARE(density, 0.6); // 0, 2, ..., 10 within a window of 10
    // no votes: density 1, result 1
    BIN::SImportanceLineSegment none(0, 0, 10, 0);
    QCOMPARE(none.GetMaximumDensity(&density, nullptr, nullptr), 1);
    QCOMPARE(density, 1.0);
    double importance = -1;
    QCOMPARE(none.GetImportance(&importance), 0);
    QCOMPARE(importance, 0.0);
}

void TestDefectLineVoting::factorsAndImportance()
{
    BIN::SImportanceLineSegment s(0, 0, 10, 0);
    s.magnitudeOffset = 5;
    s.timeConstant = 2;
    s.angularAgreement = 10;
    s.organizationalAgreement = 1;
    s.densityWindow = 1;
    QCOMPARE(s.EdgeMagnitudeToFactor1(5), 0.0);
    QCOMPARE(s.EdgeMagnitudeToFactor1(7), 1 - std::exp(-1.0));
    s.Accumulate(3, 0, 0.0, 7.0);
    s.Accumulate(4, 1, 10.0, 7.0);
    double sum = 0;
    QCOMPARE(s.GetSumImportance(&sum), 0);
    const BIN::CImportancePoint &p = s.points[0];
    QCOMPARE(p.angleFactor, 1.0);
    QCOMPARE(p.distanceFactor, 1.0);
    QCOMPARE(p.importance, 1 - std::exp(-1.0));
    const BIN::CImportancePoint &q = s.points[1];
    const double angle = std::acos(std::cos(10 * M_PI / 180)) * 57.295827908797776;
    QVERIFY(std::fabs(q.angleFactor - std::exp(-0.5 * angle * angle / 100)) < 1e-9);
    QVERIFY(std::fabs(q.distanceFactor - std::exp(-0.5)) < 1e-12);
    QCOMPARE(sum, p.importance + q.importance);
    QCOMPARE(s.sumOfImportance, sum);
    // a diagonal line stretches the distance width by sqrt(2)
    BIN::SImportanceLineSegment d(0, 0, 10, 10);
    d.organizationalAgreement = 1;
    d.angularAgreement = 10;
    d.timeConstant = 1;
    d.Accumulate(4, 5, 45.0, 1000.0);
    d.GetSumImportance(&sum);
    const double dist = d.points[0].distance;
    QVERIFY(std::fabs(d.points[0].distanceFactor - std::exp(-0.5 * dist * dist / 2.0)) < 1e-6);
    // a ridge exactly along the line: the rounded cosine never makes a NaN
    for (double a = 0; a < 360; a += 7.5) {
        BIN::SImportanceLineSegment r(0, 0, 100 * std::cos(a * M_PI / 180), 100 * std::sin(a * M_PI / 180));
        r.angularAgreement = 10;
        r.organizationalAgreement = 1;
        r.timeConstant = 1;
        r.Accumulate(0, 0, a, 100.0);
        r.GetSumImportance(&sum);
        QVERIFY(!std::isnan(sum));
        QVERIFY(sum > 0.99);
    }
}

// A vote given with its orientation's cosine and sine and its magnitude factor already worked
// out is taken or refused, placed and weighed exactly as the plain vote of the same pixel.
void TestDefectLineVoting::givenDirectionVotesAlike()
{
    auto setUp = [](BIN::SImportanceLineSegment &s) {
        s.magnitudeOffset = 0.3;
        s.timeConstant = 1.7;
        s.angularAgreement = 12;
        s.organizationalAgreement = 0.8;
        s.densityWindow = 6;
        s.orientationCheck = true;
    };
    BIN::SImportanceLineSegment plain(3.25, 7.5, 91.0, 40.125), given(3.25, 7.5, 91.0, 40.125);
    setUp(plain);
    setUp(given);
    int taken = 0;
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 50; ++y) {
            const double orientation = std::fmod(x * 37.0 + y * 11.5, 360.0) - 180.0;
            const double magnitude = 0.1 + (x * 7 + y * 3) % 17 / 4.0;
            const double theta = orientation * M_PI / 180.0;
            const int a = plain.Accumulate(x, y, orientation, magnitude);
            const int b = given.Accumulate(x, y, std::cos(theta), std::sin(theta), magnitude,
                                           given.EdgeMagnitudeToFactor1(magnitude));
            QCOMPARE(b, a);
            taken += a == 0;
        }
    QVERIFY(taken > 20);
    QCOMPARE(given.points.size(), plain.points.size());
    double a = 0, b = 0;
    QCOMPARE(plain.GetImportance(&a), 0);
    QCOMPARE(given.GetImportance(&b), 0);
    QVERIFY(a > 0);
    QCOMPARE(std::memcmp(&a, &b, sizeof a), 0);
    for (int i = 0; i < plain.points.size(); ++i) {
        QCOMPARE(given.points[i].t, plain.points[i].t);
        QCOMPARE(given.points[i].importance, plain.points[i].importance);
    }
}

void TestDefectLineVoting::sumLimits()
{
    BIN::SImportanceLineSegment s = votesAlong(10, 20, 5);
    for (int i = 0; i < 10; ++i)
        s.points[i].importance = 1;
    s.sumOfImportance = 10;
    double t1, t2;
    QCOMPARE(s.GetSumLimits(0.1, &t1, &t2), 0);
    QCOMPARE(t1, 0.0);
    QCOMPARE(t2, 9.0);
    s.GetSumLimits(0.25, &t1, &t2);
    QCOMPARE(t1, 1.0);
    QCOMPARE(t2, 8.0);
    s.GetSumLimits(0.0, &t1, &t2); // even the first exceeds 0
    QCOMPARE(t1, 0.0);
    QCOMPARE(t2, 9.0);
    BIN::SImportanceLineSegment none(0, 0, 1, 0);
    QCOMPARE(none.GetSumLimits(0.1, &t1, &t2), 1);
    QCOMPARE(t1, 0.0);
}

void TestDefectLineVoting::profile()
{
    BIN::SImportanceLineSegment s = votesAlong(10, 20, 5);
    double sum;
    s.GetSumImportance(&sum);
    QCOMPARE(s.BuildProfile(), 0);
    QCOMPARE(s.profile.size(), 9);
    double total = 0;
    for (int i = 0; i < s.profile.size(); ++i)
        total += s.profile[i];
    QVERIFY(std::fabs(total - sum) < 1e-9);
    QCOMPARE(s.points[9].profileBin, 8);
    QCOMPARE(s.points[0].profileBin, 0);
    BIN::SImportanceLineSegment none(0, 0, 1, 0);
    QCOMPARE(none.BuildProfile(), 0);
    QCOMPARE(none.profile.size(), 0);
}

void TestDefectLineVoting::lineFit()
{
    BIN::SPointCollection points;
    for (int i = 0; i < 10; ++i)
        points.push_back(tagPOINT{i, 2 * i + 1});
    double a, b, c;
    QCOMPARE(points.LineFit(&a, &b, &c), 0);
    for (int i = 0; i < 10; ++i)
        QVERIFY(std::fabs(a * i + b * (2 * i + 1) + c) < 1e-5);
    BIN::SPointCollection one;
    one.push_back(tagPOINT{1, 1});
    QCOMPARE(one.LineFit(&a, &b, &c), int32_t(E_FAIL));
}

void TestDefectLineVoting::bins()
{
    BIN::SBinList list;
    for (int b = 0; b < 7; ++b) {
        std::vector<tagPOINT> points;
        for (int i = 0; i <= b; ++i)
            points.push_back(tagPOINT{b, i});
        list.PushBin(points);
    }
    const int32_t last = list.bins.back().last;
    for (int32_t index = 0; index <= last; ++index) {
        tagPOINT p;
        int32_t bin = -1;
        QCOMPARE(list.GetRandom(index, &p, &bin), 0);
        QCOMPARE(p.x, bin);
        QCOMPARE(list.bins[size_t(bin)].first + p.y, index);
    }
    tagPOINT p;
    QCOMPARE(list.GetRandom(last + 1, &p, nullptr), int32_t(E_FAIL));
    QCOMPARE(list.GetRandom(-1, &p, nullptr), int32_t(E_FAIL));
    QCOMPARE(BIN::SBinList().GetRandom(0, &p, nullptr), int32_t(E_FAIL));
}

QTEST_APPLESS_MAIN(TestDefectLineVoting)
#include "tst_defectlinevoting.moc"
