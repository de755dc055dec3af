#include "remotecommandparser.h"

#include "messagecapture.h"
#include "tempinstrumentroot.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {
QStringList handled;
RemoteCommandParser *current = nullptr;
void recordHandler()
{
    handled << current->commandHeader;
    current->reply = QStringLiteral("reply of ") + current->commandHeader;
}
void secondHandler()
{
    handled << QStringLiteral("second");
    current->reply = QStringLiteral("second");
}
} // namespace

// The command table of this test program, as a program defines it.
const remoteCommandEntry_t RemoteCommandSet[] = {
    {":SYST:DATE", {INT_DATA, INT_DATA, INT_DATA, NO_PARAM}, recordHandler},
    {":SYST:DATE?", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, recordHandler},
    {":T:BOOL", {BOOL_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, recordHandler},
    {":T:STR", {STRING_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, recordHandler},
    {":T:MISC", {ENUM_DATA, CHAR_DATA, DOUBLE_DATA, UINT64_DATA}, recordHandler},
    {":T:NAMES", {PNAME_DATA, TPNAME_DATA, FNAME_DATA, NO_PARAM}, recordHandler},
    {":T:LABEL", {ENAME_DATA, TENAME_DATA, ELIST_DATA, JSON_DATA}, recordHandler},
    {":T:PNAME", {PNAME_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, recordHandler},
    {":T:PLIST", {PNAME_DATA, ELIST_DATA, NO_PARAM, NO_PARAM}, recordHandler},
    {":T:BADTYPE", {42, NO_PARAM, NO_PARAM, NO_PARAM}, recordHandler},
    {":T:NOHANDLER", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, nullptr},
    {":T:DUP", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, recordHandler},
    {":T:DUP", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, secondHandler},
    {"", {0, 0, 0, 0}, nullptr}};

class tst_RemoteCommandParser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void constructor_fillsListsAndWritesDescription();
    void description_rewrittenOnlyWhenStale_data();
    void description_rewrittenOnlyWhenStale();
    void evaluateFileName_data();
    void evaluateFileName();
    void evaluateFileName_logsErrorsInOrder();
    void evaluateFileName_limitIndependentOfEarlierCommands();
    void parseCommand_data();
    void parseCommand();
    void parseCommand_failedSlotKeepsEarlierSlots();
    void parseCommand_missingHandlerAnswersCommandError();
    void parseCommand_firstRowWins();
    void getParameter_outOfRange();
    void encoding_data();
    void encoding();
    void createFileNameList_data();
    void createFileNameList();
    void createFileNameFromPlwkLabel_data();
    void createFileNameFromPlwkLabel();

private:
    bool parse(const QString &header, const QStringList &params);
    TempInstrumentRoot root;
    RemoteCommandParser *parser = nullptr;
};

void tst_RemoteCommandParser::initTestCase()
{
    RemoteCommandParser::setCommandTable(RemoteCommandSet);
    QVERIFY(root.mkpath("/var/log"));
    parser = new RemoteCommandParser("TESTAPP");
    current = parser;
}

void tst_RemoteCommandParser::init()
{
    handled.clear();
    parser->reply.clear();
}

bool tst_RemoteCommandParser::parse(const QString &header, const QStringList &params)
{
    QString h = header;
    QVector<QString> p = params.toVector();
    while (p.size() < 4)
        p << QString();
    return parser->parseCommand(h, p);
}

void tst_RemoteCommandParser::constructor_fillsListsAndWritesDescription()
{
    QCOMPARE(RemoteCommandParser::notAllowedFileNameChars.mid(0, 13),
             (QList<QChar>{'<', '>', '?', ':', '"', '\'', '|', '\\', '/', '*', ';', '^', '`'}));
    QCOMPARE(RemoteCommandParser::reservedWindowsFileNames.mid(0, 7),
             (QStringList{"CON", "PRN", "AUX", "NUL", "CLOCK $", "COM1", "LPT1"}));
    QCOMPARE(RemoteCommandParser::reservedWindowsFileNames.at(22), QString("LPT9"));

    const QStringList lines = QString::fromUtf8(root.readFile("/var/log/ExtendedRcCommands.testapp"))
                                  .split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 13);
    QCOMPARE(lines.at(0), QString(":SYST:DATE{int,int,int};"));
    QCOMPARE(lines.at(1), QString(":SYST:DATE?{};"));
    QCOMPARE(lines.at(4), QString(":T:MISC{enum,char,double,uint64};"));
    QCOMPARE(lines.at(6), QString(":T:LABEL{ename,tename,elist,json};"));
    QCOMPARE(lines.at(9), QString(":T:BADTYPE{};"));
}

void tst_RemoteCommandParser::description_rewrittenOnlyWhenStale_data()
{
    QTest::addColumn<QByteArray>("before"); // "-" for no file
    const QByteArray current = root.readFile("/var/log/ExtendedRcCommands.testapp");
    QTest::newRow("missing") << QByteArray("-");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("same size, other text") << QByteArray(current).replace("int", "INT");
    QTest::newRow("longer") << current + ":OLD{};\n";
    QTest::newRow("shorter") << current.left(current.size() - 3);
    QTest::newRow("current") << current;
}

// The description file holds the table after every start; a file that holds it already is not
// written again (its time stamp stays).
void tst_RemoteCommandParser::description_rewrittenOnlyWhenStale()
{
    QFETCH(QByteArray, before);
    const QString path = root.path("/var/log/ExtendedRcCommands.other");
    const QByteArray expected = root.readFile("/var/log/ExtendedRcCommands.testapp");
    QFile::remove(path);
    const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-2);
    if (before != "-") {
        QVERIFY(root.writeFile("/var/log/ExtendedRcCommands.other", before));
        QFile stamped(path);
        QVERIFY(stamped.open(QIODevice::ReadWrite));
        QVERIFY(stamped.setFileTime(old, QFileDevice::FileModificationTime));
    }
    RemoteCommandParser second("OTHER");
    current = parser;
    QCOMPARE(root.readFile("/var/log/ExtendedRcCommands.other"), expected);
    const bool unchanged = before == expected;
    QCOMPARE(QFileInfo(path).lastModified().toUTC() == old, unchanged);
}

void tst_RemoteCommandParser::evaluateFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("plain") << "Project_1" << 150 << true;
    QTest::newRow("150 chars") << QString(150, 'a') << 150 << true;
    QTest::newRow("151 chars") << QString(151, 'a') << 150 << false;
    QTest::newRow("60 chars, limit 60") << QString(60, 'a') << 60 << true;
    QTest::newRow("61 chars, limit 60") << QString(61, 'a') << 60 << false;
    QTest::newRow("235 chars, limit 235") << QString(235, 'a') << 235 << true;
    QTest::newRow("236 chars, limit 235") << QString(236, 'a') << 235 << false;
    QTest::newRow("empty") << "" << 150 << false;
    QTest::newRow("tilde") << "~" << 150 << false;
    QTest::newRow("dot") << "." << 150 << false;
    QTest::newRow("dotdot") << ".." << 150 << false;
    QTest::newRow("three dots") << "..." << 150 << true;
    QTest::newRow("leading blank") << " a" << 150 << false;
    QTest::newRow("trailing blank") << "a " << 150 << false;
    QTest::newRow("leading tab") << "\ta" << 150 << false;
    QTest::newRow("newline inside") << "a\nb" << 150 << false;
    QTest::newRow("slash") << "a/b" << 150 << false;
    QTest::newRow("backquote") << "a`b" << 150 << false;
    QTest::newRow("con lower") << "con" << 150 << false;
    QTest::newRow("Lpt3") << "Lpt3" << 150 << false;
    QTest::newRow("clock $") << "clock $" << 150 << false;
    QTest::newRow("con.txt") << "con.txt" << 150 << true;
    QTest::newRow("COM0") << "COM0" << 150 << true;
    QTest::newRow("COM10") << "COM10" << 150 << true;
    QTest::newRow("CLOCK$") << "CLOCK$" << 150 << true;
    QTest::newRow("umlaut") << QString::fromUtf8("M\xc3\xbcller") << 150 << true;
}

void tst_RemoteCommandParser::evaluateFileName()
{
    QFETCH(QString, name);
    QFETCH(int, limit);
    QFETCH(bool, accepted);
    QCOMPARE(RemoteCommandParser::evaluateFileName(name, limit), accepted);
}

void tst_RemoteCommandParser::evaluateFileName_logsErrorsInOrder()
{
    MessageCapture capture;
    QVERIFY(!RemoteCommandParser::evaluateFileName("a/b:c"));
    QCOMPARE(capture.messages(),
             QStringList() << "Evaluation failed for file name:  \"a/b:c\"  / detected errors:  "
                              "(\"Invalid characters detected :/\")");
}

// The limit is that of the check, whatever name parameters earlier commands carried.
void tst_RemoteCommandParser::evaluateFileName_limitIndependentOfEarlierCommands()
{
    const QString name100(100, 'n');
    QVERIFY(parse(":T:PNAME", {"p"}));
    QVERIFY(RemoteCommandParser::evaluateFileName(name100));
    QVERIFY(parse(":T:NAMES", {"p", "p", QString(200, 'f')}));
    QVERIFY(!RemoteCommandParser::evaluateFileName(QString(200, 'f')));
    // An elist after a pname in the same row is judged as file names, not project names.
    QVERIFY(parse(":T:PLIST", {"p", "\"" + name100 + "\",\"b\""}));
}

void tst_RemoteCommandParser::parseCommand_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<int>("error");
    QTest::addColumn<QVariantList>("values");

    QTest::newRow("date") << ":SYST:DATE" << QStringList{"2024", "3", "5"} << 0
                          << QVariantList{2024, 3, 5};
    QTest::newRow("lower case header") << ":syst:date?" << QStringList() << 1 << QVariantList();
    QTest::newRow("unknown") << ":NO:SUCH" << QStringList() << 1 << QVariantList();
    QTest::newRow("parameter not allowed") << ":SYST:DATE?" << QStringList{"1"} << 2 << QVariantList();
    QTest::newRow("parameter missing") << ":SYST:DATE" << QStringList{"2024", "3"} << 3 << QVariantList();
    QTest::newRow("bool on") << ":T:BOOL" << QStringList{"on"} << 0 << QVariantList{true};
    QTest::newRow("bool True") << ":T:BOOL" << QStringList{"True"} << 0 << QVariantList{true};
    QTest::newRow("bool 0") << ":T:BOOL" << QStringList{"0"} << 0 << QVariantList{false};
    QTest::newRow("bool yes") << ":T:BOOL" << QStringList{"yes"} << 4 << QVariantList();
    QTest::newRow("int hex") << ":SYST:DATE" << QStringList{"0x1F", "-2", "0"} << 0 << QVariantList{31, -2, 0};
    QTest::newRow("int upper X") << ":SYST:DATE" << QStringList{"0X1F", "1", "1"} << 4 << QVariantList();
    QTest::newRow("int 12abc") << ":SYST:DATE" << QStringList{"12abc", "1", "1"} << 4 << QVariantList();
    QTest::newRow("int too big") << ":SYST:DATE" << QStringList{"2147483648", "1", "1"} << 4 << QVariantList();
    QTest::newRow("empty string") << ":T:STR" << QStringList{""} << 0 << QVariantList{QString()};
    QTest::newRow("misc") << ":T:MISC" << QStringList{"X", "yz", "-1.5e3", "0xffffffffffffffff"} << 0
                          << QVariantList{"X", QChar('y'), -1500.0, qulonglong(~0ULL)};
    QTest::newRow("double comma") << ":T:MISC" << QStringList{"X", "y", "1,5", "1"} << 4 << QVariantList();
    QTest::newRow("names") << ":T:NAMES" << QStringList{"Proj", "  Trim  ", "F.000001"} << 0
                           << QVariantList{"Proj", "Trim", "F.000001"};
    QTest::newRow("pname 61") << ":T:PNAME" << QStringList{QString(61, 'p')} << 4 << QVariantList();
    QTest::newRow("fname 61") << ":T:NAMES" << QStringList{"p", "p", QString(61, 'p')} << 0
                              << QVariantList{"p", "p", QString(61, 'p')};
    // A name parameter that holds no name after its quotation marks are removed is refused.
    QTest::newRow("pname two quotes") << ":T:PNAME" << QStringList{"\"\""} << 4 << QVariantList();
    QTest::newRow("pname one quote") << ":T:PNAME" << QStringList{"\""} << 4 << QVariantList();
    QTest::newRow("tpname quotes in blanks") << ":T:NAMES" << QStringList{"p", " \"\" ", "f"} << 4 << QVariantList();
    QTest::newRow("fname two quotes") << ":T:NAMES" << QStringList{"p", "p", "\"\""} << 4 << QVariantList();
    QTest::newRow("ename two quotes") << ":T:LABEL" << QStringList{"\"\"", "b", "\"c\"", "{}"} << 4 << QVariantList();
    QTest::newRow("tename two quotes") << ":T:LABEL" << QStringList{"a", " \"\" ", "\"c\"", "{}"} << 4 << QVariantList();
    QTest::newRow("elist two quotes") << ":T:LABEL" << QStringList{"a", "b", "\"\"", "{}"} << 4 << QVariantList();
    QTest::newRow("elist empty entries") << ":T:LABEL" << QStringList{"a", "b", "\"\",\"\"", "{}"} << 4 << QVariantList();
    QTest::newRow("pname umlaut") << ":T:PNAME" << QStringList{QString::fromUtf8("M\xc3\xbc")} << 4
                                  << QVariantList();
    QTest::newRow("pname dotdot") << ":T:PNAME" << QStringList{".."} << 4 << QVariantList();
    QTest::newRow("pname list with slash") << ":T:PNAME" << QStringList{"\"a\",\"b/c\""} << 4 << QVariantList();
    QTest::newRow("label") << ":T:LABEL" << QStringList{"Fiber 1", " A~B ", "\"x y\",\"z\"", "{}"} << 0
                           << QVariantList{"Fiber%201", "A%7EB", "\"x%20y\",\"z\"", "{}"};
    QTest::newRow("json bad") << ":T:LABEL" << QStringList{"a", "b", "c", "{"} << 4 << QVariantList();
    QTest::newRow("unknown type") << ":T:BADTYPE" << QStringList{"x"} << 5 << QVariantList();
}

void tst_RemoteCommandParser::parseCommand()
{
    QFETCH(QString, header);
    QFETCH(QStringList, params);
    QFETCH(int, error);
    QFETCH(QVariantList, values);
    QCOMPARE(parse(header, params), error == 0);
    QCOMPARE(parser->parserError, error);
    QCOMPARE(parser->commandHeader, error == 1 ? QString() : header);
    QCOMPARE(handled, error == 0 ? QStringList{header} : QStringList());
    for (int n = 0; n < values.size(); ++n)
        QCOMPARE(parser->GetParameter(n), values.at(n));
    static const char *const messages[] = {"", "Parser Error: -113", "Parser Error: -108", "Parser Error: -109",
                                           "Parser Error: -220", "Parser Error: "};
    QCOMPARE(parser->getParserErrorMessage(), QString(messages[error]));
}

void tst_RemoteCommandParser::parseCommand_failedSlotKeepsEarlierSlots()
{
    QVERIFY(!parse(":SYST:DATE", {"2024", "3", ""}));
    QCOMPARE(parser->parserError, 3);
    QCOMPARE(parser->GetParameter(0), QVariant(2024));
    QCOMPARE(parser->GetParameter(1), QVariant(3));
    QVERIFY(handled.isEmpty());
}

void tst_RemoteCommandParser::parseCommand_missingHandlerAnswersCommandError()
{
    QVERIFY(parse(":SYST:DATE?", {}));
    QCOMPARE(parser->reply, QString("reply of :SYST:DATE?"));
    MessageCapture capture;
    QVERIFY(parse(":T:NOHANDLER", {}));
    QCOMPARE(parser->reply, QString("Parser Error: -100"));
    QVERIFY(capture.contains("No valid function pointer for PMH:  \":T:NOHANDLER\""));
}

void tst_RemoteCommandParser::parseCommand_firstRowWins()
{
    QVERIFY(parse(":T:DUP", {}));
    QCOMPARE(handled, QStringList{":T:DUP"});
}

void tst_RemoteCommandParser::getParameter_outOfRange()
{
    QVERIFY(parse(":SYST:DATE", {"1", "2", "3"}));
    QVERIFY(!parser->GetParameter(4).isValid());
    QVERIFY(!parser->GetParameter(-1).isValid());
    QCOMPARE(parser->GetParameter(2), QVariant(3));
}

void tst_RemoteCommandParser::encoding_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("blank and tilde") << "Fiber 1~A" << "Fiber%201%7EA";
    QTest::newRow("plain") << "A-b_c.1" << "A-b_c.1";
    QTest::newRow("slash") << "a/b" << "a%2Fb";
    QTest::newRow("umlaut") << QString::fromUtf8("\xc3\xbc") << "%C3%BC";
    QTest::newRow("umlaut and CJK") << QString::fromUtf8("Stra\xc3\x9f" "e \xe5\x85\x89") << "Stra%C3%9Fe%20%E5%85%89";
}

void tst_RemoteCommandParser::encoding()
{
    QFETCH(QString, name);
    QFETCH(QString, encoded);
    QString text = name;
    QVERIFY(RemoteCommandParser::createEncodedFileName(text));
    QCOMPARE(text, encoded);
    QVERIFY(RemoteCommandParser::createDecodedLabelName(text));
    QCOMPARE(text, name);
    // A name stored as typed decodes to itself, letters outside ASCII included.
    text = name;
    QVERIFY(RemoteCommandParser::createDecodedLabelName(text));
    QCOMPARE(text, name);
    // The limit applies to the encoded length.
    QString limited = name;
    QCOMPARE(RemoteCommandParser::createEncodedFileName(limited, encoded.size()), true);
    limited = name;
    QCOMPARE(RemoteCommandParser::createEncodedFileName(limited, encoded.size() - 1), false);
}

void tst_RemoteCommandParser::createFileNameList_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("result");
    QTest::newRow("two names") << "\"a b\",\"c\"" << true << "\"a%20b\",\"c\"";
    QTest::newRow("unquoted single") << "x" << true << "\"x\"";
    QTest::newRow("236 chars") << "\"" + QString(236, 'a') + "\"" << false << "";
    QTest::newRow("235 chars") << "\"" + QString(235, 'a') + "\"" << true << "\"" + QString(235, 'a') + "\"";
    QTest::newRow("control char") << "\"a\tb\"" << false << "";
}

void tst_RemoteCommandParser::createFileNameList()
{
    QFETCH(QString, list);
    QFETCH(bool, ok);
    QFETCH(QString, result);
    QString text = list;
    QCOMPARE(parser->createFileNameList(text), ok);
    if (ok)
        QCOMPARE(text, result);
}

void tst_RemoteCommandParser::createFileNameFromPlwkLabel_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("result");
    QTest::newRow("plain") << "Fiber 1" << true << "Fiber%201";
    QTest::newRow("quoted list takes last") << "\"a\",\"b c\"" << true << "b%20c";
    QTest::newRow("second fails keeps first") << "\"a\",\"..\"" << false << "a";
    QTest::newRow("first fails keeps unquoted") << "\"..\",\"b\"" << false << "..\",\"b";
    QTest::newRow("empty quotes") << "\"\"" << true << "";
    // Letters outside ASCII are encoded like any other; control characters are refused.
    QTest::newRow("umlaut and CJK encoded") << QString::fromUtf8("M\xc3\xbc \xe5\x85\x89") << true << "M%C3%BC%20%E5%85%89";
    QTest::newRow("punctuation encoded") << "F,1;a\"b&c" << true << "F%2C1%3Ba%22b%26c";
    QTest::newRow("line break refused") << "a\nb" << false << "a\nb";
    QTest::newRow("tab refused") << "a\tb" << false << "a\tb";
}

void tst_RemoteCommandParser::createFileNameFromPlwkLabel()
{
    QFETCH(QString, label);
    QFETCH(bool, ok);
    QFETCH(QString, result);
    QString text = label;
    QCOMPARE(parser->createFileNameFromPlwkLabel(text), ok);
    QCOMPARE(text, result);
}

QTEST_GUILESS_MAIN(tst_RemoteCommandParser)
#include "tst_remotecommandparser.moc"
