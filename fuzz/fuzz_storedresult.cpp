// Stored results as each program answers ":STOR:RD?" and ":STOR:RD:SEL?" for them: the first
// byte picks the kind of result (the program's file suffix, and for the PON meters the command
// rows that check the names first), the rest is the stored file. The commands run through a
// measuring application's command interpreter on a private instrument root; the microscope's
// pass/fail document of a stored inspection is read as its views read it. Nothing may crash,
// and a reply is either the file's key-value form or an error.
#include "fuzz_components.h"
#include "fuzz_qt.h"
#include "instrroot.h"
#include "measapp.h"
#include "pfrxmlreader.h"
#include "poncommands.h"
#include "setupcomponentmanager.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

// The framework's rows, which every program's table ends with.
const remoteCommandEntry_t RemoteCommandSet[] = {MEASAPP_COMMAND_ROWS COMMON_COMMAND_ROWS};

namespace {

// The PON meters check the names before the framework's rows.
const remoteCommandEntry_t kPonCommands[] = {PON_STORAGE_COMMAND_ROWS MEASAPP_COMMAND_ROWS COMMON_COMMAND_ROWS};

struct Kind
{
    const char *suffix;
    bool pon;
};

// Loss, return loss, power meters, PON meters, Tier 1 (both generations, MPO), the MPO power
// and polarity meters, the microscopes; the last is the microscope's pass/fail document.
const Kind kKinds[] = {{".ktv", false},   {".krv", false},    {".pow", false},    {".pmc", false},
                       {".pnm", true},    {".xgp", true},     {".pme", true},     {".t1ngktv", false},
                       {".t1ktv", false}, {".t1mfr", false},  {".t1mfs", false},  {".mppow", false},
                       {".mfrpol", false}, {".pda12", false}, {".razedu", false}, {".zov", false},
                       {".pfr.xml", false}};

class FuzzStorageApp : public MeasApp
{
public:
    FuzzStorageApp() : MeasApp(QStringLiteral("fuzzstorage"))
    {
        SetupComponentManager::getInstance()->setHWDriverInterface(&m_driver);
        registerDriver(&m_driver);
        createComponents(QStringLiteral(".ktv"), 5, true);
    }
    void initApp() override {}
    void updateResults() override {}
    void measInit() override {}
    void measTask() override {}
    void actCalibrationData() override {}
    void createSetupComponents() override {}
    void createResultComponents() override {}
    void verifyDeviceDriver() override {}
    QString getGeneralInfo() override { return QString(); }
    void setSuffix(const QString &suffix) { storSuffix = suffix; }

private:
    FuzzDriver m_driver;
};

const QString kProject = QStringLiteral("Proj1");
const QString kLabel = QStringLiteral("Fiber 7");
const QString kNumber = QStringLiteral("000001");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir *root = nullptr;
    static FuzzStorageApp *app = nullptr;
    static QString folder;
    if (!root) {
        fuzzQtSetUp("fuzz_storedresult");
        root = new QTemporaryDir;
        qputenv("INSTR_ROOT", root->path().toLocal8Bit());
        app = new FuzzStorageApp;
        folder = InstrumentRoot::path(QStringLiteral("/norv/datafs/external/storage/")) + kProject;
        if (!QDir().mkpath(folder))
            __builtin_trap();
    }
    if (size < 1)
        return 0;
    const Kind &kind = kKinds[data[0] % (sizeof kKinds / sizeof kKinds[0])];
    const QString path = folder + QLatin1Char('/') + kLabel + QLatin1Char('.') + kNumber + QLatin1String(kind.suffix);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), int(size - 1));
    file.write(bytes);
    file.close();

    if (QLatin1String(kind.suffix) == QLatin1String(".pfr.xml")) {
        PfrXmlReader reader;
        (void)reader.readFromFile(path).zones.size();
    } else {
        app->setSuffix(QLatin1String(kind.suffix));
        RemoteCommandParser::setCommandTable(kind.pon ? kPonCommands : RemoteCommandSet);
        const QString reply = app->executeRemoteCommand(QStringLiteral(":STOR:RD?"), kProject, kLabel, kNumber, QString());
        // The keys asked for: the common ones and the file's first line.
        const QString first = QString::fromUtf8(bytes.left(qMax(0, bytes.indexOf('\n'))));
        QString selection = QStringLiteral("{\"APPNAME\":\"\",\"RESOURCES\":\"\",\"/TEST_RSLT\":\"\"");
        if (!first.contains(QLatin1Char('"')) && !first.contains(QLatin1Char('\\')))
            selection += QStringLiteral(",\"") + first + QStringLiteral("\":\"\"");
        selection += QLatin1Char('}');
        (void)app->executeRemoteCommand(QStringLiteral(":STOR:RD:SEL?"), kProject, kLabel, kNumber, selection);
        (void)reply.size();
    }
    QFile::remove(path);
    return 0;
}
