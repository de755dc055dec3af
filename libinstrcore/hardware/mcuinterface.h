#ifndef MCUINTERFACE_H
#define MCUINTERFACE_H

#include "instrmcu_export.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVector>

class TtyPort;

// The link to the instrument's main microcontroller: a line-oriented ASCII protocol on a serial
// device at 921600 baud. A command line is written, its one-line answer awaited (or, for
// measurement starts, collected later from the event loop) and checked; acknowledge flag,
// values and error bits are left in public members that the driver reads next.
class INSTRMCU_EXPORT McuInterface : public QObject
{
    Q_OBJECT

public:
    enum mcuParamId_t { MCU_PARAM_NONE = 0, MCU_PARAM_INT8 = 1, MCU_PARAM_INT16 = 2, MCU_PARAM_INT32 = 4 };

    enum mcuCommand_t {
        MCU_MEAS_TEMP = 0,
        MCU_CMD_F = 1,
        POWER_METER_INIT = 2,
        POWER_METER_START_SAMPLING = 3,
        POWER_METER_START_AUTO_ZERO_MEAS = 4,
        POWER_METER_SET_RANGE = 5,
        POWER_METER_CMD_O = 6,
        POWER_METER_CMD_T = 7,
        POWER_METER_SET_ZERO_DAC = 8,
        POWER_METER_CMD_S = 9,
        POWER_METER_SET_RANGE_PRTS = 10,
        POWER_METER_SET_OFFSET_CORR = 11,
        POWER_METER_READ_AUTO_ZERO = 12,
        LASER_INIT = 13,
        LASER_SET_DAC = 14,
        LASER_SET_MOD_FREQ = 15,
        LASER_CMD_C = 16,
        LASER_CMD_M = 17,
        LASER_SET_OUTPUT = 18,
        LASER_CMD_Z = 19,
        LASER_CMD_LOWER_Z = 20,
        LASER_CMD_R = 21,
        LASER_GET_LASER_ON_COUNT = 22,
        SERIAL_LAMBDA_SET_SELECTION = 23,
        SERIAL_LAMBDA_CMD_T = 24,
        SERIAL_LAMBDA_SET_OUTPUT = 25,
        SERIAL_LAMBDA_READ_ACTIVE_WAVELENGTH = 26,
        SERIAL_LAMBDA_CMD_M = 27,
        LOSS_INIT = 28,
        LOSS_START_MEAS_SEQUENCE = 29,
        POWER_METER_START_DAC_THRS_MEAS = 30,
        POWER_METER_SELECT_RANGE = 31,
        LASER_CMD_T = 32,
        LASER_CMD_LOWER_T = 33,
        LASER_SET_MUX = 34,
        COMM_CMD_T = 35,
        COMM_RX_LEVEL_AVAILABLE = 36,
        COMM_SET_THRS_SOURCE = 37,
        COMM_SET_FMOD4_OUTPUT = 38,
        POWER_METER_START_SAMPLING_C = 39,
        LASER_CMD_LOWER_P = 40,
        GP22_CMD_M = 44,
        GP22_AVERAGED_LENGTH_MEAS = 45,
        TMP75_SENSOR_TEMP = 47,
        POWER_METER_SELECT = 48
    };

    struct mcuSendCmdStruct_t
    {
        mcuCommand_t command;
        mcuParamId_t paramId;
        QVector<int> values;
        int objectId;
    };

    // Error bits of m_McuErrorFlags.
    enum : quint32 {
        MCU_PORT_MISSING = 0x1,
        MCU_BUSY = 0x2,
        MCU_SERIAL_PORT_NOT_OPEN = 0x4,
        MCU_INVALID_COMMAND = 0x8,
        MCU_INVALID_OBJECT_ID = 0x10,
        MCU_INVALID_PARAM_ID = 0x20,
        MCU_CMD_WRITE_ERROR = 0x80,
        MCU_PARAM_COUNT_MISMATCH = 0x100,
        MCU_RESPONSE_TIMEOUT_ERROR = 0x800,
        MCU_PARAM_VALUE_OVERFLOW = 0x1000,
        MCU_RESP_SIZE_ERROR = 0x10000,
        MCU_RESP_OBJ_ERROR = 0x20000,
        MCU_RESP_OII_ERROR = 0x40000,
        MCU_RESP_ACK_NACK_ERROR = 0x80000,
        MCU_RESP_INVALID_PID = 0x100000,
        MCU_RESP_NOP_ERROR = 0x200000,
        MCU_RESP_CMD_END_ERROR = 0x400000,
        MCU_RESP_PARAM_COUNT_MISMATCH = 0x800000,
        MCU_RESP_INVALID_PARAM = 0x1000000,
        MCU_DEQUEUE_ERROR = 0x2000000
    };

    static constexpr int ResponseTimeoutMs = 10000;
    // How long a command waits for the MCU's answer (ResponseTimeoutMs unless changed; tests
    // shorten it). Values below 1 ms are taken as 1 ms.
    void setResponseTimeoutMs(int ms) { m_ResponseTimeoutMs = qMax(1, ms); }
    int responseTimeoutMs() const { return m_ResponseTimeoutMs; }
    static constexpr int MaxQueuedCommands = 25;

    // `portName` is the device name below /dev ("ttymxc1").
    McuInterface(const QString &portName, QString initCmdFileName, QObject *parent = nullptr);
    ~McuInterface() override;

    bool open();
    void close();
    bool isOpen() const;

    bool sendCommand(mcuCommand_t command, mcuParamId_t paramId, QVector<int> &values, int objectId);
    void setEnabQueuing(bool enable);
    bool executeQueuedCommand();
    bool sendCmdString(QString command, QString &response, int timeoutMs);
    bool getParamAsString(int value, mcuParamId_t paramId, QString &text);
    QString createParamSubString(mcuParamId_t paramId, const QVector<int> &values);
    QString readHwVersionInfoFile();

    // Start-up and firmware.
    void performMcuInitSequence();
    void testMcuInitStatus();
    void prepareMcuStandby();
    QString getSwVersion();
    QString getMcuFirmwareFilename();

    static QString initStatusFileName() { return QStringLiteral("/var/tmp/initMcu.stat"); }
    static QString firmwareDirectory() { return QStringLiteral("/norv/firmware/"); }

public slots:
    bool processResponse();
    void mcuMeasurementReady();

signals:
    void responseAvailable(bool valid, char responseId);
    void mcuIsReady();

private:
    QByteArray readAvailable();
    void setError(quint32 bit, const QString &message);
    void writeInitStatusFile();

    QString m_InitCmdFileName;
    QString m_portName;
    QString m_devicePath;
    TtyPort *m_SerialPort = nullptr;

public:
    bool m_McuBusy = false;
    bool m_McuAck = false;
    quint32 m_McuErrorFlags = 0;

private:
    QByteArray m_LastCmdHeader;

public:
    QVector<int> m_McuResult;

private:
    int m_MeasDelay = 100;
    int m_ResponseTimeoutMs = ResponseTimeoutMs;
    int m_ReadLineRetries = 0;
    bool m_PrintCommands = false;
    bool m_PrintResponses = false;
    bool m_HideRepetitive = true;
    bool m_RepetitiveCmd = false;
    bool m_SignalResponse = false;
    char m_RespId = '-';

public:
    QString m_McuSwVersion;

private:
    bool m_EnabQueuing = false;
    bool m_ExecutingQueued = false;

public:
    QList<mcuSendCmdStruct_t> m_CmdQueue;

private:
    quint32 m_ResponseCount = 0;
    int m_HwVerNumb = 0;
};

#endif
