// ":TWIN:TEST": a fixed script of readings for the wavelength-sequence tracker, traced to the
// debug channel for a developer to compare with the titles of its groups.
#include "cseriallambdamanager.h"
#include "measrazedu.h"
#include "remotecommandparser.h"

#include <QDebug>

#include <memory>

void MeasRAzedu::twinTest()
{
    qDebug().noquote() << "MeasRAzedu::twinTest(): Running..";
    auto tracker = std::make_unique<CSerialLambdaManager>(4, 2, 10000, CSerialLambdaManager::SLM_FIXED_WVL_CNT);
    tracker->m_traceOn = true;
    tracker->m_timeoutMs = 300;

    const QMap<QChar, QMap<int, double>> readings{
        {'A', {{1310, -13.1}, {1550, -15.5}}},  {'B', {{1310, -63.1}, {1550, -65.5}}},
        {'C', {{1625, -16.25}, {1650, -16.5}}}, {'D', {{1625, -66.25}, {1650, -66.5}}},
        {'E', {{1300, -13.0}}},                 {'F', {{1300, -63.0}}},
        {'G', {{850, -8.5}}},                   {'H', {{850, -68.5}}},
        {'I', {{960, -9.6}, {970, -9.7}, {980, -9.8}}},
        {'J', {{960, -69.6}, {970, -69.7}, {980, -69.8}}},
        {'K', {{1010, -10.1}}},                 {'L', {{1010, -60.1}}},
        {'M', {{1020, -10.2}}},                 {'N', {{1020, -60.2}}},
        {'O', {{1030, -10.3}}},                 {'P', {{1030, -60.3}}},
        {'Q', {{1040, -10.4}}},                 {'R', {{1040, -60.4}}}};
    struct Group
    {
        const char *title;
        int hyphens;
        const char *sequence; // '!' resets the tracker
    };
    static const Group groups[] = {
        {"Zwei Vorlaeufer:", 71, "GHHIJJI"},
        {"Beginn der Serie:", 70, "AABCCCD"},
        {"Beginn der Wiederholung:", 63, "AAAB"},
        {"Einstufung als Loop (genug Ueberlapppung):", 45, "DCDBA"},
        {"Hier ein Spark:", 72, "IDDCACBA"},
        {"Unerwartet, deshalb Abbruch des Loop:", 50, "EFDCBA"},
        {"Beginn der Wiederholung:", 63, "EF"},
        {"Unerwartet, deshalb Abbruch des Loop:", 50, "BADCEFGGGIIJIIKKLKKMMNMMOOPOOQQRQQ"},
        {"Beginn der Wiederholung mit Verkuerzung:", 48, "FFEF"},
        {"Einstufung als Loop (7 Steps!) (genug Ueberlapppung):", 45, "GHHGIJ"},
        {"Hier ein Spark:", 72, "AJIKKKMNMMOOPOO"},
        {"Versuche, einen Timeout zu provozieren:", 62, "QQRQRQRRQQQRRQRRRQRQQQRQRQRRQQQRRQRRRQRQFEEFF"},
        {"Unerwartet, deshalb Abbruch des Loop:", 50, "JIJJ"},
        {"Ab hier: Test des SLM_UNIFORM:", 57, "!JIJIKKKMNMMOOPOOJIJIKKKMNMMOOPOO"},
        {"Ab hier: Erzeugen eines Loops, der sogar bei SLM_SINGLE entsteht:", 45, "EFEKLKMNMOPOKLKMNMOPOKLKMNMOPO"},
        {"Ab hier: Zusammenbruch des Loops, der sogar bei SLM_SINGLE entstand:", 45, "ABA"}};
    for (const Group &group : groups) {
        qDebug().noquote() << QString::fromLatin1(group.title) + QLatin1Char(' ') + QString(group.hyphens, QLatin1Char('-'));
        for (const char *c = group.sequence; *c; ++c) {
            if (*c == '!')
                tracker->reset();
            else
                tracker->report(readings.value(QLatin1Char(*c)));
        }
    }
    instance->getParser()->reply = QString();
}
