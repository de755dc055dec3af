#include "componenttestsupport.h"
#include "messagecapture.h"
#include "setuparrayitem.h"

#include <QTextStream>
#include <QTest>
#include <QSignalSpy>

class tst_SetupArrayItem : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void construction();
    void ranges_data();
    void ranges();
    void inhibitedPositions();
    void getRanges();
    void overrideValues();
    void setToDefault();
    void storeRestoreRoundTrip();
    void restore_data();
    void restore();
    void lockedArray();
    void bus();
};

void tst_SetupArrayItem::cleanup()
{
    SetupComponentManager::releaseInstance();
    ResultComponentManager::releaseInstance();
}

void tst_SetupArrayItem::construction()
{
    ComponentFixture f;
    MessageCapture capture;
    SetupArrayItem *zero = new SetupArrayItem("/Z", QVariant(false), 0, true, true);
    QCOMPARE(zero->size(), 1);
    QVector<QVariant> wrongSize{1, 2};
    SetupArrayItem *a = new SetupArrayItem("/A", QVariant(0), 4, wrongSize, true, true);
    QVector<QVariant> firstTyped{5, QString("x"), 7, 8};
    SetupArrayItem *b = new SetupArrayItem("/B", QVariant(0), 4, firstTyped, true, true);
    QCOMPARE(capture.messages(), QStringList() << "Array with size 0 is not allowed for SetupArrayItem"
                                               << "Default array size mismatch");
    QCOMPARE(a->getString(), QString("0,0,0,0"));
    QCOMPARE(b->getString(), QString("5,x,7,8"));
    QCOMPARE(f.driver.updates.last(), QString("5,x,7,8@/B"));
    QCOMPARE(a->getType(), QString("ArrayItem"));
}

void tst_SetupArrayItem::ranges_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("text");
    QTest::newRow("1..2") << QVariant(7) << 1 << 2 << true << "0,7,7,0";
    QTest::newRow("2..") << QVariant(7) << 2 << -1 << true << "0,0,7,7";
    QTest::newRow("all") << QVariant(7) << 0 << -1 << true << "7,7,7,7";
    QTest::newRow("start past end") << QVariant(7) << 4 << -1 << false << "0,0,0,0";
    QTest::newRow("end past end") << QVariant(7) << 0 << 4 << false << "0,0,0,0";
    QTest::newRow("end -2") << QVariant(7) << 0 << -2 << false << "0,0,0,0";
    QTest::newRow("reversed") << QVariant(7) << 3 << 1 << false << "0,0,0,0";
    QTest::newRow("reversed 2,0") << QVariant(7) << 2 << 0 << false << "0,0,0,0";
    QTest::newRow("double") << QVariant(7.0) << 0 << -1 << false << "0,0,0,0";
}

void tst_SetupArrayItem::ranges()
{
    QFETCH(QVariant, value);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(bool, accepted);
    QFETCH(QString, text);
    ComponentFixture f;
    SetupArrayItem *a = new SetupArrayItem("/A", QVariant(0), 4, true, true);
    QCOMPARE(a->forceSetValue(value, start, end), accepted);
    QCOMPARE(a->getString(), text);
}

void tst_SetupArrayItem::inhibitedPositions()
{
    ComponentFixture f;
    SetupArrayItem *a = new SetupArrayItem("/A", QVariant(0), 4, true, true);
    a->setInhibitPositionList({1, 3});
    QSignalSpy changed(a, &SetupArrayItem::setupChanged);
    QVERIFY(a->forceSetValue(7));
    QCOMPARE(a->getString(), QString("7,0,7,0"));
    QCOMPARE(changed.count(), 1);
    f.driver.updates.clear();
    QVERIFY(a->forceSetValue(7));
    QCOMPARE(changed.count(), 1);
    QVERIFY(f.driver.updates.isEmpty());
}

void tst_SetupArrayItem::getRanges()
{
    ComponentFixture f;
    QVector<QVariant> d{1, 2, 3, 4};
    SetupArrayItem *a = new SetupArrayItem("/A", QVariant(0), 4, d, true, true);
    QCOMPARE(a->getValue(1, 2), QList<QVariant>() << 2 << 3);
    QCOMPARE(a->getValue(3), QList<QVariant>() << 4);
    QVERIFY(a->getValue(-1).isEmpty());
    QVERIFY(a->getValue(2, 0).isEmpty());
}

void tst_SetupArrayItem::overrideValues()
{
    ComponentFixture f;
    SetupArrayItem *a = new SetupArrayItem("/A", QVariant(0), 4, true, true);
    QSignalSpy changed(a, &SetupArrayItem::setupChanged);
    QVERIFY(!a->setValue(QVariantList{1, 2, 3}));
    QVERIFY(!a->setValue(QVariantList{1, 2, QString("3"), 4}));
    QCOMPARE(a->getString(), QString("0,0,0,0"));
    QVERIFY(a->setValue(QVariantList{0, 0, 0, 0}));
    QCOMPARE(changed.count(), 0);
    a->setInhibitPositionList({0});
    QVERIFY(a->setValue(QVariantList{1, 2, 3, 4}));  // the inhibit list does not apply here
    QCOMPARE(a->getString(), QString("1,2,3,4"));
    QCOMPARE(changed.count(), 1);
}

void tst_SetupArrayItem::setToDefault()
{
    ComponentFixture f;
    QVector<QVariant> d{1, 2};
    SetupArrayItem *a = new SetupArrayItem("/A", QVariant(0), 2, d, true, true);
    QSignalSpy changed(a, &SetupArrayItem::setupChanged);
    a->setToDefault();  // already default: announced all the same
    QCOMPARE(changed.count(), 1);
    a->forceSetValue(5);
    a->setInhibitDefault(true);
    a->setToDefault();
    QCOMPARE(a->getString(), QString("5,5"));
    a->setInhibitDefault(false);
    a->setToDefault();
    QCOMPARE(a->getString(), QString("1,2"));
}

void tst_SetupArrayItem::storeRestoreRoundTrip()
{
    ComponentFixture f;
    QVector<QVariant> bools{true, false, true};
    QVector<QVariant> doubles{0.5, 1.25, -3.0};
    QVector<QVariant> texts{QString("a"), QString("b c"), QString("")};
    QVector<QVariant> ints{0, 5, 0, 1};
    for (const QVector<QVariant> &d : {bools, doubles, texts, ints}) {
        QVector<QVariant> copy = d;
        SetupArrayItem *a = new SetupArrayItem("/A", d.first(), uint(d.size()), copy, true, true);
        QString text;
        QTextStream stream(&text);
        a->store(stream);
        QString line = text.split('\n').at(1);
        a->forceSetValue(d.at(1), 0, -1);
        a->restore(line);
        QCOMPARE(a->getValue(), d.toList());
        delete a;
    }
    SetupArrayItem *b = new SetupArrayItem("/B", QVariant(false), 3, bools, true, true);
    QString text;
    QTextStream stream(&text);
    b->store(stream);
    QCOMPARE(text, QString("/B\n1,3,true,false,true\n"));
}

void tst_SetupArrayItem::restore_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("hardware");
    QTest::newRow("bool error") << 3 << "1,3,true,yes,false" << "true,false,false"
                                << QStringList{"SetupArrayItem::restore() data conversion Error!"} << true;
    QTest::newRow("size mismatch") << 4 << "2,5,1,2,3,4,5" << "x"
                                   << QStringList{"SetupArrayItem::restore() array size mismatch"} << false;
    QTest::newRow("text with comma") << 2 << "10,2,a,b,c" << "x"
                                     << QStringList{"SetupArrayItem::restore() array size mismatch"} << false;
    QTest::newRow("unknown type") << 2 << "3,2,1,2" << "x"
                                  << QStringList{"SetupArrayItem::restore() unknown data type!",
                                                 "SetupArrayItem::restore() data conversion Error!"}
                                  << true;
    QTest::newRow("bad type") << 2 << "q,2,1,2" << "x"
                              << QStringList{"SetupArrayItem::restore() unable to convert type!"} << false;
}

void tst_SetupArrayItem::restore()
{
    QFETCH(int, size);
    QFETCH(QString, line);
    QFETCH(QString, text);
    QFETCH(QStringList, messages);
    QFETCH(bool, hardware);
    ComponentFixture f;
    SetupArrayItem *a = new SetupArrayItem("/A", QVariant(QString("x")), uint(size), true, true);
    const QString before = a->getString();
    f.driver.updates.clear();
    MessageCapture capture;
    a->restore(line);
    QCOMPARE(capture.messages(), messages);
    QCOMPARE(a->getString(), text == "x" ? before : text);
    QCOMPARE(f.driver.updates.size(), hardware ? 1 : 0);
}

void tst_SetupArrayItem::lockedArray()
{
    ComponentFixture f;
    SetupArrayItem *a = new SetupArrayItem("/A", QVariant(0), 2, false, true);
    QVERIFY(!a->setValue(QVariant(1)));
    QVERIFY(!a->setValue(QVariantList{1, 1}));
    QString line("2,2,5,5");
    a->restore(line);
    a->setToDefault();
    QCOMPARE(a->getString(), QString("0,0"));
    QVERIFY(a->forceSetValue(QVariant(3)));
    QVERIFY(a->overrideValues({4, 4}));
    QVERIFY(!a->forceSetValue(QVariant(QString("x\ny"))));
}

void tst_SetupArrayItem::bus()
{
    ComponentFixture f;
    new SetupArrayItem("/WLEN_ENAB", QVariant(false), 3, true, true);
    BusClient client;
    QVERIFY(client.watch("/WLEN_ENAB", "setupChanged"));
    const QString p = "/WLEN_ENAB";
    QCOMPARE(client.value(p, "setValue", {QVariant::fromValue(QDBusVariant(true)), 1, -1}),
             QVariant(true));
    QCOMPARE(client.value(p, "setValue", {QVariant::fromValue(QDBusVariant(1)), 0, -1}),
             QVariant(false));
    QCOMPARE(client.list(p, "getValue"), QList<QVariant>() << false << true << true);
    QCOMPARE(client.list(p, "getValue", {2}), QList<QVariant>() << true);
    QCOMPARE(client.list(p, "getValue", {0, 1}), QList<QVariant>() << false << true);
    QVariantList all{true, true, true};
    QCOMPARE(client.value(p, "setValue", {QVariant::fromValue(all)}), QVariant(true));
    QCOMPARE(client.value(p, "getString"), QVariant(QString("true,true,true")));
    QTRY_COMPARE(client.signalsSeen.size(), 2);
}

QTEST_MAIN(tst_SetupArrayItem)
#include "tst_setuparrayitem.moc"
