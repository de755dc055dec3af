// Shared helpers of the geometry tests: the numpy reference values of data/geometry/linalg.txt
// (one named matrix per line) and matrices built from lists.
#pragma once

#include "runtime/matrix.h"

#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTest>

#include <cmath>
#include <vector>

struct RefMatrix
{
    int rows = 0, columns = 0;
    std::vector<double> v;
    double operator()(int r, int c) const { return v[size_t(r * columns + c)]; }
    CMatrixT<double> Matrix() const
    {
        CMatrixT<double> m(rows, columns);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                m(r, c) = (*this)(r, c);
        return m;
    }
};

inline const QMap<QString, RefMatrix> &References()
{
    static QMap<QString, RefMatrix> refs;
    if (refs.isEmpty()) {
        QFile f(QStringLiteral(GEOMETRY_FIXTURES "/linalg.txt"));
        if (!f.open(QIODevice::ReadOnly))
            qFatal("cannot open %s", qPrintable(f.fileName()));
        for (const QByteArray &line : f.readAll().split('\n')) {
            const QStringList parts = QString::fromLatin1(line).split(' ', Qt::SkipEmptyParts);
            if (parts.size() < 3)
                continue;
            RefMatrix m;
            m.rows = parts[1].toInt();
            m.columns = parts[2].toInt();
            for (int i = 3; i < parts.size(); ++i)
                m.v.push_back(parts[i].toDouble());
            refs.insert(parts[0], m);
        }
    }
    return refs;
}

inline const RefMatrix &Ref(const QString &name)
{
    const auto &refs = References();
    if (!refs.contains(name))
        qFatal("no reference %s", qPrintable(name));
    return *refs.find(name);
}

inline CMatrixT<double> MatrixOf(int rows, int columns, std::initializer_list<double> values)
{
    CMatrixT<double> m(rows, columns);
    int i = 0;
    for (double v : values) {
        m(i / columns, i % columns) = v;
        ++i;
    }
    return m;
}

// |a - b| within tolerance relative to max(1, |b|).
inline bool Near(double a, double b, double tolerance)
{
    return std::fabs(a - b) <= tolerance * std::max(1.0, std::fabs(b));
}

#include "tests/imagetestutil.h"

// A rectangle as region of interest; GetRowRuns fails from call number failAfter + 1 on
// (0: never).
class RectangleRegion : public TestRegion
{
public:
    RectangleRegion(int32_t w, int32_t h, tagRECT r, int failAfter = 0) : m_w(w), m_h(h), m_r(r), m_failAfter(failAfter) {}
    int32_t get_Width(int32_t *w) override { return *w = m_w, S_OK; }
    int32_t get_Height(int32_t *h) override { return *h = m_h, S_OK; }
    int32_t get_BoundingBox(tagRECT *box) override { return *box = m_r, S_OK; }
    int32_t GetRowRuns(int32_t, SRun **begin, SRun **end) override
    {
        if (m_failAfter > 0 && ++m_calls > m_failAfter)
            return int32_t(0x80004005);
        m_run = {m_r.left, m_r.right, {0, 0, 0, 0, 0}};
        *begin = &m_run;
        *end = &m_run + 1;
        return S_OK;
    }

private:
    int32_t m_w, m_h;
    tagRECT m_r;
    int m_failAfter;
    int m_calls = 0;
    SRun m_run;
};
