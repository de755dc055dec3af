#include "eventlistitem.h"

EventListItem::EventListItem(qint64 timeStamp, quint8 type, quint8 subType, const QVector<quint8> &payload)
    : m_timeStamp(timeStamp)
    , m_type(type)
    , m_subType(subType)
    , m_payload(payload)
{
}

QString EventListItem::toString() const
{
    QString text = QStringLiteral("%1, %2, %3, %4, %5, ")
                       .arg(m_timeStamp).arg(m_type).arg(m_subType).arg(m_spareA).arg(m_spareB);
    for (quint8 b : m_payload)
        text += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0'));
    return text;
}

QVector<quint8> EventListItem::recordToBytes(const QVector<quint16> &words)
{
    QVector<quint8> bytes;
    bytes.reserve(words.size() * 2);
    for (quint16 w : words)
        bytes << quint8(w >> 8) << quint8(w & 0xFF);
    return bytes;
}

EventListItem EventListItem::fromRecord(const QVector<quint16> &words, qint64 timeStamp)
{
    static const quint32 psync = 0xB6AB31E0;
    EventListItem event;
    event.setTimeStamp(timeStamp);
    const quint32 head = (quint32(words.value(0)) << 16) | words.value(1);
    const int wrongBits = __builtin_popcount(head ^ psync);
    if (words.value(0) == 0xAFFE && words.value(1) == 0xAFFE)
        decodeBurstMarkerRecord(words, event);
    else if (wrongBits <= 1)
        decodePcbdRecord(words, event);
    else
        makeDamagedRecordEvent(event, wrongBits);
    return event;
}

bool EventListItem::isOnuActivityRecord(const QVector<quint16> &words)
{
    return words.value(0) == 0xAFFE && words.value(1) == 0xAFFE && words.value(3) == 0x0010;
}

void EventListItem::decodePcbdRecord(const QVector<quint16> &words, EventListItem &event)
{
    event.setType(PcbdCapture);
    event.setPayload(recordToBytes(words));
}

void EventListItem::decodeBurstMarkerRecord(const QVector<quint16> &words, EventListItem &event)
{
    if (words.value(3) != 0x0010)
        return;
    event.setType(OnuActivity);
    event.setPayload(recordToBytes(words));
}

void EventListItem::makeDamagedRecordEvent(EventListItem &event, int wrongBits)
{
    event.setType(DamagedRecord);
    event.setPayload({0, 0, 0, quint8(wrongBits & 0xFF)});
}

int EventListItem::eventClass(const EventListItem &event)
{
    if (event.type() == DamagedRecord)
        return 0;
    if (event.type() == OnuActivity)
        return 3;
    if (event.type() != PcbdCapture)
        return 0;
    switch (event.byte(9)) {
    case 3:
    case 6:
    case 21:
        return event.byte(8) == 255 ? 3 : 1;
    case 4:
        return event.byte(8) > 253 ? 1 : 3;
    case 5:
        return 2;
    default:
        return 0;
    }
}

int EventListItem::eventSimilarity(const EventListItem &a, const EventListItem &b)
{
    if (a.type() != PcbdCapture || b.type() != PcbdCapture)
        return a.type() == b.type() ? 1 : 0;
    return 1 + (a.byte(9) == b.byte(9) ? 1 : 0) + (a.byte(8) == b.byte(8) ? 1 : 0);
}
