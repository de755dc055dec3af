#include "busreply.h"
#include "messagecapture.h"
#include "setupcomponentmanager.h"
#include "storageelemsmap.h"
#include "tempinstrumentroot.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>
#include <QSignalSpy>
#include <utime.h>

// The stored-results map: scans in sort order and its add, del and update notifications.
class tst_StorageElemsMap : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void construction_noScan();
    void sortOrders_data();
    void sortOrders();
    void unknownOrder_keptAndWarned();
    void update_add_data();
    void update_add();
    void update_delete_data();
    void update_delete();
    void update_renameGivesUpdate();
    void update_nothingChanged();
    void multipleDeletion();
    void setSortOrder_andDefault();
    void storeRestore();
    void missingDirectory();
    void emptySuffixListsEverything();
    void bus_methodsAndSignal();

private:
    void touch(const QString &name, qint64 secs);
    QVariantList lastChange() const { return spy->last(); }

    TempInstrumentRoot *root = nullptr;
    StorageElemsMap *map = nullptr;
    QSignalSpy *spy = nullptr;
    QString dir;
};

void tst_StorageElemsMap::init()
{
    root = new TempInstrumentRoot;
    QVERIFY(root->mkpath("/norv/datafs/external/storage/P"));
    dir = root->path("/norv/datafs/external/storage/P");
    map = new StorageElemsMap("/STOR_NAMES", "/norv/datafs/external/storage", ".pow");
    spy = new QSignalSpy(map, SIGNAL(setupChanged(QString, int, int, QStringList)));
}

void tst_StorageElemsMap::cleanup()
{
    delete spy;
    delete map;
    SetupComponentManager::releaseInstance();
    delete root;
}

// A result file with the modification time base + secs.
void tst_StorageElemsMap::touch(const QString &name, qint64 secs)
{
    const QString path = dir + "/" + name;
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    struct utimbuf t;
    t.actime = t.modtime = time_t(1600000000 + secs);
    QCOMPARE(utime(QFile::encodeName(path).constData(), &t), 0);
}

void tst_StorageElemsMap::construction_noScan()
{
    touch("a.pow", 0);
    QCOMPARE(map->count(), 0);
    QCOMPARE(map->getSortOrder(), QString("RevTime"));
    QCOMPARE(map->getType(), QString("StorElemsMap"));
    QVERIFY(!map->isChangeable());
    QCOMPARE(SetupComponentManager::getInstance()->getSetupItemPtr("/STOR_NAMES"), map);
    QCOMPARE(spy->size(), 0);
}

void tst_StorageElemsMap::sortOrders_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("RevTime") << "RevTime" << QStringList{"c 1", "b", "a"};
    QTest::newRow("Time") << "Time" << QStringList{"a", "b", "c 1"};
    QTest::newRow("AZ") << "AZ" << QStringList{"a", "b", "c 1"};
    QTest::newRow("ZA") << "ZA" << QStringList{"c 1", "b", "a"};
}

void tst_StorageElemsMap::sortOrders()
{
    QFETCH(QString, order);
    QFETCH(QStringList, values);
    touch("b.pow", 10);
    touch("a.pow", 5);
    touch("c%201.pow", 20);
    touch("z.png", 30);
    map->setSortOrder(order);
    map->changeActDir("P");
    QCOMPARE(map->getValues(), values);
    QCOMPARE(lastChange(), (QVariantList{"update", 0, 0, QStringList{"elems: 3"}}));
}

void tst_StorageElemsMap::unknownOrder_keptAndWarned()
{
    touch("b.pow", 0);
    MessageCapture capture;
    map->setSortOrder("Size");
    QCOMPARE(map->getSortOrder(), QString("Size"));
    map->changeActDir("P");
    QCOMPARE(map->count(), 1);
    QVERIFY(capture.contains("Unknown sort order:  \"Size\""));
}

void tst_StorageElemsMap::update_add_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<int>("index");
    QTest::newRow("RevTime: newest first") << "RevTime" << 0;
    QTest::newRow("Time: at the end") << "Time" << 2;
    QTest::newRow("AZ: sorted place") << "AZ" << 1;
}

void tst_StorageElemsMap::update_add()
{
    QFETCH(QString, order);
    QFETCH(int, index);
    touch("a.pow", 0);
    touch("c.pow", 1);
    map->setSortOrder(order);
    map->changeActDir("P");
    touch("b%20x.pow", 100);
    map->updateStorageElemsMap();
    QCOMPARE(lastChange(), (QVariantList{"add", index, 1, QStringList{"b x"}}));
    QCOMPARE(map->count(), 3);
}

void tst_StorageElemsMap::update_delete_data()
{
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QVariantList>("change");
    // AZ order: a b c d e
    QTest::newRow("neighbours") << QStringList{"b", "c"} << QVariantList{"del", 1, 2, QStringList{"b", "c"}};
    QTest::newRow("not neighbours") << QStringList{"b", "d"} << QVariantList{"update", 0, 0, QStringList{"elems: 3"}};
    QTest::newRow("single, stored form") << QStringList{"e%20f"} << QVariantList{"del", 4, 1, QStringList{"e%20f"}};
}

void tst_StorageElemsMap::update_delete()
{
    QFETCH(QStringList, removed);
    QFETCH(QVariantList, change);
    for (const char *n : {"a", "b", "c", "d", "e%20f"})
        touch(QString(n) + ".pow", 0);
    map->setSortOrder("AZ");
    map->changeActDir("P");
    for (const QString &n : removed)
        QVERIFY(QFile::remove(dir + "/" + n + ".pow"));
    map->updateStorageElemsMap();
    QCOMPARE(lastChange(), change);
    QCOMPARE(map->count(), 5 - removed.size());
}

void tst_StorageElemsMap::update_renameGivesUpdate()
{
    touch("a.pow", 0);
    touch("b.pow", 0);
    map->changeActDir("P");
    QVERIFY(QFile::rename(dir + "/a.pow", dir + "/x.pow"));
    map->updateStorageElemsMap();
    QCOMPARE(lastChange(), (QVariantList{"update", 0, 0, QStringList{"elems: 2"}}));
    QVERIFY(map->getValues().contains("x"));
}

void tst_StorageElemsMap::update_nothingChanged()
{
    touch("a.pow", 0);
    map->changeActDir("P");
    const int before = spy->size();
    map->updateStorageElemsMap();
    QCOMPARE(spy->size(), before);
}

void tst_StorageElemsMap::multipleDeletion()
{
    for (const char *n : {"a", "b", "c%20c", "d", "e"})
        touch(QString(n) + ".pow", 0);
    map->setSortOrder("AZ");
    map->changeActDir("P");
    spy->clear();
    map->updateAfterMultipleDeletion({"c%20c", "d", "nothere"});
    QCOMPARE(spy->size(), 2);
    QCOMPARE(spy->at(0), (QVariantList{"del", 2, 1, QStringList{"c c"}}));
    QCOMPARE(spy->at(1), (QVariantList{"del", 2, 1, QStringList{"d"}}));
    QCOMPARE(map->getValues(), (QStringList{"a", "b", "e"}));
}

void tst_StorageElemsMap::setSortOrder_andDefault()
{
    touch("a.pow", 0);
    map->changeActDir("P");
    QSignalSpy orders(map, SIGNAL(sortOrderChanged(QString)));
    spy->clear();
    map->setSortOrder("RevTime");
    QCOMPARE(orders.size(), 0);
    QCOMPARE(spy->size(), 0);
    map->setSortOrder("AZ");
    QCOMPARE(orders.size(), 1);
    QCOMPARE(spy->size(), 1);
    map->setToDefault();
    QCOMPARE(orders.last().first().toString(), QString("RevTime"));
    QCOMPARE(lastChange().first().toString(), QString("update"));
}

void tst_StorageElemsMap::storeRestore()
{
    QString text;
    QTextStream out(&text);
    map->setSortOrder("ZA");
    map->store(out);
    QCOMPARE(text, QString("/STOR_NAMES\nZA\n"));
    spy->clear();
    QString line = "Time";
    map->restore(line);
    QCOMPARE(map->getSortOrder(), QString("Time"));
    QCOMPARE(spy->size(), 0); // no directory yet: nothing scanned
    map->changeActDir("P");
    line = "AZ";
    map->restore(line);
    QCOMPARE(spy->size(), 2);
}

void tst_StorageElemsMap::missingDirectory()
{
    map->changeActDir("NoSuchProject");
    QCOMPARE(lastChange(), (QVariantList{"update", 0, 0, QStringList{"elems: 0"}}));
    MessageCapture capture;
    spy->clear();
    map->updateStorageElemsMap();
    QCOMPARE(spy->size(), 0);
    QVERIFY(capture.contains("Changing to directory  \"storage\"  failed"));
}

void tst_StorageElemsMap::emptySuffixListsEverything()
{
    StorageElemsMap all("/STOR_ALL", "/norv/datafs/external/storage", "");
    touch("a.pow", 0);
    all.setSortOrder("AZ");
    all.changeActDir("P");
    QCOMPARE(all.getValues(), (QStringList{".", "..", "a.pow"}));
}

void tst_StorageElemsMap::bus_methodsAndSignal()
{
    touch("a%20b.pow", 0);
    map->changeActDir("P");
    QDBusConnection bus = QDBusConnection::sessionBus();
    auto callMap = [&](const QString &method, const QVariantList &args = {}) {
        QDBusMessage m = QDBusMessage::createMethodCall(bus.baseService(), "/STOR_NAMES",
                                                        "com.norv.wyx.MeasApplInterface", method);
        m.setArguments(args);
        return BusReply::value(bus.call(m));
    };
    QCOMPARE(callMap("getValues").toStringList(), QStringList{"a b"});
    QCOMPARE(callMap("count").toInt(), 1);
    callMap("setSortOrder", {"AZ"});
    QCOMPARE(callMap("getSortOrder").toString(), QString("AZ"));
}

QTEST_GUILESS_MAIN(tst_StorageElemsMap)
#include "tst_storageelemsmap.moc"
