// What the targets of a Tier 1 program on its own fiber link share: a private instrument root
// whose "/dev/ttymxc2" is one end of a pseudo-terminal, the program's link opened on it, and
// per input the partner's messages ("<" id ">" payload each, see fuzz_tier1.h) framed as the
// partner's link does and written to the line, where the program's link cuts them again and
// hands them to the program.
#pragma once

#include "fibercomminterface.h"
#include "fuzz_fiberpty.h"
#include "fuzz_tier1.h"
#include "measfibercomapp.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include "ttyport.h"
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

struct FiberProgramLine
{
    FuzzTempFolder temp;
    QTemporaryDir root;
    PtyPair pty;
    FiberCommInterface *link = nullptr;
    TtyPort *port = nullptr;
    int delivered = 0;

    // Makes the root current, with the line as its fiber port, and the command table the
    // programs' interpreters use (after fuzzQtSetUp, which places the root).
    void makeRoot()
    {
        qputenv("INSTR_ROOT", root.path().toLocal8Bit());
        if (!pty.isValid() || !QDir().mkpath(root.filePath(QStringLiteral("dev")))
            || !QFile::link(pty.slavePath(), root.filePath(QStringLiteral("dev/ttymxc2"))))
            __builtin_trap();
        RemoteCommandParser::setCommandTable(RemoteCommandSet);
    }

    // Opens the program's link on the line, counts what it delivers and has the program's
    // dispatcher take every message.
    template<class Program>
    void attach(Program *program, FiberCommInterface *programLink)
    {
        link = programLink;
        if (!link || !link->open())
            __builtin_trap();
        port = link->findChild<TtyPort *>();
        QObject::connect(link, &FiberCommInterface::messageAvailable, program, [this] { ++delivered; });
        QObject::connect(program, &MeasFiberComApp::fiberComMsgAvlb, program, &Program::evaluateFiberComMessage,
                         Qt::UniqueConnection);
    }

    // Frames the input's messages, writes them to the line and waits until the link has
    // delivered them all.
    void feed(const uint8_t *data, size_t size)
    {
        if (size > size_t(FiberCommInterface::MaxReceiveBufferChars))
            return;
        link->clearUART();
        QByteArray frames;
        int count = 0;
        for (const auto &m : fuzzTier1Messages(data, size)) {
            frames += link->addMessageHeader(m.second, m.first, 1).toLatin1();
            ++count;
        }
        // Every frame is whole: done when the link has delivered them all.
        delivered = 0;
        fuzzFeedFiberPty(pty, port, frames.constData(), size_t(frames.size()), [this, count] { return delivered >= count; });
    }
};
