#include "cseriallambdamanager.h"

#include <QDateTime>
#include <QDebug>
#include <QSet>

namespace {
qint64 now()
{
    return QDateTime::currentMSecsSinceEpoch();
}
} // namespace

CSerialLambdaManager::CSerialLambdaManager(int screenSize, int loopConfirm, int timeoutMs, slmLoopScope_t scope)
    : m_loopConfirm(loopConfirm)
    , m_screenSize(screenSize)
    , m_timeoutMs(timeoutMs)
    , m_LoopScope(scope)
{
    m_entrySize = 0;
    m_historyDepth = 10;
    forgetHistory();
    m_lastChange = now();
}

CSerialLambdaManager::~CSerialLambdaManager() = default;

CSerialLambdaManager::slmResult_t CSerialLambdaManager::report(QMap<int, double> snapshot)
{
    if (!isAccepted(snapshot))
        return getResults();
    enterShot(snapshot);
    if (hasChanged()) {
        if (isProb() || isLoop()) {
            if (isExpected()) {
                incrOverlap();
                stepExpected();
            } else {
                forgetLoop();
            }
        }
        if (isGrow()) {
            if (isWvlCntBad()) {
                forgetLoop();
                addWvl();
                updateLevels();
                return getResults();
            }
            addWvl();
            tryCloseLoop();
        }
        updateLevels();
        return getResults();
    }
    if (isTimeout()) {
        forgetLoop();
        addWvl();
        updateLevels();
        return getResults();
    }
    updateLevels();
    return getResults();
}

void CSerialLambdaManager::reset()
{
    forgetHistory();
}

bool CSerialLambdaManager::isAccepted(const QMap<int, double> &snapshot)
{
    const QList<int> keys = snapshot.keys();
    const bool sameAsLast = keys == m_lastKeys;
    const bool isExpectedEntry = keys == m_expected;
    if (!sameAsLast)
        m_lastKeys = keys;
    const bool accepted = sameAsLast || isExpectedEntry;
    if (m_traceOn) {
        m_snapshotText = snapshotToString(snapshot);
        m_flagLoopProb = m_flagLoopDone = m_flagWvlCnt = m_flagTimeout = m_flagDiff = false;
        m_flagBlocked = !accepted;
    }
    return accepted;
}

void CSerialLambdaManager::enterShot(const QMap<int, double> &snapshot)
{
    m_shotMap = snapshot;
    m_wvlShot = snapshot.keys();
    m_wvlLevels = snapshot.values();
    m_changed = m_history.isEmpty() || m_history.first() != m_wvlShot;
    if (m_changed) {
        m_history.prepend(m_wvlShot);
        while (m_history.size() > m_historyDepth)
            m_history.removeLast();
        m_lastChange = now();
    }
}

bool CSerialLambdaManager::isTimeout()
{
    const bool timeout = now() - m_lastChange > m_timeoutMs;
    if (m_traceOn)
        m_flagTimeout = timeout;
    return timeout;
}

bool CSerialLambdaManager::isWvlCntBad()
{
    bool bad;
    switch (m_LoopScope) {
    case SLM_ONE_WVL:
        bad = m_wvlShot.size() != 1;
        break;
    case SLM_FIXED_WVL_CNT:
        bad = m_entrySize != 0 && m_wvlShot.size() != m_entrySize;
        break;
    case SLM_ANY_WVL_CNT:
        bad = false;
        break;
    default:
        qWarning() << "SLM: Illegal m_LoopScope!";
        return m_flagWvlCnt;
    }
    m_flagWvlCnt = bad;
    return bad;
}

void CSerialLambdaManager::addWvl()
{
    if (m_LoopScope == SLM_FIXED_WVL_CNT && m_entrySize == 0) {
        m_entrySize = m_wvlShot.size();
        if (m_traceOn)
            qDebug() << "CSerialLambdaManager::addWvl():" << "Now: Entry size must be" << m_entrySize
                     << "wavelengths.";
    }
    m_Loop.append(m_wvlShot);
}

void CSerialLambdaManager::tryCloseLoop()
{
    if (!isGrow()) {
        qWarning() << "CSerialLambdaManager::tryCloseLoop():" << "Unexpected: m_Loop (" << qPrintable(loopToString())
                   << ") is already closed (Overlap =" << m_Overlap << ").";
        return;
    }
    const int n = m_Loop.size();
    if (n <= 1)
        return;
    if (m_Loop.at(n - 1) != m_wvlShot) {
        qWarning() << "CSerialLambdaManager::tryCloseLoop():" << "Unexpected: m_wvlShot ("
                   << qPrintable(entryToString(m_wvlShot)) << ") is different to m_Loop [" << n - 1 << "] ("
                   << qPrintable(entryToString(m_Loop.at(n - 1))) << ").";
        return;
    }
    int hit = -1;
    for (int i = n - 2; i >= 0; --i) {
        if (m_Loop.at(i) == m_wvlShot) {
            hit = i;
            break;
        }
    }
    if (hit < 0)
        return;
    m_Loop = m_Loop.mid(hit, n - 1 - hit);
    m_Overlap = 1;
    m_expected = m_wvlShot;
    clipLoopTable();
    stepExpected();
    if (m_traceOn)
        m_flagLoopProb = true;
}

bool CSerialLambdaManager::isExpected()
{
    if (isGrow()) {
        qWarning() << "CSerialLambdaManager::isExpected():" << "Should NOT be called" << "while still growing."
                   << "==> NOT expected.";
        return false;
    }
    const bool expected = m_wvlShot == m_expected;
    if (m_traceOn)
        m_flagDiff = !expected;
    return expected;
}

void CSerialLambdaManager::incrOverlap()
{
    ++m_Overlap;
    if (m_traceOn)
        m_flagLoopDone = m_Overlap == m_loopConfirm;
}

void CSerialLambdaManager::stepExpected()
{
    if (isGrow()) {
        qWarning() << "CSerialLambdaManager::stepExpected():" << "Cannot calc next expected wavelength(s):"
                   << "Not within a loop.";
        return;
    }
    if (m_Loop.size() < 2) {
        qWarning() << "CSerialLambdaManager::stepExpected():" << "Too short (only" << m_Loop.size()
                   << "items) for a loop.";
        return;
    }
    if (m_Overlap == 1)
        m_expected = m_Loop.first();
    const int i = m_Loop.indexOf(m_expected);
    if (i < 0) {
        qWarning() << "CSerialLambdaManager::stepExpected():" << "Current expected wavelength(s) ("
                   << qPrintable(entryToString(m_expected)) << ") not found within current loop ("
                   << qPrintable(loopToString()) << ").";
        return;
    }
    m_expected = (i == m_Loop.size() - 1) ? m_Loop.first() : m_Loop.at(i + 1);
}

void CSerialLambdaManager::clipLoopTable()
{
    QList<int> keep;
    for (const QList<int> &entry : qAsConst(m_Loop))
        for (int w : entry)
            if (!keep.contains(w))
                keep << w;
    const char *prefix = "CSerialLambdaManager::clipLoopTable():";
    if (m_traceOn) {
        qDebug() << prefix << "Loop       after clipping:" << qPrintable(loopToString());
        qDebug() << prefix << "LoopTable before clipping:" << m_LoopTable;
        qDebug() << prefix << "Wavelengths to be kept: " << keep << "nm.";
    }
    for (int w : m_LoopTable.keys()) {
        if (!keep.contains(w)) {
            if (m_traceOn)
                qDebug() << prefix << "Removing from LoopTable:" << w << "nm.";
            m_LoopTable.remove(w);
        }
    }
    if (m_traceOn)
        qDebug() << prefix << "LoopTable  after clipping:" << m_LoopTable;
}

void CSerialLambdaManager::forgetLoop()
{
    m_Loop.clear();
    m_LoopTable.clear();
    m_expected.clear();
    m_history.clear();
    m_history.append(m_wvlShot);
    m_Overlap = 0;
    m_entrySize = 0;
    m_lastChange = now();
}

void CSerialLambdaManager::forgetHistory()
{
    forgetLoop();
    m_history.clear();
    m_lastKeys.clear();
}

void CSerialLambdaManager::updateLevels()
{
    for (int i = 0; i < m_wvlShot.size(); ++i)
        m_LoopTable.insert(m_wvlShot.at(i), m_wvlLevels.value(i));
}

void CSerialLambdaManager::clipForScreen()
{
    const QMap<int, double> &source = isLoop() ? m_LoopTable : m_shotMap;
    if (m_screenSize >= source.size()) {
        m_clipTable = source;
        return;
    }
    m_clipTable.clear();
    int n = m_screenSize;
    for (int i = 0; i < m_history.size() && n > 0; ++i) {
        n = fillClipFrom(m_history.at(i), n);
        if (i == 1 && n > 0)
            n = fillClipFrom(m_expected, n);
    }
}

int CSerialLambdaManager::fillClipFrom(QList<int> wvls, int count)
{
    const QMap<int, double> &source = isLoop() ? m_LoopTable : m_shotMap;
    for (int w : wvls) {
        if (count <= 0)
            break;
        m_clipTable.insert(w, source.value(w, 0.0));
        --count;
    }
    return count;
}

CSerialLambdaManager::slmResult_t CSerialLambdaManager::getResults()
{
    clipForScreen();
    if (m_traceOn) {
        QString flags;
        if (m_flagLoopProb)
            flags += QStringLiteral(" Loop?");
        if (m_flagLoopDone)
            flags += QStringLiteral(" Loop!");
        if (m_flagBlocked)
            flags += QStringLiteral(" Blkd!");
        if (m_flagWvlCnt)
            flags += QStringLiteral(" LCnt!");
        if (m_flagTimeout)
            flags += QStringLiteral(" TOut!");
        if (m_flagDiff)
            flags += QStringLiteral(" Diff!");
        if (flags.isEmpty())
            flags = QStringLiteral("  -   ");
        qDebug().noquote() << QStringLiteral("TwinTest: ") + m_snapshotText + flags + QStringLiteral(" ==> ")
                                  + resultToString();
    }
    m_resultLevels = m_clipTable;
    m_resultWvls = isLoop() ? m_wvlShot : QList<int>();
    return {m_resultLevels, m_resultWvls};
}

QString CSerialLambdaManager::wvlLvlToString(int wavelength, double level, bool upperCase) const
{
    if (wavelength < 0)
        return QString(19, QLatin1Char('-'));
    return QStringLiteral("%1").arg(wavelength, 4) + (upperCase ? QStringLiteral(" NM") : QStringLiteral(" nm"))
           + QStringLiteral(": ") + QStringLiteral("%1").arg(level, 6, 'f', 2)
           + (upperCase ? QStringLiteral(" DBM") : QStringLiteral(" dBm"));
}

QString CSerialLambdaManager::snapshotToString(const QMap<int, double> &snapshot) const
{
    QString text;
    int cells = 0;
    for (auto it = snapshot.constBegin(); it != snapshot.constEnd(); ++it, ++cells)
        text += wvlLvlToString(it.key(), it.value(), false) + QStringLiteral(" | ");
    for (; cells < 4; ++cells)
        text += wvlLvlToString(-1, 0.0, false) + QStringLiteral(" | ");
    return text;
}

QString CSerialLambdaManager::resultToString() const
{
    QStringList cells;
    for (auto it = m_clipTable.constBegin(); it != m_clipTable.constEnd(); ++it)
        cells << wvlLvlToString(it.key(), it.value(), m_wvlShot.contains(it.key()));
    return cells.join(QStringLiteral(" | "));
}

QString CSerialLambdaManager::entryToString(const QList<int> &entry)
{
    QStringList parts;
    for (int w : entry)
        parts << QString::number(w);
    return QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString CSerialLambdaManager::loopToString() const
{
    QStringList parts;
    for (const QList<int> &entry : m_Loop)
        parts << entryToString(entry);
    return parts.join(QStringLiteral(", "));
}
