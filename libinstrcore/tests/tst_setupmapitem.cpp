#include "componenttestsupport.h"
#include "messagecapture.h"
#include "setupboolmeasstat.h"
#include "setupint.h"
#include "setupmapitem.h"

#include <QTextStream>
#include <QTest>
#include <QSignalSpy>

class tst_SetupMapItem : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void keyExpr_data();
    void keyExpr();
    void uchgDefMap();
    void typeMismatchLogged();
    void unchangedValueIsSilent();
    void removeAndDefaults();
    void clearAndSetMap();
    void sortByValue();
    void sortByValueNeedsInt();
    void hardwareText();
    void store_data();
    void store();
    void storeRestoreRoundTrip();
    void restore_data();
    void restore();
    void wlenMapRemoval();
    void bus();
    void replyOverBusLimit();

private:
    static QMap<QString, QVariant> wlens() { return {{"1310", 1}, {"1550", 0}}; }
};

void tst_SetupMapItem::cleanup()
{
    SetupComponentManager::releaseInstance();
    ResultComponentManager::releaseInstance();
}

void tst_SetupMapItem::keyExpr_data()
{
    QTest::addColumn<QStringList>("expr");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("accepted");
    const QStringList range{"intMap", "1000", "1700"};
    QTest::newRow("in range") << range << "1310" << true;
    QTest::newRow("above") << range << "1800" << false;
    QTest::newRow("no number") << range << "abc" << false;
    QTest::newRow("no number counts as 0") << QStringList{"intMap", "-5", "5"} << "abc" << true;
    QTest::newRow("two elements") << QStringList{"intMap", "1000"} << "1310" << false;
    QTest::newRow("other rule") << QStringList{"other"} << "1310" << false;
    QTest::newRow("empty") << QStringList() << "anything" << true;
    // Keys the one-line file entry cannot hold.
    QTest::newRow("comma in key") << QStringList() << "a,b" << false;
    QTest::newRow("line break in key") << QStringList() << "a\nb" << false;
}

void tst_SetupMapItem::keyExpr()
{
    QFETCH(QStringList, expr);
    QFETCH(QString, key);
    QFETCH(bool, accepted);
    ComponentFixture f;
    QMap<QString, QVariant> defaults;
    SetupMapItem *m = new SetupMapItem("/MAP", defaults, QVariant(0.0), true, true);
    m->setKeyExpr(expr);
    MessageCapture capture;
    QCOMPARE(m->setValue(key, 1.5), accepted);
    QCOMPARE(m->isKeyAvailable(key), accepted);
    QVERIFY(capture.messages().isEmpty());
}

void tst_SetupMapItem::uchgDefMap()
{
    ComponentFixture f;
    QMap<QString, QVariant> defaults = wlens();
    SetupMapItem *m = new SetupMapItem("/MAP", defaults, QVariant(0), true, true);
    m->setKeyExpr({"uchgDefMap"});
    QVERIFY(!m->setValue("1310", 5));
    QVERIFY(m->setValue("1625", 5));
    QVERIFY(m->setValue("1625", 6));
    QCOMPARE(m->removeItem("1310"), 1);
}

void tst_SetupMapItem::typeMismatchLogged()
{
    ComponentFixture f;
    QMap<QString, QVariant> defaults;
    SetupMapItem *m = new SetupMapItem("/MAP", defaults, QVariant(0.0), true, true);
    MessageCapture capture;
    QVERIFY(!m->setValue("a", 1));
    QCOMPARE(capture.messages(),
             QStringList() << "Type mismatch for SetupMapItem   \"/MAP\"  : New value has type:  "
                              "int  / expected type:  double");
    QVERIFY(m->setValue("a", 1.0));
}

void tst_SetupMapItem::unchangedValueIsSilent()
{
    ComponentFixture f;
    QMap<QString, QVariant> defaults = wlens();
    SetupMapItem *m = new SetupMapItem("/MAP", defaults, QVariant(0), true, true);
    QSignalSpy changed(m, &SetupMapItem::setupChanged);
    f.driver.updates.clear();
    QVERIFY(m->setValue("1310", 1));
    QCOMPARE(changed.count(), 0);
    QVERIFY(f.driver.updates.isEmpty());
    m->setChangable(false);
    QVERIFY(!m->setValue("1310", 2));
    QVERIFY(m->forceSetValue("1310", 2));
    QCOMPARE(changed.count(), 1);
}

void tst_SetupMapItem::removeAndDefaults()
{
    ComponentFixture f;
    QMap<QString, QVariant> defaults = wlens();
    SetupMapItem *m = new SetupMapItem("/MAP", defaults, QVariant(0), true, true);
    QSignalSpy changed(m, &SetupMapItem::setupChanged);
    QCOMPARE(m->removeItem("9999"), 0);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(m->removeItem("1310"), 1);
    QCOMPARE(changed.count(), 1);
    m->setToDefault();
    QCOMPARE(m->getMap(), wlens());
    m->setToDefault();  // already the default: announced all the same
    QCOMPARE(changed.count(), 3);
    m->setInhibitDefault(true);
    m->setToDefault();
    QCOMPARE(changed.count(), 3);
}

void tst_SetupMapItem::clearAndSetMap()
{
    ComponentFixture f;
    QMap<QString, QVariant> defaults = wlens();
    SetupMapItem *m = new SetupMapItem("/MAP", defaults, QVariant(0), true, true);
    QSignalSpy changed(m, &SetupMapItem::setupChanged);
    m->forceClearMap(false);
    QCOMPARE(m->size(), 0);
    QCOMPARE(changed.count(), 0);
    m->forceClearMap(true);  // empty: nothing
    QCOMPARE(changed.count(), 0);
    QMap<QString, QVariant> other{{"x", QString("no type check")}};
    m->forceSetMap(other);
    QCOMPARE(m->getValue("x"), QVariant(QString("no type check")));
    QCOMPARE(changed.count(), 1);
}

void tst_SetupMapItem::sortByValue()
{
    ComponentFixture f;
    QMap<QString, QVariant> defaults{{"a", 2}, {"b", 1}, {"c", 2}};
    SetupMapItem *m = new SetupMapItem("/MAP", defaults, QVariant(0), true, true);
    QCOMPARE(m->getAllKeys(), QStringList() << "a" << "b" << "c");
    QCOMPARE(m->getString(), QString("a,2,b,1,c,2"));
    m->setSortOrder(SetupMapItem::SORT_BY_VALUE);
    QCOMPARE(m->getAllKeys(), QStringList() << "b" << "c");
    QCOMPARE(m->getString(), QString("1,b,2,c"));
}

void tst_SetupMapItem::sortByValueNeedsInt()
{
    ComponentFixture f;
    QMap<QString, QVariant> defaults{{"b", QString("x")}, {"a", QString("y")}};
    SetupMapItem *m = new SetupMapItem("/MAP", defaults, QVariant(QString()), true, true);
    m->setSortOrder(SetupMapItem::SORT_BY_VALUE);
    MessageCapture capture;
    QCOMPARE(m->getAllKeys(), QStringList() << "a" << "b");
    QCOMPARE(capture.messages(), QStringList() << "SetupMapItem doesn't support QString");
}

void tst_SetupMapItem::hardwareText()
{
    ComponentFixture f;
    QMap<QString, QVariant> defaults = wlens();
    new SetupMapItem("/MAP", defaults, QVariant(0), true, true);
    QMap<QString, QVariant> none;
    new SetupMapItem("/EMPTY", none, QVariant(0), true, true);
    QCOMPARE(f.driver.updates, QStringList() << "1310,1,1550,0@/MAP" << "@/EMPTY");
}

void tst_SetupMapItem::store_data()
{
    QTest::addColumn<QVariantMap>("entries");
    QTest::addColumn<QString>("line");
    QTest::newRow("empty") << QVariantMap() << "0,0,";
    QTest::newRow("int") << QVariantMap{{"1310", 1}, {"1550", 0}} << "2,2,1310,1,1550,0";
    QTest::newRow("comma compressed")
        << QVariantMap{{"k", QString("a,b")}}
        << QString("522,1,k,") + QString::fromLatin1(qCompress(QByteArray("a,b")).toBase64());
    // a character Latin-1 has not: compressed as UTF-8
    QTest::newRow("comma and CJK compressed as UTF-8")
        << QVariantMap{{"k", QString::fromUtf8("\xe5\x85\x89,\xc3\x9c")}}
        << QString("1034,1,k,") + QString::fromLatin1(qCompress(QByteArray("\xe5\x85\x89,\xc3\x9c")).toBase64());
}

void tst_SetupMapItem::store()
{
    QFETCH(QVariantMap, entries);
    QFETCH(QString, line);
    ComponentFixture f;
    SetupMapItem *m = new SetupMapItem("/MAP", entries, QVariant(0), true, true);
    QString text;
    QTextStream stream(&text);
    m->store(stream);
    QCOMPARE(text, "/MAP\n" + line + "\n");
}

void tst_SetupMapItem::storeRestoreRoundTrip()
{
    ComponentFixture f;
    const QVariantMap texts{{"a", QString("x")}, {"b", QString("y,z")}};
    const QVariantMap doubles{{"a", 0.5}, {"b", 1.25}};
    // every text as written: Latin-1 letters, letters beyond it (a task text with such a label)
    const QVariantMap letters{{"a", QString::fromUtf8("Stra\xc3\x9f" "e, \xc3\xbc")},
                              {"b", QString::fromUtf8("{\"label\": \"\xe5\x85\x89 \xce\xa9\"}, %20% %40%")}};
    for (const QVariantMap &entries : {texts, doubles, letters, QVariantMap()}) {
        QVariantMap copy = entries;
        SetupMapItem *m = new SetupMapItem("/MAP", copy, QVariant(0), true, true);
        QString text;
        QTextStream stream(&text);
        m->store(stream);
        QString line = text.split('\n').at(1);
        m->forceClearMap(false);
        m->forceSetValue("junk", 0);
        m->restore(line);
        QCOMPARE(m->getMap(), entries);
        delete m;
    }
}

void tst_SetupMapItem::restore_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QVariantMap>("entries");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("conversion error")
        << "2,2,1310,1,1550,abc" << QVariantMap{{"1310", 1}, {"1550", 0}}
        << QStringList{"SetupMapItem::restore() data conversion Error!"};
    QTest::newRow("unknown type") << "3,1,a,1" << QVariantMap()
                                  << QStringList{"SetupMapItem::restore() unknown data type!"};
    // Booleans are written as true/false and read back like integers; kept as it is.
    QTest::newRow("bool") << "1,1,a,true" << QVariantMap{{"a", 0}}
                          << QStringList{"SetupMapItem::restore() data conversion Error!"};
    QTest::newRow("short line") << "2,3,a,1" << QVariantMap{{"a", 1}} << QStringList();
}

void tst_SetupMapItem::restore()
{
    QFETCH(QString, line);
    QFETCH(QVariantMap, entries);
    QFETCH(QStringList, messages);
    ComponentFixture f;
    QMap<QString, QVariant> defaults{{"old", 9}};
    SetupMapItem *m = new SetupMapItem("/MAP", defaults, QVariant(0), true, true);
    QSignalSpy changed(m, &SetupMapItem::setupChanged);
    MessageCapture capture;
    m->restore(line);
    QCOMPARE(m->getMap(), entries);
    QCOMPARE(capture.messages(), messages);
    QCOMPARE(changed.count(), 0);
}

void tst_SetupMapItem::wlenMapRemoval()
{
    ComponentFixture f;
    SetupInt *wlen = new SetupInt("/SENS_WLEN", 1310, 800, 1700, 0, true, true);
    SetupBoolMeasStat *busy = new SetupBoolMeasStat("/MEAS_BUSY", true);
    QMap<QString, QVariant> defaults = wlens();
    SetupWlenMap *m = new SetupWlenMap("/WLEN_MAP", defaults, QVariant(0), wlen, busy, true, true);
    QCOMPARE(m->removeItem("1310"), 0);  // in use while busy
    busy->forceSetValue(false);
    QCOMPARE(m->removeItem("1310"), 1);
    QCOMPARE(m->removeItem("1550"), 0);  // the last entry stays
    QVERIFY_EXCEPTION_THROWN(new SetupWlenMap("/W2", defaults, QVariant(0), nullptr, busy, true,
                                              true),
                             std::bad_alloc);
}

void tst_SetupMapItem::bus()
{
    ComponentFixture f;
    QMap<QString, QVariant> defaults = wlens();
    new SetupMapItem("/SENS_WLEN_MAP", defaults, QVariant(0), true, true);
    BusClient client;
    QVERIFY(client.watch("/SENS_WLEN_MAP", "setupChanged"));
    const QString p = "/SENS_WLEN_MAP";
    QCOMPARE(client.value(p, "setValue", {QString("1625"), QVariant::fromValue(QDBusVariant(7))}),
             QVariant(true));
    QCOMPARE(client.value(p, "setValue",
                          {QString("1650"), QVariant::fromValue(QDBusVariant(QString("7")))}),
             QVariant(false));
    QCOMPARE(client.value(p, "getValue", {QString("1625")}), QVariant(7));
    QCOMPARE(client.value(p, "getValue", {QString("9")}), QVariant(QString("Key not in map!")));
    QCOMPARE(client.value(p, "getBaseElement"), QVariant(0));
    QCOMPARE(client.value(p, "getAllKeys"), QVariant(QStringList{"1310", "1550", "1625"}));
    QCOMPARE(client.value(p, "removeItem", {QString("1625")}), QVariant(1));
    QCOMPARE(client.value(p, "size"), QVariant(2));
    QTRY_COMPARE(client.signalsSeen.size(), 2);
    QCOMPARE(client.signalsSeen.at(0).signature(), QString(""));
}

// A value over the bus's 128 MiB message limit is answered with an error: sent as it is, the
// bus would drop the process for good.
void tst_SetupMapItem::replyOverBusLimit()
{
    ComponentFixture f;
    QMap<QString, QVariant> empty;
    auto *map = new SetupMapItem("/TASK_TEXTS", empty, QVariant(QString()), true, true);
    // 45 million three-byte characters: 135 MB on the bus.
    QVERIFY(map->forceSetValue("big", QVariant(QString(45 * 1000 * 1000, QChar(0x20ac)))));
    QVERIFY(map->forceSetValue("small", QVariant(QString("x"))));
    BusClient client;
    for (const QString &method : {QString("getValue"), QString("getString")}) {
        const QDBusMessage reply = client.call("/TASK_TEXTS", method, method == "getValue" ? QVariantList{"big"} : QVariantList{});
        QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
        QCOMPARE(reply.errorName(), QString("org.freedesktop.DBus.Error.LimitsExceeded"));
    }
    QCOMPARE(client.value("/TASK_TEXTS", "getValue", {QString("small")}), QVariant(QString("x")));
    QVERIFY(QDBusConnection::sessionBus().isConnected());
}

QTEST_MAIN(tst_SetupMapItem)
#include "tst_setupmapitem.moc"
