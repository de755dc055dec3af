#include "systembus.h"
#include "jsonformatter.h"
#include "jsontext.h"
#include "projectmanagement.h"
#include "projectmapmap.h"
#include "remotecommandparser.h"
#include "setupmapmapitem.h"
#include "setupstring.h"
#include "setupstringvalidator.h"
#include "storagemanagement.h"
#include "storedresultindex.h"
#include "tempinstrumentroot.h"

#include <QSignalSpy>
#include <QTest>
#include <QSignalSpy>

#include <memory>

// The project list, the views, the stored-result index and the label evaluation in process:
// the settings are made as the system process makes them, the project folders live in a
// temporary instrument root.
class tst_Projects : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void foldersFollowTheList();
    void removalDeletesFilesAndKeepsDefault();
    void typeRuleAndUnsafeNames_data();
    void typeRuleAndUnsafeNames();
    void setToDefaultKeepsFoldersAsProjects();
    void projectSwitchRebuildsViews();
    void cableSetChangesReachViews();
    void labelIsRepairedAndWrittenBack();
    void testProfileViews();
    void removedProjectLosesItsParts();
    void resultFileNamesAndHeaders_data();
    void resultFileNamesAndHeaders();
    void indexIsBuiltFromTheFolder();
    void indexFollowsStoredAndDeletedResults();
    void indexIsPurgedAndRebuilt();
    void indexHoldsTheVerdictOfTheWholeTest_data();
    void indexHoldsTheVerdictOfTheWholeTest();
    void evaluationCountsExpectedTests();
    void evaluationCountsATestStoredWithoutItsId();
    void evaluationPrefersTheNewerResult_data();
    void evaluationPrefersTheNewerResult();
    void evaluationRequestsAreDebounced();

private:
    SetupMapMapItem *mm(const char *path) const;
    SetupString *str(const char *path) const;
    bool writeResult(const QString &project, const QString &file, const QString &app, const QString &timeStamp,
                     const QString &result, const QString &testId = QString());
    // Runs what the queued connections and the evaluation timer have pending.
    void settle();

    std::unique_ptr<TempInstrumentRoot> root;
    QList<QObject *> settings;
    ProjectMapMap *projects = nullptr;
    ProjectManagement *pm = nullptr;
    StorageManagement *storage = nullptr;
    QStringList validatorNames;
};

namespace {

QVariantMap parsed(const QVariant &v)
{
    return JsonFormatter::getSettingsMap(v.toString());
}
} // namespace

void tst_Projects::initTestCase()
{
    qputenv("INSTR_TIME_SCALE", "10");
    // Fills the file-name rules.
    static RemoteCommandParser parser;
}

SetupMapMapItem *tst_Projects::mm(const char *path) const
{
    for (QObject *o : settings)
        if (auto *s = qobject_cast<SetupMapMapItem *>(o); s && s->getName() == QLatin1String(path))
            return s;
    return nullptr;
}

SetupString *tst_Projects::str(const char *path) const
{
    for (QObject *o : settings)
        if (auto *s = qobject_cast<SetupString *>(o); s && s->getName() == QLatin1String(path))
            return s;
    return nullptr;
}

void tst_Projects::init()
{
    root.reset(new TempInstrumentRoot);
    QVERIFY(root->mkpath(QString(storeDir) + "/default"));
    projects = new ProjectMapMap;
    settings << projects;
    for (const char *p : {"/CBL_SET_LISTS", "/LBL_LISTS", "/TEST_PRF_LIST"})
        settings << new SetupMapMapItem(p, true, true);
    settings << new SetupString("/TEST_ID", QString(), true, false);
    settings << new SetupString("/PROJ_NAME", "default", true, true);
    settings << new SetupString("/LBL_PROJ", QString(), true, false);
    for (const char *p : {"/CBL_SET_NAME_PROJ", "/LBL_LIST_NAME_PROJ", "/TEST_PRF_NAME_PROJ"})
        settings << new SetupString(p, QString(), false, false);
    for (const char *p : {"/CBL_SET_LIST_PROJ", "/LBL_LISTS_PROJ", "/LBL_LIST_PROJ", "/LBL_LIST_PROJ_EVAL", "/TEST_CFG_LIST_PROJ"})
        settings << new SetupMapMapItem(p, true, false);
    settings << new SetupString("/PROJ_EDIT_NAME", "default", true, true);
    for (const char *p : {"/CBL_SET_NAME_PROJ_EDIT", "/LBL_LIST_NAME_PROJ_EDIT", "/TEST_PRF_NAME_PROJ_EDIT"})
        settings << new SetupString(p, QString(), false, true);
    for (const char *p : {"/CBL_SET_LIST_PROJ_EDIT", "/LBL_LISTS_PROJ_EDIT", "/LBL_LIST_PROJ_EDIT", "/TEST_CFG_LIST_PROJ_EDIT"})
        settings << new SetupMapMapItem(p, true, false);
    settings << new SetupString("/TEST_PRF_EDIT_NAME", QString(), true, true);
    settings << new SetupMapMapItem("/TEST_CFG_LIST_PROF_EDIT", true, false);
    pm = new ProjectManagement;
    storage = new StorageManagement;
    settings << storage->index() << storage->partnerIndex();
    const char *part = SIGNAL(setupChangedPart(QString, QString, QVariant, bool));
    connect(storage->index(), part, pm, SLOT(storageTestResultInfoChanged(QString, QString, QVariant, bool)));
    connect(storage->partnerIndex(), part, pm, SLOT(storageTestResultInfoChanged(QString, QString, QVariant, bool)));
    connect(projects, SIGNAL(mapEntryRemoved(QString)), storage, SLOT(projectRemoved(QString)));
    connect(projects, SIGNAL(defaultProjectRemoved(QString)), str("/PROJ_NAME"), SIGNAL(setupChanged(QString)));
    connect(projects, &SetupMapMapItem::setupChanged, this, [this] {
        if (!projects->isKeyAvailable(str("/PROJ_NAME")->getValue()))
            str("/PROJ_NAME")->setValue("default");
    });
    for (const char *p : {"/PROJ_NAME", "/PROJ_EDIT_NAME"}) {
        auto *v = new SetupStringValidator(SetupStringValidator::VALIDATE_IN_LIST);
        v->stringList = projects->projectNameList();
        str(p)->validator = v;
    }
    projects->syncStorageFolders();
    projects->checkDefaultProjectExists();
    pm->projectListChanged(QString(), QString(), 0, false);
    pm->projectNameChanged();
    pm->projectEditNameChanged();
    storage->projectNameChanged("default");
    settle();
}

void tst_Projects::cleanup()
{
    delete storage;
    delete pm;
    storage = nullptr;
    pm = nullptr;
    settings.removeAll(nullptr);
    qDeleteAll(settings);
    settings.clear();
    root.reset();
}

void tst_Projects::settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

bool tst_Projects::writeResult(const QString &project, const QString &file, const QString &app,
                               const QString &timeStamp, const QString &result, const QString &testId)
{
    // The header as the measurement base writes it.
    QString text = "APPNAME\n" + app + "\nVERSION\n1.00\nTIMESTAMP\n" + timeStamp + "\nRESOURCES\n\nLABEL\nx\n";
    if (!result.isNull())
        text += "/TEST_RSLT\n" + result + "\n";
    text += "/STOR_NOTE\n\"\"\n/TEST_ID\n" + testId + "\nBODY\n1\n";
    return root->writeFile(QString(storeDir) + "/" + project + "/" + file, text.toUtf8());
}

// ---------------------------------------------------------------------------------------------

void tst_Projects::foldersFollowTheList()
{
    QCOMPARE(projects->getAllKeys(), QStringList{"default"});
    QCOMPARE(projects->getValue("default"), ProjectMapMap::defaultProjectDetails());
    // A folder without a project and a project without a folder.
    QVERIFY(root->mkpath(QString(storeDir) + "/X"));
    QVERIFY(projects->setValue("Y", SettingsMap{{"description", "new"}}));
    QVERIFY(QFileInfo(root->path(QString(storeDir) + "/Y")).isDir());
    QCOMPARE(projects->getAllKeys(), (QStringList{"X", "Y", "default"}));
    QCOMPARE(projects->getValue("X"), ProjectMapMap::defaultProjectDetails());
    QCOMPARE(*projects->projectNameList(), (QStringList{"X", "Y", "default"}));
    // Names are accepted once the write has returned.
    QVERIFY(str("/PROJ_NAME")->setValue("Y"));
    QVERIFY(!str("/PROJ_EDIT_NAME")->setValue("nowhere"));
    projects->copyProject("Y", "Z");
    QCOMPARE(projects->getValue("Z"), projects->getValue("Y"));
    QVERIFY(QFileInfo(root->path(QString(storeDir) + "/Z")).isDir());
}

void tst_Projects::removalDeletesFilesAndKeepsDefault()
{
    QVERIFY(writeResult("default", "F1.000001.exm", "EXMP", "2026-01-01T10:00:00", "1,PASS,1,x"));
    QVERIFY(root->writeFile(QString(storeDir) + "/default/.hidden", "h"));
    QVERIFY(projects->setValue("default", "description", QString("changed")));
    QSignalSpy nameSignal(str("/PROJ_NAME"), SIGNAL(setupChanged(QString)));
    QCOMPARE(projects->removeItem("default"), 1);
    QCOMPARE(projects->getValue("default"), ProjectMapMap::defaultProjectDetails());
    QVERIFY(QDir(root->path(QString(storeDir) + "/default")).entryList(QDir::Files | QDir::Hidden).isEmpty());
    QCOMPARE(nameSignal.count(), 1);
    QCOMPARE(nameSignal.at(0).at(0).toString(), QString("default"));

    // A folder holding a directory survives, so the project comes back.
    QVERIFY(projects->setValue("P", ProjectMapMap::defaultProjectDetails()));
    QVERIFY(projects->setValue("P", "description", QString("mine")));
    QVERIFY(root->mkpath(QString(storeDir) + "/P/sub"));
    QVERIFY(root->writeFile(QString(storeDir) + "/P/a.000001.exm", "x"));
    QCOMPARE(projects->removeItem("P"), 1);
    QVERIFY(!QFile::exists(root->path(QString(storeDir) + "/P/a.000001.exm")));
    QCOMPARE(projects->getValue("P"), ProjectMapMap::defaultProjectDetails());
    QCOMPARE(projects->removeItem("nothing"), 0);
}

void tst_Projects::typeRuleAndUnsafeNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("workflow") << "W" << "WORKFLOW" << true;
    QTest::newRow("lower-case type") << "W" << "workflow" << false;
    QTest::newRow("no type") << "W" << QString() << true;
    QTest::newRow("parent") << ".." << "TEST_TOOL" << false;
    QTest::newRow("dot") << "." << "TEST_TOOL" << false;
    QTest::newRow("up and out") << "../outside" << "TEST_TOOL" << false;
    QTest::newRow("nested") << "a/b" << "TEST_TOOL" << false;
    QTest::newRow("empty") << "" << "TEST_TOOL" << false;
    QTest::newRow("quoted empty") << "\"\"" << "TEST_TOOL" << false;
    QTest::newRow("line break") << "a\nb" << "TEST_TOOL" << false;
    QTest::newRow("blank at end") << "name " << "TEST_TOOL" << false;
}

void tst_Projects::typeRuleAndUnsafeNames()
{
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(bool, accepted);
    const SettingsMap details = type.isNull() ? SettingsMap{{"description", "d"}} : SettingsMap{{"type", type}};
    QCOMPARE(projects->setValue(name, details), accepted);
    QCOMPARE(projects->isKeyAvailable(name), accepted);
    QCOMPARE(projects->setValue(name, "type", QVariant(type.isNull() ? "TEST_TOOL" : type)), accepted);
    SettingsMapMap whole = projects->getValue();
    whole.insert(name, details);
    if (!accepted)
        QVERIFY(!projects->setValue(whole));
    QVERIFY(!QFileInfo::exists(root->path("/norv/datafs/external/outside")));
    QCOMPARE(QDir(root->path(storeDir)).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), accepted ? 2 : 1);
    // An existing project keeps its type rule.
    QVERIFY(!projects->setValue("default", "type", QVariant("DEFAULT")));
}

void tst_Projects::setToDefaultKeepsFoldersAsProjects()
{
    QVERIFY(projects->setValue("A", SettingsMap{{"description", "a"}}));
    projects->setToDefault();
    QCOMPARE(projects->getAllKeys(), (QStringList{"A", "default"}));
    QCOMPARE(projects->getValue("A"), ProjectMapMap::defaultProjectDetails());
}

void tst_Projects::projectSwitchRebuildsViews()
{
    QVERIFY(projects->setValue("P1", SettingsMap{{"type", "TEST_TOOL"}, {"cableSet", "C"}}));
    QVERIFY(mm("/CBL_SET_LISTS")->setValue("P1", SettingsMap{{"C", json({{"labelList", "L"}, {"label", "F2"}})},
                                                          {"D", json({{"labelList", "M"}})}}));
    QVERIFY(mm("/LBL_LISTS")->setValue("P1", SettingsMap{{"L", json({{"F1", 0}, {"F2", 1}, {"F3", "x"}})},
                                                      {"M", json({{"G", 0}})}}));
    QVERIFY(str("/TEST_ID")->setValue("T1"));
    QSignalSpy cableSetViewSpy(mm("/CBL_SET_LIST_PROJ"), SIGNAL(setupChangedPart(QString, QString, QVariant, bool)));
    QVERIFY(str("/PROJ_NAME")->setValue("P1"));
    QCOMPARE(str("/TEST_ID")->getValue(), QString());
    QCOMPARE(str("/CBL_SET_NAME_PROJ")->getValue(), QString("C"));
    QCOMPARE(str("/LBL_PROJ")->getValue(), QString("F2"));
    QCOMPARE(mm("/CBL_SET_LIST_PROJ")->getAllKeys(), (QStringList{"C", "D"}));
    QCOMPARE(cableSetViewSpy.count(), 2);
    QCOMPARE(mm("/CBL_SET_LIST_PROJ")->getValue("C", "labelList").toString(), QString("L"));
    QCOMPARE(mm("/LBL_LISTS_PROJ")->getAllKeys(), (QStringList{"L", "M"}));
    QCOMPARE(str("/LBL_LIST_NAME_PROJ")->getValue(), QString("L"));
    // The active label list follows after the chain has ended.
    QCOMPARE(mm("/LBL_LIST_PROJ")->getMapSize(), 0);
    settle();
    QCOMPARE(mm("/LBL_LIST_PROJ")->getAllKeys(), (QStringList{"F1", "F2", "F3"}));
    QCOMPARE(mm("/LBL_LIST_PROJ")->getValue("F2"), (SettingsMap{{"index", 1}}));
    QCOMPARE(mm("/LBL_LIST_PROJ")->getValue("F3"), (SettingsMap{{"index", 0}}));
    // Back to a project with no parts: everything empties.
    QVERIFY(str("/PROJ_NAME")->setValue("default"));
    settle();
    QCOMPARE(str("/CBL_SET_NAME_PROJ")->getValue(), QString());
    QCOMPARE(mm("/CBL_SET_LIST_PROJ")->getMapSize(), 0);
    QCOMPARE(mm("/LBL_LISTS_PROJ")->getMapSize(), 0);
    QCOMPARE(mm("/LBL_LIST_PROJ")->getMapSize(), 0);
    // The edited project has views of its own.
    QVERIFY(str("/PROJ_EDIT_NAME")->setValue("P1"));
    settle();
    QCOMPARE(str("/CBL_SET_NAME_PROJ_EDIT")->getValue(), QString("C"));
    QCOMPARE(mm("/LBL_LIST_PROJ_EDIT")->getAllKeys(), (QStringList{"F1", "F2", "F3"}));
    QCOMPARE(str("/LBL_PROJ")->getValue(), QString());
}

void tst_Projects::cableSetChangesReachViews()
{
    QVERIFY(projects->setValue("P1", SettingsMap{{"type", "TEST_TOOL"}, {"cableSet", "C"}}));
    QVERIFY(mm("/LBL_LISTS")->setValue("P1", SettingsMap{{"L", json({{"F1", 0}})}, {"N", json({{"H1", 0}, {"H2", 1}})}}));
    QVERIFY(mm("/CBL_SET_LISTS")->setValue("P1", "C", json({{"labelList", "L"}, {"label", "F1"}})));
    QVERIFY(str("/PROJ_NAME")->setValue("P1"));
    QVERIFY(str("/PROJ_EDIT_NAME")->setValue("P1"));
    settle();
    QCOMPARE(mm("/LBL_LIST_PROJ")->getAllKeys(), QStringList{"F1"});
    // The active cable set now names another list: name, views and list follow.
    QVERIFY(str("/TEST_ID")->setValue("T1"));
    QVERIFY(mm("/CBL_SET_LISTS")->setValue("P1", "C", json({{"labelList", "N"}, {"label", "H2"}})));
    QCOMPARE(str("/TEST_ID")->getValue(), QString());
    QCOMPARE(str("/LBL_LIST_NAME_PROJ")->getValue(), QString("N"));
    QCOMPARE(str("/LBL_PROJ")->getValue(), QString("H2"));
    QCOMPARE(mm("/CBL_SET_LIST_PROJ_EDIT")->getValue("C", "labelList").toString(), QString("N"));
    settle();
    QCOMPARE(mm("/LBL_LIST_PROJ")->getAllKeys(), (QStringList{"H1", "H2"}));
    // A label added to the active list reaches the active list.
    QVERIFY(mm("/LBL_LISTS")->setValue("P1", "N", json({{"H1", 0}, {"H2", 1}, {"H3", 2}})));
    settle();
    QCOMPARE(mm("/LBL_LIST_PROJ")->getValue("H3"), (SettingsMap{{"index", 2}}));
    // Removing the cable set removes its views and the label list of its name.
    QVERIFY(mm("/CBL_SET_LISTS")->setValue("P1", "N", json({{"labelList", "N"}})));
    QCOMPARE(mm("/CBL_SET_LISTS")->removeItem("P1", "N"), 1);
    QVERIFY(!mm("/LBL_LISTS")->getAllKeys("P1").contains("N"));
    settle();
    QCOMPARE(mm("/LBL_LIST_PROJ")->getMapSize(), 0);
    QCOMPARE(str("/LBL_LIST_NAME_PROJ")->getValue(), QString("N"));
    QVERIFY(!mm("/CBL_SET_LIST_PROJ")->isKeyAvailable("N"));
    QVERIFY(mm("/CBL_SET_LIST_PROJ")->isKeyAvailable("C"));
}

void tst_Projects::labelIsRepairedAndWrittenBack()
{
    QVERIFY(projects->setValue("P1", SettingsMap{{"type", "TEST_TOOL"}, {"cableSet", "C"}}));
    QVERIFY(mm("/LBL_LISTS")->setValue("P1", "L", json({{"A", 0}, {"B", 1}})));
    QVERIFY(mm("/CBL_SET_LISTS")->setValue("P1", "C", json({{"labelList", "L"}, {"label", ""}, {"testProfile", "T"}, {"own", 7}})));
    QVERIFY(str("/PROJ_NAME")->setValue("P1"));
    QCOMPARE(str("/LBL_PROJ")->getValue(), QString("B"));
    QCOMPARE(parsed(mm("/CBL_SET_LISTS")->getValue("P1", "C")).value("label").toString(), QString("B"));
    // The current label goes into the cable set; its other members stay.
    QVERIFY(str("/LBL_PROJ")->setValue("A"));
    const QVariantMap cableSet = parsed(mm("/CBL_SET_LISTS")->getValue("P1", "C"));
    QCOMPARE(cableSet.value("label").toString(), QString("A"));
    QCOMPARE(cableSet.value("own").toInt(), 7);
    QCOMPARE(cableSet.value("testProfile").toString(), QString("T"));
    // Without an active cable set nothing is written.
    QVERIFY(projects->setValue("P1", "cableSet", QString()));
    const QVariant before = mm("/CBL_SET_LISTS")->getValue("P1");
    QVERIFY(str("/LBL_PROJ")->setValue("Z"));
    QCOMPARE(QVariant(mm("/CBL_SET_LISTS")->getValue("P1")), before);
    // Removing the active cable set does not bring it back through the label write-back.
    QVERIFY(projects->setValue("P1", "cableSet", QString("C")));
    settle();
    QCOMPARE(mm("/CBL_SET_LISTS")->removeItem("P1", "C"), 1);
    settle();
    QVERIFY(!mm("/CBL_SET_LISTS")->getAllKeys("P1").contains("C"));
    QVERIFY(str("/LBL_PROJ")->setValue("Y"));
    settle();
    QVERIFY(!mm("/CBL_SET_LISTS")->getAllKeys("P1").contains("C"));
}

void tst_Projects::testProfileViews()
{
    const QString cfg = json({{"mode", "fast"}});
    QVERIFY(mm("/TEST_PRF_LIST")->setValue("T", SettingsMap{{"description", "d"}, {"EXMP", cfg}, {"OTHER", json({{"a", 1}})}}));
    QVERIFY(projects->setValue("P1", SettingsMap{{"type", "TEST_TOOL"}, {"cableSet", "C"}}));
    QVERIFY(mm("/CBL_SET_LISTS")->setValue("P1", "C", json({{"testProfile", "T"}})));
    QVERIFY(str("/PROJ_NAME")->setValue("P1"));
    QVERIFY(str("/TEST_PRF_EDIT_NAME")->setValue("T"));
    QCOMPARE(str("/TEST_PRF_NAME_PROJ")->getValue(), QString("T"));
    QCOMPARE(mm("/TEST_CFG_LIST_PROJ")->getAllKeys(), (QStringList{"EXMP", "OTHER"}));
    QCOMPARE(mm("/TEST_CFG_LIST_PROJ")->getValue("EXMP", "mode").toString(), QString("fast"));
    QCOMPARE(mm("/TEST_CFG_LIST_PROF_EDIT")->getAllKeys(), (QStringList{"EXMP", "OTHER"}));
    // One configuration changes, one goes; the description changes nothing.
    QSignalSpy spy(mm("/TEST_CFG_LIST_PROJ"), SIGNAL(setupChangedPart(QString, QString, QVariant, bool)));
    QVERIFY(mm("/TEST_PRF_LIST")->setValue("T", "description", QString("new")));
    QCOMPARE(spy.count(), 0);
    QVERIFY(mm("/TEST_PRF_LIST")->setValue("T", "EXMP", json({{"mode", "slow"}})));
    QCOMPARE(mm("/TEST_CFG_LIST_PROJ")->getValue("EXMP", "mode").toString(), QString("slow"));
    QCOMPARE(mm("/TEST_CFG_LIST_PROF_EDIT")->getValue("EXMP", "mode").toString(), QString("slow"));
    QCOMPARE(mm("/TEST_PRF_LIST")->removeItem("T", "OTHER"), 1);
    QCOMPARE(mm("/TEST_CFG_LIST_PROJ")->getAllKeys(), QStringList{"EXMP"});
    // The profile goes: the views empty, the name stays.
    QCOMPARE(mm("/TEST_PRF_LIST")->removeItem("T"), 1);
    QCOMPARE(mm("/TEST_CFG_LIST_PROJ")->getMapSize(), 0);
    QCOMPARE(str("/TEST_PRF_NAME_PROJ")->getValue(), QString("T"));
}

void tst_Projects::removedProjectLosesItsParts()
{
    QVERIFY(projects->setValue("P1", SettingsMap{{"type", "TEST_TOOL"}, {"cableSet", "C"}}));
    QVERIFY(mm("/CBL_SET_LISTS")->setValue("P1", "C", json({{"labelList", "L"}})));
    QVERIFY(mm("/LBL_LISTS")->setValue("P1", "L", json({{"A", 0}})));
    QVERIFY(str("/PROJ_NAME")->setValue("P1"));
    QVERIFY(str("/PROJ_EDIT_NAME")->setValue("P1"));
    settle();
    QCOMPARE(projects->removeItem("P1"), 1);
    settle();
    QCOMPARE(str("/PROJ_NAME")->getValue(), QString("default"));
    QCOMPARE(str("/PROJ_EDIT_NAME")->getValue(), QString("P1"));
    QVERIFY(!mm("/CBL_SET_LISTS")->isKeyAvailable("P1"));
    QVERIFY(!mm("/LBL_LISTS")->isKeyAvailable("P1"));
    QCOMPARE(mm("/CBL_SET_LIST_PROJ")->getMapSize(), 0);
    QCOMPARE(mm("/CBL_SET_LIST_PROJ_EDIT")->getMapSize(), 0);
    QCOMPARE(mm("/LBL_LIST_PROJ")->getMapSize(), 0);
    QVERIFY(!QFileInfo::exists(root->path(QString(storeDir) + "/P1")));
}

void tst_Projects::resultFileNamesAndHeaders_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("internalId");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("expected");
    QTest::newRow("dotted label") << "Fiber.A.000003.ktv" << "Fiber.A" << "000003" << "ktv" << "3,PASS,1,t" << "PASS";
    QTest::newRow("fail status 0") << "F%20A.000001.exm" << "F%20A" << "000001" << "exm" << "3,FAIL,0,t" << "INVALID";
    QTest::newRow("fail") << "F.000001.exm" << "F" << "000001" << "exm" << "3,FAIL,2,t" << "FAIL";
    QTest::newRow("two fields") << "F.0000001.exm" << "F" << "0000001" << "exm" << "3,PASS" << "INVALID";
    QTest::newRow("single dot") << "000001.exm" << "" << "000001" << "exm" << "1,PASS,1" << "PASS";
    QTest::newRow("no result line") << "G.000002.exm" << "G" << "000002" << "exm" << QString() << QString();
}

void tst_Projects::resultFileNamesAndHeaders()
{
    QFETCH(QString, file);
    QFETCH(QString, label);
    QFETCH(QString, internalId);
    QFETCH(QString, suffix);
    QFETCH(QString, result);
    QFETCH(QString, expected);
    const QVariantMap name = StorageManagement::parseResultFileName(file);
    QCOMPARE(name.value("label").toString(), label);
    QCOMPARE(name.value("internalId").toString(), internalId);
    QCOMPARE(name.value("suffix").toString(), suffix);
    QVERIFY(writeResult("default", file, "exmp", "2026-03-01T08:00:00", result, "T7"));
    const QVariantMap header = StorageManagement::readResultFileHeader("default", file);
    QCOMPARE(header.value("appId").toString(), QString("EXMP"));
    QCOMPARE(header.value("testId").toString(), QString("T7"));
    QCOMPARE(header.value("timeStamp").toString(), QString("2026-03-01T08:00:00"));
    QCOMPARE(header.contains("testResult"), !result.isNull());
    QCOMPARE(header.value("testResult").toString(), expected);
    QVERIFY(StorageManagement::readResultFileHeader("default", "../default/" + file).isEmpty());
    QVERIFY(StorageManagement::readResultFileHeader("..", file).isEmpty());
}

void tst_Projects::indexIsBuiltFromTheFolder()
{
    QVERIFY(projects->setValue("P", ProjectMapMap::defaultProjectDetails()));
    // Two results of one test id: the newer wins whichever is booked first; pictures and
    // pass/fail files are left out; a sub-folder is no result.
    QVERIFY(writeResult("P", "Fiber.A.000001.exm", "EXMP", "2026-01-02T10:00:00", "1,FAIL,1,t"));
    QVERIFY(writeResult("P", "Fiber.A.000002.exm", "EXMP", "2026-01-01T10:00:00", "1,PASS,1,t"));
    QVERIFY(writeResult("P", "Fiber.A.000003.exm", "LOSS", "2026-01-01T10:00:00", "1,PASS,1,t", "T2"));
    QVERIFY(root->writeFile(QString(storeDir) + "/P/Fiber.A.000001.lm.jpg", "jpg"));
    QVERIFY(root->writeFile(QString(storeDir) + "/P/Fiber.A.000001.pfr.xml", "xml"));
    QVERIFY(root->mkpath(QString(storeDir) + "/P/sub"));
    QSignalSpy spy(storage->index(), SIGNAL(setupChangedPart(QString, QString, QVariant, bool)));
    QVERIFY(str("/PROJ_NAME")->setValue("P"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QString());
    QCOMPARE(storage->index()->getAllKeys("P"), QStringList{"Fiber.A"});
    const QVariantMap entry = parsed(storage->index()->getValue("P", "Fiber.A"));
    const QStringList appIds = entry.value("appIds").toStringList();
    QCOMPARE(QSet<QString>(appIds.begin(), appIds.end()), (QSet<QString>{"EXMP", "LOSS"}));
    const QVariantMap exmp = entry.value("EXMP").toMap();
    QCOMPARE(exmp.value("testIds").toStringList(), QStringList{""});
    QCOMPARE(exmp.value("").toMap(), (QVariantMap{{"testResult", "FAIL"}, {"timeStamp", "2026-01-02T10:00:00"},
                                                  {"fileName", "Fiber.A.000001.exm"}}));
    QCOMPARE(entry.value("LOSS").toMap().value("T2").toMap().value("testResult").toString(), QString("PASS"));
    // An empty folder gives no key but one summary change; a known project is not rescanned.
    spy.clear();
    QVERIFY(projects->setValue("E", ProjectMapMap::defaultProjectDetails()));
    QVERIFY(str("/PROJ_NAME")->setValue("E"));
    QCOMPARE(spy.count(), 1);
    QVERIFY(!storage->index()->isKeyAvailable("E"));
    QVERIFY(writeResult("P", "Late.000001.exm", "EXMP", "2026-01-05T10:00:00", "1,PASS,1,t"));
    QVERIFY(str("/PROJ_NAME")->setValue("P"));
    QVERIFY(!storage->index()->getAllKeys("P").contains("Late"));
}

void tst_Projects::indexFollowsStoredAndDeletedResults()
{
    QVERIFY(projects->setValue("P", ProjectMapMap::defaultProjectDetails()));
    QVERIFY(str("/PROJ_NAME")->setValue("P"));
    QVERIFY(writeResult("P", "A.000001.exm", "EXMP", "2026-01-01T10:00:00", "1,PASS,1,t"));
    QVERIFY(writeResult("P", "A.000002.exm", "EXMP", "2026-01-02T10:00:00", "1,FAIL,1,t"));
    QVERIFY(writeResult("P", "B.000001.exm", "EXMP", "2026-01-01T10:00:00", "1,PASS,1,t"));
    storage->newResultsSaved("EXMP", {"A.000001.exm", "A.000002.exm", "B.000001.exm"});
    QCOMPARE(storage->index()->getAllKeys("P"), (QStringList{"A", "B"}));
    QCOMPARE(parsed(storage->index()->getValue("P", "A")).value("EXMP").toMap().value("").toMap().value("fileName").toString(),
             QString("A.000002.exm"));
    // One of two results of A goes (a name without suffix): the entry is rebuilt from the other.
    QVERIFY(QFile::remove(root->path(QString(storeDir) + "/P/A.000002.exm")));
    storage->resultsDeleted("P", "EXMP", {"A.000002"});
    QCOMPARE(parsed(storage->index()->getValue("P", "A")).value("EXMP").toMap().value("").toMap().value("fileName").toString(),
             QString("A.000001.exm"));
    // The only result of B goes (a complete name): its entry goes.
    QVERIFY(QFile::remove(root->path(QString(storeDir) + "/P/B.000001.exm")));
    storage->resultsDeleted("P", "EXMP", {"B.000001.exm"});
    QCOMPARE(storage->index()->getAllKeys("P"), QStringList{"A"});
}

void tst_Projects::indexIsPurgedAndRebuilt()
{
    QVERIFY(projects->setValue("P", ProjectMapMap::defaultProjectDetails()));
    QVERIFY(writeResult("P", "A.000001.exm", "EXMP", "2026-01-01T10:00:00", "1,PASS,1,t"));
    QVERIFY(str("/PROJ_NAME")->setValue("P"));
    QVERIFY(storage->index()->isKeyAvailable("P"));
    // A project removed and made again under the same name starts from its (empty) folder.
    QCOMPARE(projects->removeItem("P"), 1);
    QVERIFY(!storage->index()->isKeyAvailable("P"));
    QVERIFY(projects->setValue("P", ProjectMapMap::defaultProjectDetails()));
    QVERIFY(str("/PROJ_NAME")->setValue("P"));
    QVERIFY(!storage->index()->isKeyAvailable("P"));
    // Files that came in by an import are booked after the rebuild.
    QVERIFY(writeResult("P", "Imp.000001.exm", "EXMP", "2026-01-01T10:00:00", "1,PASS,1,t"));
    storage->rebuildProjectIndex("P");
    QCOMPARE(storage->index()->getAllKeys("P"), QStringList{"Imp"});
}

void tst_Projects::indexHoldsTheVerdictOfTheWholeTest_data()
{
    // The files of one label, application and test id, in the order of their numbers: time
    // stamp and /TEST_RSLT of each; the test's verdict in the index.
    QTest::addColumn<QStringList>("times");
    QTest::addColumn<QStringList>("results");
    QTest::addColumn<QString>("expected");
    const QString t1 = "2026-01-01T10:00:00", t2 = "2026-01-01T10:00:01";
    QTest::newRow("second wavelength fails") << QStringList{t1, t1, t1} << QStringList{"1,PASS,1,t", "1,FAIL,1,t", "1,PASS,1,t"}
                                             << "FAIL";
    QTest::newRow("last fails") << QStringList{t1, t1} << QStringList{"1,PASS,1,t", "1,FAIL,1,t"} << "FAIL";
    QTest::newRow("all pass") << QStringList{t1, t1, t1} << QStringList{"1,PASS,1,t", "1,PASS,1,t", "1,PASS,1,t"} << "PASS";
    QTest::newRow("one not measured") << QStringList{t1, t1} << QStringList{"1,FAIL,0,t", "1,PASS,1,t"} << "PASS";
    QTest::newRow("none measured") << QStringList{t1, t1} << QStringList{"1,FAIL,0,t", QString()} << "INVALID";
    QTest::newRow("newer test passes") << QStringList{t1, t2} << QStringList{"1,FAIL,1,t", "1,PASS,1,t"} << "PASS";
    QTest::newRow("older test passes") << QStringList{t2, t1} << QStringList{"1,FAIL,1,t", "1,PASS,1,t"} << "FAIL";
}

// A test stored as one file per wavelength: the index books the verdict of the whole test,
// whichever file is booked first (an announcement in file order, a folder scan in the order of
// the file system, both orders here); the measuring programs' check of the index at their start
// agrees with it.
void tst_Projects::indexHoldsTheVerdictOfTheWholeTest()
{
    QFETCH(QStringList, times);
    QFETCH(QStringList, results);
    QFETCH(QString, expected);
    QVERIFY(projects->setValue("P", ProjectMapMap::defaultProjectDetails()));
    QVERIFY(str("/PROJ_NAME")->setValue("P"));
    QStringList files;
    QMap<QString, QVariantMap> headers;
    for (int n = 0; n < times.size(); ++n) {
        files << QString("F%201.%1.exm").arg(n + 1, 6, 10, QLatin1Char('0'));
        QVERIFY(writeResult("P", files.last(), "EXMP", times[n], results[n], "T1"));
        headers.insert(files.last(), StorageManagement::readResultFileHeader("P", files.last()));
    }
    for (const bool reversed : {false, true}) {
        QStringList order = files;
        if (reversed)
            std::reverse(order.begin(), order.end());
        storage->index()->removeItem("P", "F%201");
        storage->newResultsSaved("EXMP", order, "P");
        const QString entry = storage->index()->getValue("P", "F%201").toString();
        const QVariantMap test = parsed(entry).value("EXMP").toMap().value("T1").toMap();
        QCOMPARE(test.value("testResult").toString(), expected);
        QCOMPARE(test.value("timeStamp").toString(), *std::max_element(times.begin(), times.end()));
        QVERIFY2(StoredResultIndex::agrees(entry, headers), qPrintable(entry));
    }
    storage->rebuildProjectIndex("P");
    QCOMPARE(parsed(storage->index()->getValue("P", "F%201")).value("EXMP").toMap().value("T1").toMap().value("testResult").toString(),
             expected);
}

void tst_Projects::evaluationCountsExpectedTests()
{
    QVERIFY(projects->setValue("P", SettingsMap{{"type", "TEST_TOOL"}, {"cableSet", "C"}}));
    QVERIFY(mm("/LBL_LISTS")->setValue("P", "L", json({{"F 1", 0}, {"F2", 1}})));
    QVERIFY(mm("/CBL_SET_LISTS")->setValue("P", "C", json({{"labelList", "L"}, {"label", "F 1"},
                                                           {"testIds", json({{"EXMP", QStringList{"a", "b", "c"}}})}})));
    QVERIFY(writeResult("P", "F%201.000001.exm", "EXMP", "2026-01-01T10:00:00", "1,PASS,1,t", "a"));
    QVERIFY(writeResult("P", "F%201.000002.exm", "EXMP", "2026-01-01T10:00:00", "1,FAIL,1,t", "b"));
    QVERIFY(writeResult("P", "F%201.000003.exm", "OTHER", "2026-01-01T10:00:00", "1,PASS,1,t", "c"));
    QVERIFY(writeResult("P", "F2.000001.exm", "EXMP", "2026-01-01T10:00:00", "1,PASS,1,t", "a"));
    QVERIFY(writeResult("P", "F2.000002.exm", "EXMP", "2026-01-01T10:00:00", "1,FAIL,0,t", "b"));
    QSignalSpy done(pm, SIGNAL(labelListEvalDone()));
    QVERIFY(str("/PROJ_NAME")->setValue("P"));
    QVERIFY(done.wait(5000));
    const QVariantMap f1 = parsed(mm("/LBL_LIST_PROJ_EVAL")->getValue("F 1", "labelDetailMap"));
    QCOMPARE(f1.value("testResult").toString(), QString("FAIL"));
    QCOMPARE(f1.value("testCount").toInt(), 2);
    QCOMPARE(f1.value("testCountTarget").toInt(), 3);
    QCOMPARE(f1.value("testCompletion").toInt(), 66);
    QCOMPARE(f1.value("appIds").toStringList(), QStringList{"EXMP"});
    QCOMPARE(f1.value("EXMP").toMap().value("c").toMap().value("timeStamp").toString(), QString("0"));
    const QVariantMap f2 = parsed(mm("/LBL_LIST_PROJ_EVAL")->getValue("F2", "labelDetailMap"));
    QCOMPARE(f2.value("testResult").toString(), QString("PASS"));
    QCOMPARE(f2.value("testCompletion").toInt(), 33);
    QCOMPARE(mm("/LBL_LIST_PROJ_EVAL")->getValue("fendrakeFiberInfoEntry", "defaultLabelDetailMap").toString(),
             json(pm->getDefaultLabelDetailMap()));
    // A new result of a listed label re-evaluates that label.
    QVERIFY(writeResult("P", "F2.000003.exm", "EXMP", "2026-01-03T10:00:00", "1,PASS,1,t", "c"));
    storage->newResultsSaved("EXMP", {"F2.000003.exm"});
    QVERIFY(done.wait(5000));
    QCOMPARE(parsed(mm("/LBL_LIST_PROJ_EVAL")->getValue("F2", "labelDetailMap")).value("testCount").toInt(), 2);
    // A label leaving the list loses its record at once.
    QCOMPARE(mm("/LBL_LIST_PROJ")->removeItem("F2"), 1);
    QVERIFY(!mm("/LBL_LIST_PROJ_EVAL")->isKeyAvailable("F2"));
}

// A test stored without a test id (over the bus, or not started from the list) is a test of its
// label where it cannot be taken for another one: it stands for the test of an application of
// which the label expects one. Of an application with several (the end faces), nobody can tell
// which was tested: it counts for none.
void tst_Projects::evaluationCountsATestStoredWithoutItsId()
{
    QVERIFY(projects->setValue("P", SettingsMap{{"type", "WORKFLOW"}, {"cableSet", "C"}}));
    QVERIFY(mm("/LBL_LISTS")->setValue("P", "L", json({{"F1", 0}, {"F2", 1}, {"F3", 2}, {"F4", 3}, {"F5", 4}, {"F6", 5}})));
    QVERIFY(mm("/CBL_SET_LISTS")->setValue("P", "C", json({{"labelList", "L"}, {"label", "F1"},
                                                           {"testIds", json({{"EXMP", QStringList{"A-end", "B-end"}},
                                                                             {"EXMQ", QStringList{"A-end"}}})}})));
    QVERIFY(writeResult("P", "F1.000001.exm", "EXMP", "2026-01-01T10:00:00", "1,PASS,1,t", ""));
    QVERIFY(writeResult("P", "F2.000001.exm", "EXMP", "2026-01-01T10:00:00", "1,FAIL,1,t", "A-end"));
    QVERIFY(writeResult("P", "F2.000002.exm", "EXMP", "2026-01-01T11:00:00", "1,PASS,1,t", ""));
    QVERIFY(writeResult("P", "F3.000001.exm", "EXMP", "2026-01-01T10:00:00", "1,PASS,1,t", "A-end"));
    QVERIFY(writeResult("P", "F3.000002.exm", "EXMP", "2026-01-01T10:00:00", "1,PASS,1,t", "B-end"));
    QVERIFY(writeResult("P", "F3.000003.exm", "EXMP", "2026-01-01T12:00:00", "1,FAIL,1,t", ""));
    QVERIFY(writeResult("P", "F4.000001.exq", "EXMQ", "2026-01-01T10:00:00", "1,PASS,1,t", ""));
    QVERIFY(writeResult("P", "F4.000002.exm", "EXMP", "2026-01-01T10:30:00", "1,PASS,1,t", ""));
    // the one test of an application tested again without its id (from the application's own
    // screen, after it was left), and the other way round
    QVERIFY(writeResult("P", "F5.000001.exq", "EXMQ", "2026-01-01T10:00:00", "1,FAIL,1,t", "A-end"));
    QVERIFY(writeResult("P", "F5.000002.exq", "EXMQ", "2026-01-01T11:00:00", "1,PASS,1,t", ""));
    QVERIFY(writeResult("P", "F6.000001.exq", "EXMQ", "2026-01-01T10:00:00", "1,FAIL,1,t", ""));
    QVERIFY(writeResult("P", "F6.000002.exq", "EXMQ", "2026-01-01T11:00:00", "1,PASS,1,t", "A-end"));
    QSignalSpy done(pm, SIGNAL(labelListEvalDone()));
    QVERIFY(str("/PROJ_NAME")->setValue("P"));
    QVERIFY(done.wait(5000));
    auto detail = [&](const char *label) { return parsed(mm("/LBL_LIST_PROJ_EVAL")->getValue(label, "labelDetailMap")); };
    // of two end faces: neither is ticked by a test without an id
    const QVariantMap f1 = detail("F1");
    QCOMPARE(f1.value("testCountTarget").toInt(), 3);
    QCOMPARE(f1.value("testCount").toInt(), 0);
    QCOMPARE(f1.value("testCompletion").toInt(), 0);
    QCOMPARE(f1.value("testResult").toString(), QString("INVALID"));
    QCOMPARE(f1.value("EXMP").toMap().value("A-end").toMap().value("timeStamp").toString(), QString("0"));
    QCOMPARE(f1.value("EXMP").toMap().value("B-end").toMap().value("timeStamp").toString(), QString("0"));
    // after a tagged A-end test, one without an id does not tick the B-end nobody inspected
    // (it did before: 2 of 2 end faces)
    const QVariantMap f2 = detail("F2");
    QCOMPARE(f2.value("testCount").toInt(), 1);
    QCOMPARE(f2.value("EXMP").toMap().value("A-end").toMap().value("fileName").toString(), QString("F2.000001.exm"));
    QCOMPARE(f2.value("EXMP").toMap().value("B-end").toMap().value("timeStamp").toString(), QString("0"));
    QCOMPARE(f2.value("testResult").toString(), QString("FAIL"));
    // every test done: the one without an id counts for nothing more
    const QVariantMap f3 = detail("F3");
    QCOMPARE(f3.value("testCount").toInt(), 2);
    QCOMPARE(f3.value("testResult").toString(), QString("PASS"));
    // the one test of an application: it is that test
    const QVariantMap f4 = detail("F4");
    QCOMPARE(f4.value("testCount").toInt(), 1);
    QCOMPARE(f4.value("testCompletion").toInt(), 33);
    QCOMPARE(f4.value("EXMQ").toMap().value("A-end").toMap().value("fileName").toString(), QString("F4.000001.exq"));
    QCOMPARE(f4.value("EXMP").toMap().value("A-end").toMap().value("timeStamp").toString(), QString("0"));
    // that test stored twice, with and without its id: the newer counts (the list kept the older
    // FAIL)
    for (const char *label : {"F5", "F6"}) {
        const QVariantMap f = detail(label);
        QCOMPARE(f.value("testCount").toInt(), 1);
        QCOMPARE(f.value("testResult").toString(), QString("PASS"));
        QCOMPARE(f.value("EXMQ").toMap().value("A-end").toMap().value("fileName").toString(), QString(label) + ".000002.exq");
    }
}

void tst_Projects::evaluationPrefersTheNewerResult_data()
{
    QTest::addColumn<QString>("onboardTime");
    QTest::addColumn<QString>("partnerTime");
    QTest::addColumn<QString>("expected");
    QTest::newRow("partner newer") << "2026-01-01T10:00:00" << "2026-01-02T10:00:00" << "FAIL";
    QTest::newRow("equal") << "2026-01-01T10:00:00" << "2026-01-01T10:00:00" << "FAIL";
    QTest::newRow("onboard newer") << "2026-01-03T10:00:00" << "2026-01-02T10:00:00" << "PASS";
    QTest::newRow("partner only") << QString() << "2026-01-02T10:00:00" << "FAIL";
    QTest::newRow("nothing") << QString() << QString() << "INVALID";
}

void tst_Projects::evaluationPrefersTheNewerResult()
{
    QFETCH(QString, onboardTime);
    QFETCH(QString, partnerTime);
    QFETCH(QString, expected);
    QVERIFY(mm("/TEST_PRF_LIST")->setValue("T", SettingsMap{{"EXMP", json({{"x", 1}})}}));
    QVERIFY(projects->setValue("P", SettingsMap{{"type", "TEST_TOOL"}, {"cableSet", "C"}}));
    QVERIFY(mm("/LBL_LISTS")->setValue("P", "L", json({{"F", 0}})));
    QVERIFY(mm("/CBL_SET_LISTS")->setValue("P", "C", json({{"labelList", "L"}, {"testProfile", "T"}})));
    if (!onboardTime.isEmpty())
        QVERIFY(writeResult("P", "F.000001.exm", "EXMP", onboardTime, "1,PASS,1,t"));
    QSignalSpy done(pm, SIGNAL(labelListEvalDone()));
    QVERIFY(str("/PROJ_NAME")->setValue("P"));
    QVERIFY(done.wait(5000));
    if (!partnerTime.isEmpty()) {
        const QVariantMap entry{{"appIds", QStringList{"EXMP"}},
                                {"EXMP", QVariantMap{{"testIds", QStringList{""}},
                                                     {"", QVariantMap{{"testResult", "FAIL"}, {"timeStamp", partnerTime}, {"fileName", "F.000009.exm"}}}}}};
        QVERIFY(storage->partnerIndex()->setValue("P", "F", json(entry)));
        QVERIFY(done.wait(5000));
    }
    const QVariantMap f = parsed(mm("/LBL_LIST_PROJ_EVAL")->getValue("F", "labelDetailMap"));
    QCOMPARE(f.value("testResult").toString(), expected);
    QCOMPARE(f.value("testCountTarget").toInt(), 1);
    QCOMPARE(f.value("testCompletion").toInt(), expected == "INVALID" ? 0 : 100);
}

void tst_Projects::evaluationRequestsAreDebounced()
{
    QVERIFY(projects->setValue("P", SettingsMap{{"type", "TEST_TOOL"}, {"cableSet", "C"}}));
    QVERIFY(mm("/LBL_LISTS")->setValue("P", "L", json({{"A", 0}, {"B", 1}})));
    QVERIFY(mm("/CBL_SET_LISTS")->setValue("P", "C", json({{"labelList", "L"}})));
    QSignalSpy done(pm, SIGNAL(labelListEvalDone()));
    QVERIFY(str("/PROJ_NAME")->setValue("P"));
    QVERIFY(done.wait(5000));
    // Before any full evaluation a one-label evaluation has no base; here the base exists and has
    // no tests: every label is complete with nothing to count.
    QCOMPARE(parsed(mm("/LBL_LIST_PROJ_EVAL")->getValue("A", "labelDetailMap")).value("testCompletion").toInt(), 100);
    done.clear();
    QSignalSpy evalWrites(mm("/LBL_LIST_PROJ_EVAL"), SIGNAL(setupChangedPart(QString, QString, QVariant, bool)));
    pm->requestLabelListEvalSync(false, "A");
    pm->requestLabelListEvalSync(false, "B");
    pm->requestLabelListEvalSync(false, "A");
    pm->requestLabelListEvalSync(true);
    pm->requestLabelListEvalSync(false, "B");
    QVERIFY(done.wait(5000));
    QCOMPARE(done.count(), 1);
    // One full evaluation writes the whole map once (it is unchanged, so it announces once).
    QCOMPARE(evalWrites.count(), 1);
    QCOMPARE(evalWrites.at(0).at(0).toString(), QString());
}

QTEST_GUILESS_MAIN(tst_Projects)
#include "tst_projects.moc"
