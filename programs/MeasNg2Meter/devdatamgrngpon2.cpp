#include "devdatamgrngpon2.h"

#include "instrroot.h"

#include <QByteArrayList>
#include <QDebug>
#include <QFile>

namespace {
struct Param
{
    QByteArray key;
    quint32 size;
    DevDataMgr::devDataType type;
};

// In file order from byte 348, without gaps.
const QVector<Param> &params()
{
    static const QVector<Param> table = [] {
        QVector<Param> t;
        auto add = [&t](const QByteArray &key, quint32 size, DevDataMgr::devDataType type) { t.append({key, size, type}); };
        for (int n = 1; n <= 5; ++n)
            add("acfW" + QByteArray::number(n), 8, DevDataMgr::DOUBLE);
        for (int n = 1; n <= 5; ++n) {
            add("adcMaxW" + QByteArray::number(n), 4, DevDataMgr::INT32);
            add("adcMinW" + QByteArray::number(n), 4, DevDataMgr::INT32);
        }
        for (int n = 1; n <= 5; ++n)
            for (int x = 1; x <= 4; ++x)
                add("gr" + QByteArray::number(x) + "W" + QByteArray::number(n), 8, DevDataMgr::DOUBLE);
        for (int n = 1; n <= 5; ++n)
            for (int x = 1; x <= 4; ++x)
                add("or" + QByteArray::number(x) + "W" + QByteArray::number(n), 4, DevDataMgr::INT32);
        for (int n = 1; n <= 5; ++n) {
            add("powValMaxW" + QByteArray::number(n), 8, DevDataMgr::DOUBLE);
            add("powValMinW" + QByteArray::number(n), 8, DevDataMgr::DOUBLE);
        }
        add("wlNumb", 2, DevDataMgr::UINT16);
        for (int n = 1; n <= 5; ++n)
            add("vW" + QByteArray::number(n), 2, DevDataMgr::UINT16);
        for (int n = 1; n <= 5; ++n)
            add("spltIntCompW" + QByteArray::number(n), 8, DevDataMgr::DOUBLE);
        add("levDiff41", 8, DevDataMgr::DOUBLE);
        add("measUpdTime", 4, DevDataMgr::INT32);
        add("levDiff34", 8, DevDataMgr::DOUBLE);
        return t;
    }();
    return table;
}

const char *const *keyTable()
{
    static const QVector<const char *> table = [] {
        QVector<const char *> t;
        for (const Param &p : params())
            t.append(p.key.constData());
        return t;
    }();
    return table.constData();
}
} // namespace

DevDataMgrNgpon2::DevDataMgrNgpon2(QString fileName, const QString &logName)
    : DevDataMgr(fileName)
{
    quint32 offset = FirstOffset;
    for (const Param &p : params()) {
        addToParamTable(QString::fromLatin1(p.key), offset, p.size, p.type);
        offset += p.size;
    }
    QFile file(InstrumentRoot::path(fileName));
    if (file.open(QIODevice::ReadWrite)) {
        const qint64 size = file.size();
        if (size != FileSize) {
            qDebug().noquote() << QStringLiteral("%1: Resize file \"%2\" from %3 bytes to %4 bytes")
                                      .arg(logName, fileName).arg(size).arg(FileSize);
            file.resize(FileSize);
        }
        file.close();
    }
}

DevDataMgrNgpon2::~DevDataMgrNgpon2() = default;

const char *const *DevDataMgrNgpon2::keys()
{
    return keyTable();
}

int DevDataMgrNgpon2::keyCount()
{
    return params().size();
}

QString DevDataMgrNgpon2::settingPath(const QString &key)
{
    static const QList<QPair<QString, QString>> prefixes{
        {"acfW", "/DEV_DATA_ACF_WLEN"},          {"adcMaxW", "/DEV_DATA_ADC_MAX_WLEN"},
        {"adcMinW", "/DEV_DATA_ADC_MIN_WLEN"},   {"powValMaxW", "/DEV_DATA_POW_VAL_MAX_WLEN"},
        {"powValMinW", "/DEV_DATA_POW_VAL_MIN_WLEN"}, {"vW", "/DEV_DATA_SENS_WLEN"},
        {"spltIntCompW", "/DEV_DATA_SPLT_INT_COMP_WLEN"}};
    if (key == QLatin1String("wlNumb"))
        return QStringLiteral("/DEV_DATA_SENS_WLEN_NUMB");
    if (key == QLatin1String("measUpdTime"))
        return QStringLiteral("/DEV_DATA_MEAS_UPD_TIME");
    if (key == QLatin1String("levDiff41"))
        return QStringLiteral("/DEV_DATA_FTTX_LEV_DIFF_WL41");
    if (key == QLatin1String("levDiff34"))
        return QStringLiteral("/DEV_DATA_FTTX_LEV_DIFF_WL34");
    // gr<x>W<n> and or<x>W<n>
    if ((key.startsWith(QLatin1String("gr")) || key.startsWith(QLatin1String("or"))) && key.size() == 5)
        return QStringLiteral("/DEV_DATA_%1%2_WLEN%3").arg(key.left(2).toUpper(), key.mid(2, 1), key.mid(4, 1));
    for (const auto &p : prefixes)
        if (key.startsWith(p.first) && key.size() == p.first.size() + 1)
            return p.second + key.right(1);
    return QString();
}
