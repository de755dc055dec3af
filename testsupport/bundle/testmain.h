#ifndef TESTMAIN_H
#define TESTMAIN_H

// main() of the project's QTest executables. QTest answers -help by printing its usage and
// ending the process at once (exit()): nothing main() made before it is torn down, neither an X
// server of the test's own nor the folders the test object made. So a test asked for its usage
// prints it before it makes any of them. A test bundle (testbundle.h) defines the head and the
// tail of the function first; a test built on its own gets this header ahead of its sources.

#include <QObject>
#include <QTest>

#include <cstring>

#ifndef INSTR_TEST_MAIN_FUNCTION
#define INSTR_TEST_MAIN_FUNCTION int main(int argc, char *argv[])
#define INSTR_TEST_MAIN_END
#endif

namespace instr {
// Whether the arguments ask QTest for its usage.
inline bool testUsageAsked(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "-help") || !std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "/?"))
            return true;
    }
    return false;
}

// QTest's answer to the arguments, given for an object that holds nothing.
inline int testUsage(int argc, char *argv[])
{
    QObject nothing;
    return QTest::qExec(&nothing, argc, argv);
}
} // namespace instr

#define INSTR_TEST_USAGE_FIRST               \
    if (instr::testUsageAsked(argc, argv))   \
        return instr::testUsage(argc, argv);

// QTest's three main() macros, with the same bodies as QTest's own after the usage.
#undef QTEST_MAIN
#define QTEST_MAIN(TestObject) \
    INSTR_TEST_MAIN_FUNCTION { INSTR_TEST_USAGE_FIRST QTEST_MAIN_IMPL(TestObject) } INSTR_TEST_MAIN_END

#undef QTEST_GUILESS_MAIN
#define QTEST_GUILESS_MAIN(TestObject)                                             \
    INSTR_TEST_MAIN_FUNCTION                                                       \
    {                                                                              \
        INSTR_TEST_USAGE_FIRST                                                     \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();         \
        QCoreApplication app(argc, argv);                                          \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                   \
        TestObject tc;                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                 \
        return QTest::qExec(&tc, argc, argv);                                      \
    }                                                                              \
    INSTR_TEST_MAIN_END

#undef QTEST_APPLESS_MAIN
#define QTEST_APPLESS_MAIN(TestObject)             \
    INSTR_TEST_MAIN_FUNCTION                       \
    {                                              \
        INSTR_TEST_USAGE_FIRST                     \
        TestObject tc;                             \
        QTEST_SET_MAIN_SOURCE_PATH                 \
        return QTest::qExec(&tc, argc, argv);      \
    }                                              \
    INSTR_TEST_MAIN_END

#endif
