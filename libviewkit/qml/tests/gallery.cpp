// The component gallery: every framework component on the 320 x 240 panel, one at a time.
// N and P (or Right and Left with no component holding the focus) page through them, T switches
// between the light and the dark theme, Q quits.
#include "gallery.h"
#include "modelitem.h"
#include "qmltypes.h"
#include "style.h"
#include "toolusage.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <cstdio>
#include <memory>

namespace {

class Gallery : public QQuickWindow
{
public:
    Gallery()
    {
        ViewkitQml::registerTypes();
        m_engine.addImportPath(QString::fromLatin1(ViewkitQml::importPath()));
        StyleManager::style()->setTheme(Style::Light);
        auto *first = new ModelItem(this);
        first->setText(QStringLiteral("First choice"));
        auto *second = new ModelItem(this);
        second->setText(QStringLiteral("Second choice"));
        second->setType(ModelItem::SwitchItem);
        m_engine.rootContext()->setContextProperty(QStringLiteral("myModel"), QVariant::fromValue(QList<QObject *>{first, second}));
        resize(320, 240);
        setTitle(QStringLiteral("Component gallery"));
        showSample(0);
    }

protected:
    void keyReleaseEvent(QKeyEvent *event) override
    {
        QQuickWindow::keyReleaseEvent(event);
        if (event->isAccepted() && event->key() != Qt::Key_N && event->key() != Qt::Key_P)
            return;
        const int count = gallerySamples().size();
        switch (event->key()) {
        case Qt::Key_N:
        case Qt::Key_Right:
            showSample((m_index + 1) % count);
            break;
        case Qt::Key_P:
        case Qt::Key_Left:
            showSample((m_index + count - 1) % count);
            break;
        case Qt::Key_T:
            StyleManager::style()->setTheme(StyleManager::style()->theme() == Style::Light ? Style::Dark : Style::Light);
            showSample(m_index);
            break;
        case Qt::Key_Q:
            QGuiApplication::quit();
            break;
        default:
            break;
        }
    }

private:
    void showSample(int index)
    {
        m_index = index;
        m_item.reset();
        const GallerySample sample = gallerySamples().at(index);
        QQmlComponent component(&m_engine);
        component.setData(QByteArray("import QtQuick 2.15\nimport Quolm.Zel.Framework.Components 1.0\nimport Quolm.Zel.Shared.Components 1.0\n"
                                     "UiItem { width: 320; height: 240; background: Rectangle { color: parent ? parent.style.applicationBackgroundColor : \"white\" }\n")
                              + sample.qml + "\n}",
                          QUrl(QStringLiteral("file:///gallery.qml")));
        m_item.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!m_item) {
            std::fprintf(stderr, "%s: %s\n", sample.name, qPrintable(component.errorString()));
            return;
        }
        m_item->setParentItem(contentItem());
        std::printf("%d/%d %s\n", index + 1, int(gallerySamples().size()), sample.name);
        std::fflush(stdout);
    }

    QQmlEngine m_engine;
    std::unique_ptr<QQuickItem> m_item;
    int m_index = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    // (--help is answered without an instrument root; anything else has been refused without one)
    if (const int end = ToolUsage::check(argc, argv,
                                         "usage: viewkit_gallery\n"
                                         "Shows every control of the QML kit in one window (test helper).\n");
        end != ToolUsage::GoOn)
        return end;
    QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    Gallery gallery;
    gallery.show();
    return app.exec();
}
