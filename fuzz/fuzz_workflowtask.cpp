// Workflow tasks as the workflow service sends them (":PLWK:" task assignment): the input is the
// task's JSON text, turned by the system process's workflow wrapper into a project, a test
// profile with the converted test configurations, a label list and a cable set. The settings
// it writes into are the system process's own kinds. Nothing may crash.
#include "hwdriverinterface.h"
#include "plwkwrapper.h"
#include "projectmapmap.h"
#include "setupcomponentmanager.h"
#include "setupmapmapitem.h"

#include <QCoreApplication>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>
#include <cstdint>

namespace {
void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

class NullDriver : public HWDriverInterface
{
public:
    NullDriver() : HWDriverInterface(QStringLiteral("HWDriverInterface.fuzz")) {}
    bool updateSettings(QString) override { return true; }
    QList<QVariant> getRawResult(QString) override { return {}; }
    void setDeviceData() override {}
};

PlwkWrapper *wrapper()
{
    static PlwkWrapper *instance = nullptr;
    if (!instance) {
        qInstallMessageHandler(quiet);
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/fuzz_workflowtask");
        static QTemporaryDir root;
        qputenv("INSTR_ROOT", root.path().toLocal8Bit());
        static int argc = 1;
        static char name[] = "fuzz_workflowtask";
        static char *argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
        SetupComponentManager::getInstance()->setHWDriverInterface(new NullDriver);
        new ProjectMapMap;
        for (const char *path : {"/CBL_SET_LISTS", "/TEST_PRF_LIST", "/LBL_LISTS"})
            new SetupMapMapItem(QString::fromLatin1(path), true, true);
        instance = new PlwkWrapper(nullptr);
    }
    return instance;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    PlwkWrapper *plwk = wrapper();
    const QString json = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    (void)plwk->setPlwkTaskAssignment(json).size();
    (void)PlwkWrapper::convertCalibrationDate(json).size();
    return 0;
}
