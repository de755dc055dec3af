#ifndef GUI_H
#define GUI_H

#include "viewkit_export.h"

#include <QObject>
#include <QQuickView>
#include <QUrl>

class AppStarter;
class i18nTranslator;
class ViewAdapter;
class WYXDeclarativeView;
class XServerCommunication;

// The start-up of a view-adapter GUI program: start its measurement program, prepare the look
// and register the framework's QML types, wait until the system process and the measurement
// process run, install the translation of the system's language, publish the window id and
// show the main QML file with the adapter as "viewAdapter"; tell the system process when the
// view has loaded. Owns the app starter, the view, the translator and the view adapter.
class VIEWKIT_EXPORT Gui : public QObject
{
    Q_OBJECT

public:
    Gui(QString const &appId, ViewAdapter *viewAdapter, QUrl const &qmlUrl, bool noStart, QObject *parent = nullptr);
    ~Gui() override;

    void show();
    bool init();
    bool waitingForMeasApps();
    bool loadTranslation();
    bool startView();

    WYXDeclarativeView *view() const { return m_view; }
    XServerCommunication *xServerCommunication() const { return m_xserver; }
    AppStarter *appStarter() const { return m_appStarter; }

    // The framework's QML types, under their module URIs; also used by the home screen.
    static void registerQmlTypes();

private slots:
    void onViewLoadingStatusChanged(QQuickView::Status status);

private:
    QString m_appId;
    AppStarter *m_appStarter;
    WYXDeclarativeView *m_view = nullptr;
    bool m_noStart;
    i18nTranslator *m_translator = nullptr;
    ViewAdapter *m_viewAdapter;
    QUrl m_qmlUrl;
    XServerCommunication *m_xserver = nullptr;
};

#endif
