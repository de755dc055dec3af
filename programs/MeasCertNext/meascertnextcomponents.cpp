// The Tier 1 process's catalogue: every setting and result it exports, built from the device
// data of its optics head.
#include "meascertnext.h"

#include "devdatamgrbbpowfull.h"
#include "devdatamgrlaser.h"
#include "hwdriverinterfacerevo1.h"
#include "inputsignalprocessor.h"
#include "instrroot.h"
#include "kvx410commondata.h"
#include "laserauxfunc.h"
#include "resultcomponentmanager.h"
#include "resultdouble.h"
#include "resultenum.h"
#include "resultfiberlength.h"
#include "setuparrayitem.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupcablelist.h"
#include "setupdevdata.h"
#include "setupdouble.h"
#include "setupenum.h"
#include "setupint.h"
#include "setupmapitem.h"
#include "setupstring.h"
#include "testsetupconfigmapmap.h"
#include "tier1catalogue.h"

#include <QDebug>

namespace {

const EnumStrTable SelfRefTable[] = {{0, "CLASICREF"}, {1, "SELFREF"}};
const EnumStrTable SelfRefStatTable[] = {{0, "REF_NOT_BUSY"}, {1, "REF_BUSY"},      {2, "REF_PLUG_WAIT"},
                                         {3, "REF_PLUG_BUSY"}, {4, "REF_MEAS_DONE"}, {5, "REF_RUN_ERROR"}};
const EnumStrTable SelfRefErrTable[] = {{0, "NO_ERROR"}, {1, "ERROR"}};

const char *const FactoryCableList = "/norv/data/factorysettings/REVO1/FiberCableList.csv";

QString numbered(const char *prefix, int n, const char *suffix = "")
{
    return QString::fromLatin1(prefix) + QString::number(n) + QString::fromLatin1(suffix);
}

} // namespace

void MeasCertNext::createStorageHideComponents()
{
    Tier1Catalogue::createStorageHideComponents();
}



void MeasCertNext::createSetupComponents()
{
    MeasFiberComApp::createSetupComponents();
    readDeviceData();

    createLinkSetups();
    new SetupBool(QStringLiteral("/SELF_REF_VALID"), false, true, true);
    new SetupBool(QStringLiteral("/SELF_REF_VALID_REM"), false, true, true);
    new SetupBoolMeasStat(QStringLiteral("/SELF_REF_REM_CON"), false);
    new SetupBoolMeasStat(QStringLiteral("/SELF_REF_DONE"), false);
    m_selfRef = new SetupEnum(QStringLiteral("/SELF_REF"), 0, SelfRefTable, 2, true, true);
    m_selfRefStat = new SetupEnum(QStringLiteral("/SELF_REF_STAT"), 0, SelfRefStatTable, 6, false, false);
    new SetupEnum(QStringLiteral("/SELF_REF_ERR_CODE"), 0, SelfRefErrTable, 2, false, false);

    createSourceComponents();

    createLinkStatusAndWavelengths();

    for (const char *prefix : {"/SENS_POW_REF_LR_WLEN", "/SENS_POW_REF_RL_WLEN", "/SENS_POW_LOCAL_SELF_REF_WLEN",
                               "/SENS_POW_REMOTE_SELF_REF_WLEN", "/SENS_THRS_PASS_FIB1_WLEN", "/SENS_THRS_PASS_FIB2_WLEN"})
        for (int n = 1; n <= 2; ++n)
            new SetupDouble(numbered(prefix, n), 0.0, -60.0, 10.0, 0.0, false, false);
    new SetupDouble(QStringLiteral("/SENS_REF_PRPG_DLY"), 0.0, 0.0, 1000000000.0, 0.0, false, false);
    new SetupDouble(QStringLiteral("/RFRC_IDX"), 1.4, 1.0, 1.8, 0.0, false, false);
    new SetupInt(QStringLiteral("/SENS_POW_REF_RNG_LCL"), 0, 0, 5, 0, false, false);
    new SetupInt(QStringLiteral("/SENS_POW_REF_RNG_RMT"), 0, 0, 5, 0, false, false);

    m_refList = Tier1Catalogue::createReferenceList();
    new SetupBoolMeasStat(QStringLiteral("/SENS_REF_INVL"), false);
    new SetupBool(QStringLiteral("/SENS_REF_INVL_ACK"), true, true, false);
    m_testSetupName = new SetupString(QStringLiteral("/TEST_STP_NAME"), QStringLiteral("default"), true, true);
    new SetupString(QStringLiteral("/REM_IDN_INFO"), QString(), false, false);
    new SetupString(QStringLiteral("/REM_CAL_DATE"), QString(), false, false);
    new SetupBool(QStringLiteral("/NEG_LOSS_EVAL_DSBL"), false, true, false);
    new SetupBool(QStringLiteral("/TEMP_COMP_ENAB"), true, true, false);
    new SetupString(QStringLiteral("/TEMP_COMP_INFO"), QString(), false, false);
    new SetupString(QStringLiteral("/WIN_ID"), QStringLiteral("0"), true, true);
    m_cableList = new SetupCableList(QStringLiteral("/CBL_LIST"),
                                     InstrumentRoot::path(QString::fromLatin1(FactoryCableList)), true, true);
    m_testSetups = new TestSetupConfigMapMap(QStringLiteral("/TEST_STP_LIST"), m_mmOutput == 0, m_cableList,
                                             m_lengthUnit, m_mmOutput != 0, m_smOutput != 0, true, true);

    connectLinkComponents();
    connect(m_selfRef, SIGNAL(setupChanged(int, QString)), this, SLOT(selfRefChanged(int)));
}

void MeasCertNext::createResultComponents()
{
    m_fiberLength = Tier1Catalogue::createResultComponents(m_lengthUnit, 0);
    connect(m_fiberLength, &ResultFiberLength::lengthConverted, this, &MeasCertNext::updateLengthMarginResult);
    m_mcuTemp = qobject_cast<ResultDouble *>(
        ResultComponentManager::getInstance()->getResultItemPtr(QStringLiteral("/MCU_TEMP")));
}
