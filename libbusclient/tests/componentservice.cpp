// Serves real setup and result components of the measurement-process framework under a service
// name of its own, so the proxy tests talk to the objects a measurement process exports:
//
//     busclient_componentservice <service name>
//
// Results send nothing on the bus and take no values from it; the test sets them through the
// object "/TEST_CTRL" (interface "com.norv.wyx.TestControl").

#include "measapp.h"
#include "resultbool.h"
#include "resultcomponentmanager.h"
#include "resultdouble.h"
#include "resultenum.h"
#include "resultint.h"
#include "setupbool.h"
#include "setupcomponentmanager.h"
#include "setupdouble.h"
#include "setupenum.h"
#include "setupint.h"
#include "setupmapitem.h"
#include "setupmapmapitem.h"
#include "setupstring.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusVariant>
#include <QDateTime>

namespace {
const EnumStrTable languages[] = {{0, "en_US"}, {1, "de_DE"}, {2, "fr_FR"}};
const EnumStrTable letters[] = {{0, "A"}, {1, "B"}, {2, "C"}};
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
        MeasApp::measTimestamp = QDateTime(QDate(2024, 5, 17), QTime(10, 20, second), Qt::UTC);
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
};

int main(int argc, char **argv)
{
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

    new ResultInt(QStringLiteral("/RES_INT"), 0, 100);
    new ResultDouble(QStringLiteral("/RES_DBL"), -50.0, 10.0);
    new ResultBool(QStringLiteral("/RES_BOOL"));
    new ResultEnum(QStringLiteral("/RES_ENUM"), letters, 3);

    TestControl control;
    QDBusConnection::sessionBus().registerObject(QStringLiteral("/TEST_CTRL"), &control,
                                                 QDBusConnection::ExportAllSlots);
    if (!QDBusConnection::sessionBus().registerService(service))
        return 1;
    const int rc = app.exec();
    SetupComponentManager::releaseInstance();
    ResultComponentManager::releaseInstance();
    return rc;
}

#include "componentservice.moc"
