#include "storageelemsmap.h"

#include "instrroot.h"
#include "remotecommandparser.h"
#include "storageelemsmapadaptor.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMultiMap>
#include <QTextStream>
#include <algorithm>

namespace {

QStringList decoded(QStringList names)
{
    for (QString &name : names)
        RemoteCommandParser::createDecodedLabelName(name);
    return names;
}

} // namespace

StorageElemsMap::StorageElemsMap(QString name, QString storageRoot, QString storSuffix)
    : SetupComponent(name)
    , m_storageRoot(storageRoot)
    , m_storSuffix(storSuffix)
    , m_sortOrder(QStringLiteral("RevTime"))
{
    changeable = false;
    saveable = true;
    new StorageElemsMapAdaptor(this);
    registerComponent("StorageElemsMap");
    type = QStringLiteral("StorElemsMap");
}

StorageElemsMap::~StorageElemsMap() = default;

QString StorageElemsMap::directory() const
{
    return InstrumentRoot::path(m_storageRoot) + QLatin1Char('/') + m_actDir;
}

bool StorageElemsMap::elementExists(const QString &element) const
{
    return QFileInfo::exists(directory() + QLatin1Char('/') + element + m_storSuffix);
}

void StorageElemsMap::changeActDir(QString newDir)
{
    m_actDir = newDir;
    readStorageDir(true);
}

void StorageElemsMap::readStorageDir(bool emitUpdateMsg)
{
    QElapsedTimer timer;
    timer.start();
    m_elemList.clear();

    const QString dirPath = directory();
    const QDir dir(dirPath);
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QString &entry : entries) {
        if (entry.endsWith(m_storSuffix))
            m_elemList << entry.left(entry.size() - m_storSuffix.size());
    }

    if (m_sortOrder == QLatin1String("AZ")) {
        std::sort(m_elemList.begin(), m_elemList.end());
    } else if (m_sortOrder == QLatin1String("ZA")) {
        std::sort(m_elemList.begin(), m_elemList.end(), std::greater<QString>());
    } else if (m_sortOrder == QLatin1String("Time") || m_sortOrder == QLatin1String("RevTime")) {
        QMultiMap<qint64, QString> byTime;
        for (const QString &elem : qAsConst(m_elemList)) {
            const QFileInfo info(dirPath + QLatin1Char('/') + elem + m_storSuffix);
            if (!info.exists())
                continue;
            byTime.insert(info.lastModified().toSecsSinceEpoch(), elem);
        }
        m_elemList.clear();
        // QMultiMap::insert puts a new value in front of those with an equal key.
        for (auto it = byTime.cbegin(); it != byTime.cend(); ++it)
            m_elemList << it.value();
        if (m_sortOrder == QLatin1String("RevTime"))
            std::reverse(m_elemList.begin(), m_elemList.end());
    } else {
        qWarning() << "Unknown sort order: " << m_sortOrder;
    }

    if (emitUpdateMsg)
        emit setupChanged(QStringLiteral("update"), 0, 0,
                          {QStringLiteral("elems: ") + QString::number(m_elemList.size())});
    qDebug() << "readStorageDir() duration in ms: " << timer.elapsed() << " / emitUpdateMsg: "
             << (emitUpdateMsg ? "true" : "false");
}

void StorageElemsMap::emitChange(const QString &action, int index, const QStringList &elems, bool decode)
{
    const QStringList list = decode ? decoded(elems) : elems;
    qDebug() << "Action: " << action << " at index " << index << " / count: " << elems.size()
             << " elemList: " << list;
    emit setupChanged(action, index, elems.size(), list);
}

void StorageElemsMap::updateStorageElemsMap()
{
    const QDir dir(directory());
    if (!dir.exists()) {
        qDebug() << "Changing to directory " << QFileInfo(InstrumentRoot::path(m_storageRoot)).fileName() << " failed";
        return;
    }
    int n = 0;
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &file : files) {
        if (file.endsWith(m_storSuffix))
            ++n;
    }
    const int c = m_elemList.size();

    if (n < c) {
        QList<int> indices;
        QStringList names;
        for (int i = 0; i < c; ++i) {
            if (!elementExists(m_elemList.at(i))) {
                indices << i;
                names << m_elemList.at(i);
            }
        }
        bool run = !indices.isEmpty();
        for (int i = 1; run && i < indices.size(); ++i)
            run = indices.at(i) == indices.at(i - 1) + 1;
        if (run) {
            readStorageDir(false);
            emitChange(QStringLiteral("del"), indices.first(), names, false);
        } else {
            readStorageDir(true);
        }
        return;
    }

    if (n > c) {
        const QStringList old = m_elemList;
        readStorageDir(false);
        const QStringList now = m_elemList;
        int runs = 0;
        int runStart = -1;
        int runLength = 0;
        bool allFound = true;
        int pos = 0;
        for (const QString &o : old) {
            const int found = now.indexOf(o, pos);
            if (found < 0) {
                allFound = false;
                break;
            }
            if (found > pos) {
                ++runs;
                runStart = pos;
                runLength = found - pos;
            }
            pos = found + 1;
        }
        if (allFound && pos < now.size()) {
            ++runs;
            runStart = pos;
            runLength = now.size() - pos;
        }
        if (allFound && runs == 1) {
            emitChange(QStringLiteral("add"), runStart, now.mid(runStart, runLength), true);
        } else {
            readStorageDir(true);
        }
        return;
    }

    for (const QString &elem : qAsConst(m_elemList)) {
        if (!elementExists(elem)) {
            readStorageDir(true);
            return;
        }
    }
}

void StorageElemsMap::updateAfterMultipleDeletion(const QStringList &names)
{
    for (const QString &name : names) {
        const int index = m_elemList.indexOf(name);
        if (index < 0)
            continue;
        m_elemList.removeAt(index);
        qDebug() << "StorageElemsMap::updateAfterMultipleDeletion() setupChanged index : " << index;
        emit setupChanged(QStringLiteral("del"), index, 1, decoded({name}));
    }
}

void StorageElemsMap::setSortOrder(QString order)
{
    if (order == m_sortOrder)
        return;
    m_sortOrder = order;
    emit sortOrderChanged(order);
    readStorageDir(true);
}

QString StorageElemsMap::getSortOrder() const
{
    return m_sortOrder;
}

int StorageElemsMap::count() const
{
    return m_elemList.size();
}

QStringList StorageElemsMap::getValues()
{
    return decoded(m_elemList);
}

void StorageElemsMap::setToDefault()
{
    m_elemList.clear();
    if (m_sortOrder != QLatin1String("RevTime")) {
        m_sortOrder = QStringLiteral("RevTime");
        emit sortOrderChanged(m_sortOrder);
    }
    readStorageDir(true);
}

void StorageElemsMap::store(QTextStream &stream)
{
    stream << name << Qt::endl << m_sortOrder << Qt::endl;
}

void StorageElemsMap::restore(QString &valueStr)
{
    if (valueStr == m_sortOrder)
        return;
    m_sortOrder = valueStr;
    if (!m_actDir.isEmpty())
        readStorageDir(true);
}

void StorageElemsMap::slotUpdate(SetupComponent *setupComponent)
{
    qDebug() << "The slotUpdate method has been called for: " << name;
    qDebug() << "slotUpdate forced by: " << (setupComponent ? setupComponent->getName() : QString());
}
