// Serves real setup and result components of the measurement-process framework under a service
// name of its own, so the proxy tests talk to the objects a measurement process exports:
//
//     busclient_componentservice <service name>
//
// Results send nothing on the bus and take no values from it; the test sets them through the
// object "/TEST_CTRL" (interface "com.norv.wyx.TestControl"). With INSTR_ROOT set, the list of
// stored results "/STOR_NAMES" follows the result files (suffix ".exm") of the project "Proj1"
// under the root's /norv/datafs/external/storage, and the device-data items "/DEV_INSTR_NR"
// (INT32, 123456 at start) and "/DEV_HW_REV" (text, "B2") live in the root's
// /norv/calibfs/ConfigFile_test.dat.

#include "devdatamgr.h"
#include "instrroot.h"
#include "measapp.h"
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
#include "setupcomponentmanager.h"
#include "setupdevdata.h"
#include "setupdouble.h"
#include "setupenum.h"
#include "setupint.h"
#include "setupmapitem.h"
#include "setupmapmapitem.h"
#include "setupmaplist.h"
#include "setupstring.h"
#include "setupthresholdmanager.h"
#include "storageelemsmap.h"
#include "toolusage.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusVariant>
#include <QDateTime>
#include <QDir>

namespace {
const EnumStrTable languages[] = {{0, "en_US"}, {1, "de_DE"}, {2, "fr_FR"}};
const EnumStrTable letters[] = {{0, "A"}, {1, "B"}, {2, "C"}};

QDateTime stamp(int second)
{
    return QDateTime(QDate(2024, 5, 17), QTime(10, 20, second), Qt::UTC);
}
}

class TestControl : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.norv.wyx.TestControl")

public slots:
    // Sets a result as the measurement tick of the given second would.
    bool setResult(const QString &path, const QDBusVariant &value, int second)
    {
        ResultComponent *result = ResultComponentManager::getInstance()->getResultItemPtr(path);
        if (!result)
            return false;
        MeasApp::measTimestamp = stamp(second);
        const QVariant v = value.variant();
        if (auto *r = qobject_cast<ResultBool *>(result))
            r->setValue(v.toBool());
        else if (auto *r = qobject_cast<ResultDouble *>(result))
            r->setValue(v.toDouble());
        else if (auto *r = qobject_cast<ResultInt *>(result))
            r->setValue(v.toInt());
        else if (auto *r = qobject_cast<ResultEnum *>(result))
            r->setValue(v.toInt());
        else
            return false;
        return true;
    }

    // Publishes one measurement cycle of an integer-array result.
    bool setIntArray(const QString &path, const QVariantList &values, int second)
    {
        auto *result = qobject_cast<ResultIntArray *>(ResultComponentManager::getInstance()->getResultItemPtr(path));
        if (!result)
            return false;
        MeasApp::measTimestamp = stamp(second);
        QVector<int> vec;
        for (const QVariant &value : values)
            vec << value.toInt();
        if (!result->setValues(vec))
            return false;
        result->terminateWrite();
        return true;
    }

    // Sets every element of a variable-array result.
    bool setVarArray(const QString &path, const QVariantList &values, int second)
    {
        auto *result = qobject_cast<ResultVarArray *>(ResultComponentManager::getInstance()->getResultItemPtr(path));
        if (!result)
            return false;
        MeasApp::measTimestamp = stamp(second);
        QVector<QVariant> vec = values.toVector();
        return result->setValues(vec);
    }

    // Compares the list of stored results with its directory and reports the difference.
    void rescanStorage()
    {
        if (m_storage)
            m_storage->updateStorageElemsMap();
    }

public:
    StorageElemsMap *m_storage = nullptr;
};

int main(int argc, char **argv)
{
    // (--help is answered without an instrument root; anything else has been refused without one)
    if (const int end = ToolUsage::check(argc, argv,
                                         "usage: busclient_componentservice [service name]\n"
                                         "Serves framework components for the bus-client tests (test helper).\n");
        end != ToolUsage::GoOn)
        return end;
    QCoreApplication app(argc, argv);
    const QString service = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                     : QStringLiteral("com.norv.wyx.app.testapp");

    new SetupBool(QStringLiteral("/BOOL_SET"), false, true, true);
    new SetupBool(QStringLiteral("/LOCKED_BOOL"), true, false, true);
    new SetupInt(QStringLiteral("/INT_SET"), 10, 0, 100, 5, true, true);
    new SetupInt(QStringLiteral("/LOCKED_INT"), 10, 0, 100, 5, false, true);
    new SetupDouble(QStringLiteral("/DBL_SET"), 1.5, -10.0, 10.0, 0.5, true, true);
    new SetupEnum(QStringLiteral("/LANG"), 0, languages, 3, true, true);
    new SetupString(QStringLiteral("/STR_SET"), QStringLiteral("Project1"), true, true);

    QMap<QString, QVariant> noWindows;
    new SetupMapItem(QStringLiteral("/WIN_ID_MAP"), noWindows, QVariant(0), true, true);
    auto *projects = new SetupMapMapItem(QStringLiteral("/PROJ_LIST"), true, true);
    projects->setValidator(QStringLiteral("Length"), {QStringLiteral("Integer"), 0, 100});
    projects->setValidator(QStringLiteral("Loss"), {QStringLiteral("Double"), 0.0, 10.0});
    projects->setValidator(QStringLiteral("Mode"), {QStringLiteral("Enum"), QStringLiteral("A"), QStringLiteral("B")});

    QVector<QVariant> arrayDefaults{1, 2, 3, 4};
    new SetupArrayItem(QStringLiteral("/ARR_SET"), QVariant(0), 4, arrayDefaults, true, true);
    SettingsMap templateRow{{QStringLiteral("Wavelength"), 1310}, {QStringLiteral("Name"), QStringLiteral("A")}};
    new SetupMapList(QStringLiteral("/MAP_LIST"), templateRow, QStringLiteral("Default"), true, true);
    new SetupThresholdManager(QStringLiteral("/THRS_MGR"), true, true);

    new ResultInt(QStringLiteral("/RES_INT"), 0, 100);
    new ResultDouble(QStringLiteral("/RES_DBL"), -50.0, 10.0);
    new ResultBool(QStringLiteral("/RES_BOOL"));
    new ResultEnum(QStringLiteral("/RES_ENUM"), letters, 3);
    new ResultIntArray(QStringLiteral("/RES_IARR"), 3);
    new ResultIntArray(QStringLiteral("/RES_IARR_EMPTY"), 0);
    new ResultVarArray(QStringLiteral("/RES_VARR"), QVariant(0.0), 12, QVariant(-25.0), QVariant(-5.0));
    new ResultVarArray(QStringLiteral("/RES_VARR_NOLIMIT"), QVariant(0.0), 12, QVariant(), QVariant());

    TestControl control;
    DevDataMgr *devData = nullptr;
    if (qEnvironmentVariableIsSet("INSTR_ROOT")) {
        QDir().mkpath(InstrumentRoot::path(QStringLiteral("/norv/calibfs")));
        devData = new DevDataMgr(InstrumentRoot::path(QStringLiteral("/norv/calibfs/ConfigFile_test.dat")));
        devData->addToParamTable(QStringLiteral("InstrNr"), 348, 4, DevDataMgr::INT32);
        devData->addToParamTable(QStringLiteral("HwRev"), 352, 8, DevDataMgr::string);
        devData->setValue("InstrNr", 123456);
        devData->setValue("HwRev", QStringLiteral("B2"));
        SetupComponentManager::getInstance()->setDeviceDataInterface(devData);
        new SetupDevData(QStringLiteral("/DEV_INSTR_NR"), "InstrNr");
        new SetupDevData(QStringLiteral("/DEV_HW_REV"), "HwRev");

        control.m_storage = new StorageElemsMap(QStringLiteral("/STOR_NAMES"),
                                                QStringLiteral("/norv/datafs/external/storage"),
                                                QStringLiteral(".exm"));
        control.m_storage->changeActDir(QStringLiteral("Proj1"));
    }
    QDBusConnection::sessionBus().registerObject(QStringLiteral("/TEST_CTRL"), &control,
                                                 QDBusConnection::ExportAllSlots);
    if (!registerServiceName(QDBusConnection::sessionBus(), service))
        return 1;
    const int rc = app.exec();
    SetupComponentManager::releaseInstance();
    ResultComponentManager::releaseInstance();
    delete devData;
    return rc;
}

#include "componentservice.moc"
