#include "measpon.h"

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
#include "setupstring.h"
#include "setupstringvalidator.h"
#include "thresholdsetfile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

// The command table of the PON process.
const remoteCommandEntry_t RemoteCommandSet[] = {
    {":APP:FACT:DEF", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasPon::ponFactDef},
    {":CAL:DATA:ACT", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasPonCommon::calDataAct},
    {":SENS:ABS:TO:REF", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasPonCommon::sensAbsToRef},
    {":SENS:THRS:DEL", {PNAME_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasPon::sensThrsDel},
    {":SENS:THRS:SAVE", {PNAME_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasPon::sensThrsSave},
    PON_STORAGE_COMMAND_ROWS
    COMMON_COMMAND_ROWS
};

namespace {
const EnumStrTable unitTable[] = {{0, "dBm"}, {1, "Watt"}};
const EnumStrTable modeTable[] = {{0, "Absolute"}, {1, "Relative"}, {2, "PassFail"}};
const QString defaultSet = QStringLiteral("default");

MeasPon *pon()
{
    return static_cast<MeasPon *>(MeasPonCommon::instance);
}
} // namespace

MeasPon::MeasPon(QString appId)
    : MeasPonCommon(appId, QStringLiteral("MeasPon"), QStringLiteral("PON"))
{
    storSuffix = QStringLiteral(".pnm");
}

MeasPon::~MeasPon() = default;

QString MeasPon::measIntervalLogLine() const
{
    return QStringLiteral("PON measurement interval: %1 ms").arg(m_measInterval);
}

QString MeasPon::thrsFileComment() const
{
    return QStringLiteral("  PON threshold settings / Version: ") + theSoftwareVersion + QStringLiteral("  ");
}

void MeasPon::createStorageHideComponents()
{
    for (const char *path : {"/STOR_HIDE_DB", "/STOR_HIDE_DBM", "/STOR_HIDE_REF", "/STOR_HIDE_THRS_EVAL",
                             "/STOR_HIDE_THRS_NAME", "/STOR_HIDE_THRS_OVER", "/STOR_HIDE_THRS_PASS",
                             "/STOR_HIDE_THRS_WARN", "/STOR_HIDE_TIME", "/STOR_HIDE_WATT", "/STOR_HIDE_WLEN",
                             "/STOR_HIDE_LNK"})
        new SetupBool(QString::fromLatin1(path), false, true, true);
}

void MeasPon::createSetupComponents()
{
    createDevDataMirrors();
    measAct = new SetupBoolMeasStat(QStringLiteral("/MEAS_ACT"), true);
    splitCompStat = new SetupBool(QStringLiteral("/SPLT_INT_COMP_STAT"), false, true, true);
    createRangeSettings();
    new SetupInt(QStringLiteral("/MUX_PATH_SEL"), 0, 0, 7, 0, true, false);
    powUnit = new SetupEnum(QStringLiteral("/SENS_POW_UNIT"), 0, unitTable, 2, true, true);
    measMode = new SetupEnum(QStringLiteral("/SENS_MEAS_MODE"), 0, modeTable, 3, true, true);
    createReferencesAndThresholds(true);

    QMap<QString, QVariant> names;
    listThresholdSets(names);
    thrsNames = new SetupMapItem(QStringLiteral("/SENS_THRS_NAMES"), names, QVariant(QString()), false, false);
    if (!QFileInfo::exists(thresholdFilePath(defaultSet)))
        writeThrsSetFile(defaultSet);
    thrsName = new SetupString(QStringLiteral("/SENS_THRS_NAME"), defaultSet, true, true);
    auto *validator = new SetupStringValidator(SetupStringValidator::VALIDATE_MAP_KEY);
    validator->mapItem = thrsNames;
    thrsName->validator = validator;

    new SetupInt(QStringLiteral("/SENS_WLEN_NUMB"), wavelengthCount, wavelengthCount, wavelengthCount, 0, false, false);
    createWavelengthSettings();
    new SetupString(QStringLiteral("/WIN_ID"), QStringLiteral("0"), true, true);

    connect(powUnit, SIGNAL(signalNotify(SetupComponent*)), this, SLOT(recalculateResults()));
    connect(measMode, SIGNAL(signalNotify(SetupComponent*)), this, SLOT(recalculateResults()));
    connect(thrsName, SIGNAL(setupChanged(QString)), this, SLOT(sensThrsLoad(QString)));
    connectThresholdCorrection();
}

void MeasPon::listThresholdSets(QMap<QString, QVariant> &names)
{
    const QFileInfoList files = QDir(InstrumentRoot::path(thresholdDirectory()))
                                    .entryInfoList({QStringLiteral("ThrsSet_*.xml")}, QDir::Files | QDir::Hidden);
    for (const QFileInfo &file : files) {
        const QString name = file.fileName();
        names.insert(name.mid(8, name.size() - 12), QStringLiteral("-"));
    }
    if (!names.contains(defaultSet))
        names.insert(defaultSet, QStringLiteral("-"));
}

void MeasPon::sensThrsLoad(QString thrsSetName)
{
    if (!thrsNames->isKeyAvailable(thrsSetName)) {
        thrsName->setValue(defaultSet);
        return;
    }
    ThresholdSetPolicy policy;
    policy.wavelengthCount = 3;
    policy.idAsWritten = true;
    readThresholdSet(thresholdFilePath(thrsSetName), policy, [this](int n, const PonThresholds &values, bool) {
        thrsOver[n - 1]->setValue(values.over);
        thrsPass[n - 1]->setValue(values.pass);
        thrsWarn[n - 1]->setValue(values.warn);
    });
}

void MeasPon::resetThresholdsToDefault()
{
    for (int n = 1; n <= wavelengthCount; ++n)
        for (SetupDouble *t : {thrsOver[n - 1], thrsPass[n - 1], thrsWarn[n - 1]})
            t->setToDefault();
}

void MeasPon::ponFactDef()
{
    qDebug().noquote() << " - MeasPon::ponFactDef() called";
    SetupComponentManager::getInstance()->setToDefault();
    instance->getParser()->reply = QString();
}

void MeasPon::sensThrsSave()
{
    MeasPon *app = pon();
    QString reply;
    if (!app->writeThrsSetFile(app->getParser()->GetParameter(0).toString()))
        createCommandError(reply);
    app->getParser()->reply = reply;
}

void MeasPon::sensThrsDel()
{
    MeasPon *app = pon();
    const QString name = app->getParser()->GetParameter(0).toString();
    QString reply;
    if (!app->thrsNames->isKeyAvailable(name)) {
        createCommandError(reply);
        app->getParser()->reply = reply;
        return;
    }
    if (name != defaultSet)
        app->thrsNames->forceRemoveItem(name);
    bool success = !name.contains(QLatin1Char('/')) && QFile::remove(app->thresholdFilePath(name));
    if (name == defaultSet) {
        app->resetThresholdsToDefault();
        success = app->writeThrsSetFile(defaultSet);
    }
    if (app->thrsName->getValue() == name)
        app->thrsName->setValue(defaultSet);
    if (!success)
        createCommandError(reply);
    app->getParser()->reply = reply;
}
