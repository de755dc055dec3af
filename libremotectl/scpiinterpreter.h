#ifndef SCPIINTERPRETER_H
#define SCPIINTERPRETER_H

#include "remotectl_export.h"

#include <QObject>
#include <QString>
#include <QStringList>

// The SCPI command interpreter a remote-control host runs command lines with. It selects an
// application, answers its own commands (:APPM:..., :SYST:ERR?), checks the selected
// application's remote-control lock and sends every other command to that application, first to
// its command parser, then to the component the header names. Failures go into the error queue.
class REMOTECTL_EXPORT ScpiInterpreter : public QObject
{
    Q_OBJECT

public:
    explicit ScpiInterpreter(unsigned int errorQueueSize);
    ScpiInterpreter(unsigned int errorQueueSize, QString serviceName);
    ~ScpiInterpreter() override;

    bool Interpret(const QString &commandLine);
    QString getAnswer() const { return m_answer; }
    QString getError();
    bool setApplicationSelector(const QString &appId);

    // Text of an SCPI error number, empty for a number the interpreter does not know.
    static QString errorText(int number);

private:
    void construct();
    void evaluateApplicationPrefix();
    void RCWrapper(QString &header);
    QString createComponentName(bool *isQuery);
    QString serviceToAppName(QString &serviceName);
    void addError(int number);
    bool checkParamListSize(int expected);
    bool processAppLock();
    bool runOwnCommand(bool *handled);

    QStringList m_appServiceList;
    QString m_appSelector;
    QString m_prevAppSelector;
    QString m_lockOwner;
    QList<int> m_errorQueue;
    unsigned int m_errorQueueSize;
    bool m_errorQueueOverflow;
    QString m_serviceName;
    QString m_header;
    QStringList m_paramList;
    QStringList m_appList;
    QString m_answer;
};

#endif
