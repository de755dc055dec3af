#ifndef EVENTLISTITEM_H
#define EVENTLISTITEM_H

#include <QString>
#include <QVector>

// One captured event of the FPGA record ring: a PCBd capture (type 1), ONU activity (16), a
// damaged record (255) or a marker of another kind (0).
class EventListItem
{
public:
    enum Type : quint8 { OtherMarker = 0, PcbdCapture = 1, OnuActivity = 16, DamagedRecord = 255 };

    EventListItem() = default;
    EventListItem(qint64 timeStamp, quint8 type, quint8 subType, const QVector<quint8> &payload);

    quint8 spareA() const { return m_spareA; }
    void setSpareA(quint8 v) { m_spareA = v; }
    qint64 timeStamp() const { return m_timeStamp; }
    void setTimeStamp(qint64 v) { m_timeStamp = v; }
    quint8 type() const { return m_type; }
    void setType(quint8 v) { m_type = v; }
    quint8 subType() const { return m_subType; }
    void setSubType(quint8 v) { m_subType = v; }
    const QVector<quint8> &payload() const { return m_payload; }
    void setPayload(const QVector<quint8> &v) { m_payload = v; }
    quint8 spareB() const { return m_spareB; }
    void setSpareB(quint8 v) { m_spareB = v; }

    // Byte n of the payload, 0 beyond its end.
    quint8 byte(int n) const { return n >= 0 && n < m_payload.size() ? m_payload.at(n) : 0; }
    // "<time>, <type>, <sub-type>, <spare A>, <spare B>, <payload as lower-case hex>".
    QString toString() const;

    // Each 16-bit word as two bytes, high byte first.
    static QVector<quint8> recordToBytes(const QVector<quint16> &words);
    static void decodePcbdRecord(const QVector<quint16> &words, EventListItem &event);
    static void decodeBurstMarkerRecord(const QVector<quint16> &words, EventListItem &event);
    static void makeDamagedRecordEvent(EventListItem &event, int wrongBits);
    // The event of one ring record (15 words) read at `timeStamp`: a burst marker (words 0 and 1
    // 0xAFFE), a PCBd capture (Psync with at most one bit wrong) or a damaged record.
    static EventListItem fromRecord(const QVector<quint16> &words, qint64 timeStamp);
    // Whether a record marks upstream activity (its burst detector is re-armed).
    static bool isOnuActivityRecord(const QVector<quint16> &words);
    // 0..3: how an event ranks among the captured messages (not used by the cycle).
    static int eventClass(const EventListItem &event);
    // 0..3: how alike two events are (not used by the cycle).
    static int eventSimilarity(const EventListItem &a, const EventListItem &b);

private:
    quint8 m_spareA = 0;
    qint64 m_timeStamp = 0;
    quint8 m_type = 0;
    quint8 m_subType = 0;
    QVector<quint8> m_payload;
    quint8 m_spareB = 0;
};

#endif
