// The matrix container, and the product and fiber-kind text tests.
#include "runtime/matrix.h"
#include "runtime/productid.h"

#include <QTest>

class tst_MatrixAndMatching : public QObject {
    Q_OBJECT

private slots:
    void emptyMatrix_ownsNoBlock()
    {
        CMatrixT<double> m(0, 0);
        QCOMPARE(m.m_vElements.begin(), nullptr);
        QCOMPARE(m.m_vRows.capacity(), 0);
        QCOMPARE(m.m_vRowsOneBased.capacity(), 0);
        QCOMPARE(m.m_ppRows, nullptr);
    }

    void rowMajorAndOneBasedView()
    {
        CMatrixT<double> m(2, 3);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                m(r, c) = 10 * r + c;
        QCOMPARE(m.m_vElements[5], 12.0);
        QCOMPARE(m.m_vElements[3], 10.0);
        double** view = m;
        QCOMPARE(view[2][3], 12.0);
        QCOMPARE(view[1][1], 0.0);
        view[2][1] = -1;
        const CMatrixT<double>& constant = m;
        QCOMPARE(constant(1, 0), -1.0);
        CMatrixT<double> copy(m);
        QCOMPARE(copy(1, 2), 12.0);
        QVERIFY(copy.m_vElements.begin() != m.m_vElements.begin());
        CMatrixT<double> filled(3, 2, 0.5);
        QCOMPARE(filled(2, 1), 0.5);
        // Re-sizing rebuilds every row pointer.
        filled.Create(4, 5);
        QCOMPARE(filled.m_vRows[3], filled.m_vElements.begin() + 15);
        QCOMPARE(filled.m_vRowsOneBased[3], filled.m_vElements.begin() + 14);
    }

    void revision_data()
    {
        QTest::addColumn<QByteArray>("text"); // "<null>" for a null text
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("revision");
        QTest::newRow("model A1B2") << QByteArray("Bramwick Digital Scope Model A1B2") << 0 << int('1');
        QTest::newRow("extra white space") << QByteArray("Bramwick  Digital\tScope Model  A1B2") << 0 << int('1');
        QTest::newRow("null") << QByteArray("<null>") << 1 << 0;
        QTest::newRow("other maker") << QByteArray("Other Digital Scope Model A1B2") << 1 << 0;
        QTest::newRow("two characters") << QByteArray("Bramwick Digital Scope Model AB") << 1 << 0;
    }
    void revision()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, result);
        QFETCH(int, revision);
        CProductID::RevisionIDType found = 99;
        QCOMPARE(CProductID::GetRevision(text == "<null>" ? nullptr : text.constData(), &found), result);
        QCOMPARE(found, revision);
    }

    void customSimplex_data()
    {
        QTest::addColumn<QByteArray>("requested");
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<bool>("match");
        QTest::newRow("custom, simplex") << QByteArray("Custom") << QByteArray("Simplex") << true;
        QTest::newRow("mirrored") << QByteArray("Simplex") << QByteArray("Custom") << false;
        QTest::newRow("lower case") << QByteArray("custom") << QByteArray("Simplex") << false;
        QTest::newRow("longer") << QByteArray("Custom") << QByteArray("Simplex2") << false;
    }
    void customSimplex()
    {
        QFETCH(QByteArray, requested);
        QFETCH(QByteArray, table);
        QFETCH(bool, match);
        QCOMPARE(CFiberKindType::CustomSimplexMatch(requested, table), match);
    }
};

QTEST_APPLESS_MAIN(tst_MatrixAndMatching)
#include "tst_matrixandmatching.moc"
