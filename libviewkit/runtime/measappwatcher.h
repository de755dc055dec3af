#ifndef MEASAPPWATCHER_H
#define MEASAPPWATCHER_H

#include "viewkit_export.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QDBusServiceWatcher;
class QTimer;

// Follows a GUI's measurement process on the bus: when it is gone (it ended, it was killed) and
// when it runs again (started anew). The objects whose properties QML reads from the process (the
// containers, the view adapter) announce all their properties both times, so every binding reads
// its value anew: from a process that is gone the defaults (no busy state stays on the screen),
// from the new one its values. QML shows the notice of the window (see attachNotice) while the
// process is not running.
class VIEWKIT_EXPORT MeasAppWatcher : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(QString appId READ appId CONSTANT)

public:
    explicit MeasAppWatcher(const QString &appId, QObject *parent = nullptr);
    ~MeasAppWatcher() override;

    bool running() const { return m_running; }
    QString appId() const { return m_appId; }
    // Whether the process's name has an owner on the bus at this moment, asked of the bus itself:
    // a window held up while its process went away and was started again learns of the going
    // while the new process is there already.
    Q_INVOKABLE bool onBus() const;
    // An object whose properties are read from the process; it is not owned.
    void addBound(QObject *object);

    // Emits the change signal of every property of the object that has one (a signal with one
    // argument gets the property's value), and does the same for the objects its properties hold,
    // one level down.
    static void announceProperties(QObject *object);

signals:
    void runningChanged(bool running);

private slots:
    void serviceRegistered();
    void serviceUnregistered();
    void askStatus();

private:
    void setRunning(bool running);

    QString m_appId;
    QString m_service;
    bool m_running = false;
    QDBusServiceWatcher *m_watcher = nullptr;
    QTimer *m_statusTimer = nullptr;
    bool m_asking = false;
    QList<QPointer<QObject>> m_bound;
};

#endif
