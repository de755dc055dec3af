// SCPI command lines as a remote-control host receives them: every line of the input goes
// through the parameter tokenizer and then through the interpreter, whose answer and error
// queue are read after each line. The interpreter has no bus to reach applications on (the
// target never talks to a running instrument), so the lines end in its own commands, its header
// and parameter checks and its error paths. Nothing may crash or hang.
#include "fuzz_qt.h"
#include "scpiinterpreter.h"
#include "scpitokenizer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace {
ScpiInterpreter *interpreter()
{
    static ScpiInterpreter *instance = nullptr;
    if (!instance) {
        fuzzQtSetUp("fuzz_scpi");
        instance = new ScpiInterpreter(20);
    }
    return instance;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ScpiInterpreter *scpi = interpreter();
    const QStringList lines = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size)).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        QStringList params;
        ScpiTokenizer::tokenize(line, &params);
        // The one command that starts an outside program (sync) is left out.
        if (line.toUpper().contains(QLatin1String("SYNC")))
            continue;
        scpi->Interpret(line);
        (void)scpi->getAnswer().size();
    }
    for (int i = 0; i < 25; ++i)
        (void)scpi->getError();
    return 0;
}
