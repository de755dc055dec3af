#include "measngpon2dwdm.h"

#include "instrroot.h"
#include "ponpowerformula.h"
#include "ponresultrows.h"
#include "resultdouble.h"
#include "resultenum.h"
#include "resultintarray.h"
#include "setuparrayitem.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupcomponentmanager.h"
#include "setupdevdata.h"
#include "setupdouble.h"
#include "setupenum.h"
#include "setupint.h"
#include "setupmapitem.h"
#include "setupstring.h"
#include "thrssetversion.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

#include <cmath>

namespace {
const EnumStrTable ponTypeTable[] = {{0, "NG-PON2"}};
const EnumStrTable locationTable[] = {{0, "FDH"}, {1, "FDT"}, {2, "ONT"}, {3, "Anywhere"}};
const EnumStrTable unitTable[] = {{0, "dBm"}, {1, "Watt"}};
const EnumStrTable modeTable[] = {{0, "Absolute"}, {1, "PassFail"}};
const EnumStrTable evalTable[] = {{0, "OVER"}, {1, "PASS"}, {2, "WARN"}, {3, "FAIL"}};
// The downstream pairs and their default level differences (dB).
const struct
{
    const char *pair;
    double defaultDb;
} downstreamPairs[] = {{"23", 35.0}, {"24", 30.0}, {"25", 35.0}, {"34", 35.0}, {"35", 30.0}, {"45", 30.0}};

SetupDevData *mirror(const QString &path)
{
    return qobject_cast<SetupDevData *>(SetupComponentManager::getInstance()->getSetupItemPtr(path));
}

// Line 1 has no downstream channel; a downstream line reads "DS OLT <channel>".
QString channelItem(int line, double nm, int channel)
{
    return QStringLiteral("SENS_WLEN%1:%2").arg(line).arg(nm, 0, 'f', 2)
           + (line == 1 ? QStringLiteral("-US ONT/") : QStringLiteral("-DS OLT %1/").arg(channel));
}
} // namespace

MeasNgpon2Dwdm::MeasNgpon2Dwdm(QString appId)
    : MeasFiveChannelMeter(appId, QStringLiteral("MeasNgpon2Dwdm"), QStringLiteral("NGPON2DWDM"),
                           DevDataMgrNgpon2::Ngpon2Dwdm)
{
    storSuffix = QStringLiteral(".ngp2dw");
}

MeasNgpon2Dwdm::~MeasNgpon2Dwdm() = default;

QString MeasNgpon2Dwdm::getGeneralInfo()
{
    return QStringLiteral("MeasNGPON2DWDM / Version: ") + QStringLiteral("01.00");
}

void MeasNgpon2Dwdm::initApp()
{
    openHead();
    restoreMeterSetups(5);
    updateThresholdSettings();
    processChangedLocation(thrsLctn->getValue());
    followProject();
    joinHardwareGroup();
    startSamplingWorker();
}

// ---------------------------------------------------------------------------------------------
// Components

void MeasNgpon2Dwdm::createSetupComponents()
{
    createDevDataMirrors();
    for (int n = 1; n <= MaxWavelengths; ++n) {
        powMin[n] = devData(QStringLiteral("powValMinW%1").arg(n));
        if (n >= 2)
            low[n] = powMin[n] - 0.03;
    }
    // Crosstalk between the downstream lines: a zero level difference gets its default.
    for (const auto &p : downstreamPairs) {
        const QString pair = QString::fromLatin1(p.pair);
        SetupDevData *setting = mirror(QStringLiteral("/DEV_DATA_FTTX_LEV_DIFF_WL") + pair);
        double d = setting->getValue().toDouble();
        if (d == 0.0) {
            d = p.defaultDb;
            setting->setValue(QVariant(d));
        }
        const int j = pair.left(1).toInt(), k = pair.right(1).toInt();
        crosstalk[j][k] = crosstalk[k][j] = std::pow(10.0, -d / 10.0);
    }
    for (int j = 2; j <= MaxWavelengths; ++j)
        for (int k = 2; k <= MaxWavelengths; ++k)
            qDebug().noquote() << QStringLiteral("(DEV) virtual void MeasNgpon2Dwdm::createSetupComponents() : WLEN %1 "
                                                 "WLEN %2 Crosstalk Value: %3").arg(j).arg(k).arg(crosstalk[j][k]);
    for (int k = 2; k <= MaxWavelengths; ++k) {
        SetupDevData *setting = mirror(QStringLiteral("/DEV_DATA_FTTX_LEV_DIFF_WL1%1").arg(k));
        if (setting->getValue().toDouble() == 0.0)
            setting->setValue(QVariant(40.0));
        levelDiffToLine1[k] = setting->getValue().toDouble();
    }
    setDsWlenAllocation(mirror(QStringLiteral("/DEV_DATA_DS_WLEN_MAP"))->getValue().toString());

    measAct = new SetupBoolMeasStat(QStringLiteral("/MEAS_ACT"), true);
    splitCompStat = new SetupBool(QStringLiteral("/SPLT_INT_COMP_STAT"), false, false, true);
    new SetupBool(QStringLiteral("/RANG_AUTO"), true, true, false);
    for (int n = 1; n <= wavelengthCount; ++n)
        new SetupRangeValue(QStringLiteral("/RANG_VAL_WLEN%1").arg(n), 2, 1, (n == 1 || n == 4) ? 4 : 3);
    wlenNumb = new SetupInt(QStringLiteral("/SENS_WLEN_NUMB"), wavelengthCount, 0, MaxWavelengths, 0, false, false);
    for (int n = 1; n <= wavelengthCount; ++n)
        enabMeas[n] = new SetupBool(QStringLiteral("/ENAB_MEAS_WLEN%1").arg(n), true, false, false);
    powUnit = new SetupEnum(QStringLiteral("/SENS_POW_UNIT"), 0, unitTable, 2, false, false);
    measMode = new SetupEnum(QStringLiteral("/SENS_MEAS_MODE"), 1, modeTable, 2, false, false);
    createLevelSettings(false, false);
    createThresholdSettings();

    QString info;
    for (int n = 1; n <= wavelengthCount; ++n) {
        const double nm = devData(QStringLiteral("vW%1").arg(n));
        sensWlenNm[n] = new SetupDouble(QStringLiteral("/SENS_WLEN%1").arg(n), nm, nm, nm, 0.0, false, false);
        sensWlenNm[n]->setFormatter(SetupComponent::FORMAT_TWO_DECIMALS);
        int channel = 0;
        for (int c = 1; c <= 4 && channel == 0; ++c)
            if (allocation[c] == n)
                channel = c;
        info += channelItem(n, sensWlenNm[n]->getValue(), channel);
    }
    info.chop(1);
    chanWlenInfo = new SetupString(QStringLiteral("/CHAN_WLEN_INFO"), info, false, false);
    QVector<QVariant> selection(qMax(wavelengthCount - 1, 1), QVariant(true));
    dsChanEvalSel = new SetupArrayItem(QStringLiteral("/DS_CHAN_EVAL_SEL"), QVariant(true),
                                       unsigned(qMax(wavelengthCount - 1, 0)), selection, true, true);
    connect(dsChanEvalSel, SIGNAL(setupChanged()), this, SLOT(checkDownstreamEvaluationSelection()),
            Qt::QueuedConnection);
    new SetupString(QStringLiteral("/WIN_ID"), QStringLiteral("0"), true, true);
}

void MeasNgpon2Dwdm::createResultComponents()
{
    for (int n = 1; n <= wavelengthCount; ++n) {
        powDbm[n] = new ResultDouble(QStringLiteral("/POW_DBM_WLEN%1").arg(n), devData(QStringLiteral("powValMinW%1").arg(n)),
                                     devData(QStringLiteral("powValMaxW%1").arg(n)));
        thrsEval[n] = new ResultEnum(QStringLiteral("/POW_THRS_EVAL_WLEN%1").arg(n), evalTable, 4);
    }
    rangeAdcVal = new ResultIntArray(QStringLiteral("/RANG_ADC_VAL"), 2 * MaxWavelengths);
}

void MeasNgpon2Dwdm::setDsWlenAllocation(QString text)
{
    QStringList parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (parts.size() != 4) {
        qWarning().noquote() << QStringLiteral("(WRN) [%1]  > void MeasNgpon2Dwdm::setDsWlenAllocation(QString): "
                                               "Error in allocation: \"%2\"").arg(__LINE__).arg(text);
        parts = QStringList{"2", "4", "5", "3"};
    }
    for (int c = 1; c <= 4; ++c) {
        bool ok = false;
        const int line = parts.at(c - 1).toInt(&ok, 10);
        allocation[c] = (ok && line >= 1 && line <= wavelengthCount) ? line : c;
    }
}

void MeasNgpon2Dwdm::readMoreCalibration()
{
    setDsWlenAllocation(mirror(QStringLiteral("/DEV_DATA_DS_WLEN_MAP"))->getValue().toString());
}

void MeasNgpon2Dwdm::checkDownstreamEvaluationSelection()
{
    for (const QVariant &v : dsChanEvalSel->getValue())
        if (v.toBool())
            return;
    dsChanEvalSel->setValue(QVariant(true), 0, 0);
}

// ---------------------------------------------------------------------------------------------
// Threshold sets

void MeasNgpon2Dwdm::createThresholdSettings()
{
    removeSetCopies();
    thrsPonType = new SetupEnum(QStringLiteral("/THRS_PON_TYPE"), 0, ponTypeTable, 1, true, true);
    thrsLctn = new SetupEnum(QStringLiteral("/THRS_LCTN"), 0, locationTable, 4, true, true);
    copyFactorySets();
    QMap<QString, QVariant> names;
    populateThrsNamesList(names);
    thrsNames = new SetupMapItem(QStringLiteral("/SENS_THRS_NAMES"), names, QVariant(QString()), false, false);
    thrsName = new SetupString(QStringLiteral("/SENS_THRS_NAME"), getThrsSetName(), false, false);
    new SetupString(QStringLiteral("/SENS_THRS_INFO"), readThrsSetVersion(), false, false);
    connect(thrsLctn, SIGNAL(setupChanged(int,QString)), this, SLOT(updateThresholdSettings()));
    connect(thrsLctn, SIGNAL(setupChanged(int,QString)), this, SLOT(processChangedLocation(int)));
}

QString MeasNgpon2Dwdm::getThrsSetName()
{
    return thrsPonType->getString() + QLatin1Char('.') + thrsLctn->getString();
}

QString MeasNgpon2Dwdm::readThrsSetVersion()
{
    return ::readThrsSetVersion(InstrumentRoot::path(factoryDirectory()) + QStringLiteral("/ThrsSetVersion.txt"));
}

void MeasNgpon2Dwdm::updateThresholdSettings()
{
    sensThrsLoad(getThrsSetName());
}

void MeasNgpon2Dwdm::sensThrsLoad(QString thrsSetName)
{
    qDebug().noquote() << QStringLiteral("(DEV) void MeasNgpon2Dwdm::sensThrsLoad(QString) : ") + thrsSetName;
    loadFactorySet(thrsSetName);
}

void MeasNgpon2Dwdm::processChangedLocation(int location)
{
    measMode->forceSetValue(location == 3 ? 0 : 1);
}

// ---------------------------------------------------------------------------------------------
// The cycle

// Each downstream line against the crosstalk of its neighbours, then line 1 against the
// strongest downstream line. Lines the meter does not have are left out.
void MeasNgpon2Dwdm::correctCrosstalk(const QList<QVariant> &, bool)
{
    for (int j = 2; j <= wavelengthCount; ++j) {
        double sum = 0.0;
        for (int k = 2; k <= wavelengthCount; ++k)
            sum += std::pow(10.0, powDbm[k]->getValue() / 10.0) * crosstalk[j][k];
        const double x = 10.0 * std::log10(sum);
        const double p = powDbm[j]->getValue();
        if (x >= p && p > low[j]) {
            qDebug().noquote() << QStringLiteral("(DEV) void MeasNgpon2Dwdm::calculateDbmLevelWlen() : WLEN %1 Current "
                                                 "power: %2 / Crosstalk: %3 will be set to LOW %4")
                                      .arg(j).arg(p).arg(x).arg(low[j]);
            setSubstitute(j, low[j]);
        }
    }
    if (wavelengthCount < 2)
        return;
    int k = 2;
    for (int i = 3; i <= wavelengthCount; ++i)
        if (powDbm[i]->getValue() > powDbm[k]->getValue())
            k = i;
    const double m = powDbm[k]->getValue();
    if (m > levelDiffToLine1[k] + powMin[k] && m - powDbm[1]->getValue() > levelDiffToLine1[k])
        setSubstitute(1, powMin[1] - 0.03);
}

void MeasNgpon2Dwdm::evaluateThresholds()
{
    const bool anywhere = thrsLctn->getValue() == 3;
    const QList<QVariant> selection = dsChanEvalSel->getValue();
    bool fail = false;
    for (int p = 1; p <= wavelengthCount; ++p) {
        const bool evaluated = !anywhere && (p == 1 || selection.value(p - 2).toBool());
        const int line = p == 1 ? 1 : allocation[p - 1];
        if (!evaluated) {
            thrsEval[line]->setResultStatus(ResultComponent::INVALID);
            continue;
        }
        const int verdict = ponThresholdVerdict(
            powDbm[line]->getValue(), {thrsOver[line]->getValue(), thrsPass[line]->getValue(), thrsWarn[line]->getValue()});
        thrsEval[line]->setValue(verdict);
        if (verdict != PonVerdictPass)
            fail = true;
    }
    if (anywhere)
        testResult()->setResultStatus(ResultComponent::INVALID);
    else
        testResult()->setValue(fail ? 1 : 0);
}

QString MeasNgpon2Dwdm::calibrationRefusedLine() const
{
    return QStringLiteral("(DEV) static void MeasNgpon2Dwdm::calDataAct() : Hardware access is not allowed");
}

QString MeasNgpon2Dwdm::timerRestartLine() const
{
    return QStringLiteral("(DEV) virtual void MeasNgpon2Dwdm::actCalibrationData() : Restart measurement timer.");
}

QString MeasNgpon2Dwdm::lateCycleMessage(qint64 remainingMs) const
{
    return QStringLiteral("(WRN) [%1]  > void MeasNgpon2Dwdm::calculateAllResults(): Remaining time: %2 ms is too low!")
        .arg(__LINE__).arg(remainingMs);
}

// ---------------------------------------------------------------------------------------------
// Result file: one for every line

void MeasNgpon2Dwdm::takeStorageSnapshot()
{
    storedLctn = thrsLctn->getString();
    storedPonType = thrsPonType->getString();
    QStringList flags;
    for (const QVariant &v : dsChanEvalSel->getValue())
        flags << (v.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
    storedEvalSel = flags.join(QLatin1Char(','));
    m_testResultComp = testResult()->getValueComp();
}

bool MeasNgpon2Dwdm::writeStorageData(const QString &fileName)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        qWarning().noquote() << QStringLiteral("(WRN) [%1]  > bool MeasNgpon2Dwdm::writeStorageData(const QString&): "
                                               "Unable to open file: \"%2\"").arg(__LINE__).arg(fileName);
        return false;
    }
    auto number = [](double v) { return QString::number(v, 'g', 6); };
    QTextStream out(&file);
    out.setCodec("UTF-8");
    writeResultFileHeader(out, QStringLiteral("1.00"), fileName, false);
    out << "/SENS_WLEN_NUMB\n" << wavelengthCount << '\n';
    out << "/SENS_THRS_NAME\n" << storedThrsName << '\n';
    out << "/SENS_POW_UNIT\n" << storedPowUnit << '\n';
    out << "/SENS_MEAS_MODE\n" << storedMeasMode << '\n';
    out << "/THRS_PON_TYPE\n" << storedPonType << '\n';
    out << "/THRS_LCTN\n" << storedLctn << '\n';
    out << "/DS_CHAN_EVAL_SEL\n" << storedEvalSel << '\n';
    out << "/CHAN_WLEN_INFO\n" << chanWlenInfo->getValue() << '\n';
    for (int i = 1; i <= wavelengthCount; ++i) {
        out << "/SENS_WLEN" << i << '\n' << QString::number(sensWlenNm[i]->getValue(), 'f', 2) << '\n';
        out << "/SENS_THRS_OVER_WLEN" << i << '\n' << number(storedOver[i]) << '\n';
        out << "/SENS_THRS_PASS_WLEN" << i << '\n' << number(storedPass[i]) << '\n';
        out << "/SENS_THRS_WARN_WLEN" << i << '\n' << number(storedWarn[i]) << '\n';
    }
    for (int i = 1; i <= wavelengthCount; ++i) {
        out << "/POW_DBM_WLEN" << i << '\n' << PonResultRows::compositeLine(storedDbm, i, storedPowCompSize) << '\n';
        out << "/POW_THRS_EVAL_WLEN" << i << '\n' << PonResultRows::compositeLine(storedEval, i, storedEvalCompSize) << '\n';
    }
    out.flush();
    if (out.status() != QTextStream::Ok || !file.commit()) {
        qWarning().noquote() << QStringLiteral("(ERR) Unable to write file: \"%1\"").arg(fileName);
        return false;
    }
    return true;
}
