#ifndef COMMONCMDEXEC_H
#define COMMONCMDEXEC_H

#include "instrcore_export.h"

#include <QString>
#include <QVariant>

class DevDataMgr;

// Executes the common remote commands that every process answers (identification, date and
// time, component lists, command descriptions, name check, calibration reset, application
// lock, saving the settings). Lives for one command.
class INSTRCORE_EXPORT CommonCmdExec
{
public:
    explicit CommonCmdExec(DevDataMgr *devDataMgr);

    // The reply of one common command; empty for an unknown header.
    QString executeCommonCommand(QString header, QVariant par1, QVariant par2, QVariant par3, QVariant par4);

    // A date the clock and the result files can hold: the years 1970 to 9999, as the date page
    // offers them (a result file's time stamp is compared as text, with a four-digit year).
    static constexpr int firstYear = 1970;
    static constexpr int lastYear = 9999;
    QString ExecSystDate(QVariant year, QVariant month, QVariant day);
    QString ExecSystTime(QVariant hour, QVariant minute, QVariant second);
    QString ExecQSystDate();
    QString ExecQSystTime();
    QString ExecQIdn();
    QString ExecQDevDataCfgMap();
    QString ExecQDevDataCmdList();
    QString ExecQUserCmdList();
    QString ExecQEvalFileName(QVariant name);
    QString ExecQExtCmdDscr(QVariant appId);
    QString ExecCalDataRst(QVariant code);
    QString ExecAppLock(QVariant owner);
    QString ExecAppLockRel(QVariant owner);
    QString ExecQAppLockOwn();
    QString ExecSaveCfg();
    QString ExecStorDummy();

    // Sets the system clock with "date --set <argument>" and then copies it to the hardware
    // clock. The argument is passed as one argument, never through a shell.
    bool setSystemDate(QString &dateArgument);

    void createCommandErrorMessage(QString &reply);
    void createParameterErrorMessage(QString &reply);

private:
    DevDataMgr *m_devDataMgr;
};

#endif
