#ifndef GUIOBSERVER_H
#define GUIOBSERVER_H

#include <QObject>
#include <QString>

class QQuickItem;
class QQuickWindow;

// What a GUI shows, for end-to-end tests that drive the real programs: the visible text items of
// the window and a picture of it. Exists only when the environment variable INSTR_GUI_OBSERVE
// is set to 1; then it owns the bus name "com.norv.wyx.guiobserve.<application id in lower
// case>" with the object /GUI_OBSERVE (interface com.norv.wyx.GuiObserve). A normal run has none.
class GuiObserver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.norv.wyx.GuiObserve")

public:
    // Registers an observer of window for the application when the environment asks for one.
    static void installIfAsked(QQuickWindow *window, const QString &appId);

public slots:
    QString appId() const { return m_appId; }
    // The X window id (0 off X) and whether the window is the one that has the keyboard.
    qulonglong windowId() const;
    bool isActive() const;
    // A JSON array, one object per visible, non-empty text item in drawing order: "text",
    // "name" (object name), "box" and "ink" ([x, y, width, height] in window pixels: the item
    // and the glyphs as laid out), "color" and "behind" (#rrggbb: the item's colour and the colour
    // drawn around its glyphs), "pixelSize", "bold", "enabled", "elided" (cut
    // short by eliding) and "clipped" (glyphs outside the item, a clipping item or the window).
    QString texts() const;
    // Where a key pressed now goes: a JSON object with "names", the object names (those not empty)
    // of the item that has the keyboard focus and of the items it lies in, that item first,
    // "types", the QML types among them (a dialog's, "SaveDataInputDialog"), and "enabled",
    // whether it takes keys (enabled, and not a button shown disabled); {} when no item of the
    // window has the keyboard focus.
    QString keyTarget() const;
    // Writes the window as drawn to $INSTR_ROOT/var/tmp/observe/<name>.png (a plain file name)
    // and returns that path; empty on failure.
    QString grab(const QString &name) const;

private:
    GuiObserver(QQuickWindow *window, const QString &appId);

    QQuickWindow *m_window;
    QString m_appId;
};

#endif
