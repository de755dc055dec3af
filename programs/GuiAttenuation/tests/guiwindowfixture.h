#pragma once

#include "guimain.h"
#include "guitestitems.h"
#include "messagecapture.h"
#include "textlayoutcheck.h"
#include "wyxdeclarativeview.h"

#include <QDir>
#include <QQuickItem>
#include <QTest>

// The window of the loss test or return-loss GUI as the tests drive it: the program's three
// containers on its measurement process (which must run), the GUI runtime showing the main
// window without starting a process, the captured output, and grabs of the window under
// <build>/test-artifacts/<folder>/.
template <class Actions, class Setup, class Results>
class GuiWindowFixture
{
public:
    ~GuiWindowFixture() { close(); }

    // Opens the main window document `mainWindow` of application `appId`; false when it fails.
    bool open(const QString &appId, const QString &mainWindow, const QString &folder)
    {
        m_artifacts = QString::fromLocal8Bit(qgetenv("INSTR_BUILD_DIR")) + QStringLiteral("/test-artifacts/") + folder;
        QDir(m_artifacts).removeRecursively();
        if (!QDir().mkpath(m_artifacts))
            return false;
        capture = new MessageCapture(true);
        actions = new Actions;
        setup = new Setup(actions);
        results = new Results(setup);
        static char name[] = "guitest";
        static char *argv[] = {name, nullptr};
        main = new GuiMain(1, argv, appId, true);
        if (!main->initApp(QStringList()))
            return false;
        main->setContainers(setup, results, actions);
        main->startView(mainWindow);
        if (main->view()->status() != QQuickView::Ready)
            return false;
        main->view()->requestActivate();
        return QTest::qWaitForWindowActive(main->view());
    }

    void close()
    {
        if (main)
            delete main->view();
        delete main;
        delete results;
        delete setup;
        delete actions;
        delete capture;
        main = nullptr;
        results = nullptr;
        setup = nullptr;
        actions = nullptr;
        capture = nullptr;
    }

    // Texts whose colour the view's design fixes: left out of the contrast check of grab().
    QStringList contrastExempt;

    QObject *object(const QString &name) const { return GuiTest::findObject(main->view()->rootObject(), name); }
    bool shown(const QString &name) const
    {
        auto *item = qobject_cast<QQuickItem *>(object(name));
        return item && item->isVisible();
    }

    // A sub-view shows its back arrow for a moment after it opens; grabs wait until it is gone.
    bool backArrowShown(const QString &subView) const
    {
        QObject *arrow = GuiTest::findObject(object(subView), QStringLiteral("backIndicator"));
        return arrow && arrow->property("visible").toBool();
    }

    // The text of laser tile n: the result followed by " dB", or the verdict.
    QString tileText(int n) const { return object(QStringLiteral("laserLabel%1").arg(n))->property("powerLevel").toString(); }
    // A tile that shows a measured value in dB.
    bool tileMeasures(int n) const { return tileText(n).endsWith(QLatin1String(" dB")) && tileText(n) != QLatin1String("-- dB"); }
    // Whether the measurement view `view` shows the lasers on (or off): its first key offers the
    // opposite and the warning sign is lit (or grey).
    bool laserShownAs(bool on, const QString &view) const
    {
        return object(view)->property("button1Text").toString() == (on ? QLatin1String("Laser off") : QLatin1String("Laser on"))
            && object(QStringLiteral("laserStateImage"))->property("source").toString().endsWith(
                   on ? QLatin1String("Laser_State_On.png") : QLatin1String("Laser_State_Off.png"));
    }

    // Saves the window as <name>.png; with checkLayout (no dialog hides the view) the faults of
    // its texts (layout, contrast and the size of value texts; the texts named in contrastExempt
    // left out of the contrast check), one a line; empty when all is well.
    // A menu over the view (checkContrast false) hides texts that are still laid out below it:
    // their contrast is not measured.
    QString grab(const QString &name, bool checkLayout = true, bool checkContrast = true) const
    {
        const QImage image = main->view()->grabWindow();
        if (image.size() != QSize(320, 240))
            return QStringLiteral("grab of %1: %2 x %3").arg(name).arg(image.width()).arg(image.height());
        if (!image.save(m_artifacts + QLatin1Char('/') + name + QStringLiteral(".png")))
            return QStringLiteral("grab of %1 not saved").arg(name);
        if (!checkLayout)
            return QString();
        QQuickItem *root = main->view()->contentItem();
        const QStringList faults = checkContrast
            ? TextLayoutCheck::screenFaults(root, image, {QStringLiteral("statusBarTitle")},
                                            TextLayoutCheck::frameworkLabels() + contrastExempt, true)
            : TextLayoutCheck::faults(root, {QStringLiteral("statusBarTitle")});
        return faults.isEmpty() ? QString() : name + QLatin1Char('\n') + faults.join(QLatin1Char('\n'));
    }

    // A tap in the middle of the visible item of that name; false when there is none.
    bool tap(const QString &name) const
    {
        auto *item = qobject_cast<QQuickItem *>(object(name));
        if (!item || !item->isVisible())
            return false;
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(main->view(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        return true;
    }

    // The warnings that name one of the program's QML documents.
    QStringList qmlWarnings() const
    {
        QStringList warnings;
        for (const auto &message : capture->typedMessages())
            if (message.first == QtWarningMsg || message.first == QtCriticalMsg)
                warnings << message.second;
        return warnings.filter(QStringLiteral("qrc:/"));
    }

    MessageCapture *capture = nullptr;
    Actions *actions = nullptr;
    Setup *setup = nullptr;
    Results *results = nullptr;
    GuiMain *main = nullptr;

private:
    QString m_artifacts;
};
