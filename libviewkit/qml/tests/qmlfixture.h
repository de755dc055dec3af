#ifndef QMLFIXTURE_H
#define QMLFIXTURE_H

#include "qmltypes.h"
#include "style.h"
#include "xvfbtestmain.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>

#include <memory>

// Every warning a test does not announce fails it: the QML components must load and run
// without a single warning.
class WarningGuard
{
public:
    static void install()
    {
        s_previous = qInstallMessageHandler(&WarningGuard::handler);
    }
    static void expect(const QString &part) { s_expected << part; }
    // The unexpected warnings since the last call; clears the record and the expectations.
    static QStringList take()
    {
        QStringList unexpected;
        for (const QString &message : qAsConst(s_seen)) {
            bool known = false;
            for (const QString &part : qAsConst(s_expected))
                known = known || message.contains(part);
            if (!known)
                unexpected << message;
        }
        s_seen.clear();
        s_expected.clear();
        return unexpected;
    }

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type == QtWarningMsg || type == QtCriticalMsg)
            s_seen << message;
        if (s_previous)
            s_previous(type, context, message);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList s_seen;
    static inline QStringList s_expected;
};

#define CHECK_NO_WARNINGS() \
    do { \
        const QStringList unexpected = WarningGuard::take(); \
        if (!unexpected.isEmpty()) \
            QFAIL(qPrintable(QStringLiteral("unexpected warnings:\n") + unexpected.join(QLatin1Char('\n')))); \
    } while (false)

// A QML engine with the framework's modules and a panel-sized window to host items.
class QmlFixture
{
public:
    QmlFixture()
    {
        // The instrument's renderer: the scene graph's software backend.
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
        ViewkitQml::registerTypes();
        m_engine.addImportPath(QString::fromLatin1(ViewkitQml::importPath()));
        m_window.reset(new QQuickWindow);
        m_window->resize(320, 240);
    }

    QQmlEngine *engine() { return &m_engine; }
    QQuickWindow *window() { return m_window.get(); }

    // Creates the QML text's root object; on failure returns null and keeps the errors.
    QObject *create(const QByteArray &qml, const QUrl &url = QUrl(QStringLiteral("file:///snippet.qml")))
    {
        QQmlComponent component(&m_engine);
        component.setData(qml, url);
        m_errors.clear();
        QObject *object = component.isReady() ? component.create() : nullptr;
        for (const QQmlError &error : component.errors())
            m_errors << error.toString();
        return object;
    }
    template <typename T> T *createAs(const QByteArray &qml)
    {
        QObject *object = create(qml);
        T *typed = qobject_cast<T *>(object);
        if (!typed) {
            qWarning().noquote() << "creation failed:" << m_errors.join(QLatin1Char('\n'));
            delete object;
        }
        return typed;
    }
    QString errors() const { return m_errors.join(QLatin1Char('\n')); }

    // Puts an item into the shown window.
    void show(QQuickItem *item)
    {
        item->setParentItem(m_window->contentItem());
        if (!m_window->isVisible()) {
            m_window->show();
            QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        }
    }

    // Renders the window to a PNG under the build folder's test artifacts.
    QImage grab(const QString &name)
    {
        QImage image = m_window->grabWindow();
        const QString dir = qEnvironmentVariable("INSTR_BUILD_DIR", QDir::tempPath()) + QStringLiteral("/test-artifacts");
        QDir().mkpath(dir);
        image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
        return image;
    }

private:
    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QStringList m_errors;
};

// Sends one key press and release to the window's focus item (any key code, unlike QTest's clicks).
inline void sendKey(QWindow *window, int key, bool autoRepeat = false)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
    QCoreApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(), autoRepeat);
    QCoreApplication::sendEvent(window, &release);
}

// The tests run on an Xvfb display of the panel's size: the offscreen platform cannot hand the
// rendered window back as an image.
#define QML_TEST_MAIN(TestClass) INSTR_XVFB_TEST_MAIN(TestClass, QGuiApplication)

#endif
