#include "jsonformatter.h"
#include "mpocablelist.h"
#include "resultcomponentmanager.h"
#include "setupcomponentmanager.h"
#include "tempinstrumentroot.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

// The MPO receiver's cable list: factory file, user cables, the setup-file entry, removal and
// the bus answers.
class tst_MpoCableList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void factoryFile();
    void missingFactoryFile();
    void addUserCable_data();
    void addUserCable();
    void propertyEdit_data();
    void propertyEdit();
    void removal();
    void storeAndRestore();
    void unstorableNames_data();
    void unstorableNames();
    void setToDefault();
    void overTheBus();

private:
    SetupCableList *makeList(const QByteArray &factory = QByteArray());
    static QByteArray storedLine(SetupCableList &list);

    TempInstrumentRoot root;
};

namespace {
const char *const FactoryPath = "/norv/data/factorysettings/REVO1MFR/FiberCableList.txt";
const QByteArray Factory = "# manufacturer;cable;fiber;type;index;grade;user\n"
                           "Generic MPO MMF;OM4;MMF;MTP/MPO-12;1.482;OM4;false\n"
                           "Generic MPO SMF;OS2;SMF;MTP/MPO-12;1.4677;OS2;false\n"
                           "Generic MPO SMF;OS1a;SMF;MTP/MPO-12;1.4677;OS1;false;\n"
                           "Acme;Old;MMF;MPO;1.1;OM1;false\n"
                           "Acme;Old;MMF;MPO;notanumber;OM3;false\n"
                           "Zeta;Mine;SMF;MPO;1.47;OS2;TRUE\n";
// Lines the reader skips with a warning: six fields, an empty field leaving six, eight, none.
const QByteArray BadLines = "Acme;six;SMF;MPO;1.46;OS2\n"
                            "Acme;;empty;SMF;MPO;1.46;OS2\n"
                            "Acme;eight;SMF;MPO;1.46;OS2;false;x\n"
                            "\n";
} // namespace

void tst_MpoCableList::initTestCase()
{
    QVERIFY(root.isValid());
}

void tst_MpoCableList::cleanup()
{
    SetupComponentManager::releaseInstance();
    ResultComponentManager::releaseInstance();
}

SetupCableList *tst_MpoCableList::makeList(const QByteArray &factory)
{
    root.writeFile(FactoryPath, factory.isNull() ? Factory : factory);
    return new SetupCableList("/CBL_LIST", true);
}

QByteArray tst_MpoCableList::storedLine(SetupCableList &list)
{
    QString text;
    QTextStream stream(&text);
    list.store(stream);
    stream.flush();
    const QStringList lines = text.split('\n');
    if (lines.size() != 3 || lines.at(0) != "/CBL_LIST" || !lines.at(2).isEmpty())
        return "bad entry: " + text.toUtf8();
    return lines.at(1).toUtf8();
}

void tst_MpoCableList::factoryFile()
{
    for (const char *line : {"Acme;six;SMF;MPO;1.46;OS2", "Acme;;empty;SMF;MPO;1.46;OS2", "Acme;eight;SMF;MPO;1.46;OS2;false;x", ""})
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QString("Size mismatch, don't know how to handle:  \"%1\"").arg(line)));
    SetupCableList *list = makeList(BadLines + Factory);
    QCOMPARE(list->getAllKeys(), (QStringList{"Acme", "Generic MPO MMF", "Generic MPO SMF", "Zeta"}));
    QCOMPARE(list->getAllKeys("Generic MPO SMF"), (QStringList{"OS1a", "OS2"}));
    QCOMPARE(list->getAllKeys("Acme"), QStringList{"Old"});
    // The later line of two with the same names wins; a word that is no number reads 0.
    QCOMPARE(list->getPerformanceGrade("Acme", "Old"), QString("OM3"));
    QCOMPARE(list->getRefractiveIndex("Acme", "Old"), 0.0);
    QCOMPARE(list->getRefractiveIndex("Generic MPO SMF", "OS2"), 1.4677);
    QCOMPARE(list->getFiberType("Generic MPO MMF", "OM4"), QString("MMF"));
    // The GUI finds the fiber type by the member's written form.
    QVERIFY(list->getStringValue("Generic MPO MMF", "OM4").contains("\"cableFiberType\": \"MMF\""));
    QVERIFY(list->isFactoryCable("Generic MPO MMF", "OM4"));
    QVERIFY(!list->isFactoryCable("Zeta", "Mine")); // "TRUE" in the file
    QCOMPARE(list->findCableOfFiberType("Generic MPO SMF", "SMF"), (QStringList{"Generic MPO SMF", "OS1a"}));
    QCOMPARE(list->findCableOfFiberType("Generic MPO SMF", "MMF"), QStringList{"Generic MPO SMF"});
    QCOMPARE(list->findCableOfFiberType("Nobody", "SMF"), QStringList{"Nobody"});
    QCOMPARE(list->getString("Acme"), QString("{\"Old\",\"%1\"}").arg(list->getCableProperties("Acme", "Old")));
    QCOMPARE(list->getString("Nobody"), QString());
    // Only the user-defined cable of the factory file is stored.
    const QByteArray line = storedLine(*list);
    QVERIFY2(line.contains("\"manufacturer\": \"Zeta\"") && !line.contains("%2C%"), line);
    delete list;
}

void tst_MpoCableList::missingFactoryFile()
{
    QFile::remove(root.path(FactoryPath));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Unable to open file: .*FiberCableList.txt"));
    SetupCableList list("/CBL_LIST", true);
    QVERIFY(list.getAllKeys().isEmpty());
    QCOMPARE(list.getRefractiveIndex("Generic MPO MMF", "OM4"), 1.45);
    QCOMPARE(list.getFiberType("Generic MPO MMF", "OM4"), QString());
    QCOMPARE(list.getPerformanceGrade("Generic MPO MMF", "OM4"), QString());
    QCOMPARE(storedLine(list), QByteArray());
}

void tst_MpoCableList::addUserCable_data()
{
    QTest::addColumn<QStringList>("parameters");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("manufacturer");
    QTest::addColumn<QString>("cable");
    QTest::addColumn<QString>("grade");
    QTest::addColumn<double>("index");
    QTest::newRow("new SMF") << QStringList{"Acme", "New", "SMF"} << true << "Acme" << "New" << "OS1" << 1.493;
    QTest::newRow("new MMF, new maker") << QStringList{"Nu", "New", "MMF"} << true << "Nu" << "New" << "OM1" << 1.493;
    QTest::newRow("lower-case fiber type") << QStringList{"Acme", "New", "smf"} << false << "Acme" << "New" << "" << 1.45;
    QTest::newRow("existing name keeps its cable") << QStringList{"Acme", "Old", "SMF"} << false << "Acme" << "Old" << "OM3" << 0.0;
    QTest::newRow("copy of a factory cable") << QStringList{"Generic MPO SMF", "OS2", "Acme", "Copy"} << true << "Acme" << "Copy"
                                             << "OS2" << 1.4677;
    QTest::newRow("copy onto an existing cable") << QStringList{"Generic MPO SMF", "OS2", "Acme", "Old"} << true << "Acme" << "Old"
                                                 << "OS2" << 1.4677;
    QTest::newRow("copy onto itself") << QStringList{"Generic MPO SMF", "OS2", "Generic MPO SMF", "OS2"} << true
                                      << "Generic MPO SMF" << "OS2" << "OS2" << 1.4677;
    QTest::newRow("copy of nothing") << QStringList{"Nobody", "X", "Acme", "Y"} << false << "Acme" << "Y" << "" << 1.45;
    QTest::newRow("two texts") << QStringList{"Acme", "New"} << false << "Acme" << "New" << "" << 1.45;
    QTest::newRow("five texts") << QStringList{"a", "b", "c", "d", "e"} << false << "c" << "d" << "" << 1.45;
}

void tst_MpoCableList::addUserCable()
{
    QFETCH(QStringList, parameters);
    QFETCH(QString, manufacturer);
    QFETCH(QString, cable);
    SetupCableList *list = makeList();
    QSignalSpy changed(list, SIGNAL(setupChanged()));
    QTEST(list->addUserCable(parameters), "accepted");
    QTEST(list->getPerformanceGrade(manufacturer, cable), "grade");
    QTEST(list->getRefractiveIndex(manufacturer, cable), "index");
    QCOMPARE(changed.size(), 0);
    if (QTest::currentDataTag() == QByteArray("new SMF")) {
        QCOMPARE(JsonFormatter::getSettingsMap(list->getCableProperties("Acme", "New")),
                 (QVariantMap{{"cableFiberType", "SMF"}, {"cableTyp", "MTP/MPO-12"}, {"refractiveIndex", 1.493},
                              {"performanceGrade", "OS1"}, {"userDefined", true}}));
    }
    delete list;
}

void tst_MpoCableList::propertyEdit_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("after");
    QTest::newRow("index") << "refractiveIndex:1.5" << true << "refractiveIndex" << QVariant(1.5);
    QTest::newRow("index, no number") << "refractiveIndex:abc" << true << "refractiveIndex" << QVariant(0.0);
    QTest::newRow("type emptied") << "cableTyp:" << true << "cableTyp" << QVariant(QString());
    QTest::newRow("flag, capital letters") << "userDefined:TRUE" << true << "userDefined" << QVariant(true);
    QTest::newRow("flag, no bool") << "userDefined:yes" << false << "userDefined" << QVariant(true);
    QTest::newRow("two colons") << "cableTyp:a:b" << false << "cableTyp" << QVariant("MTP/MPO-12");
    QTest::newRow("no colon") << "cableTyp" << false << "cableTyp" << QVariant("MTP/MPO-12");
    QTest::newRow("unknown key") << "colour:red" << false << "colour" << QVariant();
    QTest::newRow("separator of the setup file") << "cableTyp:a%2C%b" << false << "cableTyp" << QVariant("MTP/MPO-12");
}

void tst_MpoCableList::propertyEdit()
{
    QFETCH(QString, edit);
    QFETCH(QString, property);
    QFETCH(QVariant, after);
    SetupCableList *list = makeList();
    QVERIFY(list->addUserCable({"Acme", "Mine", "SMF"}));
    if (QTest::currentDataTag() == QByteArray("flag, no bool"))
        QTest::ignoreMessage(QtDebugMsg, "(DEV) virtual bool SetupCableList::setValue(QString, QString, QString) : "
                                         "Unable to convert  \"yes\"  to bool");
    QTEST(list->setValue(QString("Acme"), QString("Mine"), edit), "accepted");
    QCOMPARE(JsonFormatter::getSettingsMap(list->getCableProperties("Acme", "Mine")).value(property), after);
    // A factory cable cannot be edited.
    QVERIFY(!list->setValue(QString("Generic MPO SMF"), QString("OS2"), edit));
    QVERIFY(!list->setValue(QString("Acme"), QString("Nothing"), edit));
    delete list;
}

void tst_MpoCableList::removal()
{
    SetupCableList *list = makeList();
    QVERIFY(list->addUserCable({"Acme", "Mine", "SMF"}));
    QVERIFY(list->addUserCable({"Solo", "Only", "MMF"}));
    QSignalSpy parts(list, SIGNAL(setupChangedPart(QString, QString, QVariant, bool)));
    QSignalSpy changed(list, SIGNAL(setupChanged()));
    QCOMPARE(list->removeItem("Acme", "Old"), 0);  // factory
    QCOMPARE(list->removeItem("Acme", "None"), 0); // absent
    QCOMPARE(list->removeItem("Acme"), 0);         // holds a factory cable
    QCOMPARE(list->getAllKeys("Acme"), (QStringList{"Mine", "Old"}));
    QCOMPARE(changed.size(), 0);
    QCOMPARE(list->removeItem("Acme", "Mine"), 1);
    QCOMPARE(parts.size(), 1);
    QCOMPARE(parts.at(0), (QVariantList{"Acme", "Mine", QVariant(0), true}));
    // The last cable of a manufacturer goes, the manufacturer stays until the next start.
    QCOMPARE(list->removeItem("Solo", "Only"), 1);
    QVERIFY(list->getAllKeys().contains("Solo"));
    QVERIFY(list->getAllKeys("Solo").isEmpty());
    QVERIFY(!storedLine(*list).contains("Solo"));
    QCOMPARE(list->removeItem("Solo"), 1);
    QCOMPARE(parts.last(), (QVariantList{"Solo", "", QVariant(0), true}));
    QVERIFY(!list->getAllKeys().contains("Solo"));
    QCOMPARE(list->removeItem("Nobody"), 0);
    delete list;
}

void tst_MpoCableList::storeAndRestore()
{
    SetupCableList *list = makeList();
    QVERIFY(list->addUserCable({"Acme", "Mine", "SMF"}));
    QVERIFY(list->addUserCable({"Generic MPO SMF", "OS2", "Generic MPO SMF", "OS2"}));
    QVERIFY(list->setValue(QString("Acme"), QString("Mine"), QString("refractiveIndex:1.5")));
    QString line = QString::fromUtf8(storedLine(*list));
    QCOMPARE(line.count("%2C%"), 2); // three user cables: Acme/Mine, Generic MPO SMF/OS2, Zeta/Mine
    const QString mine = list->getCableProperties("Acme", "Mine");
    delete list;
    cleanup();

    // The next start: the factory list overlaid by the stored cables.
    list = makeList();
    QVERIFY(list->isFactoryCable("Generic MPO SMF", "OS2"));
    list->restore(line);
    QCOMPARE(list->getCableProperties("Acme", "Mine"), mine);
    QVERIFY(!list->isFactoryCable("Generic MPO SMF", "OS2"));
    QCOMPARE(list->getRefractiveIndex("Acme", "Mine"), 1.5);
    // A second restore merges again and removes nothing; an empty line changes nothing; a
    // broken element is skipped.
    QVERIFY(list->addUserCable({"Acme", "Later", "MMF"}));
    QString broken = line + "%2C%{not json%2C%{\"manufacturer\": \"\", \"cableName\": \"x\"}";
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("skipped a stored cable"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("skipped a stored cable"));
    list->restore(broken);
    QString empty;
    list->restore(empty);
    QVERIFY(list->containsCable("Acme", "Later"));
    QCOMPARE(list->getAllKeys("Acme"), (QStringList{"Later", "Mine", "Old"}));
    delete list;
}

void tst_MpoCableList::unstorableNames_data()
{
    QTest::addColumn<QString>("manufacturer");
    QTest::addColumn<QString>("cable");
    QTest::newRow("empty manufacturer") << "" << "x";
    QTest::newRow("empty cable") << "Acme" << "";
    QTest::newRow("line break") << "Acme" << "a\nb";
    QTest::newRow("separator") << "Ac%2C%me" << "x";
}

// A name the setup file could not give back is refused on every way in, so no stored cable
// takes the ones after it down at the next start.
void tst_MpoCableList::unstorableNames()
{
    QFETCH(QString, manufacturer);
    QFETCH(QString, cable);
    SetupCableList *list = makeList();
    QVERIFY(!list->addUserCable({manufacturer, cable, "SMF"}));
    QVERIFY(!list->addUserCable({"Generic MPO SMF", "OS2", manufacturer, cable}));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused cable"));
    QVERIFY(!list->setValue(manufacturer, cable, QVariant(QString("{\"userDefined\": true}"))));
    QVERIFY(!list->containsCable(manufacturer, cable));
    delete list;
}

void tst_MpoCableList::setToDefault()
{
    SetupCableList *list = makeList();
    QVERIFY(list->addUserCable({"Acme", "Mine", "SMF"}));
    QSignalSpy parts(list, SIGNAL(setupChangedPart(QString, QString, QVariant, bool)));
    list->setInhibitDefault(true);
    list->setToDefault();
    QVERIFY(list->containsCable("Acme", "Mine"));
    QCOMPARE(parts.size(), 0);
    list->setInhibitDefault(false);
    list->setToDefault();
    QVERIFY(!list->containsCable("Acme", "Mine"));
    QVERIFY(list->containsCable("Zeta", "Mine")); // the factory file's own user cable comes back
    QCOMPARE(parts.size(), 1);
    QCOMPARE(parts.at(0), (QVariantList{"", "", QVariant(0), false}));
    delete list;
}

void tst_MpoCableList::overTheBus()
{
    SetupCableList *list = makeList();
    QDBusConnection bus = QDBusConnection::sessionBus();
    QVERIFY(bus.isConnected());
    QDBusInterface remote(bus.baseService(), "/CBL_LIST", "com.norv.wyx.MeasApplInterface", bus);
    QVERIFY(remote.isValid());
    QCOMPARE(QDBusReply<QStringList>(remote.call("getAllKeys")).value(),
             (QStringList{"Acme", "Generic MPO MMF", "Generic MPO SMF", "Zeta"}));
    QCOMPARE(QDBusReply<QStringList>(remote.call("getAllKeys", "Generic MPO SMF")).value(), (QStringList{"OS1a", "OS2"}));
    const QString props = JsonFormatter::getJson(QVariantMap{{"cableFiberType", "SMF"}, {"userDefined", true}});
    QDBusReply<bool> added = remote.call("setValue", "Bus", "Cable", QVariant::fromValue(QDBusVariant(props)));
    QVERIFY(added.value());
    QCOMPARE(list->getCableProperties("Bus", "Cable"), props);
    QCOMPARE(QDBusReply<QString>(remote.call("getStringValue", "Bus", "Cable")).value(), props);
    const QDBusReply<QDBusVariant> absent = remote.call("getValue", "Bus", "None");
    QCOMPARE(absent.value().variant().toString(), QString("Key not in map!"));
    const QDBusReply<QDBusVariant> min = remote.call("getMin", "Bus", "Cable");
    QCOMPARE(min.value().variant().toString(), QString("Key not in map!"));
    QVERIFY(!QDBusReply<bool>(remote.call("mergeFromDefaultMap")).value());
    QCOMPARE(QDBusReply<int>(remote.call("removeItem", "Bus", "Cable")).value(), 1);
    QCOMPARE(QDBusReply<int>(remote.call("removeItem", "Generic MPO SMF", "OS2")).value(), 0);
    delete list;
}

QTEST_GUILESS_MAIN(tst_MpoCableList)
#include "tst_mpocablelist.moc"
