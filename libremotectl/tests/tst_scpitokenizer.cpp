// The parameter tokenizer of the interpreter: commas, quoted strings of both kinds, doubled
// quotes, escapes, JSON objects and the characters that are refused outside strings.

#include "scpitokenizer.h"

#include <QTest>

class tst_ScpiTokenizer : public QObject
{
    Q_OBJECT

private slots:
    void tokenize_data();
    void tokenize();
    void hugeText();
};

void tst_ScpiTokenizer::tokenize_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("params");

    QTest::newRow("empty") << "" << true << QStringList();
    QTest::newRow("number") << "1310" << true << QStringList{"1310"};
    QTest::newRow("signed") << "-3.5,+2" << true << QStringList{"-3.5", "+2"};
    QTest::newRow("comma in string") << "'a,b',2" << true << QStringList{"a,b", "2"};
    QTest::newRow("doubled quote") << "'say ''hi'''" << true << QStringList{"say 'hi'"};
    QTest::newRow("blank in string") << "5,'x y'" << true << QStringList{"5", "x y"};
    QTest::newRow("double quotes") << "\"a;b?c&d\",x" << true << QStringList{"a;b?c&d", "x"};
    QTest::newRow("other quote inside") << "\"it's\"" << true << QStringList{"it's"};
    QTest::newRow("string after number") << "1,'x',2" << true << QStringList{"1", "x", "2"};
    QTest::newRow("quoted empty") << "'',x" << true << QStringList{"", "x"};
    QTest::newRow("line break in string") << "'a\nb',c" << true << QStringList{"a\nb", "c"};
    QTest::newRow("escape") << "'a\\'b'" << true << QStringList{"a'b"};
    QTest::newRow("wide char after escape") << QString::fromUtf8("'a\\\u20acb'") << true
                                            << QStringList{QString::fromUtf8("a\u20acb")};
    QTest::newRow("json object") << "\"{\"a\":1,\"b\":[2,3]}\"" << true << QStringList{"{\"a\":1,\"b\":[2,3]}"};
    QTest::newRow("dot dot") << "..\\x" << false << QStringList();

    QTest::newRow("trailing comma") << "A,B," << false << QStringList();
    QTest::newRow("blank outside") << "A, B" << false << QStringList();
    QTest::newRow("semicolon outside") << "A;B" << false << QStringList();
    QTest::newRow("question mark outside") << "A?" << false << QStringList();
    QTest::newRow("bad first char") << ",A" << false << QStringList();
    QTest::newRow("open string") << "'abc" << false << QStringList();
    QTest::newRow("backslash outside") << "a\\b" << false << QStringList();
    QTest::newRow("wide char") << QString::fromUtf8("a\u20ac") << false << QStringList();
    QTest::newRow("line break outside") << "a\nb" << false << QStringList();
}

void tst_ScpiTokenizer::tokenize()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QStringList, params);
    QStringList result;
    QCOMPARE(ScpiTokenizer::tokenize(text, &result), ok);
    if (ok)
        QCOMPARE(result, params);
}

void tst_ScpiTokenizer::hugeText()
{
    // A long quoted parameter is read in one linear pass.
    const QString text = QLatin1Char('\'') + QString(4 * 1024 * 1024, QLatin1Char('x')) + QLatin1String("',1");
    QStringList result;
    QVERIFY(ScpiTokenizer::tokenize(text, &result));
    QCOMPARE(result.size(), 2);
    QCOMPARE(result.at(0).size(), 4 * 1024 * 1024);
}

QTEST_APPLESS_MAIN(tst_ScpiTokenizer)
#include "tst_scpitokenizer.moc"
