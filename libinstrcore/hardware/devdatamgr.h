#ifndef DEVDATAMGR_H
#define DEVDATAMGR_H

#include "instrcore_export.h"

#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QString>
#include <QVariant>

class QFile;

// Reads and writes one device-data file: the instrument's identity and calibration constants,
// big-endian binary, each parameter addressed by name through a table of offset, size and
// type. The file is opened and closed around every access.
class INSTRCORE_EXPORT DevDataMgr
{
public:
    enum devDataType {
        UINT8 = 0,
        INT8 = 1,
        UINT16 = 2,
        INT16 = 3,
        UINT32 = 4,
        INT32 = 5,
        UINT64 = 6,
        INT64 = 7,
        DOUBLE = 8,
        string = 9,
        unknownType = 10
    };

    struct paramInfo
    {
        quint32 offset = 0;
        quint32 size = 0;
        devDataType type = unknownType;
    };

    // `fileName` is the full path of the file; a missing file is created with the base area.
    explicit DevDataMgr(const QString &fileName);
    virtual ~DevDataMgr();
    DevDataMgr(const DevDataMgr &) = delete;
    DevDataMgr &operator=(const DevDataMgr &) = delete;

    bool addToParamTable(const QString &name, quint32 offset, quint32 size, devDataType type);
    qint64 getOffset(char const *name) const;
    quint32 getSize(char const *name) const;
    devDataType getType(char const *name) const;

    // The system process's file, as an instrument path.
    static QString getSystemConfigFileName();
    quint32 getConfigVersionNumber();
    bool setConfigVersionNumber(quint32 version);

    // Identity of the instrument, read from the system file whichever file this manager keeps.
    QString getSerialNumber();
    QString getCalibrationDate();
    QString getHardwareVersion();
    // FamilyName, FamilyNumber, SerialNumb and the software version, joined by `separator`.
    QString getIdnString(char separator);
    // "name:offset,..." in ascending offset order.
    QString getCfgFileMap();

    QVariant getValue(char const *name);
    bool setValue(char const *name, QVariant value);

    qint16 readConfigInt16(qint32 offset);
    quint16 readConfigUInt16(qint32 offset);
    qint32 readConfigInt32(qint32 offset);
    quint32 readConfigUInt32(qint32 offset);
    qint64 readConfigInt64(qint32 offset);
    quint64 readConfigUInt64(qint32 offset);
    double readConfigDouble(qint32 offset);
    QString readConfigString(qint32 offset, quint32 size);

    bool writeConfigInt16(qint16 value, qint32 offset);
    bool writeConfigUInt16(quint16 value, qint32 offset);
    bool writeConfigInt32(qint32 value, qint32 offset);
    bool writeConfigUInt32(quint32 value, qint32 offset);
    bool writeConfigInt64(qint64 value, qint32 offset);
    bool writeConfigUInt64(quint64 value, qint32 offset);
    bool writeConfigDouble(double value, qint32 offset);
    bool writeConfigString(QString &text, qint32 offset, quint32 size);

    // Pads with 0x03 bytes up to `size`, or cuts down to `size`.
    static void fillUp(QByteArray &data, int size);
    bool writeToConfigFile(int offset, QByteArray &data);
    bool openConfigFile(int offset, QIODevice::OpenModeFlag mode);

protected:
    QString readSystemField(char const *name) const;
    // A text field's value: the bytes before the 0x03 padding and before a NUL byte, as Latin-1.
    static QString textField(QByteArray data);
    template<typename T> T readNumber(qint32 offset);
    template<typename T> bool writeNumber(T value, qint32 offset);

    QString configFileName;
    quint32 configFileSize = 0;
    QHash<QString, paramInfo> paramTable;
    QFile *configFile = nullptr;
};

#endif
