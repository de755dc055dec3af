#include "measngpon2.h"

#include "hwdriverinterfacengpon2.h"
#include "resultcomponentmanager.h"
#include "resultdouble.h"
#include "resultdoubleproxy.h"
#include "resultenum.h"
#include "resultenumproxy.h"
#include "resultintarray.h"
#include "resultpower.h"
#include "setupbool.h"
#include "setupcomponentmanager.h"
#include "setupdevdata.h"
#include "setupdouble.h"
#include "setupdoubleproxy.h"
#include "setupenum.h"
#include "setupint.h"
#include "setupintproxy.h"
#include "setupstring.h"

#include <QDebug>
#include <QTextStream>

#include <cmath>

namespace {
template <typename T>
QList<T *> present(T *const *perWavelength)
{
    QList<T *> list;
    for (int n = 1; n <= MeasFiveChannelMeter::wavelengthCount; ++n)
        list << perWavelength[n];
    return list;
}
} // namespace

MeasNgpon2::MeasNgpon2(QString appId)
    : MeasFiveChannelMeter(appId, QStringLiteral("MeasNgpon2"), QStringLiteral("NGPON2"), DevDataMgrNgpon2::Ngpon2)
{
    storSuffix = QStringLiteral(".ngp2");
}

MeasNgpon2::~MeasNgpon2() = default;

int MeasNgpon2::wavelengthSuffix(int nm)
{
    switch (nm) {
    case 1310:
    case 1535:
        return 1;
    case 1490:
    case 1600:
        return 2;
    case 1550:
        return 3;
    default:
        return 0;
    }
}

void MeasNgpon2::initApp()
{
    openHead();
    restoreMeterSetups(10);

    const int ponType = thrsPonType->getValue();
    updateWavelengthSelection(ponType, thrsPonType->getString());
    setManufacturerInhibitList(ponType);
    updateThresholdSettings();
    updateNumberOfWavelength();
    processChangedLocation(thrsLctn->getValue());
    assignAllProxies(thrsPonType->getValue());
    for (int n = 1; n <= wavelengthCount; ++n)
        connect(enabMeas[n], SIGNAL(setupChanged(bool)), this, SLOT(updateNumberOfWavelength()));

    followProject();
    joinHardwareGroup();
    startSamplingWorker();
}

QString MeasNgpon2::getGeneralInfo()
{
    return QStringLiteral("MeasNGPON2 / Version: ") + QStringLiteral("01.00");
}

// ---------------------------------------------------------------------------------------------
// Components

void MeasNgpon2::createSetupComponents()
{
    SetupDevData *levDiff34Setting = nullptr;
    for (SetupDevData *mirror : createDevDataMirrors())
        if (mirror->getName() == QLatin1String("/DEV_DATA_FTTX_LEV_DIFF_WL34"))
            levDiff34Setting = mirror;
    sub4 = devData(QStringLiteral("powValMinW4")) - 0.01;
    levDiff34 = devData(QStringLiteral("levDiff34"));
    if (levDiff34 == 0.0) {
        levDiff34 = 35.0;
        levDiff34Setting->setValue(QVariant(levDiff34));
    }

    createMeasurementSettings(3, MaxWavelengths, false, false, 2);
    for (int n = 1; n <= wavelengthCount; ++n)
        enabMeas[n] = new SetupBool(QStringLiteral("/ENAB_MEAS_WLEN%1").arg(n), n == 1 || n == 2 || n == 5, true, false);
    createLevelSettings(false);
    createThresholdSettings();
    createWavelengthSettings();
    for (int k = 1; k <= 3; ++k) {
        new SetupIntProxy(QStringLiteral("/PRXY_SENS_WLEN%1").arg(k), present(sensWlen), thrsPonType);
        new SetupDoubleProxy(QStringLiteral("/PRXY_SENS_POW_REF_WLEN%1").arg(k), present(powRef), thrsPonType);
        new SetupDoubleProxy(QStringLiteral("/PRXY_SENS_THRS_PASS_WLEN%1").arg(k), present(thrsPass), thrsPonType);
        new SetupDoubleProxy(QStringLiteral("/PRXY_SENS_THRS_OVER_WLEN%1").arg(k), present(thrsOver), thrsPonType);
        new SetupDoubleProxy(QStringLiteral("/PRXY_SENS_THRS_WARN_WLEN%1").arg(k), present(thrsWarn), thrsPonType);
    }
    new SetupString(QStringLiteral("/WIN_ID"), QStringLiteral("0"), true, true);
}

void MeasNgpon2::createResultComponents()
{
    createPowerResults();
    QList<ResultDouble *> dbm, db, watt, power;
    for (int n = 1; n <= wavelengthCount; ++n) {
        dbm << powDbm[n];
        db << powDb[n];
        watt << powWatt[n];
        power << pow[n];
    }
    for (int k = 1; k <= 3; ++k) {
        new ResultEnumProxy(QStringLiteral("/PRXY_POW_THRS_EVAL_WLEN%1").arg(k), present(thrsEval), thrsPonType);
        new ResultDoubleProxy(QStringLiteral("/PRXY_POW_DBM_WLEN%1").arg(k), dbm, thrsPonType);
        new ResultDoubleProxy(QStringLiteral("/PRXY_POW_DB_WLEN%1").arg(k), db, thrsPonType);
        new ResultDoubleProxy(QStringLiteral("/PRXY_POW_WATT_WLEN%1").arg(k), watt, thrsPonType);
        new ResultDoubleProxy(QStringLiteral("/PRXY_POW_WLEN%1").arg(k), power, thrsPonType);
    }
    rangeAdcVal = new ResultIntArray(QStringLiteral("/RANG_ADC_VAL"), 2 * MaxWavelengths);
}

void MeasNgpon2::createStorageHideComponents()
{
    createStorageHideFlags(16);
}

void MeasNgpon2::assignAllProxies(int ponType)
{
    const char *const setupFamilies[] = {"/PRXY_SENS_WLEN", "/PRXY_SENS_POW_REF_WLEN", "/PRXY_SENS_THRS_OVER_WLEN",
                                         "/PRXY_SENS_THRS_PASS_WLEN", "/PRXY_SENS_THRS_WARN_WLEN"};
    const char *const resultFamilies[] = {"/PRXY_POW_THRS_EVAL_WLEN", "/PRXY_POW_DB_WLEN", "/PRXY_POW_DBM_WLEN",
                                          "/PRXY_POW_WATT_WLEN", "/PRXY_POW_WLEN"};
    for (int k = 1; k <= 3; ++k)
        for (const char *family : setupFamilies)
            QMetaObject::invokeMethod(SetupComponentManager::getInstance()->getSetupItemPtr(
                                          QString::fromLatin1(family) + QString::number(k)),
                                      "assignPhysicalWavelength", Q_ARG(int, ponType));
    for (int k = 1; k <= 3; ++k)
        for (const char *family : resultFamilies)
            QMetaObject::invokeMethod(ResultComponentManager::getInstance()->getResultItemPtr(
                                          QString::fromLatin1(family) + QString::number(k)),
                                      "assignPhysicalWavelength", Q_ARG(int, ponType));
}

// ---------------------------------------------------------------------------------------------
// Configuration slots

void MeasNgpon2::updateWavelengthSelection(int ponType, QString)
{
    const bool ngpon2 = ponType == 2;
    const bool on[MaxWavelengths + 1] = {false, !ngpon2, !ngpon2, ngpon2, ngpon2, !ngpon2};
    // Channels the meter does not have are left out.
    for (int n = 1; n <= wavelengthCount; ++n)
        enabMeas[n]->setValue(on[n]);
}

void MeasNgpon2::processChangedLocation(int location)
{
    measMode->setValue(location == 3 ? 0 : 2);
}

// Channel 1 under channel 4's leakage; under NG-PON2 channel 4 under channel 3's.
void MeasNgpon2::correctCrosstalk(const QList<QVariant> &raw, bool complete)
{
    if (wavelengthCount < 4)
        return;
    double ref4 = powDbm[4]->getValue();
    if (enabMeas[1]->getValue() && !enabMeas[4]->getValue()) {
        // Without a complete raw set channel 4 has no level of its own this cycle.
        ref4 = complete ? levelFromRaw(4, raw) : NAN;
    }
    if (!std::isnan(ref4) && powDbm[1]->getValue() <= ref4 - levDiff41)
        setSubstitute(1, sub1);
    if (thrsPonType->getValue() == 2 && powDbm[3]->getValue() - powDbm[4]->getValue() >= levDiff34)
        setSubstitute(4, sub4);
}

// ---------------------------------------------------------------------------------------------
// Result file

void MeasNgpon2::takeStorageSnapshot()
{
    storedPonType = thrsPonType->getString();
    storedLctn = thrsLctn->getString();
    storedSpltType = thrsSpltType->getString();
    storedVndr = thrsVndr->getString();
    m_testResultComp = testResult()->getValueComp();
}

void MeasNgpon2::writeResultBody(QTextStream &out, int n)
{
    auto number = [](double v) { return QString::number(v, 'g', 6); };
    out << "WLENSUFFIX\n" << wavelengthSuffix(storedWlen[n]) << '\n';
    out << "/SENS_WLEN\n" << storedWlen[n] << '\n';
    out << "/SENS_THRS_NAME\n" << storedThrsName << '\n';
    out << "/SENS_POW_UNIT\n" << storedPowUnit << '\n';
    out << "/SENS_MEAS_MODE\n" << storedMeasMode << '\n';
    out << "/THRS_PON_TYPE\n" << storedPonType << '\n';
    out << "/THRS_LCTN\n" << storedLctn << '\n';
    out << "/THRS_SPLT_TYPE\n" << storedSpltType << '\n';
    out << "/THRS_VNDR\n" << storedVndr << '\n';
    out << "/SENS_POW_REF_WLEN\n" << number(storedRef[n]) << '\n';
    out << "/SENS_THRS_OVER_WLEN\n" << number(storedOver[n]) << '\n';
    out << "/SENS_THRS_PASS_WLEN\n" << number(storedPass[n]) << '\n';
    out << "/SENS_THRS_WARN_WLEN\n" << number(storedWarn[n]) << '\n';
    out << "/SPLT_INT_COMP_WLEN\n" << number(splt[n]) << '\n';
}
