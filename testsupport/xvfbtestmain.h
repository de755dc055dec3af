#ifndef XVFBTESTMAIN_H
#define XVFBTESTMAIN_H

#include "xvfbserver.h"

#include <QTest>
#include <QtGlobal>

// main() of a GUI test whose windows are drawn and grabbed: they go to an X server of the test's
// own, since the offscreen platform grabs no pixels from the scene graph's software renderer.
// AppClass is QGuiApplication, or QApplication for tests with widgets.
#define INSTR_XVFB_TEST_MAIN(TestObject, AppClass)                  \
    int main(int argc, char *argv[])                                \
    {                                                               \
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
    }

#endif
