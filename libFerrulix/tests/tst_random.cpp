// The random generators: the Mersenne Twister against the standard library's mt19937 and the
// published reference outputs, the ran1 family's seeding and ranges, gasdev's pairs.
#include "binary/random.h"
#include "runtime/status.h"

#include <QTest>

#include <cmath>
#include <random>
#include <vector>

class TestRandom : public QObject
{
    Q_OBJECT

private slots:
    void mersenneTwisterMatchesStdMt19937_data();
    void mersenneTwisterMatchesStdMt19937();
    void mersenneTwisterInitByArray();
    void mersenneTwisterRanges();
    void ran1SequencesRepeat();
    void ran1Ranges();
    void ran1FirstPositiveSeedStaysInRange();
    void gasdevPairs();
};

void TestRandom::mersenneTwisterMatchesStdMt19937_data()
{
    QTest::addColumn<int>("seed");
    QTest::newRow("5489") << 5489;
    QTest::newRow("1") << 1;
    QTest::newRow("0") << 0;
    QTest::newRow("-1") << -1;
}

void TestRandom::mersenneTwisterMatchesStdMt19937()
{
    QFETCH(int, seed);
    CMersenneTwister mt(seed);
    std::mt19937 reference{uint32_t(seed)};
    for (int i = 1; i <= 10000; ++i) {
        const uint32_t v = mt.genrand_int32();
        QCOMPARE(v, uint32_t(reference()));
        if (seed == 5489 && i == 1)
            QCOMPARE(v, 3499211612u);
        if (seed == 5489 && i == 10000)
            QCOMPARE(v, 4123659995u);
    }
    // PutSeed restarts the sequence
    mt.PutSeed(seed);
    reference.seed(uint32_t(seed));
    QCOMPARE(mt.genrand_int32(), uint32_t(reference()));
}

// The reference code's own test key and its first outputs.
void TestRandom::mersenneTwisterInitByArray()
{
    CMersenneTwister mt(1);
    const uint32_t key[4] = {0x123, 0x234, 0x345, 0x456};
    mt.init_by_array(key, 4);
    QCOMPARE(mt.genrand_int32(), 1067595299u);
    QCOMPARE(mt.genrand_int32(), 955945823u);
    QCOMPARE(mt.genrand_int32(), 477289528u);
}

void TestRandom::mersenneTwisterRanges()
{
    CMersenneTwister mt(1);
    std::vector<int> seen(7, 0);
    for (int i = 0; i < 20000; ++i) {
        const int32_t v = mt.GetRandom(-3, 3);
        QVERIFY(v >= -3 && v <= 3);
        ++seen[size_t(v + 3)];
        const double d = mt.GetRandom();
        QVERIFY(d >= 0.0 && d <= 1.0);
        const double e = mt.genrand_real2();
        QVERIFY(e >= 0.0 && e < 1.0);
    }
    for (int n : seen)
        QVERIFY(n > 2000);
    // the whole 32-bit range as bounds does not overflow
    const int32_t v = mt.GetRandom(INT32_MIN, INT32_MAX);
    Q_UNUSED(v);
}

void TestRandom::ran1SequencesRepeat()
{
    CUniformRandomNumberGenerator a(0), b(1000);
    std::vector<double> first;
    for (int i = 0; i < 200; ++i) {
        int32_t s = 0;
        const double u = a.ran1(&s);
        QCOMPARE(s, 0);
        QCOMPARE(b.ran1(&s), u);
        QVERIFY(u >= 0.0 && u < 1.0);
    }
    a.PutSeed(1);
    for (int i = 0; i < 50; ++i) {
        int32_t s = 0;
        first.push_back(a.ran1(&s));
    }
    a.PutSeed(1);
    for (int i = 0; i < 50; ++i) {
        int32_t s = 0;
        QCOMPARE(a.ran1(&s), first[size_t(i)]);
    }
    // the draw after a reseed is consumed: a reseed by hand gives it first
    CZeroOneUniformRandomNumberGenerator z;
    int32_t s = -1;
    z.ran1(&s);
    QCOMPARE(s, 1);
    QCOMPARE(z.ran1(&s), first[0]);
    // a seed <= 0 does not reseed, it only draws
    a.PutSeed(1);
    a.PutSeed(0);
    s = 0;
    QCOMPARE(a.ran1(&s), first[1]);
    a.PutSeed(-5);
    QCOMPARE(a.ran1(&s), first[3]);
    // a new generator starts where seeding with -1 and one draw leave one, whatever the
    // generators before it drew
    CZeroOneUniformRandomNumberGenerator byHand;
    s = -1;
    byHand.ran1(&s);
    CUniformRandomNumberGenerator later(7);
    for (int i = 0; i < 300; ++i) {
        s = 0;
        const double u = byHand.ran1(&s);
        QCOMPARE(later.ran1(&s), u);
    }
}

void TestRandom::ran1Ranges()
{
    CUniformRandomNumberGenerator zero(0), ten(10);
    std::vector<int> seen(10, 0);
    for (int i = 0; i < 5000; ++i) {
        int32_t r = -1;
        QCOMPARE(zero.GetRandom(&r), S_OK);
        QCOMPARE(r, 0);
        zero.GetRandom(0, &r);
        QCOMPARE(r, 0);
        ten.GetRandom(&r);
        QVERIFY(r >= 0 && r < 10);
        ++seen[size_t(r)];
        zero.GetRandom(3, &r);
        QVERIFY(r >= 0 && r < 3);
    }
    for (int n : seen)
        QVERIFY(n > 350);
    // seeds at and beyond the documented limit and the smallest long are defined
    ten.PutSeed(2147483647);
    ten.PutSeed(INT32_MIN);
    int32_t r;
    ten.GetRandom(&r);
    QVERIFY(r >= 0 && r < 10);
}

// A generator that was never seeded and is first handed a large positive seed reseeds without
// leaving the table or [0, 1).
void TestRandom::ran1FirstPositiveSeedStaysInRange()
{
    CZeroOneUniformRandomNumberGenerator z;
    int32_t s = 2000000000;
    for (int i = 0; i < 10000; ++i) {
        const double u = z.ran1(&s);
        QVERIFY(u >= 0.0 && u < 1.0);
    }
}

void TestRandom::gasdevPairs()
{
    CGaussianRandomNumberGenerator g, h;
    int32_t s = -1;
    double sum = 0, sumSquares = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        const double v = g.gasdev(&s);
        QVERIFY(std::isfinite(v));
        sum += v;
        sumSquares += v * v;
    }
    QVERIFY(std::fabs(sum / n) < 0.05);
    QVERIFY(std::fabs(sumSquares / n - 1.0) < 0.05);
    // the pair comes out as b * fac, then a * fac: its two values share fac
    int32_t t = -1;
    const double u1 = h.ran1(&t), u2 = h.ran1(&t);
    CGaussianRandomNumberGenerator k;
    t = -1;
    const double first = k.gasdev(&t), second = k.gasdev(&t);
    const double a = 2 * u1 - 1, b = 2 * u2 - 1;
    if (a * a + b * b < 1.0) {
        QVERIFY(std::fabs(first / b - second / a) < 1e-9);
        QVERIFY((first > 0) == (b > 0));
    }
}

QTEST_GUILESS_MAIN(TestRandom)
#include "tst_random.moc"
