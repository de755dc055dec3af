// The growable array.
#include "runtime/vectorfast.h"

#include <QTest>

#include <string>
#include <vector>

namespace {
std::vector<int> destroyedIds;

struct Tracked {
    Tracked() : id(-1) {}
    Tracked(int i) : id(i) {}
    Tracked(const Tracked& o) : id(o.id) {}
    Tracked& operator=(const Tracked& o)
    {
        id = o.id;
        return *this;
    }
    ~Tracked() { destroyedIds.push_back(id); }
    int id;
};
}

class tst_VectorFast : public QObject {
    Q_OBJECT

private slots:
    void init() { destroyedIds.clear(); }

    void empty_ownsNoBlock()
    {
        CVectorFast<int32_t> v;
        QCOMPARE(v.size(), 0);
        QCOMPARE(v.begin(), nullptr);
        QCOMPARE(v.end(), nullptr);
        QCOMPARE(v.capacity(), 0);
    }

    void pushBack_growthSteps_data()
    {
        QTest::addColumn<int>("chunk");
        QTest::addColumn<QVector<int>>("capacities");
        QTest::newRow("256") << 256 << QVector<int>{256, 512, 768, 1152, 1728, 2592, 3888, 5832};
        QTest::newRow("1024") << 1024 << QVector<int>{1024, 2048, 3072, 4608, 6912};
        QTest::newRow("16") << 16 << QVector<int>{16, 32, 48, 72, 108, 162, 243, 364};
        QTest::newRow("4") << 4 << QVector<int>{4, 8, 12, 18, 27, 40, 60, 90};
    }
    void pushBack_growthSteps()
    {
        QFETCH(int, chunk);
        QFETCH(QVector<int>, capacities);
        QVector<int> seen;
        auto run = [&](auto& v) {
            for (int i = 0; seen.size() < capacities.size(); ++i) {
                v.push_back(i);
                if (seen.isEmpty() || seen.last() != v.capacity())
                    seen.append(v.capacity());
            }
            QCOMPARE(v[v.size() - 1], v.size() - 1);
        };
        if (chunk == 256) { CVectorFast<int32_t, 256> v; run(v); }
        if (chunk == 1024) { CVectorFast<int32_t, 1024> v; run(v); }
        if (chunk == 16) { CVectorFast<int32_t, 16> v; run(v); }
        if (chunk == 4) { CVectorFast<int32_t, 4> v; run(v); }
        QCOMPARE(seen, capacities);
    }

    void reserveAndResize_exactCapacities()
    {
        CVectorFast<int32_t> v;
        v.reserve(10);
        QCOMPARE(v.capacity(), 256);
        v.reserve(300);
        QCOMPARE(v.capacity(), 300);
        v.reserve(100);
        QCOMPARE(v.capacity(), 300);
        CVectorFast<int32_t> w;
        w.resize(1000);
        QCOMPARE(w.capacity(), 1000);
        w.push_back(1);
        QCOMPARE(w.capacity(), 1500);
        w.resize(3);
        QCOMPARE(w.capacity(), 1500);
        w.clear();
        QCOMPARE(w.capacity(), 0);
        QCOMPARE(w.begin(), nullptr);
        w.push_back(1);
        QCOMPARE(w.capacity(), 256);
        // += grows by exactly what it needs.
        CVectorFast<int32_t> full(256), four(4);
        full += four;
        QCOMPARE(full.capacity(), 260);
        QCOMPARE(full.size(), 260);
    }

    void resize_doesNotWritePlainValues()
    {
        CVectorFast<int32_t> v;
        for (int i = 0; i < 5; ++i)
            v.push_back(100 + i);
        v.resize(0);
        v.resize(5);
        QCOMPARE(v[4], 104);
    }

    void shrinking_destroysFromLowestIndex()
    {
        CVectorFast<Tracked> v;
        for (int i = 0; i < 5; ++i)
            v.push_back(Tracked(i));
        destroyedIds.clear();
        v.resize(2);
        QCOMPARE(destroyedIds, std::vector<int>({2, 3, 4}));
        QCOMPARE(v.capacity(), 256);
        destroyedIds.clear();
        CVectorFast<Tracked> three;
        for (int i = 10; i < 13; ++i)
            three.push_back(Tracked(i));
        CVectorFast<Tracked> five;
        for (int i = 20; i < 25; ++i)
            five.push_back(Tracked(i));
        destroyedIds.clear();
        five = three;
        QCOMPARE(five.size(), 3);
        QCOMPARE(five[2].id, 12);
        QCOMPARE(destroyedIds, std::vector<int>({23, 24}));
        v = five;
        QCOMPARE(v.size(), 3);
        QCOMPARE(v[2].id, 12);
    }

    void eraseAndInsert()
    {
        CVectorFast<Tracked> v;
        for (int i = 0; i < 5; ++i)
            v.push_back(Tracked(i));
        destroyedIds.clear();
        v.erase(1);
        QCOMPARE(destroyedIds, std::vector<int>({1}));
        QCOMPARE(v.size(), 4);
        QCOMPARE(v[0].id, 0);
        QCOMPARE(v[1].id, 2);
        QCOMPARE(v[3].id, 4);
        CVectorFast<Tracked> one;
        one.push_back(Tracked(7));
        one.erase(0);
        QCOMPARE(one.size(), 0);
        QCOMPARE(one.begin(), nullptr);
        QCOMPARE(one.capacity(), 256);
        one.insert(0, Tracked(9));
        QCOMPARE(one.size(), 1);
        QCOMPARE(one[0].id, 9);
        CVectorFast<Tracked> full(300);
        QCOMPARE(full.capacity(), 300);
        full.insert(0, Tracked(1));
        QCOMPARE(full.capacity(), 301);
        QCOMPARE(full[0].id, 1);
        QCOMPARE(full[1].id, -1);
        full.insert(301, Tracked(2));
        QCOMPARE(full.back().id, 2);
    }

    void clear_destroysEveryElement()
    {
        {
            CVectorFast<CVectorFast<Tracked>> outer;
            outer.resize(2);
            outer[0].push_back(Tracked(1));
            outer[1].push_back(Tracked(2));
            for (int i = 0; i < 300; ++i)
                outer.push_back(CVectorFast<Tracked>());
            destroyedIds.clear();
        }
        QCOMPARE(destroyedIds, std::vector<int>({1, 2}));
    }
};

QTEST_APPLESS_MAIN(tst_VectorFast)
#include "tst_vectorfast.moc"
