#include "measponcust.h"

#include "devdatamgrpon.h"
#include "instrroot.h"
#include "poncommands.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupcomponentmanager.h"
#include "setupdouble.h"
#include "setupenum.h"
#include "setupint.h"
#include "setupmapitem.h"
#include "setuprelevance.h"
#include "setupstring.h"
#include "setupstringvalidator.h"
#include "thresholdsetfile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cmath>

// The command table of the PONCUST process.
const remoteCommandEntry_t RemoteCommandSet[] = {
    {":APP:FACT:DEF", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasPonCust::poncustFactDef},
    {":CAL:DATA:ACT", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasPonCommon::calDataAct},
    {":SENS:ABS:TO:REF", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasPonCommon::sensAbsToRef},
    {":SENS:THRS:DEL", {PNAME_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasPonCust::sensThrsDel},
    {":SENS:THRS:SAVE", {PNAME_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasPonCust::sensThrsSave},
    {":SENS:THRS:STOR", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasPonCust::sensThrsStor},
    {":SENS:THRS:SETS:CLR", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasPonCust::sensThrsSetsClr},
    {":USB2:THRS:COPY", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasPonCust::usb2ThrsCopy},
    PON_STORAGE_COMMAND_ROWS
    COMMON_COMMAND_ROWS
};

namespace {
const EnumStrTable unitTable[] = {{0, "dBm"}, {1, "Watt"}};
const EnumStrTable modeTable[] = {{0, "Absolute"}, {1, "Relative"}, {2, "PassFail"}};
const EnumStrTable ponTypeTable[] = {{0, "B-PON"}, {1, "G-PON"}};
const EnumStrTable locationTable[] = {{0, "FDH"}, {1, "FDT"}, {2, "ONT"}};
const EnumStrTable splitterTable[] = {{0, "1:32"}, {1, "1:64"}};
const EnumStrTable vendorTable[] = {{0, "Motorola"}, {1, "Tellabs"}, {2, "Alcatel-Lucent"}};

bool isSetFileName(const QString &name)
{
    return name.startsWith(QLatin1String("ThrsSet_")) && name.endsWith(QLatin1String(".xml"));
}

// Plain files of a directory (top level, no links) whose names are threshold-set files.
QStringList setFiles(const QString &instrumentDir)
{
    QStringList names;
    const QFileInfoList entries =
        QDir(InstrumentRoot::path(instrumentDir)).entryInfoList({QStringLiteral("ThrsSet_*.xml")}, QDir::Files | QDir::Hidden);
    for (const QFileInfo &info : entries)
        if (!info.isSymLink() && isSetFileName(info.fileName()))
            names << info.fileName();
    return names;
}

MeasPonCust *cust()
{
    return static_cast<MeasPonCust *>(MeasPonCommon::instance);
}
} // namespace

MeasPonCust::MeasPonCust(QString appId)
    : MeasPonCommon(appId, QStringLiteral("MeasPonCust"), QStringLiteral("PONCUST"))
{
    storSuffix = QStringLiteral(".pmc");
}

MeasPonCust::~MeasPonCust() = default;

void MeasPonCust::createStorageHideComponents()
{
    for (const char *path : {"/STOR_HIDE_DB", "/STOR_HIDE_DBM", "/STOR_HIDE_REF", "/STOR_HIDE_THRS_EVAL",
                             "/STOR_HIDE_THRS_NAME", "/STOR_HIDE_THRS_OVER", "/STOR_HIDE_THRS_PASS",
                             "/STOR_HIDE_THRS_WARN", "/STOR_HIDE_TIME", "/STOR_HIDE_WATT", "/STOR_HIDE_WLEN",
                             "/STOR_HIDE_LNK", "/STOR_HIDE_THRS_LCTN", "/STOR_HIDE_THRS_PON_TYPE",
                             "/STOR_HIDE_THRS_SPLT_TYPE", "/STOR_HIDE_THRS_VNDR"})
        new SetupBool(QString::fromLatin1(path), false, true, true);
}

void MeasPonCust::createSetupComponents()
{
    createDevDataMirrors();
    measAct = new SetupBoolMeasStat(QStringLiteral("/MEAS_ACT"), true);
    new SetupInt(QStringLiteral("/SENS_WLEN_NUMB"), wavelengthCount, wavelengthCount, wavelengthCount, 0, false, false);
    splitCompStat = new SetupBool(QStringLiteral("/SPLT_INT_COMP_STAT"), false, true, true);
    createRangeSettings();
    powUnit = new SetupEnum(QStringLiteral("/SENS_POW_UNIT"), 0, unitTable, 2, true, true);
    measMode = new SetupEnum(QStringLiteral("/SENS_MEAS_MODE"), 2, modeTable, 3, true, false);
    createReferencesAndThresholds(false);
    createThrsSetupComponents();
    createWavelengthSettings();
    new SetupString(QStringLiteral("/WIN_ID"), QStringLiteral("0"), true, true);
    connect(powUnit, SIGNAL(signalNotify(SetupComponent*)), this, SLOT(recalculateResults()));
    connect(measMode, SIGNAL(signalNotify(SetupComponent*)), this, SLOT(recalculateResults()));
}

void MeasPonCust::removeWorkingSets()
{
    const QString dir = InstrumentRoot::path(workingDirectory());
    for (const QString &name : setFiles(workingDirectory()))
        QFile::remove(dir + QLatin1Char('/') + name);
}

void MeasPonCust::synchroniseWithFactorySets()
{
    const QStringList factory = setFiles(factoryDirectory());
    const QStringList working = setFiles(workingDirectory());
    if (QSet<QString>(factory.begin(), factory.end()) == QSet<QString>(working.begin(), working.end())) {
        qDebug().noquote() << "Working and Factory Settings directory for Threshold Sets are identical.";
        return;
    }
    const QString workDir = InstrumentRoot::path(workingDirectory());
    const QString factDir = InstrumentRoot::path(factoryDirectory());
    for (const QString &name : working) {
        if (factory.contains(name))
            continue;
        qDebug().noquote() << QStringLiteral("Remove Threshold Set: \"%1\"").arg(name);
        QFile::remove(workDir + QLatin1Char('/') + name);
    }
    for (const QString &name : factory) {
        qDebug().noquote() << QStringLiteral("Add new Threshold Set \"%1\"").arg(name);
        QFile::copy(factDir + QLatin1Char('/') + name, workDir + QLatin1Char('/') + name);
    }
}

void MeasPonCust::createThrsSetupComponents()
{
    // Every start begins with the factory sets only.
    removeWorkingSets();
    thrsPonType = new SetupEnum(QStringLiteral("/THRS_PON_TYPE"), 0, ponTypeTable, 2, true, true);
    thrsLctn = new SetupEnum(QStringLiteral("/THRS_LCTN"), 0, locationTable, 3, true, true);
    thrsSpltType = new SetupEnum(QStringLiteral("/THRS_SPLT_TYPE"), 0, splitterTable, 2, true, true);
    vendorDefault = 0;
    thrsVndr = new SetupEnum(QStringLiteral("/THRS_VNDR"), vendorDefault, vendorTable, 3, true, true);
    setManufacturerInhibitList(thrsPonType->getValue());
    connect(thrsPonType, SIGNAL(setupChanged(int,QString)), this, SLOT(setManufacturerInhibitList(int)));
    thrsEditMode = new SetupBool(QStringLiteral("/THRS_EDIT_MODE_ENAB"), false, true, false);

    synchroniseWithFactorySets();

    QMap<QString, QVariant> names;
    listThresholdSets(names);
    thrsNames = new SetupMapItem(QStringLiteral("/SENS_THRS_NAMES"), names, QVariant(QString()), false, false);
    thrsName = new SetupString(QStringLiteral("/SENS_THRS_NAME"), getThrsSetName(), true, false);
    thrsNameRelevance = new SetupRelevance(false, this);
    thrsName->setSetupRelevance(thrsNameRelevance);
    auto *validator = new SetupStringValidator(SetupStringValidator::VALIDATE_MAP_KEY);
    validator->mapItem = thrsNames;
    thrsName->validator = validator;

    connectThresholdCorrection();
    for (SetupEnum *selection : {thrsLctn, thrsPonType, thrsSpltType, thrsVndr})
        connect(selection, SIGNAL(setupChanged(int,QString)), this, SLOT(updateThresholdValues()));
    connect(thrsEditMode, SIGNAL(setupChanged(bool)), this, SLOT(changeThrsEditMode(bool)));
    sensThrsLoad(thrsName->getValue());
}

void MeasPonCust::listThresholdSets(QMap<QString, QVariant> &names)
{
    for (const QString &file : setFiles(workingDirectory()))
        names.insert(file.mid(8, file.size() - 12), QStringLiteral("-"));
}

QString MeasPonCust::getThrsSetName()
{
    QString splitter = thrsSpltType->getString();
    splitter.replace(QLatin1Char(':'), QLatin1Char('-'));
    const QString name = thrsPonType->getString() + QLatin1Char('.') + thrsLctn->getString() + QLatin1Char('.')
                         + splitter + QStringLiteral(".Vendor.") + QString::number(thrsVndr->getValue());
    qDebug().noquote() << QStringLiteral("Open Threshold Set: \"%1\"").arg(name);
    return name;
}

void MeasPonCust::afterSetupsRestored()
{
    updateThresholdValues();
}

void MeasPonCust::updateThresholdValues()
{
    if (thrsEditMode->getValue()) {
        qDebug().noquote() << "Threhold Set selection has no effect while Edit Mode is enabled.";
        return;
    }
    sensThrsLoad(getThrsSetName());
}

void MeasPonCust::sensThrsLoad(QString thrsSetName)
{
    qDebug().noquote() << "Load Threshold Set: " + thrsSetName;
    if (!thrsNames->isKeyAvailable(thrsSetName)) {
        qDebug().noquote() << "Warning: Unavailable Threshold Set: " + thrsSetName;
        return;
    }
    ThresholdSetPolicy policy;
    policy.wavelengthCount = 3;
    policy.fallback = [this](int n) {
        return devDataMgr->getValue(QStringLiteral("powValMinW%1").arg(n).toLatin1().constData()).toDouble();
    };
    const bool read = readThresholdSet(thresholdFilePath(thrsSetName), policy,
                                       [this](int n, const PonThresholds &values, bool fellBack) {
        const struct { double value; SetupDouble *setup; } targets[] = {
            {values.over, thrsOver[n - 1]}, {values.pass, thrsPass[n - 1]}, {values.warn, thrsWarn[n - 1]}};
        thrsInvalid[n - 1] = fellBack;
        for (const auto &t : targets) {
            qDebug().noquote() << QStringLiteral("\"%1\" : %2").arg(t.setup->getName()).arg(t.value);
            t.setup->setValue(t.value);
        }
        if (fellBack)
            qDebug().noquote() << QStringLiteral("Conversion error detected for wavelength: \"%1\"").arg(n);
    });
    if (!read)
        return;
    if (!thrsEditMode->getValue()) {
        thrsNameRelevance->setEnableValue(true);
        thrsName->setValue(thrsSetName);
        thrsNameRelevance->setEnableValue(false);
    }
}

void MeasPonCust::changeThrsEditMode(bool on)
{
    qDebug().noquote() << "Edit mode is switched to: " + QString::fromLatin1(on ? "true" : "false");
    if (on) {
        thrsNameRelevance->setEnableValue(true);
        connect(thrsName, SIGNAL(setupChanged(QString)), this, SLOT(sensThrsLoad(QString)), Qt::UniqueConnection);
    } else {
        thrsNameRelevance->setEnableValue(false);
        disconnect(thrsName, SIGNAL(setupChanged(QString)), this, SLOT(sensThrsLoad(QString)));
        updateThresholdValues();
    }
}

void MeasPonCust::setManufacturerInhibitList(int ponType)
{
    QList<int> list;
    if (ponType == 0)
        list << 2;
    else if (ponType == 1)
        list << 1;
    if (list.contains(thrsVndr->getValue()))
        thrsVndr->setValue(vendorDefault);
    thrsVndr->setInhibitList(list);
}

QString MeasPonCust::thrsFileComment() const
{
    return QStringLiteral("PONCUST threshold settings / Version: ") + theSoftwareVersion + QStringLiteral(" / Vendor: ")
           + thrsVndr->getString() + QStringLiteral(": ") + QString::number(thrsVndr->getValue());
}

void MeasPonCust::takeSelectionSnapshot()
{
    storedLctn = thrsLctn->getString();
    storedPonType = thrsPonType->getString();
    storedSpltType = thrsSpltType->getString();
    storedVndr = thrsVndr->getString();
}

void MeasPonCust::writeSelectionRows(QTextStream &out)
{
    out << "/THRS_PON_TYPE\n" << storedPonType << '\n';
    out << "/THRS_LCTN\n" << storedLctn << '\n';
    out << "/THRS_SPLT_TYPE\n" << storedSpltType << '\n';
    out << "/THRS_VNDR\n" << storedVndr << '\n';
}

// ---------------------------------------------------------------------------------------------
// Commands

void MeasPonCust::poncustFactDef()
{
    qDebug().noquote() << " - MeasPonCust::poncustFactDef() called";
    SetupComponentManager::getInstance()->setToDefault();
    instance->getParser()->reply = QString();
}

void MeasPonCust::sensThrsDel()
{
    QString reply;
    createCommandError(reply);
    instance->getParser()->reply = reply;
}

void MeasPonCust::sensThrsSave()
{
    QString reply;
    createCommandError(reply);
    instance->getParser()->reply = reply;
}

void MeasPonCust::sensThrsStor()
{
    MeasPonCust *app = cust();
    QString reply;
    if (!app->thrsEditMode->getValue() || !app->writeThrsSetFile(app->thrsName->getValue()))
        createCommandError(reply);
    app->getParser()->reply = reply;
}

void MeasPonCust::sensThrsSetsClr()
{
    cust()->removeWorkingSets();
    syncData();
    instance->getParser()->reply = QString();
}

void MeasPonCust::usb2ThrsCopy()
{
    QString reply;
    if (!QFileInfo::exists(InstrumentRoot::path(QStringLiteral("/var/tmp/sticks/usbflash2")))) {
        createCommandError(reply);
        instance->getParser()->reply = reply;
        return;
    }
    const QString stick = InstrumentRoot::path(QStringLiteral("/mnt/usbflash2"));
    const QString work = InstrumentRoot::path(workingDirectory());
    for (const QString &name : setFiles(QStringLiteral("/mnt/usbflash2"))) {
        QFile::remove(work + QLatin1Char('/') + name);
        QFile::copy(stick + QLatin1Char('/') + name, work + QLatin1Char('/') + name);
    }
    syncData();
    instance->getParser()->reply = reply;
}
