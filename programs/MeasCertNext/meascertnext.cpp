#include "meascertnext.h"

#include "devdatamgrbbpowfull.h"
#include "devdatamgrdori1ze.h"
#include "devdatamgrlaser.h"
#include "fibercomminterface.h"
#include "hwdriverinterfacerevo1.h"
#include "inputsignalprocessor.h"
#include "instrroot.h"
#include "kvx410appfiles.h"
#include "kvx410handover.h"
#include "laserauxfunc.h"
#include "measappcommands.h"
#include "remotecommandparser.h"
#include "resultcomponentmanager.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupcomponentmanager.h"
#include "setupdevdata.h"
#include "setupdouble.h"
#include "setupenum.h"
#include "setupmapmapitem.h"
#include "setupstring.h"
#include "setupstringinterface.h"
#include "storageelemsmap.h"

#include <QDBusConnection>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QSettings>
#include <QStateMachine>
#include <QTimer>

const char *const MeasCertNext::applicationId = "DORI1ZE";

const remoteCommandEntry_t RemoteCommandSet[] = {
    {":APP:FACT:DEF", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, Tier1Process::factoryDefaultCommand},
    {":AUTO:TEST:CNCL", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCertNext::autoTestCancelCommand},
    {":AUTO:TEST:STEP", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCertNext::autoTestStepCommand},
    {":CAL:DATA:ACT", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, Tier1Process::actCalibrationDataCommand},
    {":CBL:LIST:COPY", {STRING_DATA, STRING_DATA, STRING_DATA, STRING_DATA}, Tier1Process::cableListCopyCommand},
    {":CBL:LIST:CREA", {STRING_DATA, STRING_DATA, STRING_DATA, NO_PARAM}, MeasCertNext::cableListCreateCommand},
    {":SENS:ABS:TO:REF", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCertNext::sensAbsToRef},
    {":STOR:WR", {PNAME_DATA, FNAME_DATA, NO_PARAM, NO_PARAM}, Tier1Process::storeWriteCommand},
    {":STOR:IMM", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCertNext::storeImmediateCommand},
    {":STOR:IMM:REN", {PNAME_DATA, TENAME_DATA, NO_PARAM, NO_PARAM}, MeasCertNext::storeImmediateRenameCommand},
    {":TEST:STP:CREA", {STRING_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCertNext::createTestSetupCommand},
    {":TEST:STP:COPY", {STRING_DATA, STRING_DATA, NO_PARAM, NO_PARAM}, MeasCertNext::copyTestSetupCommand},
    {":TEST:STP:MD5:SUM?", {STRING_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCertNext::queryTestSetupMd5SumCommand},
    {":SELF:REF:STEP", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCertNext::selfRefStepCommand},
    {":SELF:REF:CNCL", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCertNext::selfRefCancelCommand},
    MEASAPP_COMMAND_ROWS
    COMMON_COMMAND_ROWS
};


MeasCertNext::MeasCertNext(const QString &appId)
    : Tier1Process(appId, QStringLiteral(".t1ngktv"), true)
{
}

MeasCertNext::~MeasCertNext() = default;

QString MeasCertNext::getGeneralInfo()
{
    return QStringLiteral("MeasCertNext / Version: ") + QStringLiteral("01.00");
}

// ---------------------------------------------------------------------------------------------
// The configuration message: the self-reference mode and the Local unit's self-reference powers
// after the common fields.

QStringList MeasCertNext::programConfigFields()
{
    auto text = [](const char *path) {
        auto *s = dynamic_cast<SetupDouble *>(SetupComponentManager::getInstance()->getSetupItemPtr(QString::fromLatin1(path)));
        return s ? s->getString() : QString();
    };
    return {m_selfRef->getString(), text("/SENS_POW_LOCAL_SELF_REF_WLEN1"), text("/SENS_POW_LOCAL_SELF_REF_WLEN2")};
}

void MeasCertNext::applyProgramConfigFields(const QStringList &f)
{
    m_selfRef->forceSetValue(f.at(0));
    QVector<double> selfRef;
    if (finiteNumbers(f.mid(1), 2, selfRef)) {
        for (int n = 1; n <= 2; ++n)
            if (auto *s = dynamic_cast<SetupDouble *>(SetupComponentManager::getInstance()->getSetupItemPtr(
                    QStringLiteral("/SENS_POW_LOCAL_SELF_REF_WLEN%1").arg(n))))
                s->forceSetValue(selfRef.at(n - 1));
    } else {
        qWarning() << "Self-reference powers of the partner are no numbers: " << f.at(1) << f.at(2);
    }
}

void MeasCertNext::afterRestoreSetups()
{
    if (m_outputSignalOption && m_devTypeSetup->getValue() == 1)
        m_remDconOutpSig->forceSetValue(1);
}
