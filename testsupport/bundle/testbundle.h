#ifndef TESTBUNDLE_H
#define TESTBUNDLE_H

// Included first by every generated compile unit of a test bundle: the tests of a folder that
// link the same libraries are built into one executable, several test files per compile unit,
// so the Qt headers they share are parsed once per unit. Each test's main() becomes an entry
// of the bundle, chosen by name on the command line: `<bundle> <test name> [QTest options]`.
//
// The unit defines INSTR_TEST_NAME (the test's name as a string) and INSTR_TEST_ID (the same
// as an identifier) around each test file it includes.

#define INSTR_TEST_BUNDLED 1

namespace instr {
namespace testbundle {
using Entry = int (*)(int argc, char *argv[]);
// Records a test of the bundle; called during static initialisation.
bool add(const char *name, Entry entry);
} // namespace testbundle
} // namespace instr

#define INSTR_TEST_BUNDLE_CAT2(a, b) a##b
#define INSTR_TEST_BUNDLE_CAT(a, b) INSTR_TEST_BUNDLE_CAT2(a, b)

// The head and the tail of a test's entry: what `int main(int argc, char *argv[])` is for a test
// built on its own.
#define INSTR_TEST_MAIN_FUNCTION \
    static int INSTR_TEST_BUNDLE_CAT(instrBundledTest_, INSTR_TEST_ID)(int argc, char *argv[])
#define INSTR_TEST_MAIN_END                                                                 \
    static const bool INSTR_TEST_BUNDLE_CAT(instrBundledTestAdded_, INSTR_TEST_ID) =        \
        instr::testbundle::add(INSTR_TEST_NAME,                                             \
                               &INSTR_TEST_BUNDLE_CAT(instrBundledTest_, INSTR_TEST_ID));

#include "testmain.h"

#endif
