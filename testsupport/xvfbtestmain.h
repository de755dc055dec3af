#ifndef XVFBTESTMAIN_H
#define XVFBTESTMAIN_H

#include "bundle/testmain.h"
#include "xvfbserver.h"

#include <QTest>
#include <QtGlobal>

// main() of a GUI test whose windows are drawn and grabbed: they go to an X server of the test's
// own, since the offscreen platform grabs no pixels from the scene graph's software renderer.
// AppClass is QGuiApplication, or QApplication for tests with widgets.
// In a test bundle (testbundle.h) the function is the test's entry of the bundle instead. Asked
// for its usage, the test prints it before it starts the server (testmain.h).
#define INSTR_XVFB_TEST_MAIN(TestObject, AppClass)                  \
    INSTR_TEST_MAIN_FUNCTION                                        \
    {                                                               \
        INSTR_TEST_USAGE_FIRST                                      \
        XvfbServer xvfb;                                            \
        if (!xvfb.start()) {                                        \
            qCritical("Xvfb could not be started");                 \
            return 1;                                               \
        }                                                           \
        qputenv("QT_QPA_PLATFORM", "xcb");                          \
        AppClass app(argc, argv);                                   \
        TestObject test;                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                  \
        return QTest::qExec(&test, argc, argv);                     \
    }                                                               \
    INSTR_TEST_MAIN_END

#endif
