#ifndef APPSTARTER_H
#define APPSTARTER_H

#include "viewkit_export.h"

#include <QMap>
#include <QObject>
#include <QProcess>

// Starts (and stops) one program of one application: its measurement program (app type
// "Meas": "Meas" + application id, after the device node of its kernel driver has been created
// and the module loaded) or its GUI program (app type "GUI": "GUI" + the base name of the
// program table). Programs lie in /norv/bin, which is their working directory; their output is
// appended to /var/log/output<program>.txt. Both paths resolve through the instrument root.
class VIEWKIT_EXPORT AppStarter : public QObject
{
    Q_OBJECT

public:
    AppStarter(QString appId, QString appType);
    ~AppStarter() override;

    Q_INVOKABLE void startApp();
    void stopApp();
    QString getAppID() const;
    void loadMeasAppDrivers();

    // The program file name for the starter's application and app type; empty when it has none.
    QString programName() const;
    // True when the program file of programName() is an executable file in the program directory.
    bool isProgramInstalled() const;
    // The process of the last start while it runs; null before a start and after it ended.
    QProcess *process() const { return m_process; }

    static const char *const programDirectory;

public slots:
    void processError(QProcess::ProcessError error);

private:
    void onProcessFinished(QProcess *process);

    QString m_appId;
    QString m_appType;
    QProcess *m_process = nullptr;
    QMap<QString, QString> m_programs;
    QMap<QString, QString> m_drivers;
};

#endif
