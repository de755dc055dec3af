// A measurement process in miniature for the interpreter tests: one framework component of every
// kind the interface manager knows, and a process object "/MEAS_APPL_OBJ" that lists them
// (getMeasAppObjPathInfo) and whose command parser knows only ":APP:LOCK:OWN?" (answers "NONE"):
//
//     remotectl_kindservice <service name>
//
// Needs INSTR_ROOT set (its device data lives in the root's /norv/calibfs).

#include "devdatamgr.h"
#include "instrroot.h"
#include "resultbool.h"
#include "resultcomponentmanager.h"
#include "resultdouble.h"
#include "resultenum.h"
#include "resultint.h"
#include "resultintarray.h"
#include "resultvararray.h"
#include "servicename.h"
#include "setuparrayitem.h"
#include "setupbool.h"
#include "setupchildmap.h"
#include "setupcomponentmanager.h"
#include "setupdevdata.h"
#include "setupdouble.h"
#include "setupenum.h"
#include "setupint.h"
#include "setupmapitem.h"
#include "setupmaplist.h"
#include "setupmapmapitem.h"
#include "setupstring.h"
#include "setupthresholdmanager.h"
#include "storageelemsmap.h"
#include "toolusage.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>

#include <cmath>

namespace {
const EnumStrTable wavelengths[] = {{0, "1310 nm"}, {1, "1490 nm"}, {2, "1550 nm"}};
}

class ProcessObject : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.norv.wyx.MeasApplInterface")

public slots:
    QString getMeasAppObjPathInfo()
    {
        return SetupComponentManager::getInstance()->getSetupComponentInfo() + QLatin1Char(',')
               + ResultComponentManager::getInstance()->getResultComponentInfo();
    }
    QString executeRemoteCommand(const QString &header, const QString &, const QString &, const QString &,
                                 const QString &)
    {
        if (header == QLatin1String(":APP:LOCK:OWN?"))
            return QStringLiteral("NONE");
        return QStringLiteral("Parser Error: -113");
    }
};

int main(int argc, char **argv)
{
    // (--help is answered without an instrument root; anything else has been refused without one)
    if (const int end = ToolUsage::check(argc, argv,
                                         "usage: remotectl_kindservice [service name]\n"
                                         "A measurement process in miniature for the interpreter tests (test helper).\n");
        end != ToolUsage::GoOn)
        return end;
    QCoreApplication app(argc, argv);
    const QString service = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("com.norv.wyx.app.kinds");

    new SetupBool(QStringLiteral("/K_BOOL"), false, true, true);
    new SetupBool(QStringLiteral("/K_LOCKED_BOOL"), true, false, true);
    new SetupInt(QStringLiteral("/K_INT"), 10, 0, 100, 1, true, true);
    new SetupDouble(QStringLiteral("/K_DBL"), 1.5, 0.0, 100.0, 0.5, true, true);
    new SetupEnum(QStringLiteral("/K_ENUM"), 2, wavelengths, 3, true, true);
    new SetupString(QStringLiteral("/K_STR"), QStringLiteral("say \"hi\""), true, true);

    QVector<QVariant> arrayDefaults{1, 2, 3};
    new SetupArrayItem(QStringLiteral("/K_ARR"), QVariant(0), 3, arrayDefaults, true, true);
    QMap<QString, QVariant> mapDefaults{{QStringLiteral("a"), 1}, {QStringLiteral("b"), 2}};
    auto *map = new SetupMapItem(QStringLiteral("/K_MAP"), mapDefaults, QVariant(0), true, true);
    new SetupChildMap(QStringLiteral("/K_CHILD"), map, QVariant(0), true, true);
    QMap<QString, QVariant> textDefaults{{QStringLiteral("a"), 1}};
    new SetupMapItem(QStringLiteral("/K_TXTMAP"), textDefaults, QVariant(QString()), true, true);
    auto *projects = new SetupMapMapItem(QStringLiteral("/K_MM"), true, true);
    projects->setValidator(QStringLiteral("Mode"), {QStringLiteral("Enum"), QStringLiteral("A"), QStringLiteral("B")});
    SettingsMap row{{QStringLiteral("Wavelength"), 1310}, {QStringLiteral("Name"), QStringLiteral("A")}};
    new SetupMapList(QStringLiteral("/K_LIST"), row, QStringLiteral("Default"), true, true);
    new SetupThresholdManager(QStringLiteral("/K_THRS"), true, true);

    QDir().mkpath(InstrumentRoot::path(QStringLiteral("/norv/calibfs")));
    auto *devData = new DevDataMgr(InstrumentRoot::path(QStringLiteral("/norv/calibfs/ConfigFile_kinds.dat")));
    devData->addToParamTable(QStringLiteral("HwRev"), 348, 8, DevDataMgr::string);
    devData->addToParamTable(QStringLiteral("CalNr"), 356, 8, DevDataMgr::string);
    devData->setValue("HwRev", QStringLiteral("B2"));
    devData->setValue("CalNr", QStringLiteral("C7"));
    SetupComponentManager::getInstance()->setDeviceDataInterface(devData);
    new SetupDevData(QStringLiteral("/K_DEV_OPEN"), "HwRev");
    auto *calibration = new SetupDevData(QStringLiteral("/K_DEV_CAL"), "CalNr");
    calibration->lockSetup(true);

    auto *storage = new StorageElemsMap(QStringLiteral("/K_STOR"), QStringLiteral("/norv/datafs/external/storage"),
                                        QStringLiteral(".exm"));
    storage->changeActDir(QStringLiteral("Proj1"));

    new ResultBool(QStringLiteral("/R_BOOL"));
    new ResultInt(QStringLiteral("/R_INT"), 0, 100);
    auto *dbl = new ResultDouble(QStringLiteral("/R_DBL"), -50.0, 10.0);
    dbl->setValue(-3.5);
    // Readings outside the measuring range and one that is not a number.
    (new ResultDouble(QStringLiteral("/R_DBL_HIGH"), -50.0, 10.0))->setValue(37.78);
    (new ResultDouble(QStringLiteral("/R_DBL_LOW"), -50.0, 10.0))->setValue(-70.0);
    (new ResultDouble(QStringLiteral("/R_DBL_NAN"), -50.0, 10.0))->setValue(std::nan(""));
    (new ResultInt(QStringLiteral("/R_INT_HIGH"), 0, 100))->setValue(101);
    const EnumStrTable letters[] = {{0, "A"}, {1, "B"}};
    auto *enumResult = new ResultEnum(QStringLiteral("/R_ENUM"), letters, 2);
    enumResult->setValue(1);
    auto *ints = new ResultIntArray(QStringLiteral("/R_IARR"), 4);
    QVector<int> values{5, 6, 7, 8};
    ints->setValues(values);
    ints->terminateWrite();
    new ResultIntArray(QStringLiteral("/R_IARR_INV"), 4);
    new ResultVarArray(QStringLiteral("/R_VARR_INV"), QVariant(0.0), 3, QVariant(), QVariant());

    ProcessObject process;
    QDBusConnection::sessionBus().registerObject(QStringLiteral("/MEAS_APPL_OBJ"), &process,
                                                 QDBusConnection::ExportAllSlots);
    if (!registerServiceName(QDBusConnection::sessionBus(), service))
        return 1;
    const int rc = app.exec();
    SetupComponentManager::releaseInstance();
    ResultComponentManager::releaseInstance();
    delete devData;
    return rc;
}

#include "kindservice.moc"
