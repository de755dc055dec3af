#ifndef MEASAPP_H
#define MEASAPP_H

#include "instrcore_export.h"

#include <QDateTime>
#include <QFileInfo>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QVector>

#include <functional>
#include <initializer_list>
#include <memory>

class DevDataMgr;
class QDBusPendingCall;
class ResultSetJournal;
class HWDriverInterface;
class QTimer;
class RemoteCommandParser;
class ResultEnum;
class SetupBoolMeasStat;
class SetupComponent;
class SetupEnumInterface;
class SetupMapItemInterface;
class SetupMapMapItem;
class SetupMapMapItemInterface;
class SetupString;
class SetupStringInterface;
class StorageElemsMap;

// A proxy to an object of the system process that is made the first time it is used. Making a
// proxy costs the starting program a wait on Qt's bus thread (and a map proxy a signal
// subscription as well), and several of them serve only commands a program may never receive.
// It reads as the pointer it stands for: `->`, conversion to the pointer (so any use, a test in
// an `if` as well, makes the proxy), assignment of a pointer. Until its maker is set it is a
// null pointer. The proxy is made with its owner as Qt parent, on the owner's (main) thread.
template <class T>
class MeasAppLazyProxy
{
public:
    using Maker = T *(*)(const QString &path, QObject *owner);

    MeasAppLazyProxy() = default;
    MeasAppLazyProxy(const MeasAppLazyProxy &) = delete;
    MeasAppLazyProxy &operator=(const MeasAppLazyProxy &) = delete;

    // A proxy made by other code, used as it is.
    MeasAppLazyProxy &operator=(T *proxy)
    {
        m_proxy = proxy;
        return *this;
    }
    // Sets how the proxy of the object `path` is made; a proxy already made stays in use.
    void setMaker(QObject *owner, const QString &path, Maker maker)
    {
        m_owner = owner;
        m_path = path;
        m_maker = maker;
    }
    T *get() const
    {
        if (!m_proxy && m_maker)
            m_proxy = m_maker(m_path, m_owner);
        return m_proxy;
    }
    T *operator->() const { return get(); }
    operator T *() const { return get(); }
    // Whether the proxy has been made (without making it).
    bool isMade() const { return m_proxy != nullptr; }

private:
    mutable T *m_proxy = nullptr;
    QObject *m_owner = nullptr;
    QString m_path;
    Maker m_maker = nullptr;
};

// Skeleton of every measurement process: the session-bus service "com.norv.wyx.app.<id>", the
// process object /MEAS_APPL_OBJ with its lifecycle slots, the 200 ms measurement tick, the
// setup store file, the remote-command parser and dispatch, the standard components of every
// process and the storage of results in project directories.
//
// Start-up order of a program: constructor (device-data manager registered) -> initApp()
// (driver registered, createComponents, setups restored, child maps merged, bus links made,
// status "Running") -> measInit() (tick started) -> event loop -> destructor (setups stored).
//
// The process object's bus interface is named here only. Qt describes each class of the object
// in an interface of its own, under the name the class declares: a program's class that
// declared this name again (and overrode a slot of it) made the object's introspection name the
// interface twice, which the bus tools refuse. A program's own slots answer under this name all
// the same (Qt looks a call's method up in the whole object).
class INSTRCORE_EXPORT MeasApp : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.norv.wyx.MeasApplInterface")

public:
    // Disk usage of the data file system, in 1024-byte blocks.
    struct diskUsageData_t
    {
        bool valid = false;
        double totalKb = 0;
        double usedKb = 0;
        double availableKb = 0;
    };

    explicit MeasApp(QString appId);
    ~MeasApp() override;

    // The process object; set at the end of the constructor.
    static MeasApp *appInstance;
    // Time of the current tick; every result value is stamped with it (MeasStamp holds it).
    static QDateTime &measTimestamp;
    static qint64 measFrameCounter;
    // Software version of the running program; "---" until the program sets it (MeasStamp
    // holds it).
    static QString &theSoftwareVersion;
    // Owner of the application lock of the common commands; "NONE" when free.
    static QString remoteLockOwner;
    // Suffix (with its dot) of this application's result files.
    static QString storSuffix;
    static DevDataMgr *deviceDataMgr;

    // --- tick
    void startMeasTimer();
    void stopMeasTimer();
    void setMeasTimerInterval(int intervalMs);

    // --- registration
    void registerDriver(HWDriverInterface *driver);
    void registerDevDataManager(DevDataMgr *manager);
    void reloadRegisterDevDataManager(DevDataMgr *manager);
    void checkAppDirectories(QString appDir);
    static void checkDeviceDriver(const QFileInfo &node);
    void printApplInfo();

    // --- start-up steps every measurement program takes
    // The program's folder below the data file system ("/external/<NAME>"), made when missing.
    void useAppDataFolder(const QString &folder);
    // "/norv/calibfs/ConfigFile_<name>.dat" (name lower-cased); the calibration folder is made.
    static QString deviceDataFile(const QString &name);
    // Restores the settings file kept in the program's folder.
    void restoreAppSetups(const QString &folder);
    // Stored results go to the current project's folder and follow /PROJ_NAME;
    // `whenNone` is the folder used while no project is named.
    void followCurrentProject(const QString &whenNone = QString());
    // Registers the program's object on the session bus; a failure is logged.
    bool registerAppObject(const QString &path, int exportOptions);

    // --- numbers
    double roundDblValue(double value, unsigned int decimals);
    static double convertDbmToMilliWatt(double dbm);
    static double convertMilliWattToDbm(double milliWatt);

    // --- queries of the system process
    static QString getFullInstrumentNumber();
    static QString getBaseInstrumentNumber();
    // The hardware version of the instrument's optics head (/DEV_DATA_HW_VER_NUMB of the system
    // process, as text: "4820-7003..." for the newer head); empty when it cannot be read.
    static QString getHardwareVersionNumber();
    // The unit's hardware revision from the system process ("REV 7" -> 7; -1 for an answer that
    // names none). A read not answered yet (the system process not yet on the bus, or busy past
    // the call's time-out) is made again, for up to HwRevisionWaitMs.
    int getDeviceHwRevision(QString &revision);
    static constexpr int HwRevisionWaitMs = 60000;
    static QStringList getRegisteredWyxApps();
    static QString getAvailableZelApplications();

    // --- broadcasts
    static void setActiveLed(QString appId, int state);
    static void setLaserLed(QString appId, int state);
    // `project`: the project the files were stored in (the system process books them there).
    static void measResultsStored(QString appId, QStringList fileNames, QString project);
    static void measResultsDeleted(QString project, QString appId, QStringList names);
    static void sendProjectChangedSignal(int value, QString text);

    // --- common commands
    static QString saveConfiguration();
    static bool deleteCalibrationFile(QString &code, bool *removed = nullptr);
    // The access words of the calibration reset and the lock override: settings of the
    // instrument (/norv/datafs/settings/remote_access.conf), never logged.
    static QString calibrationResetWord();
    static QString lockOverrideWord();

    // --- remote-command handlers of the MeasApp rows and the common rows
    static void performCommonCommand();
    static void storeNamesSync();
    static void storeDelete();
    static void storeDeleteMultiple();
    static void storeDeleteAll();
    static void storeQRead();
    static void storeQReadSel();
    static void storeWrite();
    static void storeImmediate();
    static void storeImmediateRename();
    static void storeQResultCount();
    static void storeQResultSize();
    static void storeQRsltSpaceSize();
    static void execTestConfigFetch();
    static void execTestConfigValidation();

    static void createCommandError(QString &reply);
    static void createSettingsConflictError(QString &reply);
    static void createParameterError(QString &reply);
    static void createMediaFullError(QString &reply);
    static void createMemoryUseError(QString &reply);
    static void createIllegalParamValueError(QString &reply);
    static QString prepareForStringSplit(QString &text);

    // --- storage area
    static QString getStoragePath();
    static bool checkDiskFree(QString path, int neededKb);
    // The reserve checked where a store into the project goes: the project's folder (a file
    // system of its own is checked itself), or the storage for a name that is no plain folder name.
    static bool checkProjectDiskFree(const QString &project, int neededKb);
    static diskUsageData_t getDiskUsageInfo();
    static QString numberOfStorageElements();
    static QString sizeOfStorageElements();
    static QString getResultStorageSpaceSize(int mode);
    static bool syncData();

    // --- result files
    void writeResultFileHeader(QTextStream &stream, QString version, QString resources, bool useStoredTimestamp);
    // The test result ("/TEST_RSLT" of the header) of a stored result that one evaluation judges:
    // the evaluation's value composite [value, text, status, time] becomes [0, "PASS", ...] when
    // its value is one of `passing`, [1, "FAIL", ...] otherwise, with the status "in range" when
    // the evaluation was made and "invalid" (no verdict) when not, and the evaluation's time.
    static QVariantList testResultOf(const QVariantList &evaluation, std::initializer_list<int> passing);
    static QString readResultFile(QString &path);
    static void removeDependentFiles(QString path);
    // The dependent files that a result file names in its RESOURCES line (names only).
    static QStringList dependentFileNames(const QString &path, bool *readable = nullptr);

    // --- store, rename, delete
    static QString storeImmediateFile(QString project, QString newName, QString suffix, int neededKb);
    static QStringList moveImmediateResults(QString projectDir, QStringList immediateFiles, QString &newName,
                                            QString suffix);
    static QStringList immediateResultsAvailable(QString suffix);
    static void cleanImmediateStorage(QString suffix);
    void bufferProjectAndFileName(QVariant project, QVariant fileName);
    static unsigned int getNextInternalId(QString project, QString label);
    static void prependLeadingZeros(QString &number);
    static QStringList getFilesInProject(QString project, QString suffix);
    QString storeFileDelete(QString project, QString name);
    QString storeMultipleFileDelete(QString project, QString labels, QString numbers);
    QString storeAllFileDelete(QString project);

    // --- accessors for programs and tests
    QString appId() const { return m_appId; }
    QString setupFilePath() const { return m_setupFilePath; }
    QTimer *measTimer() const { return m_measTimer; }
    StorageElemsMap *storageElemsMap() const { return m_storNames; }
    SetupBoolMeasStat *storAvailable() const { return m_storAvailable; }
    SetupBoolMeasStat *storWriteBusy() const { return m_storWriteBusy; }
    SetupBoolMeasStat *storFull() const { return m_storFull; }
    ResultEnum *testResult() const { return m_testResult; }

signals:
    void updateResultsFinished();
    void measModeChanged(QString newMode);

public slots:
    virtual void updateStorageElementsMap();
    virtual void storeSetups(QString fileName);
    virtual void restoreSetups(QString fileName);
    virtual void storeResults(QString filename);
    virtual void setToDefault();
    virtual QString getGeneralInfo() = 0;
    virtual void processTimerTick();
    virtual void terminateMeasApplication();
    virtual void resetMeasApplication();
    virtual void removeApplicationFromRstMap();
    virtual void activateMeasApplication(bool activate);
    virtual void prepareToStandby();
    virtual void resumeFromStandby();
    virtual void updateFirmware();
    virtual void instStartupComplete();
    virtual QString getMeasApplicationStatus() const;
    virtual void changeMeasApplicationMode(QString newMode);
    QString getMeasAppObjPathInfo();
    QString executeRemoteCommand(QString pmh, QString par1, QString par2, QString par3, QString par4);
    virtual void updateLinkCountMap();
    virtual void retriggerStoreImmediateRename();
    virtual bool fetchTestConfig();
    virtual bool importTestConfig(QVariantMap testConfig);
    virtual bool validateTestConfig(QVariantMap testConfig);
    // Why the process would refuse the configuration (empty: it would take it over), for the
    // system process, which checks a workflow task's configurations before it accepts the task.
    virtual QString testConfigRefusal(QVariantMap testConfig);

private slots:
    // The system process's broadcast that the instrument's start-up is complete.
    void instStartCompleteBroadcast();

public:
    // The process's parser. A plain member, not a slot: a pointer cannot travel on the bus, and
    // the bus export of the process object lists (and checks the types of) every public slot
    // and invokable method.
    RemoteCommandParser *getParser();

    // Whether a file named over the bus lies directly in the directory of the setup file.
    bool isInSettingsDirectory(const QString &fileName) const;

    virtual void initApp() = 0;
    virtual void updateResults() = 0;
    virtual void createDBusIfcConnections();
    virtual void measInit() = 0;
    virtual void measTask() = 0;
    virtual void actCalibrationData() = 0;
    virtual QString getApplicationStorageSpace(int mode, diskUsageData_t usage);
    virtual void addChildMapName(QString name);
    virtual void synchronizeChildMaps();
    virtual void restoreHardwareSettings(QVector<SetupComponent *> &components);
    virtual void createSetupComponents() = 0;
    virtual void createResultComponents() = 0;
    virtual void verifyDeviceDriver() = 0;
    virtual void createComponents(QString suffix, int resultSizeKb, bool storageEnabled);
    virtual void createProjectComponents();
    virtual void createStorageComponents(QString suffix, int resultSizeKb, bool storageEnabled);
    virtual void createStorageHideComponents();
    virtual bool prepareDataStoring();
    // Called once an immediate store's files have been moved into their project: the result
    // is saved from then on.
    virtual void immediateResultsMoved(const QStringList &files);

protected:
    // Status texts of the application.
    void setStatus(const QString &status) { m_status = status; }

    // Stores the setup file delayMs after a saveable setting (one made so far) changes; the
    // changes of those delayMs go into one store. The settings survive an end without warning
    // (a kill, a pulled battery), not only standby, power-off and :SAVE:CFG.
    void storeSetupsAfterChanges(int delayMs);

    // --- results of several files: there whole or not at all (measappjournal.cpp)
    // The set (its folder, a project or the immediate area, and the file names) goes into the
    // program's store journal before its first file is written (false: the journal could not be
    // written, nothing is to be stored). Besides result files (the suffix) a set may hold files
    // named after one of its results ("<label>.<number>.<ending>": its pictures). endResultSet()
    // takes it out once the files are written: it removes the written ones when not all of them
    // could be, announces the result files of a set in a project (measResultsStored) and returns
    // the files that stay (all or none).
    bool beginResultSet(const QString &folder, const QStringList &fileNames);
    QStringList endResultSet(const QString &folder, const QStringList &fileNames, const QStringList &written);
    // A whole store of result files (`paths` in `folder`, a project or the immediate area; one
    // file or one per wavelength) between beginResultSet() and endResultSet(): write(n, path)
    // writes file n (from 1). Returns the names of the files that stay (all or none).
    QStringList storeResultSet(const QString &folder, const QStringList &paths,
                               const std::function<bool(int n, const QString &path)> &write);
    // Writes the result file at `path` (an instrument path) under a temporary name and renames it
    // into place once `body` has written it whole into the UTF-8 stream: a write cut short leaves
    // no file of that name. A file that cannot be opened is logged with `openError` and the quoted
    // path; false then, and when it could not be written.
    static bool saveResultFile(const QString &path, const std::function<void(QTextStream &)> &body,
                               const QString &openError = QStringLiteral("Unable to open file: "));
    // A journal left by a store, a removal or a rename that did not end (the process was
    // killed), settled at start (createDBusIfcConnections): a set whose files are all there
    // stays, one with a file missing is removed; a rename whose result files all reached the
    // project is finished, otherwise undone. Logged either way, the own index built again and
    // the system told to build the label's entry from the files.
    void settleInterruptedResultSet();
    // A test of a kill at one step of a store stops the process there (SIGSTOP) when the
    // environment's INSTR_STORE_STOP_AT names the step ("result header": a result file's header
    // is written, its body not yet); nothing happens otherwise.
    static void storeStepReached(const QString &step);
    // The path of a journal's folder: a project below the storage root, or the immediate area.
    static QString resultFolderPath(const QString &folder);
    // The one of `results` (result file names) the file `file` belongs beside: its name is the
    // result's less the suffix, a dot and an ending. Empty when it belongs to none.
    static QString resultOfDependent(const QString &file, const QStringList &results);
    // A project folder directly below the storage root, not a link.
    static bool isStorageFolder(const QString &project);
    bool writeResultJournal(const QByteArray &text);
    void closeResultJournal();
    // Every store into a project (:STOR:WR) is booked, whichever steps the program overrides:
    // the project's result files are noted when the store begins, and once it has ended
    // (/STOR_WR_BUSY false) the files it added that the program did not announce are announced.
    void watchStore(const QString &project);
    void endStoreWatch();
    void bookUnannouncedStore();
    // The project the system process names as current (/PROJ_NAME). While the program is still
    // starting, the name just read for the link count is used again instead of asking once more.
    QString currentProjectName();

    int m_measInterval = 0;
    QString m_appId;
    QTimer *m_measTimer = nullptr;
    RemoteCommandParser *m_parser = nullptr;
    QStringList m_childMapNames;
    QString m_headerTimestamp;
    // The time of the store that beginResultSet() began: every file of one store carries it, so
    // the files of a test are told apart from those of another store (until endResultSet()).
    QString m_resultSetTimestamp;
    // The store that watchStore() follows: its project, the result files there before it began
    // and those announced since.
    struct StoreWatch
    {
        bool active = false;
        QString project;
        QStringList before;
        QStringList announced;
    } m_storeWatch;
    SetupString *m_appIdSetup = nullptr;
    QString m_status;
    QString m_appDataDir;
    QString m_setupFilePath;
    SetupStringInterface *m_projNameIf = nullptr;
    MeasAppLazyProxy<SetupMapMapItemInterface> m_projListIf;
    MeasAppLazyProxy<SetupStringInterface> m_labelProjIf;
    MeasAppLazyProxy<SetupMapMapItemInterface> m_cableSetListsIf;
    MeasAppLazyProxy<SetupMapMapItemInterface> m_labelListsIf;
    MeasAppLazyProxy<SetupMapMapItemInterface> m_testProfileListIf;
    MeasAppLazyProxy<SetupStringInterface> m_testIdIf;
    MeasAppLazyProxy<SetupMapMapItemInterface> m_testCfgListProjIf;
    MeasAppLazyProxy<SetupEnumInterface> m_devTypeIf;
    MeasAppLazyProxy<SetupMapMapItemInterface> m_testResultInfoIf;
    MeasAppLazyProxy<SetupMapMapItemInterface> m_testResultInfoSyncIf;
    QString m_storeFileName;
    QString m_storeDir;
    bool m_immediateStore = false;
    SetupBoolMeasStat *m_storAvailable = nullptr;
    SetupBoolMeasStat *m_storWriteBusy = nullptr;
    SetupBoolMeasStat *m_storFull = nullptr;
    StorageElemsMap *m_storNames = nullptr;
    MeasAppLazyProxy<SetupMapItemInterface> m_storLinkCountIf;
    MeasAppLazyProxy<SetupMapItemInterface> m_storLinkCountSyncIf;
    SetupMapMapItem *m_settUi = nullptr;
    SetupMapMapItem *m_settUiTmp = nullptr;
    SetupBoolMeasStat *m_measAppShared = nullptr;
    SetupBoolMeasStat *m_measAppRstDone = nullptr;
    ResultEnum *m_testResult = nullptr;
    QVariantList m_testResultComp;
    SetupString *m_locIdnInfo = nullptr;
    QVector<QString> m_bufferedNames;
    bool m_renamePending = false;
    bool m_storageEnabled = false;
    int m_defaultResultSize = 0;

private:
    QTimer *m_storeAfterChange = nullptr;
    QString resultSetJournalPath() const;
    void settleInterruptedMove(const ResultSetJournal &journal);
    // At start: the system's index of stored results against this program's files (asked
    // without waiting); the label entries that differ are built again by the system.
    void reconcileStoredResultIndex();
    void reconcileProjectIndex(const QString &project, const QVariantMap &index);
    static QStringList moveImmediateResultsJournaled(const QString &projectDir, const QStringList &immediateFiles,
                                                     const QString &newName, const QString &suffix);
    QString storeImmediateRenameRun();
    void storageNamesChanged();
    QString m_serviceName;
    // The link count was taken by restoreSetups() while the program was still starting.
    bool m_linkCountedAtStart = false;
    // The instrument's start-up is known to be complete (broadcast, or asked of the system
    // process by a process started after it).
    bool m_instStartupKnown = false;
    void askWhetherStartupIsComplete();
    // The project name read by the last link count while the program was still starting.
    QString m_projectReadAtStart;
    // The project name asked for the first link count (see createComponents()).
    std::unique_ptr<QDBusPendingCall> m_projectNameAsked;
};

#endif
