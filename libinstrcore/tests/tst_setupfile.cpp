#include "componenttestsupport.h"
#include "measapp.h"
#include "messagecapture.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "tempinstrumentroot.h"

#include <QtTest>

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
    void restore_headerOnlyLogsNothing();
    void store_unwritablePathKeepsOldFile();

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

QTEST_MAIN(tst_SetupFile)
#include "tst_setupfile.moc"
