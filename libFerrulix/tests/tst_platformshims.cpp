// Rectangles, colour values, probes, assertion output and timers.
#include "tests/fdcapture.h"

#include "runtime/ctime.h"
#include "runtime/platformshims.h"

#include <QTest>

Q_DECLARE_METATYPE(tagRECT)

namespace {
tagRECT rect(int l, int t, int r, int b)
{
    tagRECT x;
    SetRect(&x, l, t, r, b);
    return x;
}
}

class tst_PlatformShims : public QObject {
    Q_OBJECT

private slots:
    void intersect_data()
    {
        QTest::addColumn<tagRECT>("a");
        QTest::addColumn<tagRECT>("b");
        QTest::addColumn<tagRECT>("expected");
        QTest::addColumn<int>("result");
        QTest::newRow("overlap") << rect(0, 0, 10, 10) << rect(5, 5, 20, 20) << rect(5, 5, 10, 10) << 1;
        QTest::newRow("apart") << rect(0, 0, 10, 10) << rect(20, 0, 30, 10) << rect(0, 0, 0, 0) << 0;
        QTest::newRow("apart mirrored") << rect(20, 0, 30, 10) << rect(0, 0, 10, 10) << rect(0, 0, 0, 0) << 0;
        QTest::newRow("touching") << rect(0, 0, 10, 10) << rect(10, 0, 20, 10) << rect(10, 0, 10, 10) << 1;
    }
    void intersect()
    {
        QFETCH(tagRECT, a);
        QFETCH(tagRECT, b);
        QFETCH(tagRECT, expected);
        QFETCH(int, result);
        tagRECT out = rect(9, 9, 9, 9);
        QCOMPARE(IntersectRect(&out, &a, &b), result);
        QCOMPARE(EqualRect(&out, &expected), 1);
    }

    void pointsAndEmptiness()
    {
        tagRECT r = rect(0, 0, 10, 10);
        QCOMPARE(PtInRect(&r, tagPOINT{0, 0}), 1);
        QCOMPARE(PtInRect(&r, tagPOINT{10, 5}), 0);
        QCOMPARE(PtInRect(&r, tagPOINT{9, 9}), 1);
        tagRECT flat = rect(5, 5, 5, 9);
        QCOMPARE(IsRectEmpty(&flat), 1);
        tagRECT one = rect(0, 0, 1, 1);
        QCOMPARE(IsRectEmpty(&one), 0);
        InflateRect(&r, -2, 3);
        QVERIFY(EqualRect(&r, &(const tagRECT&)rect(2, -3, 8, 13)));
        OffsetRect(&r, 1, -1);
        QVERIFY(EqualRect(&r, &(const tagRECT&)rect(3, -4, 9, 12)));
        tagRECT u;
        tagRECT a = rect(0, 0, 2, 2), b = rect(5, 5, 6, 6), e = rect(0, 0, 0, 0);
        QCOMPARE(UnionRect(&u, &a, &b), 1);
        QVERIFY(EqualRect(&u, &(const tagRECT&)rect(0, 0, 6, 6)));
        QCOMPARE(UnionRect(&u, &e, &e), 0);
        CopyRect(&u, &a);
        QVERIFY(EqualRect(&u, &a));
    }

    void colourValues()
    {
        QCOMPARE(int(GetGValue(0x00123456)), 0x34);
        QCOMPARE(int(GetRValue(0x00123456)), 0x56);
        QCOMPARE(int(GetBValue(0x00123456)), 0x12);
    }

    void probesLeaveMemory()
    {
        unsigned char bytes[5] = {0, 1, 0x7f, 0x80, 0xff};
        QCOMPARE(IsBadReadPtr(bytes, 5), 0);
        QCOMPARE(IsBadWritePtr(bytes, 5), 0);
        QCOMPARE(QByteArray(reinterpret_cast<char*>(bytes), 5), QByteArray("\x00\x01\x7f\x80\xff", 5));
        // a range over several pages from an odd start, and an empty range that is never read
        QByteArray pages(5 * 4096 + 123, Qt::Uninitialized);
        for (int i = 0; i < pages.size(); ++i)
            pages[i] = char(i * 31 + 7);
        const QByteArray before = pages;
        QCOMPARE(IsBadReadPtr(pages.constData() + 77, uint32_t(pages.size() - 80)), 0);
        QCOMPARE(IsBadWritePtr(pages.data() + 77, uint32_t(pages.size() - 80)), 0);
        QCOMPARE(pages, before);
        QCOMPARE(IsBadReadPtr(nullptr, 0), 0);
        QCOMPARE(IsBadWritePtr(nullptr, 0), 0);
        QCOMPARE(MulDiv(7, 3, 2), 11);
        QCOMPARE(MulDiv(1 << 30, 4, 8), 1 << 29);
    }

    void myassertWritesOneLine()
    {
        FdCapture err(2);
        _Myassert("x > 0", "a.cpp", 12);
        OutputDebugString("nothing");
        QCOMPARE(err.text(), QByteArray("x > 0 File:a.cpp (Line 12)\n"));
    }

    void timevalSubtract()
    {
        timeval x{5, 100}, y{3, 900000}, r;
        QCOMPARE(CTimer::timeval_subtract(&r, &x, &y), 0);
        QCOMPARE(long(r.tv_sec), 1L);
        QCOMPARE(long(r.tv_usec), 100100L);
        timeval a{1, 0}, b{2, 0};
        QCOMPARE(CTimer::timeval_subtract(&r, &a, &b), 1);
    }

    void timer_intervalsAreDisjoint()
    {
        CTimer timer;
        double first = 0, second = 0, total = 0;
        QTest::qSleep(20);
        timer.Interval(&first);
        QTest::qSleep(20);
        timer.Interval(&second);
        QVERIFY(first >= 0.015 && first < 1.0);
        QVERIFY(second >= 0.015 && second < 1.0);
        CTimer stopper;
        QTest::qSleep(10);
        stopper.Stop(&first);
        QTest::qSleep(10);
        stopper.Stop(&total);
        QVERIFY(total > first);
        QVERIFY(total >= 0.018);
    }

    void timeFormat()
    {
        qputenv("TZ", "UTC");
        tzset();
        CTime zero;
        QCOMPARE(QByteArray(zero.Format("%Y-%m-%d %H:%M")), QByteArray("1970-01-01 00:00"));
        QVERIFY(CTime::GetCurrentTime().GetTime() > 1600000000);
    }
};

QTEST_APPLESS_MAIN(tst_PlatformShims)
#include "tst_platformshims.moc"
