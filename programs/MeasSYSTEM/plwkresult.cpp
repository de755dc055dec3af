// The JSON result record of a stored workflow test: the frame and the Tier 1, MPO Tier 1 and
// end-face branches with their reconciliation of the task's test definition.
#include "plwkwrapper.h"

#include "jsonformatter.h"
#include "meassystem.h"
#include "remotecommandinterface.h"
#include "setupmapitem.h"
#include "setupmapmapitem.h"

#include <QDBusConnection>
#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <memory>

namespace {
typedef QMap<QString, QString> Items;

const QString dashes = QStringLiteral("--");

bool has(const Items &items, const char *key)
{
    return items.contains(QString::fromLatin1(key));
}

QString field(const Items &items, const QString &key, int n)
{
    return items.value(key).split(QLatin1Char(',')).value(n);
}

QString text(const Items &items, const QString &key, const QString &absent = dashes)
{
    return items.contains(key) ? field(items, key, 1) : absent;
}

double number(const Items &items, const QString &key, double absent = 0)
{
    return items.contains(key) ? field(items, key, 1).toDouble() : absent;
}

bool pass(const Items &items, const QString &key)
{
    return items.contains(key) && field(items, key, 2) == QLatin1String("PASS");
}

QString tail(const Items &items, const QString &key)
{
    return items.contains(key) ? items.value(key).mid(key.size() + 1) : QString();
}

QString joinedTail(const Items &items, const QString &key)
{
    if (!items.contains(key))
        return QString();
    QStringList f = items.value(key).split(QLatin1Char(','));
    f.removeFirst();
    return f.join(QLatin1Char(','));
}

void addItems(Items &items, const QString &answer)
{
    for (const QString &record : answer.split(QLatin1Char(';')))
        items.insert(record.split(QLatin1Char(',')).value(0), record);
}

void noteDifference(bool &modified, bool &first, bool differs)
{
    if (first)
        modified = differs;
    else if (differs)
        modified = true;
    first = false;
}

// Finds the first test of the type; -1 when there is none.
int findTest(const QVariantList &tests, const QString &type)
{
    for (int i = 0; i < tests.size(); ++i) {
        const QVariantMap t = tests.at(i).toMap();
        const QString tt = t.value(QStringLiteral("testType")).toString();
        qDebug() << "i: " << i << ", testMap: " << t << ", testType: " << tt;
        if (tt == type)
            return i;
    }
    qDebug().noquote() << "Error! Didn't find testConfig for " + type;
    return -1;
}

// Compares a task text with the stored one; on a difference the task value takes the stored one.
void reconcileText(QVariantMap &target, const char *member, const QString &result, bool &modified, bool &first,
                   const char *name)
{
    const QString task = target.value(QString::fromLatin1(member)).toString();
    const bool differs = task != result;
    noteDifference(modified, first, differs);
    if (differs) {
        qDebug().noquote() << "modified: " + QString::fromLatin1(name);
        qDebug().noquote() << QString::fromLatin1(name) + ": " + result + ", task: " + task;
        target.insert(QString::fromLatin1(member), result);
    }
}

// Compares a threshold object's value with the stored number; a difference replaces the object
// by the bare number.
void reconcileThreshold(QVariantMap &thresholds, const char *member, double result, bool &modified, bool &first,
                        const char *logText)
{
    const double task = thresholds.value(QString::fromLatin1(member)).toMap().value(QStringLiteral("value")).toDouble();
    const bool differs = task != result;
    noteDifference(modified, first, differs);
    if (differs) {
        qDebug().noquote() << QString::fromLatin1(logText) << result << ", task :" << task;
        thresholds.insert(QString::fromLatin1(member), result);
    }
}
} // namespace

// The instrument keeps its calibration date as day/month/year with an English month name
// ("11/Mar/2024", the device data's form and what a partner sends); a date written year first
// ("2019/Mar/07") is read too. Other texts stay as they are; a date of either form that names no
// real day gives an empty text, and the log says which text it was.
QString PlwkWrapper::convertCalibrationDate(const QString &date)
{
    const QStringList parts = date.split(QLatin1Char('/'));
    if (parts.size() != 3)
        return date;
    static const QStringList months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const bool yearFirst = parts.at(0).size() > 2;
    bool okYear = false, okDay = false;
    const int year = parts.at(yearFirst ? 0 : 2).toInt(&okYear, 10);
    const int day = parts.at(yearFirst ? 2 : 0).toInt(&okDay, 10);
    const int month = months.indexOf(parts.at(1)) + 1;
    const QDate d(year, month, day);
    if (!okYear || !okDay || month == 0 || !d.isValid()) {
        qWarning().noquote() << "(ERR) static QString PlwkWrapper::convertCalibrationDate(const QString&) : calibration date"
                             << ('"' + date.left(64) + '"') << "is no day/month/year date";
        return QString();
    }
    return QDateTime(d, QTime(0, 0)).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

// Reads a stored test from the application that stored it. *gone is true only when the
// application answered that the file is not there; a process that is not running (no answer
// on the bus) leaves the result-list entry alone.
QString PlwkWrapper::readStoredTest(const QString &appId, const QStringList &args, bool *gone)
{
    std::unique_ptr<RemoteCommandInterface> iface(new RemoteCommandInterface(
        QStringLiteral("com.norv.wyx.app.") + appId.toLower(), QStringLiteral("/MEAS_APPL_OBJ"),
        QDBusConnection::sessionBus()));
    bool ok = false;
    QString error;
    // Waited for with the bus served: the application may be reading from this process while it
    // is asked (a Tier 1 program handling the index change of its own store).
    const QDBusPendingCall pending = iface->sendCommand(QStringLiteral(":STOR:RD?"), args);
    MeasSystem::waitForAnswerServingBus(pending);
    const QString reply = RemoteCommandInterface::commandAnswer(pending, QStringLiteral(":STOR:RD?"), &ok, &error);
    *gone = !ok && !error.isEmpty();
    return ok ? reply : QString();
}

QVariantMap PlwkWrapper::instrumentObject()
{
    return QVariantMap{{QStringLiteral("type"), QStringLiteral("ZEL")},
                       {QStringLiteral("serialNo"), setupText("/DEV_DATA_SER_NUMB")},
                       {QStringLiteral("moduleSerialNo"), QString()},
                       {QStringLiteral("calibrationDate"), convertCalibrationDate(setupText("/DEV_DATA_CAL_DATE"))},
                       {QStringLiteral("softwareVersion"), setupText("/SW_VER_NUMB")},
                       {QStringLiteral("hardwareVersion"), setupText("/DEV_DATA_HW_VER_NUMB")}};
}

void PlwkWrapper::addRemoteInstrument(QVariantMap &record, const Items &items)
{
    qDebug() << "insert remote device data here";
    QString serial, version;
    if (!has(items, "/REM_IDN_INFO")) {
        qDebug() << "Error no remIdnInfo!";
    } else {
        QStringList idn = items.value(QStringLiteral("/REM_IDN_INFO")).split(QLatin1Char(','));
        qDebug() << "remIdnInfo: " << idn;
        idn.removeFirst();
        qDebug() << "after remove first remIdnInfo: " << idn << "remIdnInfo.size(): " << idn.size();
        if (idn.size() < 4) {
            qDebug() << "remIdnInfo is smaller 4";
        } else {
            serial = idn.at(2);
            version = idn.at(3);
            qDebug() << "swVersion : " << version << ", serNumb: " << serial;
        }
    }
    const QString before = text(items, QStringLiteral("/REM_CAL_DATE"), QString());
    qDebug() << "Calibration Date before transform to ISODate: " << before;
    const QString calDate = convertCalibrationDate(before);
    qDebug() << "Calibration Date after transform to ISODate: " << calDate;
    record.insert(QStringLiteral("instRemote"), QVariantMap{{QStringLiteral("type"), QStringLiteral("ZEL")},
                                                            {QStringLiteral("serialNo"), serial},
                                                            {QStringLiteral("moduleSerialNo"), QString()},
                                                            {QStringLiteral("calibrationDate"), calDate},
                                                            {QStringLiteral("softwareVersion"), version},
                                                            {QStringLiteral("hardwareVersion"), QString()}});
    qDebug() << "end of insert remote device data here";
}

QString PlwkWrapper::readPlwkJsonResult(QString fileName, QVariantMap &entry)
{
    qDebug().noquote() << "PlwkWrapper::readPlwkJsonResult filename " + fileName;
    entry = m_resultList->getValue(fileName);
    const QString taskId = entry.value(QStringLiteral("taskId")).toString();
    const QString appId = entry.value(QStringLiteral("appId")).toString();
    const QString project = entry.value(QStringLiteral("project")).toString();
    const QString label = entry.value(QStringLiteral("label")).toString();
    const QString internalId = entry.value(QStringLiteral("internalId")).toString();

    const QVariantMap task = JsonFormatter::getSettingsMap(m_taskList->getValue(taskId).toString());
    const QVariantMap info = task.value(QStringLiteral("info")).toMap();
    const bool hasSite = info.contains(QStringLiteral("site"));
    const QVariantMap site = hasSite ? info.value(QStringLiteral("site")).toMap() : QVariantMap();
    const QVariant locationPath = info.value(QStringLiteral("locationPath"));
    QVariantMap testProfile = info.value(QStringLiteral("testProfile")).toMap();
    qDebug() << "testProfileMap: " << testProfile;
    QVariantList tests;
    for (const QVariant &t : testProfile.value(QStringLiteral("testsInfo")).toList())
        tests << QVariant(t.toMap());
    qDebug() << "testList: " << tests;
    bool ok = false;
    QVariantMap cable = getCableInfo(testProfile, ok);
    QVariantMap connector = getConnectorInfo(testProfile, ok);

    if (appId.isEmpty())
        return QString();

    bool gone = false;
    const QString answerText = readStoredTest(appId, {project, label, internalId}, &gone);
    QVariantMap record;
    if (answerText.isEmpty()) {
        if (gone) {
            qDebug().noquote() << "Test data " + fileName + " has been deleted.";
            m_resultList->removeItem(fileName);
        } else {
            qDebug().noquote() << "Test data " + fileName + " could not be read (application not answering)";
        }
        return QString();
    }
    Items items;
    addItems(items, answerText);
    record.insert(QStringLiteral("timestamp"), text(items, QStringLiteral("TIMESTAMP")));
    if (has(items, "/TEST_RSLT")) {
        const QString result = field(items, QStringLiteral("/TEST_RSLT"), 3) == QLatin1String("0")
                                   ? QStringLiteral("INVALID")
                                   : field(items, QStringLiteral("/TEST_RSLT"), 2);
        entry.insert(QStringLiteral("limit"), result.toLower());
    }
    record.insert(QStringLiteral("operator"), text(items, QStringLiteral("/DEV_OPER")));

    bool modified = false;
    bool built = false;
    if (appId == QLatin1String("revo1"))
        built = branchTier1(record, items, tests, cable, connector, modified, entry, fileName);
    else if (appId == QLatin1String("revo1mfr"))
        built = branchMpo(record, items, tests, cable, connector, modified);
    else if (appId == QLatin1String("razedu") || appId == QLatin1String("zov"))
        built = branchEndFace(record, items, tests, modified);
    if (!built)
        return QString();

    entry.insert(QStringLiteral("modified"), modified);
    testProfile.insert(QStringLiteral("testsInfo"), tests);
    testProfile.insert(QStringLiteral("cableInfo"), cable);
    testProfile.insert(QStringLiteral("connectorInfo"), connector);
    QVariantMap recordInfo{{QStringLiteral("projectId"), info.value(QStringLiteral("projectId"))},
                           {QStringLiteral("projectName"), QStringLiteral("unknown on ZEL")}};
    if (site.contains(QStringLiteral("name")))
        recordInfo.insert(QStringLiteral("site"), site.value(QStringLiteral("name")));
    record.insert(QStringLiteral("info"), recordInfo);
    record.insert(QStringLiteral("testProfile"), testProfile);
    record.insert(QStringLiteral("site"), site);
    record.insert(QStringLiteral("locationPath"), locationPath.toList());
    record.insert(QStringLiteral("labelId"), entry.value(QStringLiteral("labelId")).toString());
    record.insert(QStringLiteral("label"), label);
    record.insert(QStringLiteral("instLocal"), instrumentObject());
    const QString json = QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(record)).toJson(QJsonDocument::Compact));
    qDebug().noquote() << "PlwkWrapper::readPlwkJsonResult() resultJson " + json.left(4096);
    return json;
}

// ---------------------------------------------------------------------------------------------
// Tier 1

namespace {
struct Path
{
    const char *prefix;
    const char *location;
    const char *loss;
    const char *margin;
    const char *eval;
};
const Path lrFib1{"Ref-LR-", "L->R", "/POW_DB_LR_FIB1_WLEN", "/POW_THRS_EVAL_MRGN_LR_FIB1_WLEN", "/POW_DB_LR_FIB1_WLEN_EVAL"};
const Path rlFib1{"Ref-RL-", "R->L", "/POW_DB_RL_FIB1_WLEN", "/POW_THRS_EVAL_MRGN_RL_FIB1_WLEN", "/POW_DB_RL_FIB1_WLEN_EVAL"};
const Path rlFib2{"Ref-RL-", "R->L", "/POW_DB_RL_FIB2_WLEN", "/POW_THRS_EVAL_MRGN_RL_FIB2_WLEN", "/POW_DB_RL_FIB2_WLEN_EVAL"};
const Path lrFib2{"Ref-LR-", "L->R", "/POW_DB_LR_FIB2_WLEN", "/POW_THRS_EVAL_MRGN_LR_FIB2_WLEN", "/POW_DB_LR_FIB2_WLEN_EVAL"};

// Metres to feet: the length result's factor and the test setups' one.
const double feetPerMetreOfLength = 3.2808399;
const double feetPerMetreOfLimit = 3.2808;

// A number of a stored file to so many decimals; one beyond any length (or no number) as it is.
double rounded(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    if (!std::isfinite(value) || std::fabs(value) * scale > 1e15)
        return value;
    return qRound64(value * scale) / scale;
}

// The test setup's length limit in metres, to its two decimals: "LengthLimit" is held in the
// unit the screen showed, "LengthLimitMeter" beside it in metres.
double setupLengthLimitMetres(const QString &setup, bool feet)
{
    const QString metres = PlwkWrapper::getTestSetupValue(QStringLiteral("LengthLimitMeter"), setup);
    double limit = 0;
    if (!metres.isEmpty())
        limit = metres.toDouble();
    else
        limit = PlwkWrapper::getTestSetupValue(QStringLiteral("LengthLimit"), setup).toDouble() / (feet ? feetPerMetreOfLimit : 1.0);
    return std::isfinite(limit) ? rounded(limit, 2) : 0.0;
}

double referenceValue(const Items &items, const QString &name)
{
    if (!has(items, "/SENS_REF_LIST"))
        return -100;
    const QStringList f = items.value(QStringLiteral("/SENS_REF_LIST")).split(QLatin1Char(','));
    const int at = f.indexOf(name);
    return at < 0 ? f.value(0).toDouble() : f.value(at + 1).toDouble();
}

QVariantMap tier1Wavelength(const Items &items, const QString &setup, const QString &suffix)
{
    QVariantMap w{{QStringLiteral("wavelength"), text(items, QStringLiteral("/SENS_WLEN"))}};
    QList<Path> paths;
    if (has(items, "/TEST_STP_LIST_DATA")) {
        const QString fiberType = setup.contains(QLatin1String("\"MeasType\",\"MM/")) ? QStringLiteral("MM")
                                  : setup.contains(QLatin1String("\"MeasType\",\"SM/")) ? QStringLiteral("SM")
                                                                                       : dashes;
        const QString mode = setup.contains(QLatin1String("/Loopback")) ? QStringLiteral("Loopback")
                             : setup.contains(QLatin1String("/Remote")) ? QStringLiteral("Remote")
                                                                        : dashes;
        const QString direction = setup.contains(QLatin1String("\"Direction\",\"Uni\"")) ? QStringLiteral("Uni")
                                  : setup.contains(QLatin1String("\"Direction\",\"Bi\"")) ? QStringLiteral("Bi")
                                                                                         : dashes;
        if (mode == QLatin1String("Loopback") && direction == QLatin1String("Uni"))
            paths = {lrFib1};
        else if (mode == QLatin1String("Loopback") && direction == QLatin1String("Bi"))
            paths = {lrFib1, rlFib1};
        else if (mode == QLatin1String("Remote") && direction == QLatin1String("Uni"))
            paths = {lrFib1, rlFib2};
        else if (mode == QLatin1String("Remote") && direction == QLatin1String("Bi"))
            paths = {lrFib1, rlFib2, lrFib2, rlFib1};
        else
            qDebug().noquote() << "Error: MeasType: " + mode + " / Fiber Type: " + fiberType + " / Direction: " + direction;
        QVariantList fibers;
        for (const Path &p : paths) {
            fibers << QVariantMap{
                {QStringLiteral("name"), QStringLiteral("Loss Length")},
                {QStringLiteral("referenceLevel"),
                 referenceValue(items, QString::fromLatin1(p.prefix) + fiberType + QStringLiteral("-Wlen") + suffix)},
                {QStringLiteral("location"), QString::fromLatin1(p.location)},
                {QStringLiteral("passed"), pass(items, QString::fromLatin1(p.eval))},
                {QStringLiteral("value"), number(items, QString::fromLatin1(p.loss), -100)},
                {QStringLiteral("limit"), number(items, QStringLiteral("/THRS_PASS_WLEN"), -100)},
                {QStringLiteral("margin"), number(items, QString::fromLatin1(p.margin), -100)}};
        }
        w.insert(QStringLiteral("fiber"), fibers);
    } else {
        w.insert(QStringLiteral("fiber"), QVariantList());
    }
    w.insert(QStringLiteral("numFibers"), paths.size());
    return w;
}
} // namespace

bool PlwkWrapper::branchTier1(QVariantMap &record, Items &items, QVariantList &tests, QVariantMap &cable,
                              QVariantMap &connector, bool &modified, const QVariantMap &entry, const QString &fileName)
{
    addRemoteInstrument(record, items);
    // The task's lengths are metres; the application stores its length in the unit its screen
    // showed (/LNGT_UNIT), one decimal as it shows it.
    const bool feet = text(items, QStringLiteral("/LNGT_UNIT")) == QLatin1String("ft");
    const double length = number(items, QStringLiteral("/FIB_LNGT"));
    record.insert(QStringLiteral("propagationDelay"), number(items, QStringLiteral("/FIB_PRPG_DLY")));
    record.insert(QStringLiteral("length"), feet ? rounded(length / feetPerMetreOfLength, 1) : length);
    record.insert(QStringLiteral("lengthPassed"), pass(items, QStringLiteral("/FIB_LNGT_THRS_EVAL")));
    record.insert(QStringLiteral("lossPassed"), pass(items, QStringLiteral("/POW_THRS_EVAL")));
    record.insert(QStringLiteral("overallTestPassed"), pass(items, QStringLiteral("/THRS_EVAL")));

    const int index = findTest(tests, QStringLiteral("scFiberLossLength"));
    if (index < 0)
        return false;
    QVariantMap test = tests.at(index).toMap();
    QVariantMap thresholds = test.value(QStringLiteral("thresholds")).toMap();
    const QString setup = joinedTail(items, QStringLiteral("/TEST_STP_LIST_DATA"));
    qDebug().noquote() << "resultTestSetupListData : " + setup;
    auto value = [&setup](const char *key) { return getTestSetupValue(QString::fromLatin1(key), setup); };

    bool first = true;
    reconcileText(cable, "manufacturerName", value("CableManufacturer"), modified, first, "resultCableManuName");
    reconcileText(cable, "name", value("CableName"), modified, first, "resultCableName");
    reconcileText(cable, "performanceGrade", value("CablePerformanceGrade"), modified, first, "resultPerformanceGrade");
    {
        const QString result = value("RefractionIndex");
        const QString task = cable.value(QStringLiteral("refractiveIndexWL1")).toString();
        noteDifference(modified, first, result != task);
        if (result != task) {
            qDebug().noquote() << "modified: resultRefractiveIndex";
            qDebug().noquote() << "resultRefractiveIndex: " + result + ", taskRefractiveIndex: " + task;
            cable.insert(QStringLiteral("refractiveIndexWL1"), result);
            cable.insert(QStringLiteral("refractiveIndexWL2"), result);
        }
    }
    reconcileText(connector, "name", value("ConnectorName").mid(3), modified, first, "resultConnectorName");
    {
        const bool result = value("Direction") == QLatin1String("Bi");
        const bool differs = result != test.value(QStringLiteral("biDirectional")).toBool();
        noteDifference(modified, first, differs);
        if (differs) {
            qDebug() << "modified: resultBiDi";
            test.insert(QStringLiteral("biDirectional"), result);
        }
    }
    {
        const double result = setupLengthLimitMetres(setup, feet);
        const double task = test.value(QStringLiteral("lengthLimit")).toDouble();
        noteDifference(modified, first, result != task);
        if (result != task) {
            qDebug() << "Length Limits are different: resultLengthLimit: " << result << ", taskLengthLimit : " << task;
            test.insert(QStringLiteral("lengthLimit"), result);
        }
    }
    {
        const QString measType = value("MeasType");
        const bool multimode = measType.contains(QLatin1String("MM"));
        const bool loopback = measType.contains(QLatin1String("Loopback"));
        const QString taskMode = test.value(QStringLiteral("testMode")).toString();
        const bool differs = multimode != taskMode.contains(QLatin1String("Multimode"))
                             || loopback != taskMode.contains(QLatin1String("Loopback"));
        noteDifference(modified, first, differs);
        if (differs) {
            qDebug() << "modified: resultIsMultimode or resultIsLoopback";
            test.insert(QStringLiteral("testMode"), QString(multimode ? "Multimode" : "Singlemode")
                                                        + QString(loopback ? "Loopback" : "Remote"));
        }
    }
    reconcileText(test, "referenceMethod", value("RefMethod"), modified, first, "resultRefMethod");
    reconcileText(test, "testLimitCategory", value("LimitCategory"), modified, first, "resultLimitCategory");
    QString standard = value("Standard");
    if (standard.contains(QLatin1String("TIA 568.3")))
        standard = QStringLiteral("TIA-568.3");
    reconcileText(test, "testLimit", standard, modified, first, "resultTestLimit");
    auto num = [&value](const char *key) { return value(key).toDouble(); };
    if (standard == QLatin1String("Link Validation")) {
        reconcileThreshold(thresholds, "lossLimitAtWavelength1", num("UserLossLimitWlen1"), modified, first,
                           "Loss Limits are different: resultLossLimitWlen1: ");
        reconcileThreshold(thresholds, "lossLimitAtWavelength2", num("UserLossLimitWlen2"), modified, first,
                           "Loss Limits are different: resultLossLimitWlen2: ");
    } else {
        reconcileThreshold(thresholds, "lossPerKmAtWavelength1", num("CableLossWlen1"), modified, first,
                           "Loss Limits are different: resultLossLimitWlen1: ");
        reconcileThreshold(thresholds, "lossPerKmAtWavelength2", num("CableLossWlen2"), modified, first,
                           "Loss Limits are different: resultLossLimitWlen2: ");
        reconcileThreshold(thresholds, "connectorLoss", num("ConnectorLoss"), modified, first,
                           "Loss Limits are different: resultConnectorLoss: ");
        reconcileThreshold(thresholds, "numOfConnections", num("ConnectorNumb"), modified, first,
                           "Loss Limits are different: resultConnectorNumb: ");
        reconcileThreshold(thresholds, "spliceLoss", num("SpliceLoss"), modified, first,
                           "Loss Limits are different: resultSpliceLoss: ");
        reconcileThreshold(thresholds, "numOfSplices", num("SpliceNumb"), modified, first,
                           "Loss Limits are different: resultSpliceNumb: ");
    }

    for (int passNo = 1; passNo <= 2; ++passNo) {
        const QString suffix = text(items, QStringLiteral("WLENSUFFIX"));
        const QString member = QStringLiteral("wavelength") + suffix;
        const QString wlen = text(items, QStringLiteral("/SENS_WLEN"));
        if (wlen != test.value(member).toString()) {
            qDebug().noquote() << "modified: resultWlen for wavelength" + suffix;
            qDebug().noquote() << "resultWlen: " + wlen + ", taskWlen: " + test.value(member).toString();
            test.insert(member, wlen);
            modified = true;
        }
        record.insert(member, tier1Wavelength(items, joinedTail(items, QStringLiteral("/TEST_STP_LIST_DATA")), suffix));
        if (passNo == 1) {
            bool gone = false;
            const QString second = readStoredTest(entry.value(QStringLiteral("appId")).toString(),
                                                  {entry.value(QStringLiteral("project")).toString(),
                                                   entry.value(QStringLiteral("labelResFile")).toString(),
                                                   entry.value(QStringLiteral("internalIdResFile")).toString()},
                                                  &gone);
            qDebug().noquote() << "PlwkWrapper::readPlwkJsonResult StorageItem Resource File" << second.left(4096);
            if (second.isEmpty()) {
                if (gone) {
                    qDebug().noquote() << "Test data " + fileName + " has been deleted.";
                    m_resultList->removeItem(fileName);
                }
                return false;
            }
            addItems(items, second);
        }
        test.insert(QStringLiteral("thresholds"), thresholds);
        tests[index] = test;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// MPO Tier 1

namespace {
QVariantList channelValues(const Items &items, const QString &key)
{
    QVariantList values;
    if (!items.contains(key))
        return values;
    const QStringList f = items.value(key).split(QLatin1Char(','));
    const int count = f.value(2).toInt();
    if (f.size() > 4 && count + 3 < f.size() && count >= 1)
        for (int i = 0; i < count; ++i)
            values << f.at(3 + i);
    return values;
}
} // namespace

bool PlwkWrapper::branchMpo(QVariantMap &record, const Items &items, QVariantList &tests, QVariantMap &cable,
                            QVariantMap &connector, bool &modified)
{
    const int index = findTest(tests, QStringLiteral("scMPOLossCertification"));
    if (index < 0)
        return false;
    QVariantMap test = tests.at(index).toMap();
    QVariantMap thresholds = test.value(QStringLiteral("thresholds")).toMap();
    const QVariantMap config = JsonFormatter::getSettingsMap(tail(items, QStringLiteral("/TEST_CFG_LIST_JSON")));
    qDebug() << "testConfig : " << config;
    auto c = [&config](const char *key) { return config.value(QString::fromLatin1(key)); };

    bool first = true;
    reconcileText(cable, "manufacturerName", c("cableManufacturer").toString(), modified, first, "resultCableManuName");
    reconcileText(cable, "name", c("cableName").toString(), modified, first, "resultCableName");
    reconcileText(cable, "performanceGrade", c("cablePerformanceGrade").toString(), modified, first, "resultPerformanceGrade");
    {
        const QString result = QString::asprintf("%g", c("refractiveIndex").toDouble());
        const QString task = cable.value(QStringLiteral("refractiveIndexWL1")).toString();
        noteDifference(modified, first, result != task);
        if (result != task) {
            qDebug().noquote() << "modified: resultRefractiveIndex";
            qDebug().noquote() << "resultRefractiveIndex: " + result + ", taskRefractiveIndex: " + task;
            cable.insert(QStringLiteral("refractiveIndexWL1"), result);
            cable.insert(QStringLiteral("refractiveIndexWL2"), result);
        }
    }
    reconcileText(connector, "name", c("connectorType").toString(), modified, first, "resultConnectorName");
    reconcileThreshold(thresholds, "lengthLimit", c("lengthLimit").toDouble(), modified, first,
                       "Length Limits are different: resultLengthLimit: ");
    QString method = c("referenceMethod").toString();
    method.replace(QLatin1Char('c'), QLatin1Char('C'));
    reconcileText(test, "referenceMethod", method, modified, first, "resultRefMethod");
    reconcileText(test, "testLimitCategory", c("limitCategory").toString(), modified, first, "resultLimitCategory");
    reconcileText(test, "testLimit", c("limitName").toString(), modified, first, "resultTestLimit");
    reconcileText(test, "expectedPolarity", c("expectedPolarity").toString(), modified, first, "expectedPolarity");
    reconcileText(test, "wavelength1", text(items, QStringLiteral("/SENS_WLEN1")), modified, first,
                  "resultWlen for wavelength1");
    reconcileText(test, "wavelength2", text(items, QStringLiteral("/SENS_WLEN2")), modified, first,
                  "resultWlen for wavelength2");
    if (c("limitCategory").toString() != QLatin1String("Application")) {
        reconcileThreshold(thresholds, "lossPerKmAtWavelength1", c("cableLossWlen1").toDouble(), modified, first,
                           "Loss Limits are different: resultLossLimitWlen1: ");
        reconcileThreshold(thresholds, "lossPerKmAtWavelength2", c("cableLossWlen2").toDouble(), modified, first,
                           "Loss Limits are different: resultLossLimitWlen2: ");
        reconcileThreshold(thresholds, "connectorLoss", c("connectorLoss").toDouble(), modified, first,
                           "Loss Limits are different: resultConnectorLoss: ");
        reconcileThreshold(thresholds, "numOfConnections", c("connectorNumb").toDouble(), modified, first,
                           "Loss Limits are different: resultConnectorNumb: ");
        reconcileThreshold(thresholds, "spliceLoss", c("spliceLoss").toDouble(), modified, first,
                           "Loss Limits are different: resultSpliceLoss: ");
        reconcileThreshold(thresholds, "numOfSplices", c("spliceNumb").toDouble(), modified, first,
                           "Loss Limits are different: resultSpliceNumb: ");
    } else if (c("limitName").toString() == QLatin1String("Link Validation")) {
        reconcileThreshold(thresholds, "lossLimitAtWavelength1", c("lossLimitWlen1").toDouble(), modified, first,
                           "Loss Limits for Wlen 1 are different: resultLossLimitWlen1: ");
        reconcileThreshold(thresholds, "lossLimitAtWavelength2", c("lossLimitWlen2").toDouble(), modified, first,
                           "Loss Limits for Wlen 2 are different: resultLossLimitWlen2: ");
    }
    QVariantList selection;
    const QString selectionText = c("lossEvalSelection").toString();
    if (!selectionText.isEmpty() || config.contains(QStringLiteral("lossEvalSelection")))
        for (const QString &part : selectionText.split(QLatin1Char(',')))
            selection << (part == QLatin1String("TRUE"));
    QVariantList taskSelection;
    for (const QVariant &v : test.value(QStringLiteral("channelSelector")).toList())
        taskSelection << v.toBool();
    if (selection != taskSelection) {
        qDebug() << "Eval Selection is different: resultEvalSelectionList " << selection << ", taskEvalSelectionList "
                 << taskSelection;
        test.insert(QStringLiteral("channelSelector"), selection);
        modified = true;
    }
    test.insert(QStringLiteral("thresholds"), thresholds);
    tests[index] = test;

    addRemoteInstrument(record, items);
    record.insert(QStringLiteral("propagationDelay"), number(items, QStringLiteral("/FIB_PRPG_DLY")));
    record.insert(QStringLiteral("length"), number(items, QStringLiteral("/FIB_LNGT")));
    record.insert(QStringLiteral("lengthPassed"), pass(items, QStringLiteral("/FIB_LNGT_EVAL")));
    record.insert(QStringLiteral("lossPassed"), pass(items, QStringLiteral("/LOSS_EVAL")));
    record.insert(QStringLiteral("overallTestPassed"), pass(items, QStringLiteral("/TEST_RSLT")));
    record.insert(QStringLiteral("polarityPassed"), pass(items, QStringLiteral("/FIB_POL_EVAL")));
    record.insert(QStringLiteral("measuredPolarity"),
                  has(items, "/FIB_POL") ? field(items, QStringLiteral("/FIB_POL"), 2) : QString());

    const QVariantMap references = JsonFormatter::getSettingsMap(joinedTail(items, QStringLiteral("/SENS_REF_LIST_JSON")));
    for (int n = 1; n <= 2; ++n) {
        const QString wn = QString::number(n);
        QVariantMap w{{QStringLiteral("wavelength"), text(items, QStringLiteral("/SENS_WLEN") + wn)}};
        const QString fiberType = text(items, QStringLiteral("/REM_FIB_TYPE"), QStringLiteral("SMF"));
        const QString refName = fiberType + QStringLiteral("-Ref-Wlen") + wn;
        QVariantList refs;
        if (references.contains(refName)) {
            const QVariant r = references.value(refName);
            refs = r.type() == QVariant::String ? JsonFormatter::getList(r.toString()) : r.toList();
        }
        const QVariantList evals = channelValues(items, QStringLiteral("/LOSS_EVAL_WLEN") + wn);
        const QVariantList losses = channelValues(items, QStringLiteral("/LOSS_WLEN") + wn);
        const QVariantList margins = channelValues(items, QStringLiteral("/LOSS_MRGN_UPP_WLEN") + wn);
        QVariantList fibers;
        for (int k = 0; k < selection.size() && k <= 11; ++k) {
            if (!selection.at(k).toBool())
                continue;
            fibers << QVariantMap{
                {QStringLiteral("name"), QStringLiteral("Loss Length")},
                {QStringLiteral("channel"), k + 1},
                {QStringLiteral("referenceLevel"), k < refs.size() ? refs.at(k).toDouble() : -100.0},
                {QStringLiteral("location"), QStringLiteral("R->L")},
                {QStringLiteral("passed"), k < evals.size() && evals.at(k).toString() == QLatin1String("0")},
                {QStringLiteral("value"), k < losses.size() ? losses.at(k).toDouble() : -100.0},
                {QStringLiteral("limit"), c(n == 1 ? "lossLimitWlen1" : "lossLimitWlen2").toDouble()},
                {QStringLiteral("margin"), k < margins.size() ? margins.at(k).toDouble() : -100.0}};
        }
        w.insert(QStringLiteral("fiber"), fibers);
        w.insert(QStringLiteral("numFibers"), fibers.size());
        record.insert(QStringLiteral("wavelength") + wn, w);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// End-face inspection

bool PlwkWrapper::branchEndFace(QVariantMap &record, const Items &items, QVariantList &tests, bool &modified)
{
    const QString profile = text(items, QStringLiteral("/INSP_PRF_NAME"));
    const QString tip = text(items, QStringLiteral("/INSP_TIP_NAME"));
    record.insert(QStringLiteral("profileName"), profile);
    record.insert(QStringLiteral("tip"), tip);
    const int index = findTest(tests, QStringLiteral("scEndFaceInspection"));
    if (index < 0)
        return false;
    QVariantMap test = tests.at(index).toMap();
    modified = profile != test.value(QStringLiteral("profile")).toString();
    if (modified) {
        qDebug() << "modified: resultProfile";
        test.insert(QStringLiteral("profile"), profile);
    }
    if (tip != test.value(QStringLiteral("tip")).toString()) {
        qDebug() << "modified: resultTip";
        test.insert(QStringLiteral("tip"), tip);
        modified = true;
    }
    tests[index] = test;
    const bool allPassed = has(items, "/INSP_PASS") && field(items, QStringLiteral("/INSP_PASS"), 1) == QLatin1String("TRUE");
    record.insert(QStringLiteral("allZonesPassed"), allPassed);
    record.insert(QStringLiteral("overallTestPassed"), allPassed);
    QVariantList zones;
    for (const char zone : {'A', 'B', 'C', 'D', 'E', 'F'}) {
        const QString passKey = QStringLiteral("/INSP_PASS_ZONE_") + QLatin1Char(zone);
        if (!items.contains(passKey) || field(items, passKey, 1) == dashes)
            continue;
        const QVariantMap z = JsonFormatter::getSettingsMap(tail(items, QStringLiteral("/INSP_ZONE_") + QLatin1Char(zone)));
        zones << QVariantMap{{QStringLiteral("name"), z.value(QStringLiteral("ZONE_NAME")).toString()},
                             {QStringLiteral("defectsPassed"), z.value(QStringLiteral("PASSES_DEFECTS")).toBool()},
                             {QStringLiteral("contaminationPassed"), z.value(QStringLiteral("PASSES_DIRT")).toBool()},
                             {QStringLiteral("pitChipsPassed"), z.value(QStringLiteral("PASSES_CHIPS")).toBool()},
                             {QStringLiteral("scratchesPassed"), z.value(QStringLiteral("PASSES_SCRATCHES")).toBool()},
                             {QStringLiteral("innerDiameter"), qRound(z.value(QStringLiteral("INNER_DIAMETER_UM")).toDouble())},
                             {QStringLiteral("outerDiameter"), qRound(z.value(QStringLiteral("OUTER_DIAMETER_UM")).toDouble())}};
    }
    record.insert(QStringLiteral("inspectionZone"), zones);
    return true;
}
