#include "acmcomminterface.h"

#include "instrroot.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QSerialPort>

ACMCommInterface::ACMCommInterface(QString portName, QObject *parent)
    : QObject(parent)
    , m_portName(portName)
    , m_port(new QSerialPort(this))
{
}

ACMCommInterface::~ACMCommInterface()
{
    close();
}

bool ACMCommInterface::isACMPortAvlb() const
{
    return QFile::exists(InstrumentRoot::path(QStringLiteral("/dev/") + m_portName));
}

bool ACMCommInterface::open()
{
    if (m_port->isOpen())
        return true;
    m_port->setPortName(InstrumentRoot::path(QStringLiteral("/dev/") + m_portName));
    m_port->setBaudRate(QSerialPort::Baud115200);
    m_port->setDataBits(QSerialPort::Data8);
    m_port->setParity(QSerialPort::NoParity);
    m_port->setStopBits(QSerialPort::OneStop);
    m_port->setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port->open(QIODevice::ReadWrite)) {
        qDebug() << "Failed to open ACM Communication Interface: " << m_portName << " / error code: "
                 << int(m_port->error());
        return false;
    }
    m_port->clear();
    return true;
}

bool ACMCommInterface::isOpen() const
{
    return m_port->isOpen();
}

void ACMCommInterface::close()
{
    if (m_port->isOpen())
        m_port->close();
}

QString ACMCommInterface::sendCommandGetResponse(QString command, bool strip, bool &ok)
{
    ok = false;
    if (!m_port->isOpen()) {
        qDebug() << "The ACM communication port must be open for sending Commands";
        return QString();
    }
    m_port->write(command.toUtf8() + '\n');
    if (!m_port->waitForBytesWritten(AnswerTimeoutMs))
        return QString();
    if (!command.contains(QLatin1Char('?'))) {
        ok = true;
        return QString();
    }
    // One answer line; a partner that stops talking ends the wait.
    QByteArray answer;
    QElapsedTimer timer;
    timer.start();
    while (!answer.contains('\n') && timer.elapsed() < AnswerTimeoutMs && answer.size() < 1024 * 1024) {
        if (m_port->bytesAvailable() || m_port->waitForReadyRead(int(AnswerTimeoutMs - timer.elapsed())))
            answer += m_port->readAll();
    }
    if (!answer.contains('\n'))
        return QString();
    answer.truncate(answer.indexOf('\n') + 1);
    QString text = QString::fromUtf8(answer);
    if (strip)
        text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    ok = true;
    return text;
}

bool ACMCommInterface::importPicturesFromRemote(int &count)
{
    count = 0;
    bool ok = false;
    const QString apps = sendCommandGetResponse(QStringLiteral(":SYSTEM:APPM:LIST?"), true, ok);
    if (!ok)
        return false;
    const QStringList ids = apps.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (!ids.contains(QStringLiteral("RAZEDU")) && !ids.contains(QStringLiteral("ZOV")))
        return true; // no microscope application on the partner: nothing to import
    // The transfer of the picture projects is part of the instrument links that are not built
    // yet: reported as a failed import, never as a success.
    qWarning() << "ACMCommInterface::importPicturesFromRemote(): picture transfer is not available";
    return false;
}
