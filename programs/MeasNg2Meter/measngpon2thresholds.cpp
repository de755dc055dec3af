#include "measngpon2.h"

#include "devdatamgrngpon2.h"
#include "instrroot.h"
#include "remotecommandparser.h"
#include "setupcomponentmanager.h"
#include "setupdouble.h"
#include "setupenum.h"
#include "setupmapitem.h"
#include "setupstring.h"
#include "thresholdsetfile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const EnumStrTable ponTypeTable[] = {{0, "B-PON"}, {1, "G-PON"}, {2, "NG-PON2"}};
const EnumStrTable locationTable[] = {{0, "FDH"}, {1, "FDT"}, {2, "ONT"}, {3, "Anywhere"}};
const EnumStrTable splitterTable[] = {{0, "1:32"}};
const EnumStrTable vendorTable[] = {{0, "Arris"}, {1, "Tellabs"}, {2, "Nokia"}, {3, "NA"}};
const char *const stickMarker = "/var/tmp/sticks/usbflash2";
const char *const stickSetDirectory = "/mnt/usbflash2/NGPON2/ThresholdSets";
const char *const templateDirectory = "/var/tmp/templates";

// Plain files (no links, no folders) of a directory whose names match `pattern`.
QFileInfoList plainFiles(const QString &instrumentDir, const QString &pattern, Qt::CaseSensitivity cs)
{
    QFileInfoList files;
    QDir dir(InstrumentRoot::path(instrumentDir));
    dir.setFilter(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo &info : dir.entryInfoList()) {
        if (pattern.isEmpty() || QRegExp(pattern, cs, QRegExp::Wildcard).exactMatch(info.fileName()))
            files << info;
    }
    return files;
}
} // namespace

void MeasNgpon2::createThresholdSettings()
{
    // The copies of the last run go (a case-sensitive match on the set-file names, through a
    // directory listing); other files stay.
    const QString settings = InstrumentRoot::path(settingsDirectory());
    qDebug().noquote() << QStringLiteral("Remove \"%1/ThrsSet_*.xml\"").arg(settingsDirectory());
    QDir settingsDir(settings);
    settingsDir.setFilter(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &info : settingsDir.entryInfoList())
        if (QRegExp(QStringLiteral("ThrsSet_*.xml"), Qt::CaseSensitive, QRegExp::Wildcard).exactMatch(info.fileName()))
            QFile::remove(info.filePath());

    thrsPonType = new SetupEnum(QStringLiteral("/THRS_PON_TYPE"), 0, ponTypeTable, 3, true, true);
    thrsLctn = new SetupEnum(QStringLiteral("/THRS_LCTN"), 0, locationTable, 4, true, true);
    thrsSpltType = new SetupEnum(QStringLiteral("/THRS_SPLT_TYPE"), 0, splitterTable, 1, true, true);
    thrsVndr = new SetupEnum(QStringLiteral("/THRS_VNDR"), 0, vendorTable, 4, true, true);
    connect(thrsPonType, SIGNAL(setupChanged(int,QString)), this, SLOT(setManufacturerInhibitList(int)));

    QDir().mkpath(settings);
    for (const QFileInfo &info : plainFiles(factoryDirectory(), QStringLiteral("ThrsSet_*.xml"), Qt::CaseInsensitive)) {
        const QString target = settings + QLatin1Char('/') + info.fileName();
        if (!QFile::exists(target) && !QFile::copy(info.filePath(), target))
            qDebug().noquote() << QStringLiteral("(ERR) MeasNgpon2::createThresholdSettings(): \"%1\" not copied")
                                      .arg(info.fileName());
    }

    QMap<QString, QVariant> names;
    populateThrsNamesList(names);
    thrsNames = new SetupMapItem(QStringLiteral("/SENS_THRS_NAMES"), names, QVariant(QString()), false, false);
    thrsName = new SetupString(QStringLiteral("/SENS_THRS_NAME"), getThrsSetName(), false, false);

    connect(thrsLctn, SIGNAL(setupChanged(int,QString)), this, SLOT(updateThresholdSettings()));
    connect(thrsLctn, SIGNAL(setupChanged(int,QString)), this, SLOT(processChangedLocation(int)));
    for (SetupEnum *s : {thrsPonType, thrsSpltType, thrsVndr})
        connect(s, SIGNAL(setupChanged(int,QString)), this, SLOT(updateThresholdSettings()));
    connect(thrsPonType, SIGNAL(setupChanged(int,QString)), this, SLOT(updateWavelengthSelection(int,QString)));
}

void MeasNgpon2::populateThrsNamesList(QMap<QString, QVariant> &names)
{
    for (const QFileInfo &info : plainFiles(settingsDirectory(), QStringLiteral("ThrsSet_*.xml"), Qt::CaseInsensitive)) {
        const QString file = info.fileName();
        names.insert(file.mid(8, file.size() - 12), QStringLiteral("-"));
    }
}

QString MeasNgpon2::getThrsSetName()
{
    return thrsPonType->getString() + QLatin1Char('.') + thrsLctn->getString() + QLatin1Char('.')
           + thrsSpltType->getString().replace(QLatin1Char(':'), QLatin1Char('-')) + QLatin1Char('.')
           + thrsVndr->getString();
}

void MeasNgpon2::setManufacturerInhibitList(int ponType)
{
    thrsVndr->setInhibitList({});
    QList<int> inhibit;
    int fallback = 0;
    switch (ponType) {
    case 0:
        inhibit = {2};
        break;
    case 1:
        inhibit = {1};
        break;
    case 2:
        inhibit = {0, 2, 1};
        fallback = 3;
        break;
    default:
        break;
    }
    if (inhibit.contains(thrsVndr->getValue()))
        thrsVndr->setValue(fallback);
    thrsVndr->setInhibitList(inhibit);
}

void MeasNgpon2::updateThresholdSettings()
{
    for (SetupEnum *s : {thrsPonType, thrsLctn, thrsSpltType, thrsVndr})
        disconnect(s, SIGNAL(setupChanged(int,QString)), this, SLOT(updateThresholdSettings()));
    const int location = thrsLctn->getValue();
    const int ponType = thrsPonType->getValue();
    if (location != 3 && ponType != 2 && thrsVndr->getValue() == 3)
        thrsVndr->setValue(0);
    if (location == 3 && ponType != 2)
        thrsVndr->setValue(3);
    for (SetupEnum *s : {thrsPonType, thrsLctn, thrsSpltType, thrsVndr})
        connect(s, SIGNAL(setupChanged(int,QString)), this, SLOT(updateThresholdSettings()));
    sensThrsLoad(getThrsSetName());
}

void MeasNgpon2::sensThrsLoad(QString thrsSetName)
{
    qDebug().noquote() << QStringLiteral("Load Threshold Set: \"%1\"").arg(thrsSetName);
    if (!thrsNames->getMap().contains(thrsSetName)) {
        qDebug().noquote() << QStringLiteral("Unavailable Threshold Set: ") + thrsSetName;
        return;
    }
    ThresholdSetPolicy policy;
    policy.wavelengthCount = wavelengthCount;
    policy.idAsWritten = true;
    DevDataMgrNgpon2 *data = devDataMgr;
    policy.fallback = [data](int n) {
        return data->getValue(QStringLiteral("powValMinW%1").arg(n).toLatin1().constData()).toDouble();
    };
    const QString path = InstrumentRoot::path(settingsDirectory()) + QStringLiteral("/ThrsSet_") + thrsSetName
                         + QStringLiteral(".xml");
    const bool opened = readThresholdSet(path, policy, [this](int n, const PonThresholds &t, bool fellBack) {
        const QList<QPair<SetupDouble *, double>> values{{thrsOver[n], t.over}, {thrsPass[n], t.pass}, {thrsWarn[n], t.warn}};
        for (const auto &v : values) {
            qDebug().noquote() << QStringLiteral("\"%1\" : %2").arg(v.first->getName()).arg(v.second);
            v.first->forceSetValue(v.second);
        }
        if (fellBack)
            qDebug().noquote() << QStringLiteral("Invalid threshold value detected for wavelength: \"%1\"").arg(n);
    });
    if (opened)
        thrsName->forceSetValue(thrsSetName);
}

// ---------------------------------------------------------------------------------------------
// Templates

int MeasNgpon2::createThrsFileTemplates()
{
    const QString templates = InstrumentRoot::path(QString::fromLatin1(templateDirectory));
    qDebug().noquote() << (QDir().mkpath(templates) ? "true" : "false");
    const QString factory = InstrumentRoot::path(factoryDirectory());
    qDebug().noquote() << QStringLiteral("Exists: ")
                              + (QFile::exists(factory + QStringLiteral("/Template_with_NA_wavelength.xml")) ? "true" : "false");
    const QString model = templates + QStringLiteral("/Template.xml");
    qDebug().noquote() << (QFile::copy(factory + QStringLiteral("/Template.xml"), model) ? "true" : "false");
    int count = 0;
    for (const char *pon : {"B-PON.", "G-PON.", "NG-PON2."})
        for (const char *location : {"CO.", "FDH.", "FDT.", "ONT."})
            for (const char *splitter : {"1-32."})
                for (const char *vendor : {"Tellabs", "Arris", "Nokia", "NA"}) {
                    const QString display = QString::fromLatin1(pon) + QString::fromLatin1(location)
                                            + QString::fromLatin1(splitter).replace(QLatin1Char('-'), QLatin1Char(':'))
                                            + QString::fromLatin1(vendor);
                    const QString path = templates + QStringLiteral("/ThrsSet_") + QString::fromLatin1(pon)
                                         + QString::fromLatin1(location) + QString::fromLatin1(splitter)
                                         + QString::fromLatin1(vendor) + QStringLiteral(".xml");
                    QFile::copy(model, path);
                    QFile file(path);
                    if (!file.open(QIODevice::ReadWrite)) {
                        qDebug().noquote() << QStringLiteral("(ERR) Unable to open file: \"%1\"").arg(path);
                        continue;
                    }
                    QByteArray text = file.readAll();
                    text.replace("template", display.toLatin1());
                    file.seek(0);
                    file.write(text);
                    file.resize(text.size());
                    file.close();
                    ++count;
                }
    qDebug().noquote() << QStringLiteral("MeasNgpon2::createThrsFileTemplates() done \nNumber of files created: %1 "
                                         "Expected: %2").arg(count).arg(3 * 4 * 1 * 4);
    return count;
}

void MeasNgpon2::createThrsSetTemplates()
{
    static_cast<MeasNgpon2 *>(instance)->createThrsFileTemplates();
    instance->getParser()->reply = QString();
}

// ---------------------------------------------------------------------------------------------
// USB stick

// Copies the factory sets to the stick. Empty when every file went, else the failures.
QString MeasNgpon2::exportThresholdSets(QString &error)
{
    const QString stick = InstrumentRoot::path(QString::fromLatin1(stickSetDirectory));
    if (!QDir().mkpath(stick))
        return error = QStringLiteral("cannot create \"%1\"").arg(QString::fromLatin1(stickSetDirectory));
    QStringList failed;
    for (const QFileInfo &old : plainFiles(QString::fromLatin1(stickSetDirectory), QString(), Qt::CaseSensitive))
        if (!QFile::remove(old.filePath()))
            failed << old.fileName();
    for (const QFileInfo &info : plainFiles(factoryDirectory(), QString(), Qt::CaseSensitive))
        if (!QFile::copy(info.filePath(), stick + QLatin1Char('/') + info.fileName()))
            failed << info.fileName();
    if (!failed.isEmpty())
        error = QStringLiteral("not exported: ") + failed.join(QStringLiteral(", "));
    return error;
}

// Replaces the factory sets by the stick's: the files are copied into a staging folder beside
// the factory folder, which takes the factory folder's place only once every file is there.
QString MeasNgpon2::importThresholdSets(QString &error)
{
    const QString factory = InstrumentRoot::path(factoryDirectory());
    const QString staging = factory + QStringLiteral(".import");
    const QString previous = factory + QStringLiteral(".previous");
    QDir(staging).removeRecursively();
    QDir(previous).removeRecursively();
    if (!QDir().mkpath(staging))
        return error = QStringLiteral("cannot create \"%1\"").arg(staging);
    for (const QFileInfo &info : plainFiles(QString::fromLatin1(stickSetDirectory), QString(), Qt::CaseSensitive)) {
        // Only plain files whose names are file names of the instrument.
        if (!RemoteCommandParser::evaluateFileName(info.fileName(), RemoteCommandParser::fileNameMaxCharacters)) {
            qDebug().noquote() << QStringLiteral("(ERR) MeasNgpon2::usb2ThrsImport(): \"%1\" skipped").arg(info.fileName());
            continue;
        }
        if (!QFile::copy(info.filePath(), staging + QLatin1Char('/') + info.fileName())) {
            QDir(staging).removeRecursively();
            return error = QStringLiteral("\"%1\" not copied; the factory sets are unchanged").arg(info.fileName());
        }
    }
    if (QFileInfo::exists(factory) && !QDir().rename(factory, previous)) {
        QDir(staging).removeRecursively();
        return error = QStringLiteral("the factory sets cannot be replaced");
    }
    if (!QDir().rename(staging, factory)) {
        QDir().rename(previous, factory);
        QDir(staging).removeRecursively();
        return error = QStringLiteral("the factory sets cannot be replaced");
    }
    QDir(previous).removeRecursively();
    qDebug().noquote() << "Cleaned up destination directory";
    return error;
}

void MeasNgpon2::usb2ThrsExport()
{
    QString reply;
    if (!QFileInfo::exists(InstrumentRoot::path(QString::fromLatin1(stickMarker)))) {
        createCommandError(reply);
    } else {
        QString error;
        if (!static_cast<MeasNgpon2 *>(instance)->exportThresholdSets(error).isEmpty()) {
            qWarning().noquote() << QStringLiteral("(ERR) MeasNgpon2::usb2ThrsExport(): ") + error;
            createCommandError(reply);
        }
    }
    instance->getParser()->reply = reply;
}

void MeasNgpon2::usb2ThrsImport()
{
    QString reply;
    if (!QFileInfo::exists(InstrumentRoot::path(QString::fromLatin1(stickMarker)))) {
        createCommandError(reply);
        instance->getParser()->reply = reply;
        return;
    }
    if (!QFileInfo(InstrumentRoot::path(QString::fromLatin1(stickSetDirectory))).isDir()) {
        createMemoryUseError(reply);
    } else {
        QString error;
        if (!static_cast<MeasNgpon2 *>(instance)->importThresholdSets(error).isEmpty()) {
            qWarning().noquote() << QStringLiteral("(ERR) MeasNgpon2::usb2ThrsImport(): ") + error;
            createCommandError(reply);
        }
    }
    syncData();
    instance->getParser()->reply = reply;
}

void MeasNgpon2::sensThrsRefused()
{
    QString reply;
    createCommandError(reply);
    instance->getParser()->reply = reply;
}
