// The inspection profiles of the microscope process: the common profile directory and its
// housekeeping, the profile-name setting, the profile commands and the tip-name menu.
#include "instrroot.h"
#include "measrazedu.h"
#include "obsoleteprofilelist.h"
#include "profilereader.h"
#include "remotecommandparser.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupcomponentmanager.h"
#include "setupmapitem.h"
#include "setupstring.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include "filebuilder.h"
#include "fileserializer.h"

// Last: the probe library's headers bring Xlib's macros.
#include "scopeprobeapi.h"

namespace {
const char *const dataFs = "/norv/datafs";
const char *const factoryDir = "/norv/data/factorysettings/Microscope/profiles";
const char *const readyMarker = "CopyProfilesReady.sync";

QString real(const QString &instrumentPath)
{
    return InstrumentRoot::path(instrumentPath);
}

// Regular, not hidden, "*.pro" in any letter case, sorted by name.
QStringList profileFilesAnyCase(const QString &dir)
{
    QDir d(real(dir));
    d.setNameFilters({QStringLiteral("*.pro")});
    d.setFilter(QDir::Files | QDir::NoDotAndDotDot);
    d.setSorting(QDir::Name);
    return d.entryList();
}
} // namespace

bool MeasRAzedu::isPlainProfileName(const QString &name)
{
    return ObsoleteProfileList::isPlainProfileName(name);
}

QString MeasRAzedu::commonProfileDirPath(bool withSlash)
{
    return QString::fromLatin1(dataFs) + QStringLiteral("/external/RAZEDU") + QStringLiteral("/settings")
           + QStringLiteral("/profiles") + (withSlash ? QStringLiteral("/") : QString());
}

QString MeasRAzedu::profileDirPath(QString appName, bool internal, bool externalMicroscope) const
{
    QString middle;
    if (internal)
        middle = QStringLiteral("/internal/Microscope");
    else if (externalMicroscope)
        middle = QStringLiteral("/external/Microscope");
    else if (appName.isEmpty() ? m_isZOV : appName.contains(QLatin1String("zov"), Qt::CaseInsensitive))
        middle = QStringLiteral("/external/ZOV");
    else
        middle = QStringLiteral("/external/RAZEDU");
    return QString::fromLatin1(dataFs) + middle + QStringLiteral("/settings") + QStringLiteral("/profiles");
}

bool MeasRAzedu::createCommonProfileDir()
{
    QString path = QString::fromLatin1(dataFs);
    for (const char *part : {"external", "RAZEDU", "settings", "profiles"}) {
        path += QLatin1Char('/') + QLatin1String(part);
        if (!QFileInfo(real(path)).isDir()) {
            QDir().mkpath(real(path));
            log(QStringLiteral("Created %1").arg(path));
        }
    }
    return QFileInfo(real(commonProfileDirPath(false))).isDir();
}

void MeasRAzedu::populateProfileNamesList()
{
    m_profileDict.clear();
    m_profileNames.clear();
    const QString dir = commonProfileDirPath(true);
    ProfileReader reader(dir);
    for (const QString &file : profileFilesAnyCase(dir)) {
        if (!reader.readProfile(file)) {
            log(QStringLiteral("Not a profile: %1").arg(file));
            continue;
        }
        const QString name = reader.name().isEmpty() ? file : reader.name();
        m_profileDict.insert(name, dir + file);
        m_profileNames.insert(name, file);
    }
}

void MeasRAzedu::refreshProfileList()
{
    populateProfileNamesList();
    m_inspPrfNames->forceClearMap(true);
    m_inspPrfNames->forceSetMap(m_profileNames);
    if (!m_profileDict.contains(m_inspPrfName->getString()))
        m_inspPrfName->forceSetValue(getDefaultProfileName(ribbonDefaults()));
    else
        updateInspTipNames(m_inspPrfName->getString());
}

void MeasRAzedu::sendRefreshSignal()
{
    QDBusConnection::sessionBus().send(QDBusMessage::createSignal(
        QStringLiteral("/MEAS_APPL_OBJ"), QStringLiteral("com.norv.wyx.MeasApplInterface"), QStringLiteral("refreshProfileList")));
}

QString MeasRAzedu::getDefaultProfileName(bool ribbon)
{
    // The last profile named "SM PC..." ("Ribbon, MM..." for ribbons), else the last one of the
    // kind asked for, else the first one.
    const QString prefix = ribbon ? QStringLiteral("Ribbon, MM") : QStringLiteral("SM PC");
    const QStringList keys = m_profileDict.keys();
    QString chosen;
    for (const QString &key : keys)
        if (key.startsWith(prefix, Qt::CaseInsensitive))
            chosen = key;
    if (chosen.isEmpty())
        for (const QString &key : keys)
            if (key.contains(QLatin1String("Ribbon"), Qt::CaseInsensitive) == ribbon)
                chosen = key;
    if (chosen.isEmpty())
        chosen = keys.value(0);
    logFlag(14, QStringLiteral("Default profile: \"%1\"").arg(chosen));
    return chosen;
}

void MeasRAzedu::takeCareOfDefaultValues()
{
    // A reset leaves the probe's settings alone while the camera runs; without one they all go
    // back to their defaults, the profile to the default one.
    const bool running = m_isZOV ? !m_usbPwrOff->getValue() : m_micrCon->getValue();
    if (!running) {
        m_inspPrfName->forceSetValue(getDefaultProfileName(ribbonDefaults()));
        updateInspTipName();
        log(QStringLiteral("*RST: profile \"%1\"").arg(m_inspPrfName->getString()));
    }
    SetupComponentManager *setups = SetupComponentManager::getInstance();
    for (const char *path : {"/FRAM_SEQ_NUMB", "/LED_BRGH", "/USB_PORT_NUM", "/MICR_QDBG_FILT", "/FQM_ENAB", "/INSP_TBL_SHOW",
                             "/MAGN_HIGH", "/AUTO_CNTR", "/MICR_IDLE", "/OVRL_SHOW", "/MICR_DET", "/USB_PWR_OFF", "/MICR_BAD",
                             "/MICR_DET_BRAM", "/MICR_CON", "/FRZE_BUSY", "/INSP_BUSY", "/INSP_ERR", "/INSP_ERR_CODE",
                             "/CAPT_BTTN_MODE", "/MICR_OPER_MODE", "/INSP_PRF_NAMES", "/INSP_TIP_NAMES", "/INSP_PRF_NAME",
                             "/INSP_TIP_NAME", "/INSP_TIP_NAME_LAST"})
        if (SetupComponent *setup = setups->getSetupItemPtr(QString::fromLatin1(path)))
            setup->setInhibitDefault(running);
    // The profile's default is the default profile, set above: the framework's reset would empty it.
    m_inspPrfName->setInhibitDefault(true);
    log(QStringLiteral("Camera is %1running during *RST ==> %2setting %3 params to default")
            .arg(running ? QString() : QStringLiteral("NOT "), running ? QStringLiteral("Skip ") : QString(),
                 m_isZOV ? QStringLiteral("ZOV") : QStringLiteral("RAZEDU")));
}

bool MeasRAzedu::copyProfilesReadyMarker(MarkerAction action)
{
    const QString path = real(commonProfileDirPath(true) + QString::fromLatin1(readyMarker));
    switch (action) {
    case MarkerCreate: {
        QFile file(path);
        const bool ok = file.open(QIODevice::WriteOnly);
        file.close();
        return ok;
    }
    case MarkerTest:
        return QFileInfo::exists(path);
    case MarkerRemove:
        return QFile::remove(path);
    }
    return false;
}

void MeasRAzedu::takeCareOfProfilesEtc(bool runParallel)
{
    if (runParallel && m_isZOV) {
        int sleeps = 0;
        while (!copyProfilesReadyMarker(MarkerTest) && sleeps < 500) {
            QThread::msleep(10);
            ++sleeps;
        }
        if (copyProfilesReadyMarker(MarkerTest))
            copyProfilesReadyMarker(MarkerRemove);
        else
            qWarning().noquote() << m_logPrefix << "Profiles not gathered in time: the profile list might not be up to date";
    } else {
        if (runParallel)
            copyProfilesReadyMarker(MarkerRemove);
        weedOutProfiles();
        copyAllProfilesIntoCommonDir();
        copyDefProfileIntoEmptyCommonDir();
        if (runParallel)
            copyProfilesReadyMarker(MarkerCreate);
    }
    sendRefreshSignal();
}

QStringList MeasRAzedu::getListOfObsoleteProfiles()
{
    const QString path = QString::fromLatin1(factoryDir) + QStringLiteral("/ListOfObsoleteProfiles.txt");
    QStringList entries;
    qint64 size = 0;
    switch (ObsoleteProfileList::readFile(real(path), &entries, &size)) {
    case ObsoleteProfileList::Read::Missing:
        log(QStringLiteral("No list of obsolete profiles: %1").arg(path));
        return QStringList();
    case ObsoleteProfileList::Read::TooLarge:
        if (size > ObsoleteProfileList::MaxBytes)
            qWarning().noquote() << m_logPrefix << "List of obsolete profiles too large, not used:" << size << "bytes";
        else
            qWarning().noquote() << m_logPrefix << "List of obsolete profiles too large, not used: more than"
                                 << ObsoleteProfileList::MaxBytes << "bytes";
        return QStringList();
    case ObsoleteProfileList::Read::Listed:
        break;
    }
    log(QStringLiteral("%1 obsolete profiles listed").arg(entries.size()));
    for (int i = 0; i < entries.size(); ++i)
        log(QStringLiteral("  %1: %2").arg(i).arg(entries.at(i)));
    return entries;
}

void MeasRAzedu::weedOutProfiles()
{
    const QStringList obsolete = getListOfObsoleteProfiles();
    if (obsolete.isEmpty()) {
        log(QStringLiteral("No obsolete profiles to weed out"));
        return;
    }
    for (const QString &dir : {profileDirPath(QString(), true, false), profileDirPath(QStringLiteral("zov"), false, false),
                               profileDirPath(QString(), false, true), commonProfileDirPath(false), QString::fromLatin1(factoryDir)})
        weedOutProfilesFromDir(dir, obsolete);
}

void MeasRAzedu::weedOutProfilesFromDir(QString dir, QStringList obsoleteNames)
{
    const int found = profileFilesAnyCase(dir).size();
    if (found == 0 || obsoleteNames.isEmpty()) {
        log(QStringLiteral("Weeding %1: nothing to do").arg(dir));
        return;
    }
    int ok = 0, failed = 0;
    for (const QString &entry : obsoleteNames) {
        // Only a plain profile name inside this directory: never a path that leads elsewhere.
        if (!isPlainProfileName(entry)) {
            qWarning().noquote() << m_logPrefix << "Obsolete-profile entry refused (not a plain .pro name):" << entry.left(80);
            continue;
        }
        const QString path = real(dir + QLatin1Char('/') + entry);
        if (!QFileInfo(path).isFile())
            continue;
        const bool removed = QFile::remove(path);
        removed ? ++ok : ++failed;
        log(QStringLiteral("Weeding %1/%2: %3").arg(dir, entry, removed ? "SUCCESS" : "FAILURE"));
    }
    log(QStringLiteral("Weeding %1: %2 tried, %3 found, %4 removed, %5 failed, %6 left")
            .arg(dir).arg(ok + failed).arg(found).arg(ok).arg(failed).arg(profileFilesAnyCase(dir).size()));
}

void MeasRAzedu::copyProfilesIntoCommonDirFrom(QString srcDir, bool move, bool force)
{
    const QString common = commonProfileDirPath(true);
    const QFileInfo src(real(srcDir));
    if (src.exists() && src.canonicalFilePath() == QFileInfo(real(common)).canonicalFilePath())
        return;
    if (!src.isDir()) {
        qWarning().noquote() << m_logPrefix << "No profile directory" << srcDir;
        return;
    }
    if (!QFileInfo(real(common)).isDir()) {
        qWarning().noquote() << m_logPrefix << "No common profile directory: created";
        if (!createCommonProfileDir()) {
            qWarning().noquote() << m_logPrefix << "No profile moved from" << srcDir;
            return;
        }
    }
    const QStringList files = profileFilesAnyCase(srcDir);
    if (files.isEmpty()) {
        log(QStringLiteral("No profiles in %1").arg(srcDir));
        return;
    }
    const QString srcBase = srcDir.endsWith(QLatin1Char('/')) ? srcDir : srcDir + QLatin1Char('/');
    for (const QString &n : files) {
        QString t = n;
        if (t.contains(QLatin1Char('['))) {
            t.replace(QLatin1Char('['), QLatin1Char('('));
            t.replace(QLatin1Char(']'), QLatin1Char(')'));
        }
        const QString target = real(common + t);
        if (force && QFileInfo::exists(target))
            QFile::remove(target);
        if (QFileInfo::exists(target)) {
            if (move)
                QFile::remove(real(srcBase + n));
        } else if (move) {
            QFile::rename(real(srcBase + n), target);
        } else {
            QFile::copy(real(srcBase + n), target);
        }
        log(QStringLiteral("Profile %1%2 %3 %4").arg(srcBase, n, move ? "moved to" : "copied to", t));
    }
}

void MeasRAzedu::copyAllProfilesIntoCommonDir()
{
    copyProfilesIntoCommonDirFrom(profileDirPath(QString(), true, false), true, false);
    copyProfilesIntoCommonDirFrom(profileDirPath(QStringLiteral("zov"), false, false), true, false);
    copyProfilesIntoCommonDirFrom(profileDirPath(QString(), false, true), true, false);
    copyProfilesIntoCommonDirFrom(QString::fromLatin1(factoryDir) + QLatin1Char('/'), false, true);
}

void MeasRAzedu::copyDefProfileIntoEmptyCommonDir()
{
    const QStringList files = profileFilesAnyCase(commonProfileDirPath(false));
    if (files.isEmpty()) {
        copyProfilesIntoCommonDirFrom(QString::fromLatin1(factoryDir) + QStringLiteral("/default/"), false, false);
        log(QStringLiteral("Standard profile added to avoid an empty profile list"));
    } else {
        log(QStringLiteral("Profiles: %1").arg(files.join(QStringLiteral(", "))));
    }
}

// ---------------------------------------------------------------------------------------------
// Tips

void MeasRAzedu::fillTipPool()
{
    m_TipPool.clear();
    m_TipSuppFibers.clear();
    const int count = APIGetNbCalibrations();
    for (int i = 0; i < count; ++i) {
        const tInfosCalibrations *cal = APIGetCalibration(i);
        if (!cal)
            continue;
        const QString name = QString::fromLatin1(cal->name, int(qstrnlen(cal->name, sizeof cal->name)));
        m_TipPool.insert(name, cal->nIndex);
        m_TipSuppFibers.insert(name, cal->nSupportedFibers);
        logFlag(14, QStringLiteral("Entering: Value = %1 SuppFibers = %2 Key name: \"%3\"").arg(cal->nIndex).arg(cal->nSupportedFibers).arg(name));
    }
    if (count <= 0)
        logFlag(14, QStringLiteral("No cal's stored in orbisk."));
    logFlag(14, QStringLiteral("The tip pool now contains %1 items.").arg(m_TipPool.size()));
}

void MeasRAzedu::updateInspTipNames(QString)
{
    const QString profile = m_inspPrfName->getString();
    const int kind = profileFiberKind(profile);
    const int mask = (kind >= 0 && kind <= 31) ? int(1u << kind) : 0;
    QMap<QString, QVariant> menu;
    for (auto it = m_TipPool.constBegin(); it != m_TipPool.constEnd(); ++it) {
        const int supported = m_TipSuppFibers.value(it.key(), 0).toInt();
        const bool fits = (mask & supported) != 0;
        if (fits)
            menu.insert(it.key(), it.value());
        logFlag(14, QStringLiteral("Tip %1 (fibres %2): %3").arg(it.key()).arg(supported).arg(fits ? "offered" : "not offered"));
    }
    logFlag(14, QStringLiteral("Profile %1, fibre kind %2: %3 tips (%4)").arg(profile).arg(kind).arg(menu.size()).arg(m_profileDict.value(profile)));
    m_inspTipNames->forceClearMap(false);
    m_inspTipNames->forceSetMap(menu);
}

void MeasRAzedu::updateInspTipName()
{
    const QStringList keys = m_inspTipNames->getAllKeys();
    const QString current = m_inspTipName->getString();
    if (keys.contains(current))
        return;
    const QString last = m_inspTipNameLast->getString();
    m_inspTipName->forceSetValue(keys.contains(last) ? last : keys.value(0));
}

void MeasRAzedu::updateInspTipNameLast(QString tip)
{
    // Only a tip the probe knows is remembered as the last valid one. The tip is a name of the
    // menu, which is made from the probe's tip pool in one step with the pool (restoring the
    // setting at start sends no change): every tip that comes here but the empty one is in it.
    if (!tip.isEmpty()) {
        m_inspTipNameLast->forceSetValue(tip);
        return;
    }
    logFlag(14, QStringLiteral("Tip \"%1\" is not in the tip pool: not accepted, the backup \"%2\" stays.")
                    .arg(tip, m_inspTipNameLast->getString()));
}

// ---------------------------------------------------------------------------------------------
// Commands

void MeasRAzedu::delInspProfile()
{
    MeasRAzedu *p = instance;
    QString &answer = p->getParser()->reply;
    const QString name = p->getParser()->GetParameter(0).toString();
    if (!isPlainProfileName(name) || !QFile::remove(real(commonProfileDirPath(true) + name))) {
        createCommandError(answer);
        return;
    }
    p->copyDefProfileIntoEmptyCommonDir();
    p->sendRefreshSignal();
    answer = QString();
}

void MeasRAzedu::saveInspProfile()
{
    MeasRAzedu *p = instance;
    QString &answer = p->getParser()->reply;
    const QString name = p->getParser()->GetParameter(0).toString();
    // A profile file directly in the common folder, nothing else.
    if (!isPlainProfileName(name) || !p->createCommonProfileDir()) {
        createCommandError(answer);
        return;
    }
    FileBuilder builder(QLatin1Char(','));
    if (!builder.createFileFromData(p->getParser()->GetParameter(1).toString(), real(commonProfileDirPath(true) + name))) {
        createCommandError(answer);
        return;
    }
    p->log(QStringLiteral("Profile %1: Successfully created.").arg(name));
    p->sendRefreshSignal();
    answer = QString();
}

void MeasRAzedu::listInspProfiles()
{
    MeasRAzedu *p = instance;
    QStringList names;
    QDirIterator it(real(commonProfileDirPath(false)), QDir::Files | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        if (it.fileName().endsWith(QLatin1String(".pro")) && it.fileInfo().isFile())
            names << it.fileName();
    }
    p->getParser()->reply = names.join(QLatin1Char(':'));
}

void MeasRAzedu::readInspProfile()
{
    MeasRAzedu *p = instance;
    QString &answer = p->getParser()->reply;
    const QString name = p->getParser()->GetParameter(0).toString();
    const QString path = commonProfileDirPath(true) + name;
    const QFileInfo info(real(path));
    // Two characters per byte: a profile whose answer would pass the bus's message limit is
    // refused instead of being sent cut.
    if (!isPlainProfileName(name) || !info.isFile() || info.size() > ProfileReader::MaxFileSize) {
        createCommandError(answer);
        return;
    }
    FileSerializer serializer(real(path), QLatin1Char(','));
    if (!serializer.getImageData(answer, FileSerializer::Format(3)))
        createCommandError(answer);
}
