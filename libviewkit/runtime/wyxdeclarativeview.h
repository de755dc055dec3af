#ifndef WYXDECLARATIVEVIEW_H
#define WYXDECLARATIVEVIEW_H

#include "viewkit_export.h"

#include <QQuickView>

class AppManager;
class AppStarter;
class MeasAppWatcher;
class QDBusInterface;

// The QML view of a GUI program: the fixed 320 x 240 size of the instrument's display, the QML
// root item resized to it, and the system process's power-key and screenshot-key signals turned
// into key presses (P and F7) posted to the view's own scene.
class VIEWKIT_EXPORT WYXDeclarativeView : public QQuickView
{
    Q_OBJECT

public:
    explicit WYXDeclarativeView(AppStarter *starter);

    void setAppManager(AppManager *manager);
    // Puts the notice that the measurement application is not running over the loaded view,
    // shown while the watcher says so (context property "measAppWatcher").
    void attachMeasAppNotice(MeasAppWatcher *watcher);
    AppStarter *appStarter() const { return m_appStarter; }
    AppManager *appManager() const { return m_appManager; }

    static const int displayWidth = 320;
    static const int displayHeight = 240;

public slots:
    void powerOffKeyLongPressed();
    void screenshotKeyEventHandler();

protected:
    bool event(QEvent *event) override;

private:
    void postKey(int key);

    AppStarter *m_appStarter;
    AppManager *m_appManager = nullptr;
    QDBusInterface *m_systemInterface;
};

#endif
