// Shared harness of the Tier 1 programs' message dispatch: the program's process object in a
// private instrument root (no bus, no optics: its proxies and drivers fail at once), and per
// input a sequence of messages from the partner handed to the program's own dispatcher.
//
// Input: the first byte sets the unit's state:
//   bit 0  the unit's role: Remote (1) or Local (0)
//   bit 1  the test setup's measurement: loopback (1) or with a partner (0)
//   bit 2  "/INST_SYNC" (synchronised)
//   bit 3  "/INST_CNCT" (connected)
// then messages, each "<" id ">" payload, as the link delivers them (8-bit characters; the
// link never delivers '<' or '>' inside an id or payload).
#pragma once

#include "fibercomminterface.h"
#include "fuzz_qt.h"
#include "remotecommandparser.h"
#include "setupboolmeasstat.h"
#include "setupcomponentmanager.h"
#include "setupenum.h"
#include "setupmapmapitem.h"
#include "setupstring.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QList>
#include <QTemporaryDir>

#include <cstdint>

template<class Program>
class FuzzTier1 : public Program
{
public:
    explicit FuzzTier1(const QString &appId) : Program(appId) {}

    // Puts the unit into the state the byte names, then dispatches each message.
    void run(uint8_t state, const QList<QPair<QString, QString>> &messages)
    {
        this->m_devTypeSetup->forceSetValue(state & 1);
        if (auto *list = dynamic_cast<SetupMapMapItem *>(SetupComponentManager::getInstance()->getSetupItemPtr(QStringLiteral("/TEST_STP_LIST"))))
            list->setValue(this->m_testSetupName->getValue(), QStringLiteral("MeasType"),
                           (state & 2) ? QStringLiteral("SM/Loopback") : QStringLiteral("SM/Remote"));
        this->m_instSyncSetup->forceSetValue(bool(state & 4));
        this->m_instCnct->forceSetValue(bool(state & 8));
        for (const auto &m : messages) {
            this->m_rxMessage.msgId = m.first;
            this->m_rxMessage.message = m.second;
            this->m_newRxMessageAvailable = true;
            this->evaluateFiberComMessage();
            QCoreApplication::processEvents();
        }
        this->m_rxMessage = FiberCommInterface::fiberMessage_t();
        this->m_newRxMessageAvailable = false;
    }
};

// "<" id ">" payload, repeated; bytes before the first '<' are ignored.
inline QList<QPair<QString, QString>> fuzzTier1Messages(const uint8_t *data, size_t size)
{
    QList<QPair<QString, QString>> messages;
    const QList<QByteArray> frames = QByteArray(reinterpret_cast<const char *>(data), int(size)).split('<');
    for (int i = 1; i < frames.size(); ++i) {
        const int end = frames.at(i).indexOf('>');
        if (end <= 0)
            continue;
        messages.append({QString::fromLatin1(frames.at(i).left(end)), QString::fromLatin1(frames.at(i).mid(end + 1))});
    }
    return messages;
}

template<class Program>
FuzzTier1<Program> *fuzzTier1SetUp(const char *name, const char *appId)
{
    fuzzQtSetUp(name);
    static QTemporaryDir root;
    if (!root.isValid())
        __builtin_trap();
    qputenv("INSTR_ROOT", root.path().toLocal8Bit());
    RemoteCommandParser::setCommandTable(RemoteCommandSet);
    auto *program = new FuzzTier1<Program>(QString::fromLatin1(appId));
    program->initApp();
    return program;
}

template<class Program>
int fuzzTier1Input(const char *name, const char *appId, const uint8_t *data, size_t size)
{
    static FuzzTier1<Program> *program = fuzzTier1SetUp<Program>(name, appId);
    // A frame holds at most 99999 characters; a few of them are plenty.
    if (size < 1 || size > 4 * 99999)
        return 0;
    program->run(data[0], fuzzTier1Messages(data + 1, size - 1));
    return 0;
}
