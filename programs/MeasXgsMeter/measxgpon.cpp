#include "measxgpon.h"

#include "hwdriverinterfacexgpon.h"
#include "instrroot.h"
#include "measapp.h"
#include "remotecommandparser.h"
#include "resultdouble.h"
#include "resultintarray.h"
#include "setupbool.h"
#include "setupcomponentmanager.h"
#include "setupdevdata.h"
#include "setupdouble.h"
#include "setupint.h"
#include "setupmapitem.h"
#include "setuprelevance.h"
#include "setupstring.h"
#include "setupstringvalidator.h"
#include "storageelemsmap.h"
#include "thresholdsetfile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cmath>

const char *const MeasXgpon::defaultSelection = "XGPON + PON";

namespace {
// The built-in wavelength selections: "0x" and one digit per slot, slot 1 first.
const char *const builtIn[][2] = {{"XGPON + PON", "0x11011"},
                                  {"PON", "0x11000"},
                                  {"XGPON", "0x00011"},
                                  {"XGPON + PON + Video", "0x11111"},
                                  {"PON + Video", "0x11100"}};

MeasXgpon *xgpon()
{
    return static_cast<MeasXgpon *>(MeasFiveChannelMeter::instance);
}

QString commandName()
{
    return MeasApp::appInstance->getParser()->GetParameter(0).toString();
}
} // namespace

MeasXgpon::MeasXgpon(QString appId)
    : MeasFiveChannelMeter(appId, QStringLiteral("MeasXgpon"), QStringLiteral("XGPON"), DevDataMgrNgpon2::Xgpon)
{
    storSuffix = QStringLiteral(".xgp");
}

MeasXgpon::~MeasXgpon() = default;

HWDriverInterfaceNgpon2 *MeasXgpon::createDriver()
{
    return new HWDriverInterfaceXgpon(QStringLiteral("HWDriverInterface.") + QStringLiteral("XGPON").toLower());
}

QString MeasXgpon::getGeneralInfo()
{
    return QStringLiteral("MeasXGPON / Version: ") + QStringLiteral("01.00");
}

bool MeasXgpon::isBuiltInSelection(const QString &name)
{
    for (const auto &selection : builtIn)
        if (name == QLatin1String(selection[0]))
            return true;
    return false;
}

void MeasXgpon::initApp()
{
    openHead();
    restoreMeterSetups(15);

    calcSelWlenRelevance(wlenSelName->getValue());
    updateWavelengthSelection(wlenSelName->getValue());
    updateNumberOfWavelength();
    connect(wlenSelName, SIGNAL(setupChanged(QString)), this, SLOT(updateWavelengthSelection(QString)));
    connect(wlenSelName, SIGNAL(setupChanged(QString)), this, SLOT(calcSelWlenRelevance(QString)));
    for (int n = 1; n <= wavelengthCount; ++n) {
        connect(enabMeas[n], SIGNAL(setupChanged(bool)), this, SLOT(updateWlenSelectionElemMap()));
        connect(enabMeas[n], SIGNAL(setupChanged(bool)), this, SLOT(updateNumberOfWavelength()));
    }

    qDebug().noquote() << "MeasXgpon::initApp init actDir";
    followProject();
    qDebug().noquote() << "MeasXgpon::initApp after init actDir";
    joinHardwareGroup();
    startSamplingWorker();
}

// ---------------------------------------------------------------------------------------------
// Components

void MeasXgpon::createSetupComponents()
{
    for (SetupDevData *mirror : createDevDataMirrors()) {
        // A zero tolerance or minimum of the upstream pair gets its default, written back.
        if (mirror->getName() == QLatin1String("/DEV_DATA_FTTX_TOL_WL41")) {
            fttxTol41 = mirror->getValue().toDouble();
            if (fttxTol41 == 0.0) {
                fttxTol41 = 25.0;
                mirror->setValue(QVariant(fttxTol41));
            }
        } else if (mirror->getName() == QLatin1String("/DEV_DATA_FTTX_MIN_WL41")) {
            fttxMin41 = mirror->getValue().toDouble();
            if (fttxMin41 == 0.0) {
                fttxMin41 = -20.0;
                mirror->setValue(QVariant(fttxMin41));
            }
        }
    }
    createMeasurementSettings(0, wavelengthCount, true, true, 0);
    upstreamCorrection = qobject_cast<SetupBool *>(
        SetupComponentManager::getInstance()->getSetupItemPtr(QStringLiteral("/UPST_FILT_CORR_ENAB")));

    enableRelevance = new SetupRelevance(false, this);
    for (int n = 1; n <= wavelengthCount; ++n) {
        enabMeas[n] = new SetupBool(QStringLiteral("/ENAB_MEAS_WLEN%1").arg(n), n != 3, true, false);
        enabMeas[n]->setSetupRelevance(enableRelevance);
    }
    wlenSelName = new SetupString(QStringLiteral("/WLEN_SEL_NAME"), QString::fromLatin1(defaultSelection), true, true);
    QMap<QString, QVariant> masks, names;
    for (const auto &selection : builtIn) {
        builtInNames << QString::fromLatin1(selection[0]);
        masks.insert(QString::fromLatin1(selection[0]), QString::fromLatin1(selection[1]));
        names.insert(QString::fromLatin1(selection[0]), QStringLiteral("-"));
    }
    wlenSel = new SetupMapItem(QStringLiteral("/WLEN_SEL"), masks, QVariant(QString()), true, true);
    wlenSelNames = new SetupMapItem(QStringLiteral("/WLEN_SEL_NAMES"), names, QVariant(QString()), true, true);

    createLevelSettings(true);
    for (int n = 1; n <= wavelengthCount; ++n)
        for (SetupDouble *t : {thrsOver[n], thrsPass[n], thrsWarn[n]})
            connect(t, SIGNAL(signalNotify(SetupComponent*)), this, SLOT(evaluateThresholdsWlenX(SetupComponent*)));

    thrsName = new SetupString(QStringLiteral("/SENS_THRS_NAME"), QStringLiteral("default"), true, true);
    connect(thrsName, SIGNAL(setupChanged(QString)), this, SLOT(sensThrsLoad(QString)));
    QMap<QString, QVariant> sets;
    populateThrsNamesList(sets);
    thrsNames = new SetupMapItem(QStringLiteral("/SENS_THRS_NAMES"), sets, QVariant(QString()), false, false);
    auto *validator = new SetupStringValidator(SetupStringValidator::VALIDATE_MAP_KEY);
    validator->mapItem = thrsNames;
    thrsName->validator = validator;
    if (!QFile::exists(thresholdFile(QStringLiteral("default"))))
        writeThrsSet(QStringLiteral("default"));

    createWavelengthSettings();
    new SetupString(QStringLiteral("/WIN_ID"), QStringLiteral("0"), true, true);
}

void MeasXgpon::createResultComponents()
{
    createPowerResults();
    rangeAdcVal = new ResultIntArray(QStringLiteral("/RANG_ADC_VAL"), 2 * MaxWavelengths);
}

void MeasXgpon::createStorageHideComponents()
{
    createStorageHideFlags(12);
}

void MeasXgpon::readMoreCalibration()
{
    for (const auto &value : {qMakePair(QStringLiteral("/DEV_DATA_FTTX_TOL_WL41"), &fttxTol41),
                              qMakePair(QStringLiteral("/DEV_DATA_FTTX_MIN_WL41"), &fttxMin41)}) {
        auto *mirror = qobject_cast<SetupDevData *>(SetupComponentManager::getInstance()->getSetupItemPtr(value.first));
        if (mirror)
            *value.second = mirror->getValue().toDouble();
    }
}

// ---------------------------------------------------------------------------------------------
// Wavelength selections

void MeasXgpon::calcSelWlenRelevance(QString actSelection)
{
    enableRelevance->setEnableValue(!isBuiltInSelection(actSelection));
}

void MeasXgpon::updateWavelengthSelection(QString selName)
{
    const bool enabled = enableRelevance->getEnableValue();
    if (!enabled)
        enableRelevance->setEnableValue(true);
    if (!wlenSel->getMap().contains(selName)) {
        for (int n = 1; n <= wavelengthCount; ++n)
            enabMeas[n]->setValue(false);
    } else {
        const QString mask = wlenSel->getValue(wlenSelName->getValue()).toString();
        if (mask.size() == 7 && mask.startsWith(QLatin1String("0x"))) {
            for (int n = 1; n <= wavelengthCount; ++n)
                enabMeas[n]->setValue(mask.at(n + 1) == QLatin1Char('1'));
        } else {
            qDebug().noquote() << QStringLiteral("Invalid wavelength selection value: \"%1\"").arg(mask);
        }
    }
    enableRelevance->setEnableValue(enabled);
}

QString MeasXgpon::currentMask() const
{
    QString mask = QStringLiteral("0x");
    for (int n = 1; n <= wavelengthCount; ++n)
        mask += enabMeas[n]->getValue() ? QLatin1Char('1') : QLatin1Char('0');
    return mask;
}

void MeasXgpon::updateWlenSelectionElemMap()
{
    if (isBuiltInSelection(wlenSelName->getValue()))
        return;
    wlenSel->forceSetValue(wlenSelName->getValue(), currentMask());
}

void MeasXgpon::saveWlenSelection()
{
    MeasXgpon *meter = xgpon();
    const QString name = commandName();
    QString reply;
    const bool current = name == meter->wlenSelName->getValue();
    if (isBuiltInSelection(name) || !meter->wlenSel->forceSetValue(name, meter->currentMask())) {
        createSettingsConflictError(reply);
        meter->getParser()->reply = reply;
        return;
    }
    meter->wlenSelNames->forceSetValue(name, QStringLiteral("-"));
    if (current)
        meter->updateWavelengthSelection(name);
    else
        meter->wlenSelName->setValue(name);
    meter->getParser()->reply = reply;
}

void MeasXgpon::deleteWlenSelection()
{
    MeasXgpon *meter = xgpon();
    const QString name = commandName();
    QString reply;
    if (isBuiltInSelection(name)) {
        createSettingsConflictError(reply);
    } else if (meter->wlenSel->forceRemoveItem(name) != 1) {
        createCommandError(reply);
    } else {
        meter->wlenSelNames->forceRemoveItem(name);
        if (meter->wlenSelName->getValue() == name)
            meter->wlenSelName->setValue(QString::fromLatin1(defaultSelection));
    }
    meter->getParser()->reply = reply;
}

// ---------------------------------------------------------------------------------------------
// The upstream pair (1310 nm in slot 1, 1270 nm in slot 4)

void MeasXgpon::correctCrosstalk(const QList<QVariant> &raw, bool complete)
{
    if (wavelengthCount < 4 || !complete)
        return; // without a complete raw set the pair has no levels of its own this cycle
    const bool e1 = enabMeas[1]->getValue();
    const bool e4 = enabMeas[4]->getValue();
    const double l4 = (e1 && !e4) ? levelFromRaw(4, raw) : powDbm[4]->getValue();
    qDebug().noquote() << QStringLiteral("SELECTION 1310 nm: ") + (e1 ? "true" : "false");
    qDebug().noquote() << QStringLiteral("SELECTION 1270 nm: ") + (e4 ? "true" : "false");
    if (upstreamCorrection->getValue()) {
        const double l1 = e1 ? powDbm[1]->getValue() : levelFromRaw(1, raw);
        if (std::fabs(l1 - l4) <= fttxTol41 && qMax(l1, l4) > fttxMin41) {
            const double total = convertMilliWattToDbm(convertDbmToMilliWatt(l1) + convertDbmToMilliWatt(l4));
            if (e4)
                setSubstitute(4, total);
            if (e1)
                setSubstitute(1, sub1);
            return;
        }
    }
    if (e1 && powDbm[1]->getValue() <= l4 - levDiff41)
        setSubstitute(1, sub1);
}

// ---------------------------------------------------------------------------------------------
// Threshold sets

QString MeasXgpon::thresholdFile(const QString &name) const
{
    return InstrumentRoot::path(settingsDirectory()) + QStringLiteral("/ThrsSet_") + name + QStringLiteral(".xml");
}

void MeasXgpon::populateThrsNamesList(QMap<QString, QVariant> &names)
{
    MeasFiveChannelMeter::populateThrsNamesList(names);
    if (!names.contains(QStringLiteral("default")))
        names.insert(QStringLiteral("default"), QStringLiteral("-"));
}

bool MeasXgpon::writeThrsSet(QString name)
{
    // One file name in the settings folder: no slash, no "..", no line break, nothing empty.
    if (name.contains(QLatin1Char('/'))
        || !RemoteCommandParser::evaluateFileName(name, RemoteCommandParser::fileNameMaxCharacters)) {
        qDebug().noquote() << QStringLiteral("(ERR) MeasXgpon::writeThrsSet(): \"%1\" is no set name").arg(name);
        return false;
    }
    // The set list keeps its keys on one line separated by ",": a name it cannot list gets no file.
    if (!thrsNames->forceSetValue(name, QStringLiteral("-"))) {
        qDebug().noquote() << QStringLiteral("(ERR) MeasXgpon::writeThrsSet(): \"%1\" cannot be listed").arg(name);
        return false;
    }
    QVector<PonThresholds> sets(wavelengthCount);
    for (int n = 1; n <= wavelengthCount; ++n)
        sets[n - 1] = {thrsOver[n]->getValue(), thrsPass[n]->getValue(), thrsWarn[n]->getValue()};
    QDir().mkpath(InstrumentRoot::path(settingsDirectory()));
    return writeThresholdSetFile(thresholdFile(name), name,
                                 QStringLiteral("  XGPON threshold settings / Version: ") + theSoftwareVersion
                                     + QStringLiteral("  "),
                                 sets);
}

void MeasXgpon::sensThrsLoad(QString thrsSetName)
{
    if (!thrsNames->getMap().contains(thrsSetName)) {
        thrsName->setValue(QStringLiteral("default"));
        return;
    }
    ThresholdSetPolicy policy;
    policy.wavelengthCount = wavelengthCount;
    policy.idAsWritten = true;
    policy.fallback = [](int) { return 0.0; };
    readThresholdSet(thresholdFile(thrsSetName), policy, [this](int n, const PonThresholds &t, bool) {
        thrsOver[n]->setValue(t.over);
        thrsPass[n]->setValue(t.pass);
        thrsWarn[n]->setValue(t.warn);
    });
}

void MeasXgpon::resetThresholdsToDefault()
{
    for (int n = 1; n <= wavelengthCount; ++n)
        for (SetupDouble *t : {thrsOver[n], thrsPass[n], thrsWarn[n]})
            t->setToDefault();
}

void MeasXgpon::sensThrsSave()
{
    QString reply;
    if (!xgpon()->writeThrsSet(commandName()))
        createCommandError(reply);
    xgpon()->getParser()->reply = reply;
}

void MeasXgpon::sensThrsDelete()
{
    MeasXgpon *meter = xgpon();
    const QString name = commandName();
    QString reply;
    if (!meter->thrsNames->getMap().contains(name)) {
        createCommandError(reply);
        meter->getParser()->reply = reply;
        return;
    }
    const bool isDefault = name == QLatin1String("default");
    if (!isDefault)
        meter->thrsNames->forceRemoveItem(name);
    bool outcome = QFile::remove(meter->thresholdFile(name));
    if (isDefault) {
        meter->resetThresholdsToDefault();
        outcome = meter->writeThrsSet(name);
    }
    if (meter->thrsName->getValue() == name)
        meter->thrsName->setValue(QStringLiteral("default"));
    if (!outcome)
        createCommandError(reply);
    meter->getParser()->reply = reply;
}

// ---------------------------------------------------------------------------------------------
// Result file

void MeasXgpon::takeStorageSnapshot()
{
    storedSplitStat = splitCompStat->getValue();
}

void MeasXgpon::writeResultBody(QTextStream &out, int n)
{
    auto number = [](double v) { return QString::number(v, 'g', 6); };
    out << "WLENSUFFIX\n" << n << '\n';
    out << "/SENS_WLEN\n" << storedWlen[n] << '\n';
    out << "/SENS_THRS_NAME\n" << storedThrsName << '\n';
    out << "/SENS_POW_UNIT\n" << storedPowUnit << '\n';
    out << "/SENS_MEAS_MODE\n" << storedMeasMode << '\n';
    out << "/SENS_POW_REF_WLEN\n" << number(storedRef[n]) << '\n';
    out << "/SENS_THRS_OVER_WLEN\n" << number(storedOver[n]) << '\n';
    out << "/SENS_THRS_PASS_WLEN\n" << number(storedPass[n]) << '\n';
    out << "/SENS_THRS_WARN_WLEN\n" << number(storedWarn[n]) << '\n';
    out << "/SPLT_INT_COMP_STAT\n" << (storedSplitStat ? "TRUE" : "FALSE") << '\n';
    out << "/SPLT_INT_COMP_WLEN\n" << number(splt[n]) << '\n';
}
