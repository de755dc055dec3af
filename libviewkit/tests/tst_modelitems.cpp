#include "mapdatamodelitem.h"
#include "modelitem.h"

#include <QQmlPropertyMap>
#include <QSignalSpy>
#include <QTest>
#include <QSignalSpy>

// The list entries the view adapter hands to QML.
class tst_ModelItems : public QObject
{
    Q_OBJECT

private slots:
    void modelItem_defaultsAndChanges();
    void mapDataItem_fields();
};

void tst_ModelItems::modelItem_defaultsAndChanges()
{
    ModelItem item;
    QCOMPARE(item.type(), ModelItem::ActionItem);
    QVERIFY(!item.value().isValid());
    QVERIFY(item.visible());
    QVERIFY(!item.disabled());
    QVERIFY(!item.text().isNull());
    QVERIFY(item.text().isEmpty());

    QSignalSpy text(&item, &ModelItem::textChanged);
    item.setText(QStringLiteral("USB1"));
    item.setText(QStringLiteral("USB1"));
    QCOMPARE(text.count(), 1);

    QSignalSpy newValue(&item, &ModelItem::newValueAvailable);
    QSignalSpy triggered(&item, &ModelItem::triggered);
    item.setNewValue(5);
    item.trigger();
    QCOMPARE(newValue.count(), 1);
    QCOMPARE(newValue.at(0).at(0).toInt(), 5);
    QVERIFY(!item.value().isValid());
    QCOMPARE(triggered.count(), 1);
    item.setDisabled(true);
    item.setNewValue(6);
    item.trigger();
    QCOMPARE(newValue.count(), 1);
    QCOMPARE(triggered.count(), 1);
}

void tst_ModelItems::mapDataItem_fields()
{
    MapDataModelItem item({{QStringLiteral("appName"), QStringLiteral("Loss")}, {QStringLiteral("count"), 3}});
    QQmlPropertyMap *data = item.data();
    QCOMPARE(data->value(QStringLiteral("count")).toInt(), 3);
    QSignalSpy dataChanged(&item, &MapDataModelItem::dataChanged);
    QSignalSpy valueChanged(&item, &MapDataModelItem::valueChanged);
    item.setValue(QStringLiteral("count"), 4);
    item.setValue(QStringLiteral("count"), 4);      // equal: nothing
    item.setValue(QStringLiteral("missing"), 1);    // unknown field: nothing
    QCOMPARE(valueChanged.count(), 1);
    QCOMPARE(dataChanged.count(), 1);
    item.setData({{QStringLiteral("isCurrentApp"), true}});
    QCOMPARE(dataChanged.count(), 2);
    QCOMPARE(valueChanged.count(), 1);
    QCOMPARE(data->keys().size(), 3); // fields are added, never removed
    item.setData({});
    QCOMPARE(dataChanged.count(), 3);
    QCOMPARE(item.data(), data);
}

QTEST_GUILESS_MAIN(tst_ModelItems)
#include "tst_modelitems.moc"
