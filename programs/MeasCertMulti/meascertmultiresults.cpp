// The MPO Tier 1 receiver's results: storing a reference, the reference powers as a test uses
// them, and the evaluation of a loss and length test from the partner's delay.
#include "meascertmulti.h"
#include "meascertmultiitems.h"

#include "jsonformatter.h"
#include "mpocablelist.h"
#include "resultcomponentmanager.h"
#include "resultdouble.h"
#include "resultenum.h"
#include "resultvararray.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupdevdata.h"
#include "setupenum.h"
#include "setuplength.h"
#include "setupmapitem.h"
#include "testconfigmapmap.h"
#include "systemclock.h"

#include <QDate>
#include <QDebug>
#include <QTime>

#include <cmath>

using namespace CertMultiItems;

namespace {
template <typename T>
T *result(const QString &path)
{
    return dynamic_cast<T *>(ResultComponentManager::getInstance()->getResultItemPtr(path));
}

double deviceNumber(const char *path)
{
    auto *item = qobject_cast<SetupDevData *>(setupItem(QString::fromLatin1(path)));
    return item ? item->getValue().toDouble() : 0.0;
}


QString jsonArray(const QVector<double> &values, int decimals)
{
    QList<QVariant> list;
    for (double v : values)
        list << MpoLossEvaluation::roundHalfAway(v, decimals);
    return JsonFormatter::getJson(list);
}

void setArray(const QString &path, const QVector<double> &values, QList<int> invalid = {})
{
    auto *array = result<ResultVarArray>(path);
    if (!array)
        return;
    QVector<QVariant> vec;
    for (double v : values)
        vec << v;
    array->setValues(vec, invalid);
}
} // namespace

QString MeasCertMulti::fiberTypeOfPartner() const
{
    auto *item = qobject_cast<SetupString *>(setupItem(QStringLiteral("/REM_FIB_TYPE")));
    return item ? item->getValue() : QString();
}

QString MeasCertMulti::createResultData(const QString &delay)
{
    return measType == MEAS_LOSS_LENGTH ? evaluateTest(delay) : storeReference(delay);
}

// ---------------------------------------------------------------------------------------------
// References

QString MeasCertMulti::storeReference(const QString &delay)
{
    const QString type = fiberTypeOfPartner();
    const QString method = activeConfigValue(QStringLiteral("referenceMethod")).toString();
    sensRefList->setValue(type + QStringLiteral("-Polarity"), remotePolarity);
    sensRefList->setValue(type + QStringLiteral("-Serial"), remoteSerialNumber);
    const QDateTime taken = SystemClock::now();
    sensRefList->setValue(type + QStringLiteral("-Time"), taken.time().toString(Qt::TextDate));
    sensRefList->setValue(type + QStringLiteral("-Date"), taken.date().toString(Qt::ISODate));
    sensRefList->setValue(type + QStringLiteral("-Delay"), delay);
    sensRefList->setValue(type + QStringLiteral("-ReferenceMethod"), method);
    for (int w = 1; w <= 2; ++w) {
        const QString json = jsonArray(powerLevels.mid((w - 1) * 12, 12), 4);
        sensRefList->setValue(type + QStringLiteral("-Ref-Wlen") + QString::number(w), json);
        sensPowRefList->forceSetValue(QStringLiteral("Ref-Wlen") + QString::number(w), json);
    }
    sensAbsToRefBusy->forceSetValue(false);
    makeResultsInvalid();
    remoteTempRefAvailable = true;
    QString verdict;
    evaluateReferencePowerValues(verdict);
    if (auto *status = qobject_cast<SetupEnum *>(setupItem(QStringLiteral("/SENS_REF_STAT"))))
        status->setValue(1);
    if (auto *evaluation = qobject_cast<SetupEnum *>(setupItem(QStringLiteral("/SENS_REF_POW_EVAL"))))
        evaluation->setValue(verdict);
    return createReferenceTransferData();
}

bool MeasCertMulti::evaluateReferencePowerValues(QString &verdict)
{
    double allowed = deviceNumber("/DEV_DATA_REF_POW_MAX_DIFF");
    if (allowed == 0.0)
        allowed = 1.0;
    QVector<int> statuses;
    bool allWithin = true;
    QVariantMap info = MpoLossEvaluation::referencePowerInfo(powerLevels, allowed, &statuses, &allWithin);
    QVector<int> partnerOrder;
    if (!MpoLossEvaluation::partnerFiberOrder(statuses, remotePolarity, &partnerOrder))
        qWarning().noquote() << "(WRN) [3851]  > bool MeasCertMulti::evaluateReferencePowerValues(QString&): Unknown polarity: "
                             << remotePolarity;
    QList<QVariant> mfr, mfs;
    for (int i = 0; i < 12; ++i) {
        mfr << statuses.value(i);
        mfs << partnerOrder.value(i);
    }
    info.insert(QStringLiteral("fiberStatusMfr"), JsonFormatter::getJson(mfr));
    info.insert(QStringLiteral("fiberStatusMfs"), JsonFormatter::getJson(mfs));
    info.insert(QStringLiteral("polarity"), remotePolarity);
    sensRefInfo->forceSetMap(info);

    MpoLossEvaluation::ReferenceLimits limits;
    const auto orDefault = [](double value, double fallback) { return value == 0.0 ? fallback : value; };
    limits.passMmf = orDefault(deviceNumber("/DEV_DATA_REF_POW_LMT_PASS_MMF"), -27.0);
    limits.marginMmf = orDefault(deviceNumber("/DEV_DATA_REF_POW_LMT_MRGN_MMF"), -27.5);
    const QString config = activeConfigName();
    verdict = MpoLossEvaluation::referencePowerVerdict(powerLevels, testConfigs->getCableFiberType(config),
                                                       testConfigs->getReferenceMethod(config), limits);
    return allWithin;
}

QVector<double> MeasCertMulti::createReferenceValueVector(int wavelength)
{
    QVector<double> values(12, 0.0);
    if (wavelength != 1 && wavelength != 2) {
        qWarning().noquote() << "(WRN) [3684]  > QVector<double> MeasCertMulti::createReferenceValueVector(int): "
                                "Invalid Wavelength number: "
                             << wavelength;
        return values;
    }
    const QString type = fiberTypeOfPartner();
    const QString polarity = sensRefList->getValue(type + QStringLiteral("-Polarity")).toString();
    const QList<QVariant> stored =
        JsonFormatter::getList(sensRefList->getValue(type + QStringLiteral("-Ref-Wlen") + QString::number(wavelength)).toString());
    auto *found = result<ResultEnum>(QStringLiteral("/FIB_POL"));
    const QString combination = (found ? found->getString() : QString()) + polarity;
    // A stored list of another length than twelve (a damaged setup file) is no reference.
    if (!MpoLossEvaluation::rearrangeReference(stored, combination, &values))
        qDebug().noquote() << Dev << "Don't know how to handle current / referenced polarity type: " << combination
                           << " (" << stored.size() << " stored values)";
    return values;
}

double MeasCertMulti::getLengthTrcCorrValue()
{
    const QString method = activeConfigValue(QStringLiteral("referenceMethod")).toString();
    double correction = 0.0;
    if (!MpoLossEvaluation::traceCordCorrection(traceCordLength->getValueMeter(), method, &correction))
        qDebug().noquote() << Dev << "Unknownn reference method: " << quoted(method);
    return correction;
}

QString MeasCertMulti::createReferenceTransferData()
{
    QVariantMap map;
    map.insert(QStringLiteral("/SENS_REF_LIST"), sensRefList->getMap());
    map.insert(QStringLiteral("/SENS_REF_INFO"), sensRefInfo->getMap());
    auto *status = qobject_cast<SetupEnum *>(setupItem(QStringLiteral("/SENS_REF_STAT")));
    map.insert(QStringLiteral("/SENS_REF_STAT"), status ? status->getValue() : 0);
    return linkJson(map);
}

// ---------------------------------------------------------------------------------------------
// The test

QString MeasCertMulti::evaluateTest(const QString &delayText)
{
    const QString type = fiberTypeOfPartner();
    const QString config = activeConfigName();
    auto *resAdjEnab = qobject_cast<SetupBool *>(setupItem(QStringLiteral("/RES_ADJ_ENAB")));
    const bool adjust = resAdjEnab && resAdjEnab->getValue();

    // 1. Length from the delay over the reference delay and the cable's refractive index.
    const QVariantMap cable = JsonFormatter::getSettingsMap(
        cableList->getCableProperties(activeConfigValue(QStringLiteral("cableManufacturer")).toString(),
                                      activeConfigValue(QStringLiteral("cableName")).toString()));
    bool indexOk = false;
    const double index = cable.value(QStringLiteral("refractiveIndex")).toString().toDouble(&indexOk);
    const double delay = delayText.toDouble();
    const double referenceDelay = sensRefList->getValue(type + QStringLiteral("-Delay")).toString().toDouble();
    double net = 0.0, gross = 0.0;
    // A refractive index that is no positive number gives no length.
    bool lengthValid = indexOk && linkFiberRangeOk && std::isfinite(delay) &&
                       MpoLossEvaluation::netLength(delay, referenceDelay, index, adjust, &net);
    auto *lengthResult = result<ResultDouble>(QStringLiteral("/FIB_LNGT"));
    auto *lengthMargin = result<ResultDouble>(QStringLiteral("/FIB_LNGT_MRGN"));
    auto *lengthEval = result<ResultEnum>(QStringLiteral("/FIB_LNGT_EVAL"));
    if (lengthValid) {
        if (auto *propagation = result<ResultDouble>(QStringLiteral("/FIB_PRPG_DLY")))
            propagation->setValue(delay);
        gross = net + getLengthTrcCorrValue();
        qDebug().noquote() << Dev << "Net Length: " << net << " / Gross Length: " << gross
                           << " / Result Adjust enabled: " << (adjust ? "true" : "false");
    } else {
        net = 0.0;
        qWarning().noquote() << "Unable to calculate Length Result!";
        for (ResultComponent *r : std::initializer_list<ResultComponent *>{lengthResult, lengthMargin, lengthEval})
            if (r)
                r->setResultStatus(ResultComponent::INVALID);
    }

    // 2. The loss limits of a link budget.
    if (activeConfigValue(QStringLiteral("limitName")).toString() == QLatin1String("Tessaron")) {
        const auto number = [this](const char *key) { return activeConfigValue(QString::fromLatin1(key)).toDouble(); };
        const int splices = activeConfigValue(QStringLiteral("spliceNumb")).toInt();
        const int connectors = activeConfigValue(QStringLiteral("connectorNumb")).toInt();
        testConfigs->setValue(config, QStringLiteral("lossLimitWlen1"),
                              QVariant(MpoLossEvaluation::budgetLossLimit(gross, number("cableLossWlen1"), splices,
                                                                 number("spliceLoss"), connectors, number("connectorLoss"))));
        testConfigs->setValue(config, QStringLiteral("lossLimitWlen2"),
                              QVariant(MpoLossEvaluation::budgetLossLimit(gross, number("cableLossWlen2"), splices,
                                                                 number("spliceLoss"), connectors, number("connectorLoss"))));
    }

    // 3. and 4. Fibers that count, polarity.
    const QList<int> excluded = MpoLossEvaluation::excludedFibers(activeConfigValue(QStringLiteral("lossEvalSelection")).toString());
    auto *polarity = result<ResultEnum>(QStringLiteral("/FIB_POL"));
    if (polarity && (remotePolarity == QLatin1String("A") || remotePolarity == QLatin1String("B") ||
                     remotePolarity == QLatin1String("C")))
        polarity->setValue(remotePolarity);
    const bool polarityFailed = activeConfigValue(QStringLiteral("expectedPolarity")).toString() != remotePolarity;
    if (auto *polarityEval = result<ResultEnum>(QStringLiteral("/FIB_POL_EVAL")))
        polarityEval->setValue(polarityFailed ? 1 : 0);

    // 5. Loss of both wavelengths.
    bool lossFailed = false;
    bool negative = false;
    for (int w = 1; w <= 2; ++w) {
        const QVector<double> reference = createReferenceValueVector(w);
        sensPowRefList->forceSetValue(QStringLiteral("Ref-Wlen") + QString::number(w), jsonArray(reference, 4));
        const double limit = MpoLossEvaluation::roundHalfAway(
            activeConfigValue(QStringLiteral("lossLimitWlen") + QString::number(w)).toDouble(), 2);
        const MpoLossEvaluation::WavelengthResult r = MpoLossEvaluation::evaluateWavelength(
            reference, powerLevels.mid((w - 1) * 12, 12), w == 1 ? tempCorrLossWlen1 : tempCorrLossWlen2, limit, net,
            excluded, type == QLatin1String("SMF"), polarisation, adjust, resultAdjust);
        lossFailed = lossFailed || r.failed;
        for (double loss : r.loss)
            negative = negative || loss < 0.0;
        const QString n = QString::number(w);
        setArray(QStringLiteral("/POW_WLEN") + n, r.power);
        setArray(QStringLiteral("/POW_RAW_WLEN") + n, r.rawPower);
        setArray(QStringLiteral("/LOSS_WLEN") + n, r.loss);
        setArray(QStringLiteral("/LOSS_MRGN_UPP_WLEN") + n, r.margin);
        if (auto *array = result<ResultVarArray>(QStringLiteral("/LOSS_EVAL_WLEN") + n)) {
            QVector<QVariant> vec;
            for (int e : r.evaluation)
                vec << e;
            QList<int> invalid = excluded;
            array->setValues(vec, invalid);
        }
    }

    // 6. Negative loss.
    if (negative)
        autoTestErrCode->forceSetValue(1);

    // 7. Length results.
    bool lengthFailed = false;
    if (lengthValid) {
        if (lengthResult)
            lengthResult->setValue(MpoLossEvaluation::roundHalfAway(gross, 1));
        bool limitOk = false;
        const double lengthLimit = activeConfigValue(QStringLiteral("lengthLimit")).toDouble(&limitOk);
        // A length below zero (the link shorter than the reference cords) is no length the
        // limit could be measured against: it has no margin and does not pass.
        const bool underRange = lengthResult && lengthResult->getStatus() == ResultComponent::UNDER_RANGE;
        if (lengthMargin && lengthResult) {
            lengthMargin->setValue(MpoLossEvaluation::roundHalfAway(lengthLimit, 1) - lengthResult->getValue());
            if (underRange)
                lengthMargin->setResultStatus(ResultComponent::INVALID);
        }
        if ((limitOk || underRange) && lengthEval) {
            lengthFailed = underRange || gross > lengthLimit;
            lengthEval->setValue(lengthFailed ? 1 : 0);
        }
    }

    // 8. Verdicts of this test only: a length of an earlier test does not judge this one.
    if (ResultEnum *testResult = this->testResult())
        testResult->setValue(polarityFailed || lengthFailed || lossFailed ? 1 : 0);
    if (auto *referenceEval = result<ResultEnum>(QStringLiteral("/REF_EVAL"))) {
        auto *status = qobject_cast<SetupEnum *>(setupItem(QStringLiteral("/SENS_REF_STAT")));
        const bool warning = status && status->getValue() == 2;
        const QString referencePolarity = sensRefList->getValue(type + QStringLiteral("-Polarity")).toString();
        referenceEval->setValue(warning && polarity && polarity->getString() != referencePolarity ? 1 : 0);
    }
    if (auto *lossEval = result<ResultEnum>(QStringLiteral("/LOSS_EVAL")))
        lossEval->setValue(lossFailed ? 1 : 0);
    return createResultTransferData();
}

QString MeasCertMulti::createResultTransferData()
{
    QVariantMap map;
    for (const char *path : {"/LOSS_WLEN1", "/LOSS_WLEN2", "/LOSS_MRGN_UPP_WLEN1", "/LOSS_MRGN_UPP_WLEN2",
                             "/LOSS_EVAL_WLEN1", "/LOSS_EVAL_WLEN2"}) {
        auto *array = result<ResultVarArray>(QString::fromLatin1(path));
        map.insert(QString::fromLatin1(path), array ? QVariant(array->getValues()) : QVariant(QVariantList()));
    }
    auto *length = result<ResultDouble>(QStringLiteral("/FIB_LNGT"));
    map.insert(QStringLiteral("/FIB_LNGT"), length ? length->getValue() : 0.0);
    map.insert(QStringLiteral("/FIB_LNGT_SET_STATUS"), length ? int(length->getStatus()) : 0);
    auto *margin = result<ResultDouble>(QStringLiteral("/FIB_LNGT_MRGN"));
    map.insert(QStringLiteral("/FIB_LNGT_MRGN"), margin ? margin->getValue() : 0.0);
    for (const char *path : {"/FIB_LNGT_EVAL", "/FIB_POL", "/FIB_POL_EVAL", "/REF_EVAL", "/TEST_RSLT"}) {
        auto *e = result<ResultEnum>(QString::fromLatin1(path));
        map.insert(QString::fromLatin1(path), e ? e->getValue() : 0);
    }
    return linkJson(map);
}
