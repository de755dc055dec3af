#include "remotecommandparser.h"

#include "messagecapture.h"

#include <QtTest>

class tst_RemoteCommandParser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void constructor_fillsLists();
    void evaluateFileName_data();
    void evaluateFileName();
    void evaluateFileName_logsErrorsInOrder();
    void evaluateFileName_lengthLimitFollowsSetting();

private:
    RemoteCommandParser parser;
};

void tst_RemoteCommandParser::initTestCase()
{
    RemoteCommandParser::maxNumberOfCharacters = 150;
}

void tst_RemoteCommandParser::constructor_fillsLists()
{
    QCOMPARE(RemoteCommandParser::notAllowedFileNameChars.size(), 13);
    QCOMPARE(RemoteCommandParser::notAllowedFileNameChars.first(), QChar('<'));
    QCOMPARE(RemoteCommandParser::notAllowedFileNameChars.last(), QChar('`'));
    QCOMPARE(RemoteCommandParser::reservedWindowsFileNames.size(), 5 + 18);
    QVERIFY(RemoteCommandParser::reservedWindowsFileNames.contains("CLOCK $"));
    QVERIFY(RemoteCommandParser::reservedWindowsFileNames.contains("LPT9"));
}

void tst_RemoteCommandParser::evaluateFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("plain") << "Project_1" << true;
    QTest::newRow("150 chars") << QString(150, 'a') << true;
    QTest::newRow("151 chars") << QString(151, 'a') << false;
    QTest::newRow("tilde") << "~" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dotdot") << ".." << false;
    QTest::newRow("three dots") << "..." << true;
    QTest::newRow("leading blank") << " a" << false;
    QTest::newRow("trailing blank") << "a " << false;
    QTest::newRow("leading tab") << "\ta" << true;
    QTest::newRow("slash") << "a/b" << false;
    QTest::newRow("backquote") << "a`b" << false;
    QTest::newRow("con lower") << "con" << false;
    QTest::newRow("Lpt3") << "Lpt3" << false;
    QTest::newRow("clock $") << "clock $" << false;
    QTest::newRow("con.txt") << "con.txt" << true;
    QTest::newRow("COM0") << "COM0" << true;
    QTest::newRow("COM10") << "COM10" << true;
    QTest::newRow("CLOCK$") << "CLOCK$" << true;
    QTest::newRow("umlaut") << QString::fromUtf8("M\xc3\xbcller") << true;
}

void tst_RemoteCommandParser::evaluateFileName()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    QCOMPARE(RemoteCommandParser::evaluateFileName(name), accepted);
}

void tst_RemoteCommandParser::evaluateFileName_logsErrorsInOrder()
{
    MessageCapture capture;
    QVERIFY(!RemoteCommandParser::evaluateFileName("a/b:c"));
    QCOMPARE(capture.messages(),
             QStringList() << "Evaluation failed for file name:  \"a/b:c\"  / detected errors:  "
                              "(\"Invalid characters detected :/\")");
}

void tst_RemoteCommandParser::evaluateFileName_lengthLimitFollowsSetting()
{
    RemoteCommandParser::maxNumberOfCharacters = 60;
    QVERIFY(!RemoteCommandParser::evaluateFileName(QString(61, 'x')));
    RemoteCommandParser::maxNumberOfCharacters = 235;
    QVERIFY(RemoteCommandParser::evaluateFileName(QString(235, 'x')));
    RemoteCommandParser::maxNumberOfCharacters = 150;
}

QTEST_APPLESS_MAIN(tst_RemoteCommandParser)
#include "tst_remotecommandparser.moc"
