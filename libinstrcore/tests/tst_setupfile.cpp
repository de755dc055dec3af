#include "componenttestsupport.h"
#include "measapp.h"
#include "messagecapture.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupmaplist.h"
#include "setupmapitem.h"
#include "setupmapmapitem.h"
#include "tempinstrumentroot.h"

#include <QTest>
#include <QSignalSpy>

class tst_SetupFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void store_writesHeaderAndEntriesInNameOrder();
    void restore_appliesEntries();
    void restore_refusesFrame_data();
    void restore_refusesFrame();
    void restore_skipsUnknownAndTrailingName();
    void restore_resynchronisesAfterStrayLines_data();
    void restore_resynchronisesAfterStrayLines();
    void restore_brokenMapEntriesCostOnlyThemselves();
    void restore_capsOverlongNames();
    void restore_headerOnlyLogsNothing();
    void store_unwritablePathKeepsOldFile();
    void storeRestore_textsReadBackAsWritten_data();
    void storeRestore_textsReadBackAsWritten();

private:
    QString path() const { return root->path("/norv/userfs/setup.txt"); }
    TempInstrumentRoot *root = nullptr;
    QString savedVersion;
};

void tst_SetupFile::init()
{
    root = new TempInstrumentRoot;
    root->mkpath("/norv/userfs");
    savedVersion = MeasApp::theSoftwareVersion;
    MeasApp::theSoftwareVersion = "01.00";
}

void tst_SetupFile::cleanup()
{
    SetupComponentManager::releaseInstance();
    ResultComponentManager::releaseInstance();
    MeasApp::theSoftwareVersion = savedVersion;
    delete root;
}

void tst_SetupFile::store_writesHeaderAndEntriesInNameOrder()
{
    ComponentFixture f;
    new SetupBool("/Z", false, true, true);
    new SetupBool("/SENS_IL_WLEN2_EVAL_ENAB", true, true, true);
    new SetupBool("/UNSAVED", true, true, false);
    new SetupBoolMeasStat("/BUSY", true);
    SetupComponentManager::getInstance()->store(path());
    QCOMPARE(root->readFile("/norv/userfs/setup.txt"),
             QByteArray("Software Version\n01.00\n/SENS_IL_WLEN2_EVAL_ENAB\n1\n/Z\n0\n"));
}

void tst_SetupFile::restore_appliesEntries()
{
    root->writeFile("/norv/userfs/setup.txt",
                    "Software Version\n01.00\n/A\n1\n/B\n0\n/LOCKED\n1\n");
    ComponentFixture f;
    SetupBool *a = new SetupBool("/A", false, true, true);
    SetupBool *b = new SetupBool("/B", true, true, true);
    SetupBool *locked = new SetupBool("/LOCKED", false, false, true);
    QSignalSpy changed(a, &SetupBool::setupChanged);
    f.driver.updates.clear();
    SetupComponentManager::getInstance()->restore(path());
    QVERIFY(a->getValue());
    QVERIFY(!b->getValue());
    QVERIFY(!locked->getValue());
    QCOMPARE(changed.count(), 0);
    QCOMPARE(f.driver.updates, QStringList() << "1@/A" << "0@/B");
}

void tst_SetupFile::restore_refusesFrame_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty file") << QByteArray() << "Unexpected File Format: ";
    QTest::newRow("wrong first line") << QByteArray("Version\n01.00\n/A\n1\n")
                                      << "Unexpected File Format: ";
    QTest::newRow("only first line") << QByteArray("Software Version\n")
                                     << "Restore not possible due to incompatible software version!";
    QTest::newRow("trailing blank") << QByteArray("Software Version\n01.00 \n/A\n1\n")
                                    << "Restore not possible due to incompatible software version!";
    QTest::newRow("other case") << QByteArray("Software Version\n01.0A\n/A\n1\n")
                                << "Restore not possible due to incompatible software version!";
}

void tst_SetupFile::restore_refusesFrame()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    root->writeFile("/norv/userfs/setup.txt", content);
    ComponentFixture f;
    SetupBool *a = new SetupBool("/A", false, true, true);
    {
        MessageCapture capture;
        SetupComponentManager::getInstance()->restore(path());
        QVERIFY(!a->getValue());
        QCOMPARE(capture.messages().size(), 1);
        QVERIFY(capture.messages().first().startsWith(message));
    }
    MessageCapture missing;
    SetupComponentManager::getInstance()->restore(root->path("/norv/userfs/none.txt"));
    QVERIFY(missing.messages().first().startsWith("Unable to open file: "));
}

void tst_SetupFile::restore_skipsUnknownAndTrailingName()
{
    root->writeFile("/norv/userfs/setup.txt",
                    "Software Version\n01.00\n/GONE\n1\n/A\n1\n/B\n");
    ComponentFixture f;
    SetupBool *a = new SetupBool("/A", false, true, true);
    SetupBool *b = new SetupBool("/B", false, true, true);
    f.driver.updates.clear();
    MessageCapture capture;
    SetupComponentManager::getInstance()->restore(path());
    QVERIFY(a->getValue());
    QVERIFY(!b->getValue());
    QCOMPARE(f.driver.updates, QStringList() << "1@/A");
    QCOMPARE(capture.messages(), QStringList() << "SetupComponentManager::restore(): Can't find "
                                                  "setup  \"/GONE\"");
}

// Stray lines (a value that held line breaks) cost the broken entry only: the reader finds the
// next line that names a setting and goes on from there.
void tst_SetupFile::restore_resynchronisesAfterStrayLines_data()
{
    QTest::addColumn<QByteArray>("entries");
    QTest::addColumn<QString>("restored");  // settings that come back true
    QTest::newRow("one stray line") << QByteArray("/A\n1\nstray\n/B\n1\n/C\n1\n") << "ABC";
    QTest::newRow("two stray lines") << QByteArray("/A\n1\ns1\ns2\n/B\n1\n/C\n1\n") << "ABC";
    QTest::newRow("three stray lines") << QByteArray("/A\n1\ns1\ns2\ns3\n/B\n1\n/C\n1\n") << "ABC";
    QTest::newRow("unknown entry") << QByteArray("/GONE\n1\n/B\n1\n/C\n1\n") << "BC";
    QTest::newRow("stray line at the end") << QByteArray("/A\n1\n/B\n1\nstray\n") << "AB";
    QTest::newRow("broken first value") << QByteArray("/A\n1\nx\ny\n/C\n1\n") << "AC";
}

void tst_SetupFile::restore_resynchronisesAfterStrayLines()
{
    QFETCH(QByteArray, entries);
    QFETCH(QString, restored);
    root->writeFile("/norv/userfs/setup.txt", "Software Version\n01.00\n" + entries);
    ComponentFixture f;
    SetupBool *a = new SetupBool("/A", false, true, true);
    SetupBool *b = new SetupBool("/B", false, true, true);
    SetupBool *c = new SetupBool("/C", false, true, true);
    MessageCapture capture;
    SetupComponentManager::getInstance()->restore(path());
    QCOMPARE(a->getValue(), restored.contains('A'));
    QCOMPARE(b->getValue(), restored.contains('B'));
    QCOMPARE(c->getValue(), restored.contains('C'));
}

// The case seen in the field: a map-list row name that held a line break lost the list and every
// setting stored after it. Now the list loses itself only.
void tst_SetupFile::restore_brokenMapEntriesCostOnlyThemselves()
{
    root->writeFile("/norv/userfs/setup.txt",
                    "Software Version\n01.00\n"
                    "/LIST\n1,a\nb,1,Name,x,10\n"
                    "/SETT_UI\n1,P1,1,k,v,10\n"
                    "/STOR_NAMES\n1\n/Z\n1\n");
    ComponentFixture f;
    new SetupMapList("/LIST", true, true);
    SetupMapMapItem *ui = new SetupMapMapItem("/SETT_UI", true, true);
    SetupBool *names = new SetupBool("/STOR_NAMES", false, true, true);
    SetupBool *z = new SetupBool("/Z", false, true, true);
    SetupComponentManager::getInstance()->restore(path());
    QCOMPARE(ui->getValue(), SettingsMapMap({{"P1", {{"k", "v"}}}}));
    QVERIFY(names->getValue());
    QVERIFY(z->getValue());
}

// A name line is read and logged only up to a bounded length, however long the line is.
void tst_SetupFile::restore_capsOverlongNames()
{
    QByteArray content("Software Version\n01.00\n");
    content += QByteArray(8 * 1024 * 1024, 'x') + "\nvalue\n/A\n1\n";
    root->writeFile("/norv/userfs/setup.txt", content);
    ComponentFixture f;
    SetupBool *a = new SetupBool("/A", false, true, true);
    MessageCapture capture;
    SetupComponentManager::getInstance()->restore(path());
    QVERIFY(a->getValue());
    QCOMPARE(capture.messages().size(), 1);
    QVERIFY(capture.messages().first().startsWith("SetupComponentManager::restore(): Can't find setup "));
    QVERIFY(capture.messages().first().size() < 2000);
}

void tst_SetupFile::restore_headerOnlyLogsNothing()
{
    root->writeFile("/norv/userfs/setup.txt", "Software Version\n01.00\n");
    ComponentFixture f;
    new SetupBool("/A", false, true, true);
    MessageCapture capture;
    SetupComponentManager::getInstance()->restore(path());
    QVERIFY(capture.messages().isEmpty());
}

void tst_SetupFile::store_unwritablePathKeepsOldFile()
{
    ComponentFixture f;
    new SetupBool("/A", true, true, true);
    MessageCapture capture;
    SetupComponentManager::getInstance()->store(root->path("/missing/dir/setup.txt"));
    QVERIFY(!capture.messages().isEmpty());
    QVERIFY(!QFile::exists(root->path("/missing/dir/setup.txt")));
}

// Every text of a map reads back from the file as it was written, the settings after it too.
void tst_SetupFile::storeRestore_textsReadBackAsWritten_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("escapes") << QString("R%20%Site X%40%1 %25% 100%");
    QTest::newRow("leading quotation mark") << QString("\"%");
    QTest::newRow("quotation mark alone") << QString("\"");
    QTest::newRow("commas and quotes") << QString("a,\"b\",,");
    QTest::newRow("beyond Latin-1") << QString::fromUtf8("\xe5\x85\x89,%20% \xce\xa9");
    QTest::newRow("long") << QString(200000, QLatin1Char('%'));
}

void tst_SetupFile::storeRestore_textsReadBackAsWritten()
{
    QFETCH(QString, text);
    const QString key = text;
    const SettingsMapMap mapMap{{"A" + key, {{"k" + key, text}, {"n", 1}}}, {"Z", {{"k", QString("z")}}}};
    QVariantMap items{{"a", text}, {"b", QString("x,y")}};
    {
        ComponentFixture f;
        SetupMapMapItem *m = new SetupMapMapItem("/M", true, true);
        QVERIFY(m->setValue("A" + key, mapMap.value("A" + key)));
        m->setValue("Z", mapMap.value("Z"));
        QVariantMap none;
        SetupMapItem *i = new SetupMapItem("/I", none, QVariant(QString()), true, true);
        i->setValue("a", text);
        i->setValue("b", QString("x,y"));
        SetupMapList *l = new SetupMapList("/L", true, true);
        QVERIFY(l->setValue("R" + key, SettingsMap{{"Name", text}}));
        new SetupBool("/Z", true, true, true);
        SetupComponentManager::getInstance()->store(path());
    }
    ComponentFixture f;
    SetupMapMapItem *m = new SetupMapMapItem("/M", true, true);
    QVariantMap none;
    SetupMapItem *i = new SetupMapItem("/I", none, QVariant(QString()), true, true);
    SetupMapList *l = new SetupMapList("/L", true, true);
    SetupBool *z = new SetupBool("/Z", false, true, true);
    SetupComponentManager::getInstance()->restore(path());
    QVERIFY(z->getValue());
    QCOMPARE(m->getValue(), mapMap);
    QCOMPARE(i->getMap(), items);
    QCOMPARE(l->getAllKeys(), QStringList{"R" + key});
    QCOMPARE(l->getValue(0).value("Name").toString(), text);
}

QTEST_MAIN(tst_SetupFile)
#include "tst_setupfile.moc"
