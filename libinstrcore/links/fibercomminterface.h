#ifndef FIBERCOMMINTERFACE_H
#define FIBERCOMMINTERFACE_H

#include "instrlinks_export.h"

#include <QObject>
#include <QString>

class TtyPort;

// The serial link over the fiber under test to a partner instrument: the port "/dev/<portName>"
// (through the instrument root) and its framing. A frame is
//   '<' length(5 digits, whole frame) ',' serial number ',' message id '>' payload
// of 8-bit characters, with no terminator and no checksum. The class neither looks at the id
// nor at the payload; the receiver cuts the incoming stream into frames and resynchronises on
// the next header start after anything corrupt.
class INSTRLINKS_EXPORT FiberCommInterface : public QObject
{
    Q_OBJECT

public:
    struct headerData_t
    {
        qint32 msgBytes = 0;
        qint32 dataBytes = 0;
        quint32 msgSerialNumb = 0;
        QString msgId;
    };

    struct fiberMessage_t
    {
        QString message;
        QString msgId;
        quint32 msgSerialNumb = 0;
    };

    // The length field has five digits: no frame, header included, is longer.
    static const int MaxFrameChars = 99999;
    // Receive buffer bound: characters that cannot complete a frame are dropped beyond it.
    static const int MaxReceiveBufferChars = 2 * MaxFrameChars;
    // How long close() lets a frame still in the port's buffer leave.
    static const int CloseDrainMs = 2000;

    FiberCommInterface(const QString &portName, int baudRate, QObject *parent = nullptr);
    ~FiberCommInterface() override;

    bool open();
    void close();
    bool isOpen() const;
    // Drops what has been received and not yet read; frames being sent still leave.
    void clearUART();

    // Frames and writes one message; serial number 0 numbers it automatically. False when the
    // port is closed, the frame would not fit the length field, or not every byte was written.
    bool sendMessage(const QString &payload, QString msgId, quint32 serialNumb);
    QString addMessageHeader(const QString &payload, const QString &msgId, quint32 serialNumb);
    headerData_t getHeaderData(QString frame);

    // The pending message (the last frame extracted), which is cleared by the call.
    fiberMessage_t getReceivedMessage();
    void printData();

signals:
    void messageAvailable();

public slots:
    void readData();

private:
    enum PassResult { Wait, ParseAgain };
    PassResult receivePass();
    void appendAvailable();
    void boundReceiveBuffer();
    void removeFront(int count);
    bool diagnoseCorruption();
    void writeBanner();

    TtyPort *m_serialPort;
    QString m_recvStr;
    QString m_receivedMessage;
    quint32 m_txSerialNumb;
    QChar m_headerSep;
    QChar m_headerStart;
    QChar m_headerEnd;
    headerData_t m_headerData;
    QString m_portName;
    int m_baudRate;
    // Corrupt headers diagnosed since the last delivered frame (noise floods are shown once).
    int m_corruptInARow = 0;
};

#endif
