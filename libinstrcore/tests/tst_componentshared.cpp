#include "componenttestsupport.h"
#include "messagecapture.h"
#include "resultint.h"
#include "setupint.h"

#include <QTest>

// What every setting or result kind shares: the entries of a list setting's setup-file
// line, the bus registration of a component and the two clamps of the numeric settings.
class tst_ComponentShared : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void entryFromText_data();
    void entryFromText();
    void busEntry_onlyTheOwnerGivesUpItsPath();
    void clamp_crossedLimits();
};

namespace {
// Opens SetupComponent's protected entry reader to the test; never constructed.
struct EntryReader : SetupComponent
{
    using SetupComponent::BoolEntryText;
    using SetupComponent::entryFromText;
};
} // namespace

void tst_ComponentShared::cleanup()
{
    SetupComponentManager::releaseInstance();
    ResultComponentManager::releaseInstance();
}

void tst_ComponentShared::entryFromText_data()
{
    QTest::addColumn<int>("typeCode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("boolText");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<bool>("converted");

    enum { AS_INT, AS_TEXT, TRUE_FALSE, TRUE_OR_OTHER };
    const int b = QVariant::Bool;
    QTest::newRow("bool read as integer") << b << "1" << int(AS_INT) << QVariant(1) << true;
    QTest::newRow("bool word read as integer") << b << "true" << int(AS_INT) << QVariant(0) << false;
    QTest::newRow("bool kept as text") << b << "true" << int(AS_TEXT) << QVariant(QString("true")) << true;
    QTest::newRow("bool strict true") << b << "true" << int(TRUE_FALSE) << QVariant(true) << true;
    QTest::newRow("bool strict false") << b << "false" << int(TRUE_FALSE) << QVariant(false) << true;
    QTest::newRow("bool strict other") << b << "yes" << int(TRUE_FALSE) << QVariant(false) << false;
    QTest::newRow("bool true or other") << b << "yes" << int(TRUE_OR_OTHER) << QVariant(false) << true;
    QTest::newRow("int") << int(QVariant::Int) << "-42" << int(AS_INT) << QVariant(-42) << true;
    QTest::newRow("int not a number") << int(QVariant::Int) << "4x" << int(AS_INT) << QVariant(0) << false;
    QTest::newRow("double") << int(QVariant::Double) << "2.5" << int(AS_INT) << QVariant(2.5) << true;
    QTest::newRow("double empty") << int(QVariant::Double) << "" << int(AS_INT) << QVariant(0.0) << false;
    QTest::newRow("string with a quote") << int(QVariant::String) << "a\"b" << int(AS_INT)
                                         << QVariant(QString("a\"b")) << true;
    QTest::newRow("unknown type") << int(QVariant::Map) << "1" << int(AS_INT) << QVariant() << true;
}

void tst_ComponentShared::entryFromText()
{
    QFETCH(int, typeCode);
    QFETCH(QString, text);
    QFETCH(int, boolText);
    QFETCH(QVariant, expected);
    QFETCH(bool, converted);
    bool ok = true;
    const QVariant entry = EntryReader::entryFromText(typeCode, text, EntryReader::BoolEntryText(boolText), ok);
    QCOMPARE(entry.userType(), expected.userType());
    QCOMPARE(entry, expected);
    QCOMPARE(ok, converted);
}

void tst_ComponentShared::busEntry_onlyTheOwnerGivesUpItsPath()
{
    ComponentFixture f;
    BusClient client;
    auto *owner = new SetupInt("/SHARED_PATH", 3, 0, 10, 0, true, true);
    {
        // A result of the same name enters its own registry, but the bus refuses the path.
        MessageCapture capture;
        auto *refused = new ResultInt("/SHARED_PATH", 0, 10);
        QCOMPARE(capture.matching("ResultInt:  \"/SHARED_PATH\"  D-Bus Registration failed!").size(), 1);
        delete refused;
    }
    QCOMPARE(client.value("/SHARED_PATH", "getValue"), QVariant(3));
    delete owner;
    QCOMPARE(client.call("/SHARED_PATH", "getValue").type(), QDBusMessage::ErrorMessage);
    // The path is free for the next component.
    new SetupInt("/SHARED_PATH", 4, 0, 10, 0, true, true);
    QCOMPARE(client.value("/SHARED_PATH", "getValue"), QVariant(4));
}

void tst_ComponentShared::clamp_crossedLimits()
{
    // With the minimum above the maximum a new setting starts at the minimum, while a request
    // ends at the maximum: construction and setters keep their own order of the two limits.
    ComponentFixture f;
    SetupInt setting("/CROSSED", 7, 10, 5, 0, true, true);
    QCOMPARE(setting.getValue(), 10);
    QVERIFY(setting.setValue(7));
    QCOMPARE(setting.getValue(), 5);
}

QTEST_MAIN(tst_ComponentShared)
#include "tst_componentshared.moc"
