// Remote commands as they arrive from outside: a header and four parameter texts (lines of the
// input, in this order) go through the command parser of a table that uses every parameter type,
// and the fifth line goes through the file-transfer block builder. Nothing may crash.
#include "filebuilder.h"
#include "remotecommandparser.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <cstdint>

namespace {
RemoteCommandParser *parser = nullptr;
void handler()
{
    parser->reply = parser->GetParameter(0).toString();
}
void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}
} // namespace

const remoteCommandEntry_t RemoteCommandSet[] = {
    {":A", {STRING_DATA, BOOL_DATA, ENUM_DATA, CHAR_DATA}, handler},
    {":B", {INT_DATA, DOUBLE_DATA, UINT64_DATA, JSON_DATA}, handler},
    {":C", {PNAME_DATA, TPNAME_DATA, FNAME_DATA, ELIST_DATA}, handler},
    {":D", {ENAME_DATA, TENAME_DATA, NO_PARAM, NO_PARAM}, handler},
    {":E", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, nullptr},
    {"", {0, 0, 0, 0}, nullptr}};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!parser) {
        qInstallMessageHandler(quiet);
        RemoteCommandParser::setCommandTable(RemoteCommandSet);
        parser = new RemoteCommandParser;
    }
    const QStringList lines = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size)).split('\n');
    QString header = lines.value(0);
    QVector<QString> params{lines.value(1), lines.value(2), lines.value(3), lines.value(4)};
    if (parser->parseCommand(header, params))
        (void)parser->reply.size();
    (void)parser->getParserErrorMessage();
    for (const QString &p : params) {
        QString copy = p;
        RemoteCommandParser::evaluateFileName(copy);
        parser->createFileNameList(copy);
        copy = p;
        parser->createFileNameFromPlwkLabel(copy);
        RemoteCommandParser::createDecodedLabelName(copy);
    }
    // The block builder writes only into a scratch file.
    FileBuilder builder(',');
    builder.createFileFromData(lines.value(5), QDir::tempPath() + QStringLiteral("/fuzz_remotecommand.out"));
    return 0;
}
