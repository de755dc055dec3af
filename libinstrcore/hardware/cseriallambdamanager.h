#ifndef CSERIALLAMBDAMANAGER_H
#define CSERIALLAMBDAMANAGER_H

#include "instrcore_export.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QtGlobal>

// Learns the repeating wavelength order of a serial multi-wavelength source from one snapshot
// (wavelength -> level) per measurement, predicts the next wavelength set, keeps the latest
// level of every wavelength of the loop and hands back a short table for the screen.
class INSTRCORE_EXPORT CSerialLambdaManager
{
public:
    enum slmLoopScope_t : int { SLM_ONE_WVL = 0, SLM_FIXED_WVL_CNT = 1, SLM_ANY_WVL_CNT = 2 };

    struct slmResult_t
    {
        QMap<int, double> screenLevels;
        QList<int> activeWvls;
    };

    CSerialLambdaManager(int screenSize, int loopConfirm, int timeoutMs, slmLoopScope_t scope);
    ~CSerialLambdaManager();

    slmResult_t report(QMap<int, double> snapshot);
    void reset();

    bool isAccepted(const QMap<int, double> &snapshot);
    void enterShot(const QMap<int, double> &snapshot);
    bool hasChanged() const { return m_changed; }
    bool isGrow() const { return m_Overlap <= 0; }
    bool isProb() const { return m_Overlap > 0 && m_Overlap < m_loopConfirm; }
    bool isLoop() const { return m_Overlap >= m_loopConfirm; }
    bool isTimeout();
    bool isWvlCntBad();
    void addWvl();
    void tryCloseLoop();
    bool isExpected();
    void incrOverlap();
    void stepExpected();
    void clipLoopTable();
    void forgetLoop();
    void forgetHistory();
    void updateLevels();
    void clipForScreen();
    int fillClipFrom(QList<int> wvls, int count);
    slmResult_t getResults();
    QString wvlLvlToString(int wavelength, double level, bool upperCase) const;
    QString snapshotToString(const QMap<int, double> &snapshot) const;
    QString resultToString() const;

    // Read by tests and trace output.
    const QList<QList<int>> &loop() const { return m_Loop; }
    const QList<QList<int>> &history() const { return m_history; }
    const QList<int> &expected() const { return m_expected; }
    const QMap<int, double> &loopTable() const { return m_LoopTable; }
    int overlap() const { return m_Overlap; }
    int entrySize() const { return m_entrySize; }
    void setLastChangeForTest(qint64 msSinceEpoch) { m_lastChange = msSinceEpoch; }

private:
    static QString entryToString(const QList<int> &entry);
    QString loopToString() const;

    bool m_flagLoopProb = false;
    bool m_flagLoopDone = false;
    bool m_flagBlocked = false;
    bool m_flagWvlCnt = false;
    bool m_flagTimeout = false;
    bool m_flagDiff = false;
    QString m_snapshotText;
    QList<QList<int>> m_Loop;
    QList<QList<int>> m_history;
    QList<double> m_wvlLevels;
    QList<int> m_wvlShot;
    QList<int> m_lastKeys;
    QList<int> m_expected;
    QMap<int, double> m_LoopTable;
    QMap<int, double> m_shotMap;
    QMap<int, double> m_clipTable;
    QMap<int, double> m_resultLevels;
    QList<int> m_resultWvls;
    int m_Overlap = 0;
    int m_loopConfirm;

public:
    int m_screenSize;
    int m_timeoutMs;

private:
    slmLoopScope_t m_LoopScope;
    int m_entrySize = 0;
    int m_historyDepth = 10;

public:
    bool m_traceOn = false;

private:
    bool m_changed = false;
    qint64 m_lastChange = 0;
};

#endif
