#include "devdatamgr.h"

#include <QDataStream>
#include <QDebug>
#include <QFile>
#include <QMap>

#include <cmath>
#include <limits>

#include "instrroot.h"

namespace {
const QByteArray kMagic("NORV_WYX");
const quint32 kBaseAreaSize = 348;
}

DevDataMgr::DevDataMgr(const QString &fileName)
    : configFileName(InstrumentRoot::path(fileName))
{
    addToParamTable(QStringLiteral("VersionNumber"), 8, 4, UINT32);
    addToParamTable(QStringLiteral("FamilyName"), 12, 12, string);
    addToParamTable(QStringLiteral("FamilyNumber"), 24, 12, string);
    addToParamTable(QStringLiteral("SerialNumb"), 36, 8, string);
    addToParamTable(QStringLiteral("ManufactDate"), 44, 14, string);
    addToParamTable(QStringLiteral("CalDate"), 58, 14, string);
    addToParamTable(QStringLiteral("CalStat"), 72, 2, UINT16);
    addToParamTable(QStringLiteral("HwVariant"), 74, 32, string);
    addToParamTable(QStringLiteral("vfl"), 106, 2, UINT16);
    addToParamTable(QStringLiteral("instRev"), 108, 4, UINT32);
    configFileSize = kBaseAreaSize;
    configFile = new QFile(configFileName);

    if (!configFile->exists()) {
        if (configFile->open(QIODevice::WriteOnly)) {
            configFile->resize(configFileSize);
            configFile->seek(0);
            configFile->write(kMagic);
            configFile->close();
        } else {
            qDebug() << "Unable to open configuration file " << configFileName;
        }
    }

    QByteArray head;
    if (configFile->open(QIODevice::ReadOnly)) {
        head = configFile->read(8);
        configFile->close();
    }
    if (head != kMagic)
        qCritical("Critical: %s has no valid magic number!", qPrintable(configFileName));
}

DevDataMgr::~DevDataMgr()
{
    delete configFile;
}

bool DevDataMgr::addToParamTable(const QString &name, quint32 offset, quint32 size, devDataType type)
{
    if (paramTable.contains(name)) {
        qDebug() << "Warning: " << name << " already exists in param map!";
        return false;
    }
    paramInfo info;
    info.offset = offset;
    info.size = size;
    info.type = type;
    paramTable.insert(name, info);
    return true;
}

qint64 DevDataMgr::getOffset(char const *name) const
{
    const auto it = paramTable.constFind(QString::fromLatin1(name));
    return it == paramTable.constEnd() ? -1 : qint64(it->offset);
}

quint32 DevDataMgr::getSize(char const *name) const
{
    const auto it = paramTable.constFind(QString::fromLatin1(name));
    return it == paramTable.constEnd() ? 0 : it->size;
}

DevDataMgr::devDataType DevDataMgr::getType(char const *name) const
{
    const auto it = paramTable.constFind(QString::fromLatin1(name));
    return it == paramTable.constEnd() ? unknownType : it->type;
}

QVariant DevDataMgr::getValue(char const *name)
{
    const qint32 offset = qint32(getOffset(name));
    switch (getType(name)) {
    case UINT8:
        qDebug() << "DevDataMgr::getValue() for UINT8 not yet implemented";
        return QVariant();
    case INT8:
        qDebug() << "DevDataMgr::getValue() for INT8 not yet implemented";
        return QVariant();
    case UINT16:
        return QVariant(int(readConfigUInt16(offset)));
    case INT16:
        return QVariant(int(readConfigInt16(offset)));
    case UINT32:
        return QVariant(uint(readConfigUInt32(offset)));
    case INT32:
        return QVariant(int(readConfigInt32(offset)));
    case UINT64:
        return QVariant(qulonglong(readConfigUInt64(offset)));
    case INT64:
        return QVariant(qlonglong(readConfigInt64(offset)));
    case DOUBLE:
        return QVariant(readConfigDouble(offset));
    case string:
        return QVariant(readConfigString(offset, getSize(name)));
    default:
        qDebug() << "Unknown Type in DevDataMgr::getValue()";
        return QVariant();
    }
}

namespace {

// 2^63: the first double above every signed 64-bit number, where QVariant's rounding overflows.
const double kTwoTo63 = 9223372036854775808.0;

bool isFloatingPoint(const QVariant &value)
{
    return value.userType() == QMetaType::Double || value.userType() == QMetaType::Float;
}

bool isUnsigned(const QVariant &value)
{
    return value.userType() == QMetaType::ULongLong || value.userType() == QMetaType::UInt;
}

// A value for an integer field of the range [low, high]: converted as QVariant converts it, but
// refused when it is not a number, not finite or does not fit the field (rather than cut to its
// low bits or wrapped round).
bool toSignedField(const QVariant &value, qint64 low, qint64 high, qint64 &out)
{
    bool ok = false;
    if (isFloatingPoint(value)) {
        const double d = value.toDouble();
        if (!std::isfinite(d) || d < double(low) || d > double(high) || d >= kTwoTo63)
            return false;
    } else if (isUnsigned(value) && value.toULongLong() > quint64(high)) {
        return false;
    }
    out = value.toLongLong(&ok);
    return ok && out >= low && out <= high;
}

bool toUnsignedField(const QVariant &value, quint64 high, quint64 &out)
{
    bool ok = false;
    if (isFloatingPoint(value)) {
        const double d = value.toDouble();
        if (!std::isfinite(d) || d < 0.0 || d >= 2.0 * kTwoTo63 || d > double(high))
            return false;
        out = d >= kTwoTo63 ? quint64(d) : value.toULongLong();  // a double that large is whole
        return out <= high;
    }
    if (!isUnsigned(value)) {
        // Signed numbers and texts: a negative one does not fit; a text beyond the signed range
        // is read unsigned below.
        const qint64 v = value.toLongLong(&ok);
        if (ok && v < 0)
            return false;
    }
    out = value.toULongLong(&ok);
    return ok && out <= high;
}

} // namespace

bool DevDataMgr::setValue(char const *name, QVariant value)
{
    const qint32 offset = qint32(getOffset(name));
    qint64 s = 0;
    quint64 u = 0;
    switch (getType(name)) {
    case UINT8:
        qDebug() << "DevDataMgr::setValue() for UINT8 not yet implemented";
        return false;
    case INT8:
        qDebug() << "DevDataMgr::setValue() for INT8 not yet implemented";
        return false;
    case UINT16:
        return toUnsignedField(value, 0xFFFF, u) && writeConfigUInt16(quint16(u), offset);
    case INT16:
        return toSignedField(value, -32768, 32767, s) && writeConfigInt16(qint16(s), offset);
    case UINT32:
        return toUnsignedField(value, 0xFFFFFFFFu, u) && writeConfigUInt32(quint32(u), offset);
    case INT32:
        return toSignedField(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), s)
               && writeConfigInt32(qint32(s), offset);
    case UINT64:
        return toUnsignedField(value, std::numeric_limits<quint64>::max(), u) && writeConfigUInt64(u, offset);
    case INT64:
        return toSignedField(value, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), s)
               && writeConfigInt64(s, offset);
    case DOUBLE: {
        // NaN and the infinities are no calibration values.
        bool ok = false;
        const double v = value.toDouble(&ok);
        return ok && std::isfinite(v) && writeConfigDouble(v, offset);
    }
    case string: {
        QString text = value.toString();
        return writeConfigString(text, offset, getSize(name));
    }
    default:
        qDebug() << "Unknown Type in DevDataMgr::setValue()";
        return false;
    }
}

bool DevDataMgr::openConfigFile(int offset, QIODevice::OpenModeFlag mode)
{
    if (offset == -1)
        return false;
    if (!configFile->open(mode))
        return false;
    if (!configFile->seek(offset)) {
        configFile->close();
        return false;
    }
    return true;
}

template<typename T> T DevDataMgr::readNumber(qint32 offset)
{
    T value = 0;
    if (!openConfigFile(offset, QIODevice::ReadOnly))
        return value;
    QDataStream in(configFile);
    in >> value;
    configFile->close();
    if (in.status() != QDataStream::Ok)
        return T(0);
    return value;
}

template<typename T> bool DevDataMgr::writeNumber(T value, qint32 offset)
{
    if (!openConfigFile(offset, QIODevice::ReadWrite))
        return false;
    QDataStream out(configFile);
    out << value;
    configFile->close();
    return true;
}

qint16 DevDataMgr::readConfigInt16(qint32 offset) { return readNumber<qint16>(offset); }
quint16 DevDataMgr::readConfigUInt16(qint32 offset) { return readNumber<quint16>(offset); }
qint32 DevDataMgr::readConfigInt32(qint32 offset) { return readNumber<qint32>(offset); }
quint32 DevDataMgr::readConfigUInt32(qint32 offset) { return readNumber<quint32>(offset); }
qint64 DevDataMgr::readConfigInt64(qint32 offset) { return readNumber<qint64>(offset); }
quint64 DevDataMgr::readConfigUInt64(qint32 offset) { return readNumber<quint64>(offset); }
double DevDataMgr::readConfigDouble(qint32 offset) { return readNumber<double>(offset); }

bool DevDataMgr::writeConfigInt16(qint16 value, qint32 offset) { return writeNumber(value, offset); }
bool DevDataMgr::writeConfigUInt16(quint16 value, qint32 offset) { return writeNumber(value, offset); }
bool DevDataMgr::writeConfigInt32(qint32 value, qint32 offset) { return writeNumber(value, offset); }
bool DevDataMgr::writeConfigUInt32(quint32 value, qint32 offset) { return writeNumber(value, offset); }
bool DevDataMgr::writeConfigInt64(qint64 value, qint32 offset) { return writeNumber(value, offset); }
bool DevDataMgr::writeConfigUInt64(quint64 value, qint32 offset) { return writeNumber(value, offset); }
bool DevDataMgr::writeConfigDouble(double value, qint32 offset) { return writeNumber(value, offset); }

QString DevDataMgr::readConfigString(qint32 offset, quint32 size)
{
    if (!openConfigFile(offset, QIODevice::ReadOnly))
        return QString();
    QByteArray data = configFile->read(size);
    configFile->close();
    const int pad = data.indexOf('\x03');
    if (pad >= 0)
        data.truncate(pad);
    const int nul = data.indexOf('\0');
    if (nul >= 0)
        data.truncate(nul);
    return QString::fromLatin1(data);
}

bool DevDataMgr::writeConfigString(QString &text, qint32 offset, quint32 size)
{
    if (quint32(text.length()) > size)
        return false;
    QByteArray data = text.toLatin1();
    fillUp(data, int(size));
    return writeToConfigFile(offset, data);
}

void DevDataMgr::fillUp(QByteArray &data, int size)
{
    if (data.size() > size)
        data.truncate(size);
    while (data.size() < size)
        data.append('\x03');
}

bool DevDataMgr::writeToConfigFile(int offset, QByteArray &data)
{
    if (!openConfigFile(offset, QIODevice::ReadWrite))
        return false;
    const qint64 written = configFile->write(data);
    configFile->close();
    return written == data.size();
}

QString DevDataMgr::getSystemConfigFileName()
{
    return QStringLiteral("/norv/calibfs/ConfigFile_system.dat");
}

quint32 DevDataMgr::getConfigVersionNumber()
{
    return readConfigUInt32(qint32(getOffset("VersionNumber")));
}

bool DevDataMgr::setConfigVersionNumber(quint32 version)
{
    return writeConfigUInt32(version, qint32(getOffset("VersionNumber")));
}

QString DevDataMgr::readSystemField(char const *name) const
{
    const qint64 offset = getOffset(name);
    if (offset < 0)
        return QString();
    QFile file(InstrumentRoot::path(getSystemConfigFileName()));
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offset))
        return QString();
    return textField(file.read(getSize(name)));
}

QString DevDataMgr::textField(QByteArray data)
{
    const int pad = data.indexOf('\x03');
    if (pad >= 0)
        data.truncate(pad);
    const int nul = data.indexOf('\0');
    if (nul >= 0)
        data.truncate(nul);
    return QString::fromLatin1(data);
}

QString DevDataMgr::getSerialNumber()
{
    return readSystemField("SerialNumb");
}

QString DevDataMgr::getCalibrationDate()
{
    return readSystemField("CalDate");
}

QString DevDataMgr::getHardwareVersion()
{
    return readSystemField("HwVariant");
}

QString DevDataMgr::getIdnString(char separator)
{
    QFile system(InstrumentRoot::path(getSystemConfigFileName()));
    if (!system.open(QIODevice::ReadOnly))
        return QString();
    QString idn;
    const char *fields[] = {"FamilyName", "FamilyNumber", "SerialNumb"};
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            idn += QLatin1Char(separator);
        QByteArray data;
        if (system.seek(getOffset(fields[i])))
            data = system.read(getSize(fields[i]));
        idn += textField(data);
    }
    system.close();
    idn += QLatin1Char(separator);
    QFile version(InstrumentRoot::path(QStringLiteral("/var/tmp/version.txt")));
    if (version.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QByteArray content = version.readAll();
        const int nul = content.indexOf('\0');
        if (nul >= 0)
            content.truncate(nul);
        idn += QString::fromUtf8(content);
    } else {
        qCritical("Unable to open file /var/tmp/version.txt");
    }
    return idn;
}

QString DevDataMgr::getCfgFileMap()
{
    QMap<qint32, QString> byOffset;
    for (auto it = paramTable.constBegin(); it != paramTable.constEnd(); ++it)
        byOffset.insert(qint32(it->offset), it.key());
    QString text;
    for (auto it = byOffset.constBegin(); it != byOffset.constEnd(); ++it)
        text += it.value() + QLatin1Char(':') + QString::number(it.key()) + QLatin1Char(',');
    text.chop(1);
    return text;
}
