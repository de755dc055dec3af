// Dense matrices, their products and decompositions. Decompositions are checked against numpy
// (data/geometry/make_fixtures.py); every square root is the library's single-precision
// FastSqrt, so results agree to about 1e-6 relative.
#include "geometry/decompositions.h"
#include "tests/geometrytestutil.h"
#include "geometry/matrixproducts.h"

#include <QTest>

#include <algorithm>

class tst_LinearAlgebra : public QObject
{
    Q_OBJECT

private slots:
    void matrixCreateKeepsLinearPositions();
    void oneBasedViewAndAssignment();
    void productsAgree();
    void productsRefuseDisagreeingSizes();
    void svdMatchesNumpy_data();
    void svdMatchesNumpy();
    void svdThresholdAndOrder();
    void svdRefusesWideMatrix();
    void luSolvesLikeNumpy_data();
    void luSolvesLikeNumpy();
    void luPivotsAndZeroRows();
    void choleskyAndInverseFactor_data();
    void choleskyAndInverseFactor();
    void choleskySmallCases();
    void eigensystemMatchesNumpy_data();
    void eigensystemMatchesNumpy();
    void eigensystemReadsUpperTriangle();
    void pseudoInverse_data();
    void pseudoInverse();
    void pseudoInverseOfDiagonals();
};

void tst_LinearAlgebra::matrixCreateKeepsLinearPositions()
{
    CMatrixT<double> empty;
    QCOMPARE(empty.Rows(), 0);
    QCOMPARE(empty.Columns(), 0);
    empty = 5.0;

    CMatrixT<double> m = MatrixOf(3, 2, {1, 2, 3, 4, 5, 6});
    m.Create(3, 2);
    QCOMPARE(m(2, 1), 6.0);
    m.Create(2, 3);
    QCOMPARE(m(0, 2), 3.0); // old (1, 0)
    QCOMPARE(m(1, 2), 6.0);
}

void tst_LinearAlgebra::oneBasedViewAndAssignment()
{
    CMatrixT<double> m(3, 4, 0.0);
    m(0, 0) = 7;
    m(2, 3) = 9;
    double **t = m;
    QCOMPARE(t[1][1], 7.0);
    QCOMPARE(t[3][4], 9.0);

    CMatrixT<double> big(4, 4, 1.0);
    const CMatrixT<double> wide = MatrixOf(2, 5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    big = wide;
    QCOMPARE(big.Rows(), 2);
    QCOMPARE(big.Columns(), 5);
    QCOMPARE(big(1, 4), 10.0);
    big = big; // onto itself: unchanged
    QCOMPARE(big(0, 3), 4.0);
}

void tst_LinearAlgebra::productsAgree()
{
    const CMatrixT<double> a = MatrixOf(2, 3, {1, 2, 3, 4, 5, 6});
    const CMatrixT<double> b = MatrixOf(4, 3, {1, 0, 2, -1, 3, 1, 0.5, 0.25, -2, 7, 1, 1});
    const CTranspose at(a);
    QCOMPARE(at.Rows(), 3);
    QCOMPARE(at.Columns(), 2);
    QCOMPARE(at(2, 1), 6.0);

    const CMultiplyTrans abt(a, b);
    const CMultiply reference(a, CTranspose(b));
    QCOMPARE(abt.Rows(), 2);
    QCOMPARE(abt.Columns(), 4);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 4; ++j)
            QCOMPARE(abt(i, j), reference(i, j));
    QCOMPARE(abt(1, 1), 4 * -1.0 + 5 * 3.0 + 6 * 1.0);

    const CMatrixT<double> c = MatrixOf(2, 2, {2, -1, 0.5, 3});
    const CTransMultiply atc(a, c);
    const CMultiply reference2(CTranspose(a), c);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
            QCOMPARE(atc(i, j), reference2(i, j));
}

void tst_LinearAlgebra::productsRefuseDisagreeingSizes()
{
    const CMatrixT<double> a(2, 3, 1.0), b(2, 3, 1.0);
    bool refused = false;
    try {
        CMultiply p(a, b);
    } catch (int32_t status) {
        refused = status == int32_t(0x80070057);
    }
    QVERIFY(refused);
}

void tst_LinearAlgebra::svdMatchesNumpy_data()
{
    QTest::addColumn<QString>("name");
    for (int i = 0; i < 4; ++i)
        QTest::newRow(qPrintable(QStringLiteral("svd%1").arg(i))) << QStringLiteral("svd%1").arg(i);
}

void tst_LinearAlgebra::svdMatchesNumpy()
{
    QFETCH(QString, name);
    const RefMatrix &a = Ref(name + "_a"), &b = Ref(name + "_b"), &w = Ref(name + "_w"), &x = Ref(name + "_x");
    const CMatrixT<double> input = a.Matrix();
    CSingularValueDecomposition svd(input, 1e-12);
    std::vector<double> values(svd.m_w.begin(), svd.m_w.end());
    std::sort(values.begin(), values.end());
    for (int i = 0; i < a.columns; ++i)
        QVERIFY2(Near(values[size_t(i)], w.v[size_t(i)], 1e-5), qPrintable(QString::number(values[size_t(i)])));
    // U diag(w) V^T gives back A.
    for (int r = 0; r < a.rows; ++r)
        for (int c = 0; c < a.columns; ++c) {
            double s = 0;
            for (int k = 0; k < a.columns; ++k)
                s += svd(r, k) * svd.m_w[k] * svd.m_v(c, k);
            QVERIFY(Near(s, a(r, c), 1e-5));
        }
    std::vector<double> solution(size_t(a.columns));
    QCOMPARE(svd.Solve(b.v.data(), solution.data()), 0);
    for (int i = 0; i < a.columns; ++i)
        QVERIFY2(Near(solution[size_t(i)], x.v[size_t(i)], 1e-4), qPrintable(QString::number(solution[size_t(i)])));
    QCOMPARE(input(0, 0), a(0, 0)); // the input is not changed
}

void tst_LinearAlgebra::svdThresholdAndOrder()
{
    CSingularValueDecomposition d(MatrixOf(2, 2, {3, 0, 0, 1e-13}), 1e-12);
    QCOMPARE(d.m_w[0], 3.0);
    QCOMPARE(d.m_w[1], 0.0);
    const double b[2] = {6, 5};
    double x[2];
    QCOMPARE(d.Solve(b, x), 0);
    QVERIFY(Near(x[0], 2.0, 1e-7));
    QCOMPARE(x[1], 0.0);

    CSingularValueDecomposition unsorted(MatrixOf(2, 2, {2, 0, 0, 4}), 1e-12);
    QCOMPARE(unsorted.m_w[0], 2.0);
    QCOMPARE(unsorted.m_w[1], 4.0);
    QCOMPARE(unsorted.m_largest, 4.0);

    // A value equal to threshold x largest stays.
    CSingularValueDecomposition equal(MatrixOf(2, 2, {4, 0, 0, 1}), 0.25);
    QCOMPARE(equal.m_w[1], 1.0);

    CSingularValueDecomposition zero(CMatrixT<double>(3, 3, 0.0), 1e-12);
    const double b3[3] = {1, 2, 3};
    double x3[3] = {9, 9, 9};
    QCOMPARE(zero.Solve(b3, x3), 0);
    QCOMPARE(x3[0], 0.0);
    QCOMPARE(x3[2], 0.0);
}

void tst_LinearAlgebra::svdRefusesWideMatrix()
{
    CSingularValueDecomposition d(CMatrixT<double>(2, 3, 1.0), 1e-12);
    const double b[2] = {1, 1};
    double x[3] = {5, 5, 5};
    QCOMPARE(d.Solve(b, x), int32_t(0x80070057));
    QCOMPARE(x[0], 0.0);
    QCOMPARE(d.m_w[2], 0.0);
}

void tst_LinearAlgebra::luSolvesLikeNumpy_data()
{
    QTest::addColumn<QString>("name");
    for (int i = 0; i < 3; ++i)
        QTest::newRow(qPrintable(QStringLiteral("lu%1").arg(i))) << QStringLiteral("lu%1").arg(i);
}

void tst_LinearAlgebra::luSolvesLikeNumpy()
{
    QFETCH(QString, name);
    const RefMatrix &a = Ref(name + "_a"), &b = Ref(name + "_b"), &x = Ref(name + "_x");
    CLUDecomposition lu(a.Matrix());
    std::vector<double> in = b.v, solution(in.size());
    QCOMPARE(lu.Solve(in.data(), solution.data()), 0);
    QCOMPARE(in, b.v);
    for (size_t i = 0; i < in.size(); ++i)
        QVERIFY(Near(solution[i], x.v[i], 1e-10));
    // Solve may be repeated with the stored factors.
    std::vector<double> again(in.size());
    lu.Solve(in.data(), again.data());
    QCOMPARE(again, solution);
}

void tst_LinearAlgebra::luPivotsAndZeroRows()
{
    CLUDecomposition identity(MatrixOf(3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1}));
    const double b[3] = {0, 4, -2};
    double x[3];
    identity.Solve(b, x);
    QCOMPARE(x[0], 0.0);
    QCOMPARE(x[1], 4.0);
    QCOMPARE(x[2], -2.0);

    CLUDecomposition swap(MatrixOf(2, 2, {0, 1, 1, 0}));
    const double b2[2] = {3, 7};
    double x2[2];
    swap.Solve(b2, x2);
    QCOMPARE(x2[0], 7.0);
    QCOMPARE(x2[1], 3.0);

    // A zero row and a NaN column: no crash, no pivot read from nowhere.
    CLUDecomposition singular(MatrixOf(2, 2, {0, 0, 1, 2}));
    double x3[2];
    QCOMPARE(singular.Solve(b2, x3), 0);
    const double nan = std::nan("");
    CLUDecomposition broken(MatrixOf(2, 2, {nan, 1, nan, 2}));
    QCOMPARE(broken.Solve(b2, x3), 0);
    QVERIFY(broken.m_pivots[0] >= 1 && broken.m_pivots[0] <= 2);
}

void tst_LinearAlgebra::choleskyAndInverseFactor_data()
{
    QTest::addColumn<QString>("name");
    for (int i = 0; i < 3; ++i)
        QTest::newRow(qPrintable(QStringLiteral("spd%1").arg(i))) << QStringLiteral("spd%1").arg(i);
}

void tst_LinearAlgebra::choleskyAndInverseFactor()
{
    QFETCH(QString, name);
    const RefMatrix &a = Ref(name + "_a"), &l = Ref(name + "_l"), &linv = Ref(name + "_linv");
    CSquareRoot root(a.Matrix());
    CInverseSquareRoot inverse(a.Matrix());
    for (int r = 0; r < a.rows; ++r)
        for (int c = 0; c < a.columns; ++c) {
            QVERIFY2(Near(root(r, c), l(r, c), 1e-6), qPrintable(QString("%1 %2").arg(r).arg(c)));
            QVERIFY2(Near(inverse(r, c), linv(r, c), 1e-6), qPrintable(QString("%1 %2").arg(r).arg(c)));
        }
}

void tst_LinearAlgebra::choleskySmallCases()
{
    CSquareRoot root(MatrixOf(2, 2, {4, 2, 2, 5}));
    QCOMPARE(root(0, 0), 2.0);
    QCOMPARE(root(0, 1), 0.0);
    QCOMPARE(root(1, 0), 1.0);
    QCOMPARE(root(1, 1), 2.0);
    CInverseSquareRoot inverse(MatrixOf(2, 2, {4, 2, 2, 5}));
    QCOMPARE(inverse(0, 0), 0.5);
    QCOMPARE(inverse(0, 1), 0.0);
    QCOMPARE(inverse(1, 0), -0.25);
    QCOMPARE(inverse(1, 1), 0.5);
    CSquareRoot zero(CMatrixT<double>(1, 1, 0.0));
    QCOMPARE(zero(0, 0), 1.984230513634546e-20);
}

void tst_LinearAlgebra::eigensystemMatchesNumpy_data()
{
    QTest::addColumn<QString>("name");
    for (int i = 0; i < 3; ++i)
        QTest::newRow(qPrintable(QStringLiteral("sym%1").arg(i))) << QStringLiteral("sym%1").arg(i);
}

void tst_LinearAlgebra::eigensystemMatchesNumpy()
{
    QFETCH(QString, name);
    const RefMatrix &a = Ref(name + "_a"), &values = Ref(name + "_values");
    const CSymmetricEigensystem e(a.Matrix());
    const int n = a.rows;
    for (int i = 0; i < n; ++i)
        QVERIFY2(Near(e.m_values[i], values.v[size_t(i)], 1e-6), qPrintable(QString::number(e.m_values[i])));
    // A v = lambda v for every column, and the columns are unit vectors.
    for (int k = 0; k < n; ++k) {
        double norm = 0;
        for (int r = 0; r < n; ++r) {
            double s = 0;
            for (int c = 0; c < n; ++c)
                s += a(r, c) * e(c, k);
            QVERIFY(std::fabs(s - e.m_values[k] * e(r, k)) < 1e-5);
            norm += e(r, k) * e(r, k);
        }
        QVERIFY(std::fabs(norm - 1) < 1e-5);
    }
}

void tst_LinearAlgebra::eigensystemReadsUpperTriangle()
{
    const CSymmetricEigensystem e(MatrixOf(2, 2, {2, 1, 1, 2}));
    QVERIFY(Near(e.m_values[0], 3.0, 1e-7));
    QVERIFY(Near(e.m_values[1], 1.0, 1e-7));
    QVERIFY(std::fabs(std::fabs(e(0, 0)) - std::fabs(e(1, 0))) < 1e-6);
    QVERIFY(e(0, 0) * e(1, 0) > 0);

    const CSymmetricEigensystem skew(MatrixOf(3, 3, {1, 2, 3, -8, 4, 5, 40, 9, 6}));
    const CSymmetricEigensystem mirrored(MatrixOf(3, 3, {1, 2, 3, 2, 4, 5, 3, 5, 6}));
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(skew.m_values[i], mirrored.m_values[i]);
        for (int j = 0; j < 3; ++j)
            QCOMPARE(skew(i, j), mirrored(i, j));
    }
}

void tst_LinearAlgebra::pseudoInverse_data()
{
    luSolvesLikeNumpy_data();
}

void tst_LinearAlgebra::pseudoInverse()
{
    QFETCH(QString, name);
    const RefMatrix &a = Ref(name + "_a"), &p = Ref(name + "_pinv");
    const CInverse inverse(a.Matrix(), 1e-12);
    for (int r = 0; r < a.rows; ++r)
        for (int c = 0; c < a.columns; ++c)
            QVERIFY2(Near(inverse(r, c), p(r, c), 1e-4), qPrintable(QString("%1 %2").arg(r).arg(c)));
}

void tst_LinearAlgebra::pseudoInverseOfDiagonals()
{
    const CInverse d(MatrixOf(2, 2, {2, 0, 0, 4}), 1e-12);
    QCOMPARE(d(0, 0), 0.5);
    QCOMPARE(d(1, 1), 0.25);
    QCOMPARE(d(0, 1), 0.0);
    const CInverse s(MatrixOf(2, 2, {1, 0, 0, 0}), 1e-12);
    QCOMPARE(s(0, 0), 1.0);
    QCOMPARE(s(1, 1), 0.0);
}

QTEST_APPLESS_MAIN(tst_LinearAlgebra)
#include "tst_linearalgebra.moc"
