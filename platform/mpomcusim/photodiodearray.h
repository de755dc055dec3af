#ifndef PHOTODIODEARRAY_H
#define PHOTODIODEARRAY_H

#include <QByteArray>
#include <QMap>
#include <QVector>

#include <mutex>

// The 12-photodiode array of the MPO receiver behind the simulated MPO MCU, for its production
// test. Answers (as a responder of MpoMcuPeer):
//   "S@E" echo: the parameters sent, as they were;
//   "P@K" / "P@C": start of the offset-range measurement / the photodiode test (triggers);
//   "P@k": the 48 range offsets, fiber 1 ranges 1..4 first;
//   "P@c": the test status; "P@L": the fiber count and the 12 positions;
//   "P@r": per fiber its status, crosstalk to the fiber before, current, crosstalk to the next;
//   "P@O" / "P@T": the calibration of fiber @ (four offsets) / the ADC limits, kept for tests.
// Every other command is left to the peer.
class PhotodiodeArrayModel
{
public:
    static constexpr int Fibers = 12;

    PhotodiodeArrayModel();

    bool respond(const QByteArray &line, QByteArray &answer);

    void setOffsets(const QVector<int> &offsets);   // 48, fiber-major
    void setStatus(int status);
    void setPositions(const QVector<int> &values);  // the count and 12 positions (any length)
    void setTestValues(const QVector<int> &values); // 48 (any length)
    // Drops the answer of one command letter ('c', 'L', 'r', 'k', 'E'): the MCU says nothing.
    void setSilent(char command, bool silent);
    // Answers one command letter with a NACK.
    void setNack(char command, bool nack);

    QMap<int, QVector<int>> receivedCalibration() const;

    // Line commands (mpomcusim's control socket), each after the word "pda": "status <n>",
    // "positions <count> <positions...>", "values <values...>" (per fiber its status, crosstalk
    // before, current, crosstalk after), "offsets <48 values>", "silent <letter> on|off",
    // "nack <letter> on|off" (letters E K C k c L r), "reset" (a healthy array again), "state".
    // Answers "OK ..." or "ERR <reason>"; false when the line is not one of these.
    bool control(const QStringList &words, QString &answer);

private:
    void reset();

    mutable std::mutex m_mutex;
    QVector<int> m_offsets;
    int m_status = 0;
    QVector<int> m_positions;
    QVector<int> m_testValues;
    QByteArray m_silent;
    QByteArray m_nack;
    QMap<int, QVector<int>> m_calibration; // object id (0: ADC limits) -> values
};

#endif
