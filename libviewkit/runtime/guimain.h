#ifndef GUIMAIN_H
#define GUIMAIN_H

#include "viewkit_export.h"

#include <QList>
#include <QObject>
#include <QPair>

class ActionContainer;
class AppStarter;
class ResultContainer;
class SetupContainer;
class i18nTranslator;
class WYXDeclarativeView;
class XServerCommunication;
class QQmlImageProviderBase;

// The start-up of a container-style GUI program: start its measurement program, prepare the
// look, wait for the system process and the measurement process, install the translation,
// publish the window id and show the main QML file with the three containers.
class VIEWKIT_EXPORT GuiMain : public QObject
{
    Q_OBJECT

public:
    GuiMain(int argc, char **argv, QString appId, bool noStart, QObject *parent = nullptr);
    ~GuiMain() override;

    bool initApp(QStringList arguments);
    void waitForMeasApps();
    void translate();
    // The setup, result and action containers of the program, published to QML by startView();
    // they stay the program's.
    void setContainers(SetupContainer *setupContainer, ResultContainer *resultContainer,
                       ActionContainer *actionContainer);
    // An image provider the view's engine gets under id before startView() loads the QML; the
    // engine owns it from then on.
    void addImageProvider(const QString &id, QQmlImageProviderBase *provider);
    void startView(QString qmlName);
    AppStarter *appStarter() const { return m_appStarter; }
    WYXDeclarativeView *view() const { return m_view; }
    // Keeps an object that must outlive the program's start-up objects (the programs it started
    // keep running) until the process ends: never deleted, and reachable for a leak check at exit.
    static void keepUntilExit(QObject *object);

private:
    int m_argc;
    char **m_argv;
    QString m_appId;
    bool m_noStart;
    AppStarter *m_appStarter;
    SetupContainer *m_setupContainer = nullptr;
    ResultContainer *m_resultContainer = nullptr;
    ActionContainer *m_actionContainer = nullptr;
    i18nTranslator *m_translator = nullptr;
    WYXDeclarativeView *m_view = nullptr;
    QList<QPair<QString, QQmlImageProviderBase *>> m_imageProviders;
};

#endif
