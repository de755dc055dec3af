#ifndef ACMCOMMINTERFACE_H
#define ACMCOMMINTERFACE_H

#include "instrlinks_export.h"

#include <QObject>
#include <QString>

class QSerialPort;

// The USB-ACM link to a partner instrument (the device "/dev/<portName>", through the instrument
// root): remote commands as text lines, answers read for queries (commands holding "?").
class INSTRLINKS_EXPORT ACMCommInterface : public QObject
{
    Q_OBJECT

public:
    static const int AnswerTimeoutMs = 3000;

    explicit ACMCommInterface(QString portName, QObject *parent = nullptr);
    ~ACMCommInterface() override;

    bool isACMPortAvlb() const;
    bool open();
    bool isOpen() const;
    void close();
    // Sends one command line; for a query returns the answer line (without carriage returns
    // and line feeds when `strip`). Empty with ok false when the port is not open or no answer
    // came in time.
    QString sendCommandGetResponse(QString command, bool strip, bool &ok);
    // Asks the partner for its applications and imports the pictures of its microscope
    // applications; `count` is the number of pictures imported.
    bool importPicturesFromRemote(int &count);

private:
    QString m_portName;
    QSerialPort *m_port;
};

#endif
