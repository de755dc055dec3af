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

void addCommon(QVector<Param> &t)
{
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
}

// In file order from byte 348, without gaps: the common part, then the layout's own tail.
QVector<Param> buildLayout(DevDataMgrNgpon2::Layout layout)
{
    QVector<Param> t;
    addCommon(t);
    auto add = [&t](const QByteArray &key, quint32 size, DevDataMgr::devDataType type) { t.append({key, size, type}); };
    const char *const pairs[] = {"23", "24", "25", "34", "35", "45"};
    switch (layout) {
    case DevDataMgrNgpon2::Ngpon2:
    case DevDataMgrNgpon2::Xgpon:
        for (int n = 1; n <= 5; ++n)
            add("vW" + QByteArray::number(n), 2, DevDataMgr::UINT16);
        for (int n = 1; n <= 5; ++n)
            add("spltIntCompW" + QByteArray::number(n), 8, DevDataMgr::DOUBLE);
        add("levDiff41", 8, DevDataMgr::DOUBLE);
        add("measUpdTime", 4, DevDataMgr::INT32);
        if (layout == DevDataMgrNgpon2::Ngpon2) {
            add("levDiff34", 8, DevDataMgr::DOUBLE);
        } else {
            add("fttxTol41", 8, DevDataMgr::DOUBLE);
            add("fttxMin41", 8, DevDataMgr::DOUBLE);
        }
        break;
    case DevDataMgrNgpon2::Ngpon2Dwdm:
        for (int n = 1; n <= 5; ++n)
            add("vW" + QByteArray::number(n), 8, DevDataMgr::DOUBLE);
        for (int n = 1; n <= 5; ++n)
            add("spltIntCompW" + QByteArray::number(n), 8, DevDataMgr::DOUBLE);
        for (const char *pair : pairs)
            add(QByteArray("levDiff") + pair, 8, DevDataMgr::DOUBLE);
        add("measUpdTime", 4, DevDataMgr::INT32);
        add("dsWlenMap", 16, DevDataMgr::string);
        for (int n = 2; n <= 5; ++n)
            add("levDiff1" + QByteArray::number(n), 8, DevDataMgr::DOUBLE);
        break;
    }
    return t;
}

const QVector<Param> &params(DevDataMgrNgpon2::Layout layout)
{
    static const QVector<Param> tables[3] = {buildLayout(DevDataMgrNgpon2::Ngpon2), buildLayout(DevDataMgrNgpon2::Xgpon),
                                             buildLayout(DevDataMgrNgpon2::Ngpon2Dwdm)};
    return tables[layout];
}

qint64 fileSize(DevDataMgrNgpon2::Layout layout)
{
    qint64 size = DevDataMgrNgpon2::FirstOffset;
    for (const Param &p : params(layout))
        size += p.size;
    return size;
}

} // namespace

DevDataMgrNgpon2::DevDataMgrNgpon2(QString fileName, Layout layout, const QString &logName)
    : DevDataMgr(fileName)
    , m_layout(layout)
{
    quint32 offset = FirstOffset;
    for (const Param &p : params(layout)) {
        addToParamTable(QString::fromLatin1(p.key), offset, p.size, p.type);
        offset += p.size;
    }
    const qint64 size = fileSize(layout);
    QFile file(InstrumentRoot::path(fileName));
    if (file.open(QIODevice::ReadWrite)) {
        if (file.size() != size) {
            qDebug().noquote() << QStringLiteral("%1: Resize file \"%2\" from %3 bytes to %4 bytes")
                                      .arg(logName, fileName).arg(file.size()).arg(size);
            file.resize(size);
        }
        file.close();
    }
}

DevDataMgrNgpon2::DevDataMgrNgpon2(QString fileName)
    : DevDataMgrNgpon2(fileName, Ngpon2, QStringLiteral("NGPON2"))
{
}

DevDataMgrNgpon2::~DevDataMgrNgpon2() = default;

QList<const char *> DevDataMgrNgpon2::keys(Layout layout)
{
    // The keys stay valid for the program's life (the tables are never changed).
    QList<const char *> list;
    for (const Param &p : params(layout))
        list << p.key.constData();
    return list;
}

qint64 DevDataMgrNgpon2::layoutFileSize(Layout layout)
{
    return fileSize(layout);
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
    if (key == QLatin1String("dsWlenMap"))
        return QStringLiteral("/DEV_DATA_DS_WLEN_MAP");
    if (key == QLatin1String("fttxTol41"))
        return QStringLiteral("/DEV_DATA_FTTX_TOL_WL41");
    if (key == QLatin1String("fttxMin41"))
        return QStringLiteral("/DEV_DATA_FTTX_MIN_WL41");
    if (key.startsWith(QLatin1String("levDiff")) && key.size() == 9)
        return QStringLiteral("/DEV_DATA_FTTX_LEV_DIFF_WL") + key.right(2);
    // gr<x>W<n> and or<x>W<n>
    if ((key.startsWith(QLatin1String("gr")) || key.startsWith(QLatin1String("or"))) && key.size() == 5)
        return QStringLiteral("/DEV_DATA_%1%2_WLEN%3").arg(key.left(2).toUpper(), key.mid(2, 1), key.mid(4, 1));
    for (const auto &p : prefixes)
        if (key.startsWith(p.first) && key.size() == p.first.size() + 1)
            return p.second + key.right(1);
    return QString();
}
