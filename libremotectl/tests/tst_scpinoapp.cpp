// The interpreter on a bus without any application: its own commands, the header and parameter
// checks and the error queue with its overflow.

#include "scpiinterpreter.h"

#include <QTest>

class tst_ScpiNoApp : public QObject
{
    Q_OBJECT

private slots:
    void noApplication();
    void ownCommands_data();
    void ownCommands();
    void syntaxErrors_data();
    void syntaxErrors();
    void queueOverflow_data();
    void queueOverflow();
    void overflowAfterRead();

private:
    // The errors queued so far, read through :SYST:ERR? until the queue is empty.
    static QStringList drain(ScpiInterpreter &scpi);
};

QStringList tst_ScpiNoApp::drain(ScpiInterpreter &scpi)
{
    QStringList errors;
    for (int i = 0; i < 100; ++i) {
        scpi.Interpret(QStringLiteral(":SYST:ERR?"));
        if (scpi.getAnswer() == QLatin1String("0,\"No error\""))
            return errors;
        errors << scpi.getAnswer();
    }
    return errors;
}

void tst_ScpiNoApp::noApplication()
{
    ScpiInterpreter scpi(10);
    QVERIFY(scpi.Interpret(QStringLiteral(":SYST:ERR?")));
    QCOMPARE(scpi.getAnswer(), QStringLiteral("-310,\"System error\""));
    QVERIFY(scpi.Interpret(QStringLiteral(":APPM:LIST?")));
    QCOMPARE(scpi.getAnswer(), QString());
    QVERIFY(scpi.Interpret(QStringLiteral(":APPM:SEL?")));
    QCOMPARE(scpi.getAnswer(), QString());
    // Nobody can be asked for the lock: the command does not go out.
    QVERIFY(!scpi.Interpret(QStringLiteral("*IDN?")));
    QCOMPARE(drain(scpi), QStringList{"-360,\"Communication error\""});
    QVERIFY(scpi.Interpret(QStringLiteral(":APPM:SEL BBPOW")));
    QCOMPARE(drain(scpi), QStringList{"-108,\"Parameter not allowed\""});
}

void tst_ScpiNoApp::ownCommands_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("errors");

    QTest::newRow("version") << QStringList{":APPM:VER?"}
                             << "\"ZEL Remote Control: Version 1.10  SCPI remote control of the instrument's applications\""
                             << QStringList();
    QTest::newRow("version plain") << QStringList{":APPM:OUTP:FORM:IEEE OFF", ":APPM:VER?"}
                                   << "ZEL Remote Control: Version 1.10  SCPI remote control of the instrument's applications"
                                   << QStringList();
    QTest::newRow("format fresh") << QStringList{":APPM:OUTP:FORM:IEEE ON", ":APPM:OUTP:FORM:IEEE?"} << "ON"
                                  << QStringList();
    QTest::newRow("format off") << QStringList{":APPM:OUTP:FORM:IEEE OFF", ":appm:outp:form:ieee?"} << "OFF"
                                << QStringList();
    QTest::newRow("format lower case word") << QStringList{":APPM:OUTP:FORM:IEEE on"} << ""
                                            << QStringList{"-224,\"Illegal parameter value\""};
    QTest::newRow("query with parameter") << QStringList{":APPM:SEL? 1"} << ""
                                          << QStringList{"-220,\"Parameter error\""};
    QTest::newRow("missing parameter") << QStringList{":APPM:SEL"} << ""
                                       << QStringList{"-109,\"Missing parameter\""};
    QTest::newRow("sync") << QStringList{":APPM:SYNC"} << "" << QStringList();
}

void tst_ScpiNoApp::ownCommands()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, answer);
    QFETCH(QStringList, errors);
    ScpiInterpreter scpi(10);
    QCOMPARE(scpi.getError(), QStringLiteral("-310,\"System error\""));
    for (const QString &line : lines)
        QVERIFY(scpi.Interpret(line));
    QCOMPARE(scpi.getAnswer(), answer);
    QCOMPARE(drain(scpi), errors);
    QVERIFY(scpi.Interpret(QStringLiteral(":APPM:OUTP:FORM:IEEE ON")));
}

void tst_ScpiNoApp::syntaxErrors_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("error");

    QTest::newRow("empty line") << "" << "-110,\"Command header error\"";
    QTest::newRow("three chars") << "*CL" << "-110,\"Command header error\"";
    QTest::newRow("65 chars") << ":" + QString(64, 'A') << "-112,\"Program mnemonic too long\"";
    QTest::newRow("underscore") << ":SENS_WLEN" << "-101,\"Invalid character\"";
    QTest::newRow("inner question mark") << ":A?B:C" << "-101,\"Invalid character\"";
    QTest::newRow("trailing comma") << ":APPM:SEL A,B," << "-100,\"Command error\"";
    QTest::newRow("blank in list") << ":APPM:SEL A, B" << "-100,\"Command error\"";
    QTest::newRow("open string") << ":APPM:SEL 'abc" << "-100,\"Command error\"";
    QTest::newRow("huge header") << QString(1 << 20, 'A') << "-112,\"Program mnemonic too long\"";
    // Control characters would be cut or split on their way to a process or a file.
    QTest::newRow("NUL in string") << QStringLiteral(":APPM:SEL 'Cab") + QChar(0) + QStringLiteral("le9'")
                                   << "-220,\"Parameter error\"";
    QTest::newRow("NUL bare") << QStringLiteral(":APPM:SEL Night") + QChar(0) + QStringLiteral("Shift")
                              << "-220,\"Parameter error\"";
    QTest::newRow("line break in string") << ":APPM:SEL 'a\nb'" << "-220,\"Parameter error\"";
    QTest::newRow("tab in string") << ":APPM:SEL 'a\tb'" << "-220,\"Parameter error\"";
    QTest::newRow("escape") << ":APPM:SEL 'a\x1b[2J'" << "-220,\"Parameter error\"";
    QTest::newRow("delete") << ":APPM:SEL a\x7f" << "-220,\"Parameter error\"";
}

void tst_ScpiNoApp::syntaxErrors()
{
    QFETCH(QString, line);
    QFETCH(QString, error);
    ScpiInterpreter scpi(10);
    scpi.getError();
    QVERIFY(scpi.Interpret(QStringLiteral(":APPM:OUTP:FORM:IEEE?")));
    QVERIFY(!scpi.Interpret(line));
    QCOMPARE(scpi.getAnswer(), QString()); // a refused line leaves no answer, not the last one
    QCOMPARE(drain(scpi), QStringList{error});
}

void tst_ScpiNoApp::queueOverflow_data()
{
    QTest::addColumn<uint>("capacity");
    QTest::addColumn<QStringList>("errors");

    // The interpreter starts with -310 queued (no application), then four more errors.
    QTest::newRow("capacity 3") << 3u
                                << QStringList{"-310,\"System error\"", "-110,\"Command header error\"",
                                               "-350,\"Queue overflow\""};
    QTest::newRow("capacity 1") << 1u << QStringList{"-350,\"Queue overflow\""};
    QTest::newRow("capacity 0") << 0u << QStringList{"-350,\"Queue overflow\""};
    QTest::newRow("capacity 10") << 10u
                                 << QStringList{"-310,\"System error\"", "-110,\"Command header error\"",
                                                "-110,\"Command header error\"", "-110,\"Command header error\"",
                                                "-110,\"Command header error\""};
}

void tst_ScpiNoApp::queueOverflow()
{
    QFETCH(uint, capacity);
    QFETCH(QStringList, errors);
    ScpiInterpreter scpi(capacity);
    for (int i = 0; i < 4; ++i)
        QVERIFY(!scpi.Interpret(QStringLiteral("*X")));
    QStringList read;
    for (int i = 0; i < errors.size(); ++i)
        read << scpi.getError();
    QCOMPARE(read, errors);
    QCOMPARE(scpi.getError(), QStringLiteral("0,\"No error\""));
}

void tst_ScpiNoApp::overflowAfterRead()
{
    ScpiInterpreter scpi(2);
    QVERIFY(!scpi.Interpret(QStringLiteral("*X"))); // -310 is queued, -110 overflows
    QVERIFY(!scpi.Interpret(QStringLiteral("*X")));
    QCOMPARE(scpi.getError(), QStringLiteral("-310,\"System error\""));
    // Reading cleared the overflow: the queue is full again and marks the loss once more.
    QVERIFY(!scpi.Interpret(QStringLiteral("*X")));
    QCOMPARE(scpi.getError(), QStringLiteral("-350,\"Queue overflow\""));
    QCOMPARE(scpi.getError(), QStringLiteral("-350,\"Queue overflow\""));
    QCOMPARE(scpi.getError(), QStringLiteral("0,\"No error\""));
}

QTEST_GUILESS_MAIN(tst_ScpiNoApp)
#include "tst_scpinoapp.moc"
