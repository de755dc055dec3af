#ifndef ACMCOMMINTERFACE_H
#define ACMCOMMINTERFACE_H

#include "instrlinks_export.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class TtyPort;

// The USB-ACM link to a second instrument (the device "/dev/<portName>", through the instrument
// root): remote commands as text lines ended by LF, one answer line (ended by CR LF) read for
// commands that hold "?". On top of it the import of the second unit's stored microscope tests
// into the local storage, under new indexes, deleting each on the second unit once it is
// completely stored here.
class INSTRLINKS_EXPORT ACMCommInterface : public QObject
{
    Q_OBJECT

public:
    // Waits for an answer: silent 200 ms waits allowed for "*IDN?" and for other queries.
    static const int ReadWaitMs = 200;
    static const int IdnMisses = 5;
    static const int QueryMisses = 30;
    // An answer that never ends: dropped beyond this size or after this time of arriving data.
    static int maxAnswerBytes;
    static int maxAnswerMs;
    // A transferred file may not claim more than this when it is uncompressed.
    static const int MaxFileBytes = 64 * 1024 * 1024;
    // Pause after the second unit's active project was changed.
    static int projectSwitchPauseMs;

    ACMCommInterface(const QString &portName, QObject *parent = nullptr);
    ~ACMCommInterface() override;

    bool isACMPortAvlb() const;
    bool open();
    void close();
    bool isOpen() const;
    void clearUART();
    void writeCommand(QString command);
    QString readResponse(bool isIdn);
    // One exchange: `ok` says the command was sent; an empty answer is no error here. A command
    // holding a line break is not sent (it would be two commands on the second unit).
    QString sendCommandGetResponse(QString command, bool stripLineEnds, bool &ok);
    QString clipIfImageData(QString text);

    // --- remote storage import
    bool importPicturesFromRemote(int &status);
    bool importPictureProjects(QString appName, QString suffix, int &status);
    QStringList getProjectNameList(int &status);
    QStringList getStorNameList(QString project, int &status);
    QStringList getFileNameList(QString project, QString storName, int &status);
    bool importProjectFileFromRemoteStoreLocal(QString project, QString fileName, int &status);
    bool updateResourceFile(QString project);
    bool deleteProjectFileOnRemote(QString project, QString label, QString index, int &status);
    bool getProjectName(QString &name);
    bool setProjectName(QString name);

    // A command parameter in double quotes, double quotes inside doubled.
    static QString quotedParameter(const QString &text);
    // Bytes of a file as transferred: Base64 of Qt-compressed data; empty when it does not
    // decode or claims more than MaxFileBytes.
    static QByteArray decodeTransferredFile(const QString &answer);

public slots:
    void serialDataRecieve();

private:
    static QStringList splitQuotedList(const QString &answer);
    void waitForDrain();

    TtyPort *m_SerialPort;
    QByteArray m_RxBuffer;
    QString m_AppName;
    QString m_CmdPrefix;
    QString m_FileSuffix;
    QString m_RemoteProjectRazedu;
    QString m_RemoteProjectZov;
    QString m_PortName;
    QString m_Index;
    QString m_NewResourcesFileName;
    QString m_NewResourcesString;
};

#endif
