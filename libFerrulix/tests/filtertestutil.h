// Helpers of the filter tests: images from rows of values, fixtures written by
// data/filters/make_fixtures.py, and comparisons that name the first differing pixel.
#pragma once

#include "filters/filterimage.h"
#include "filters/structuringelement.h"
#include "runtime/registry.h"

#include <QString>
#include <QTest>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace filtertest {

template <class T>
filters::Buffer<T> FromRows(const std::vector<std::vector<double>> &rows)
{
    filters::Buffer<T> b(int32_t(rows[0].size()), int32_t(rows.size()));
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            b(int32_t(x), int32_t(y)) = T(rows[y][x]);
    return b;
}

template <class T>
std::vector<double> Row(const filters::Buffer<T> &b, int32_t y)
{
    std::vector<double> r;
    for (int32_t x = 0; x < b.Width(); ++x)
        r.push_back(double(b(x, y)));
    return r;
}

// A w x h image of values 0 .. levels - 1 drawn from a generator seeded with seed.
template <class T>
filters::Buffer<T> Random(int32_t w, int32_t h, int levels, unsigned seed)
{
    std::mt19937 rng(seed);
    filters::Buffer<T> b(w, h);
    for (T &v : b.Pixels())
        v = T(rng() % unsigned(levels));
    return b;
}

inline std::string FixturePath(const std::string &name)
{
    return std::string(FILTER_FIXTURES) + "/" + name + ".txt";
}

template <class T>
filters::Buffer<T> Fixture(const std::string &name)
{
    std::ifstream in(FixturePath(name));
    int32_t w = 0, h = 0;
    in >> w >> h;
    filters::Buffer<T> b(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            double v = 0;
            in >> v;
            b(x, y) = T(v);
        }
    if (!in || w == 0)
        qFatal("fixture %s is missing or short", name.c_str());
    return b;
}

// An empty string when equal, otherwise where and how they differ.
template <class T>
QString Difference(const filters::Buffer<T> &actual, const filters::Buffer<T> &expected)
{
    if (actual.Width() != expected.Width() || actual.Height() != expected.Height())
        return QStringLiteral("size differs");
    for (int32_t y = 0; y < actual.Height(); ++y)
        for (int32_t x = 0; x < actual.Width(); ++x)
            if (!(actual(x, y) == expected(x, y)))
                return QStringLiteral("(%1, %2): %3, expected %4")
                    .arg(x)
                    .arg(y)
                    .arg(double(actual(x, y)))
                    .arg(double(expected(x, y)));
    return QString();
}

} // namespace filtertest

// A structuring element of the given offsets; the caller releases it.
inline IStructuringElement *NewElement(const std::vector<std::pair<int32_t, int32_t>> &offsets)
{
    IStructuringElement *e = nullptr;
    CoCreateInstance(CLSID_FiberStructuringElement, IID_IStructuringElement, reinterpret_cast<void **>(&e));
    for (const auto &o : offsets)
        e->AddElement(o.first, o.second);
    return e;
}

