#ifndef TESTPARTS_H
#define TESTPARTS_H

// A long data-driven test run as several CTest tests at once (instr_add_test's PARTS n): CTest
// gives part k of n the environment INSTR_TEST_PART=k/n, and the test's init() skips every row
// but every n-th, counted over all its functions in their order. Together the parts run each row
// once; without the variable (the test run by hand) every row runs.
//
//     void init() { INSTR_TEST_PART_SKIP(m_part); }

#include <QTest>
#include <QtGlobal>

namespace instr {
class TestPart {
public:
    TestPart()
    {
        const QByteArray part = qgetenv("INSTR_TEST_PART");
        const int slash = part.indexOf('/');
        bool okPart = false, okParts = false;
        const int k = part.left(slash).toInt(&okPart);
        const int n = part.mid(slash + 1).toInt(&okParts);
        if (slash > 0 && okPart && okParts && n > 1 && k >= 1 && k <= n) {
            m_part = k - 1;
            m_parts = n;
        }
    }
    // Whether the row about to run belongs to another part (counts the row).
    bool otherPart() { return m_parts > 1 && m_row++ % m_parts != m_part; }

private:
    int m_part = 0;
    int m_parts = 1;
    int m_row = 0;
};
} // namespace instr

#define INSTR_TEST_PART_SKIP(part)                                                        \
    do {                                                                                  \
        if ((part).otherPart())                                                           \
            QSKIP("run by another part of this test");                                   \
    } while (false)

#endif
