// The MPO power meter's result files (.mppow): the settings and the four result arrays of the
// next complete cycle after a store command.
#include "measmultipower.h"

#include "jsonformatter.h"
#include "resultenum.h"
#include "resultvararray.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupenum.h"
#include "setupint.h"
#include "setupmapitem.h"
#include "setupstring.h"
#include "storageelemsmap.h"
#include "testconfigmapmap.h"

#include <QDebug>
#include <QTextStream>

namespace {
// One field per element; an invalid element (or an invalid array) gives an empty field.
QList<QVariant> snapshot(ResultVarArray *array)
{
    const QList<QVariant> values = array->getValues();
    const QList<ResultComponent::ResultStatus> status = array->getValuesStatus();
    const bool arrayValid = array->getStatus() != ResultComponent::INVALID;
    QList<QVariant> fields;
    for (int k = 0; k < values.size(); ++k)
        fields << (arrayValid && status.value(k) != ResultComponent::INVALID ? values.at(k) : QVariant());
    return fields;
}

QString line(const QList<QVariant> &fields)
{
    QStringList parts;
    for (const QVariant &v : fields)
        parts << (v.isValid() ? QString::number(v.toDouble(), 'g', 15) : QString());
    return parts.join(QLatin1Char(','));
}
} // namespace

bool MeasMultiPower::prepareDataStoring()
{
    if (m_storing) {
        qDebug() << "Warning: prepareDataStoring(): Storing of data is already running!";
        return false;
    }
    m_storing = true;
    connect(this, &MeasApp::updateResultsFinished, this, &MeasMultiPower::doDataStoring, Qt::UniqueConnection);
    return true;
}

void MeasMultiPower::doDataStoring()
{
    stopMeasTimer();
    disconnect(this, &MeasApp::updateResultsFinished, this, &MeasMultiPower::doDataStoring);

    m_storedCrosstalk = m_crosstalkCompensation->getString();
    m_storedWavelength = m_sensWlenUser->getString();
    m_storedTestConfig = m_testConfigName->getValue();
    m_storedAbsolute = snapshot(m_powDbm);
    m_storedRelative = snapshot(m_powDb);
    m_storedPeak = snapshot(m_powDbmPeak);
    m_storedVerdicts = snapshot(m_powEval);
    m_testResultComp = m_testResult->getValueComp();

    QString root = QStringLiteral("/norv/datafs/external/storage") + QLatin1Char('/');
    unsigned int number = 0;
    if (m_immediateStore)
        root.clear();
    else
        number = getNextInternalId(m_storeDir, m_storeFileName);
    QString counter = QString::number(number + 1);
    prependLeadingZeros(counter);
    const QString path = root + m_storeDir + QLatin1Char('/') + m_storeFileName + QLatin1Char('.') + counter + storSuffix;
    // Whole or absent, also after a kill mid-write; the store command has been answered already:
    // a file that could not be written is reported as the failure it is.
    if (storeResultSet(m_storeDir, {path}, [this](int, const QString &file) { return writeStorageData(file); }).isEmpty())
        qWarning() << "(ERR) Storing of MPO power results failed: the result file" << path << "could not be written.";

    if (!m_immediateStore)
        m_storNames->updateStorageElemsMap();
    m_storing = false;
    m_storWriteBusy->forceSetValue(false);
    startMeasTimer();
}

QString MeasMultiPower::getTestConfigJson()
{
    return JsonFormatter::getJson(m_testConfigList->getValue(m_storedTestConfig));
}

QString MeasMultiPower::getReferenceJson()
{
    return JsonFormatter::getJson(m_referenceList->getMap());
}

bool MeasMultiPower::writeStorageData(const QString &path)
{
    return saveResultFile(path, [this, &path](QTextStream &out) {
        writeResultFileHeader(out, QStringLiteral("1.00"), path, false);
        out << "/SENS_WLEN_TBL" << '\n' << m_sensWlenTbl->getString() << '\n';
        out << "/SENS_WLEN_USER" << '\n' << m_storedWavelength << '\n';
        out << "/SENS_MEAS_MODE" << '\n' << m_measMode->getString() << '\n';
        out << "/MEAS_ACT" << '\n' << m_measAct->getString() << '\n';
        out << "/CRST_COMP_ENAB" << '\n' << m_storedCrosstalk << '\n';
        out << "/SENS_PEAK_HOLD" << '\n' << m_peakHold->getString() << '\n';
        out << "/TEST_CFG_NAME" << '\n' << m_storedTestConfig << '\n';
        out << "/TEST_CFG_LIST" << "_JSON" << '\n' << getTestConfigJson() << '\n';
        out << "/SENS_REF_LIST" << "_JSON" << '\n' << getReferenceJson() << '\n';
        out << "/POW_DBM_WLEN" << "1" << '\n' << line(m_storedAbsolute) << '\n';
        out << "/POW_DB_WLEN" << "1" << '\n' << line(m_storedRelative) << '\n';
        out << "/POW_DBM_PEAK_WLEN" << "1" << '\n' << line(m_storedPeak) << '\n';
        out << "/POW_EVAL_WLEN" << "1" << '\n' << line(m_storedVerdicts) << '\n';
    });
}
