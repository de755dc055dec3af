#include "appstarter.h"

#include "commandrunner.h"
#include "instrroot.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

const char *const AppStarter::programDirectory = "/norv/bin";

namespace {
// Application ids are upper-case letters and digits; anything else could name a file outside
// the program directory.
bool isValidAppId(const QString &appId)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Z0-9]+$"));
    return pattern.match(appId).hasMatch();
}

bool isValidDriverName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9_]+$"));
    return pattern.match(name).hasMatch();
}

bool isValidMajor(const QString &major)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{1,3}$"));
    return pattern.match(major).hasMatch();
}
}

AppStarter::AppStarter(QString appId, QString appType)
    : QObject(nullptr)
    , m_appId(appId)
    , m_appType(appType)
{
    static const char *const programs[][2] = {
        {"BBPOW", "Wattage"},        {"BBPOWFULL", "PowerPlus"},   {"BROWSER", "Browser"},
        {"LASER", "Emitter"},        {"LOSS", "Attenuation"},      {"MESSAGE", "Bulletin"},
        {"MFRPOL", "MultiPolMeter"}, {"MFSPOL", "MultiPolSource"}, {"MPOPOW", "MultiPower"},
        {"MPOSOURCE", "MultiSource"}, {"RAZEDU", "Scope"},         {"ZOV", "ScopeAlt"},
        {"PDA12TEST", "ArrayTest"},  {"PON", "PonWatt"},           {"PONCUST", "PonCustom"},
        {"PONEMU", "PonSim"},        {"PONEXTENDED", "PonPlus"},   {"REMOTEETH", "LanControl"},
        {"REMOTEUSB", "CableControl"}, {"RETURNLOSS", "Reflect"},  {"SYSTEM", "Lobby"},
        {"SYSTEMSETTINGS", "Tuneboard"}, {"REVO1", "Cert"},        {"DORI1ZE", "CertNext"},
        {"REVO1MFR", "CertMulti"},   {"REVO1MFS", "CertMultiSrc"}, {"XGPON", "XgsMeter"},
        {"NGPON2", "Ng2Meter"},      {"NGPON2DWDM", "Ng2Dwdm"},
    };
    for (const auto &row : programs)
        m_programs.insert(QString::fromLatin1(row[0]), QString::fromLatin1(row[1]));

    static const char *const drivers[][2] = {
        {"BBPOW", "bbpow_drv:122"},     {"BBPOWFULL", "kvx410_drv:124"}, {"LASER", "kvx410_drv:124"},
        {"LOSS", "kvx410_drv:124"},     {"MFRPOL", "mtv410_drv:126"},    {"MFSPOL", "mtv410_drv:126"},
        {"MPOPOW", "mtv410_drv:126"},   {"MPOSOURCE", "mtv410_drv:126"}, {"RAZEDU", ""},
        {"ZOV", ""},                    {"PDA12TEST", "mtv410_drv:126"}, {"PON", "pon_drv:63"},
        {"PONCUST", "pon_drv:63"},      {"PONEMU", "ponemu_drv:240"},    {"PONEXTENDED", "kpv430_drv:125"},
        {"RETURNLOSS", "kvx410_drv:124"}, {"SYSTEM", "system_drv:62"},   {"REVO1", "kvx410_drv:124"},
        {"DORI1ZE", "kvx410_drv:124"},  {"REVO1MFR", "mtv410_drv:126"},  {"REVO1MFS", "mtv410_drv:126"},
        {"XGPON", "xgpon_drv:123"},     {"NGPON2", "xgpon_drv:123"},     {"NGPON2DWDM", "xgpon_drv:123"},
    };
    for (const auto &row : drivers)
        m_drivers.insert(QString::fromLatin1(row[0]), QString::fromLatin1(row[1]));
}

// A running program keeps running: its process object is only let go (it goes when the
// program ends).
AppStarter::~AppStarter() = default;

QString AppStarter::getAppID() const
{
    return m_appId;
}

QString AppStarter::programName() const
{
    if (m_appType == QLatin1String("GUI"))
        return m_programs.contains(m_appId) ? QStringLiteral("GUI") + m_programs.value(m_appId) : QString();
    if (m_appType == QLatin1String("Meas"))
        return isValidAppId(m_appId) ? QStringLiteral("Meas") + m_appId : QString();
    return QString();
}

bool AppStarter::isProgramInstalled() const
{
    const QString program = programName();
    if (program.isEmpty())
        return false;
    const QFileInfo file(InstrumentRoot::path(QString::fromLatin1(programDirectory)) + QLatin1Char('/') + program);
    return file.isFile() && file.isExecutable();
}

void AppStarter::startApp()
{
    QString program;
    if (m_appType == QLatin1String("GUI")) {
        if (!m_programs.contains(m_appId)) {
            qDebug() << "AppStarter::startApp() : Error!!! AppID " << m_appId << " is not known to AppStarter";
            return;
        }
        program = QStringLiteral("GUI") + m_programs.value(m_appId);
    } else if (m_appType == QLatin1String("Meas")) {
        if (!isValidAppId(m_appId)) {
            qDebug() << "AppStarter::startApp() : Error!!! AppID " << m_appId << " is not a valid AppID";
            return;
        }
        loadMeasAppDrivers();
        program = QStringLiteral("Meas") + m_appId;
    } else {
        qDebug() << "AppStarter::startApp() : Error!!! Invalid AppType";
        return;
    }

    const QString directory = InstrumentRoot::path(QString::fromLatin1(programDirectory));
    const QString logDirectory = InstrumentRoot::path(QStringLiteral("/var/log"));
    QDir().mkpath(logDirectory);

    // A process object lives until its program has ended; the one of an earlier start is no
    // longer referred to but still cleans up after itself.
    auto *process = new QProcess;
    m_process = process;
    process->setProcessChannelMode(QProcess::MergedChannels);
    connect(process, &QProcess::errorOccurred, this, &AppStarter::processError);
    // An ended program's process object goes, also when the starter is gone by then.
    connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), process, &QObject::deleteLater);
    connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            [this, process] { onProcessFinished(process); });
    process->setWorkingDirectory(directory);
    process->setStandardOutputFile(logDirectory + QStringLiteral("/output") + program + QStringLiteral(".txt"),
                                   QIODevice::Append);
    process->start(directory + QLatin1Char('/') + program, QStringList(), QIODevice::ReadWrite);
}

void AppStarter::onProcessFinished(QProcess *process)
{
    if (m_process == process)
        m_process = nullptr;
    process->deleteLater();
}

void AppStarter::stopApp()
{
    if (!m_process)
        return;
    QProcess *process = m_process;
    m_process = nullptr;
    disconnect(process, nullptr, this, nullptr);
    process->close();
    process->deleteLater();
}

void AppStarter::processError(QProcess::ProcessError error)
{
    qDebug() << "AppStarter::processError() number " << int(error);
    // A program that never started sends no finished signal: let its process object go.
    if (error == QProcess::FailedToStart) {
        if (auto *process = qobject_cast<QProcess *>(sender()))
            onProcessFinished(process);
    }
}

void AppStarter::loadMeasAppDrivers()
{
    const QString entry = m_drivers.value(m_appId);
    const QStringList items = entry.split(QLatin1Char(';'));
    if (items.size() == 1 && items.first().isEmpty())
        return;
    for (const QString &item : items) {
        const QStringList fields = item.split(QLatin1Char(':'));
        if (fields.size() != 2 || !isValidDriverName(fields.at(0)) || !isValidMajor(fields.at(1))) {
            qDebug() << "AppStarter::loadMeasAppDrivers() Error can not load MeasDrivers. Entry " << item
                     << " is not correct!!!";
            return;
        }
        const QString &name = fields.at(0);
        qDebug() << "AppStarter::loadMeasAppDrivers() Loading driver " << name << " for AppID " << m_appId;
        // Argument lists, never a shell text; exit codes are not looked at (an existing node is fine).
        CommandRunner::run(QStringLiteral("mknod"),
                           {InstrumentRoot::path(QStringLiteral("/dev/") + name), QStringLiteral("c"), fields.at(1),
                            QStringLiteral("0")});
        CommandRunner::run(QStringLiteral("modprobe"), {name});
    }
}
