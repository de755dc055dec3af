// Workflow tasks as the workflow service sends them (":PLWK:" task assignment): the input is the
// task's JSON text, turned by the system process's workflow wrapper into a project, a test
// profile with the converted test configurations, a label list and a cable set. The settings
// it writes into are the system process's own kinds. Nothing may crash.
#include "fuzz_components.h"
#include "fuzz_qt.h"
#include "plwkwrapper.h"
#include "projectmapmap.h"
#include "setupcomponentmanager.h"
#include "setupmapmapitem.h"

#include <QString>
#include <QTemporaryDir>
#include <cstdint>

namespace {
PlwkWrapper *wrapper()
{
    static PlwkWrapper *instance = nullptr;
    if (!instance) {
        static QTemporaryDir root;
        qputenv("INSTR_ROOT", root.path().toLocal8Bit());
        fuzzQtSetUp("fuzz_workflowtask");
        SetupComponentManager::getInstance()->setHWDriverInterface(new FuzzDriver);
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
