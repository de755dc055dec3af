#include "xvfbtestmain.h"

#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// What a frame of the GUIs' scene graph costs on the test's X server (the display the tests and
// the idle bench start): a small change repaints and flushes without waiting for the server.
class tst_XvfbFrames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software); }
    void smallChange_drawsWithoutWaitingForTheServer();
};

// Times this thread went to sleep (voluntary context switches): a wait for the X server's answer
// is one.
static qint64 sleepsOfThisThread()
{
    QFile status(QStringLiteral("/proc/thread-self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("voluntary_ctxt_switches:"))
            return line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
    }
    return -1;
}

// A 16x15 mark on a full window changes colour, as the status bar's laser warning blinks: each
// frame paints that region of the backing store the last frame flushed. With the server's
// shared-memory images the backing store first waits for a round trip to the server (the render
// thread sleeps once per frame); here it sleeps in none but a few.
void tst_XvfbFrames::smallChange_drawsWithoutWaitingForTheServer()
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick 2.15\n"
                      "Rectangle { width: 320; height: 240; color: \"white\"\n"
                      "  property bool yellow: true\n"
                      "  Rectangle { x: 260; y: 3; width: 16; height: 15; color: parent.yellow ? \"yellow\" : \"red\" } }",
                      QUrl());
    std::unique_ptr<QQuickItem> scene(qobject_cast<QQuickItem *>(component.create()));
    QVERIFY2(scene, qPrintable(component.errorString()));
    QQuickWindow window;
    window.resize(320, 240);
    scene->setParentItem(window.contentItem());
    QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(swapped.count() > 0 || swapped.wait(5000));

    qint64 before = 0;
    qint64 sleeps = 0;
    int frames = 0;
    connect(&window, &QQuickWindow::beforeRendering, this, [&] { before = sleepsOfThisThread(); }, Qt::DirectConnection);
    connect(&window, &QQuickWindow::afterRendering, this, [&] {
        sleeps += sleepsOfThisThread() - before;
        ++frames;
    }, Qt::DirectConnection);
    QVERIFY(sleepsOfThisThread() >= 0);
    const int changes = 20;
    for (int i = 0; i < changes; ++i) {
        swapped.clear();
        scene->setProperty("yellow", i % 2 != 0);
        QVERIFY(swapped.wait(5000));
    }
    QVERIFY(frames >= changes);
    qInfo("%lld sleeps in %d frames", sleeps, frames);
    // (before: one sleep per frame, 20 and more)
    QVERIFY2(sleeps < changes / 2, qPrintable(QStringLiteral("%1 sleeps in %2 frames").arg(sleeps).arg(frames)));
}

INSTR_XVFB_TEST_MAIN(tst_XvfbFrames, QGuiApplication)

#include "tst_xvfbframes.moc"
