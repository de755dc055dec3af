// The first-generation Tier 1 process's catalogue: every setting and result it exports, built
// from the device data of its optics head, and the items of its test setups.
#include "meascert.h"
#include "revo1testsetups.h"

#include "devdatamgrbbpowfull.h"
#include "devdatamgrlaser.h"
#include "fibercomminterface.h"
#include "hwdriverinterfacerevo1.h"
#include "instrroot.h"
#include "resultcomponentmanager.h"
#include "resultdouble.h"
#include "testsetupconfigmapmap.h"
#include "resultfiberlength.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupcablelist.h"
#include "setupdouble.h"
#include "setupenum.h"
#include "setupint.h"
#include "setuplength.h"
#include "setupmapitem.h"
#include "setupstring.h"

namespace {

const char *const FactoryCableList = "/norv/data/factorysettings/REVO1/FiberCableList.csv";

} // namespace

void MeasCert::createStorageHideComponents()
{
    Tier1Catalogue::createStorageHideComponents();
}

void MeasCert::createSetupComponents()
{
    MeasFiberComApp::createSetupComponents();
    readDeviceData();

    createLinkSetups();

    createSourceComponents();

    createLinkStatusAndWavelengths();

    for (const char *prefix : {"/SENS_POW_REF_LR_WLEN", "/SENS_POW_REF_RL_WLEN", "/SENS_THRS_PASS_FIB1_WLEN",
                               "/SENS_THRS_PASS_FIB2_WLEN"})
        for (int n = 1; n <= 2; ++n)
            new SetupDouble(QString::fromLatin1(prefix) + QString::number(n), 0.0, -60.0, 10.0, 0.0, false, false);
    new SetupDouble(QStringLiteral("/SENS_REF_PRPG_DLY"), 0.0, 0.0, 1000000000.0, 0.0, false, false);
    new SetupDouble(QStringLiteral("/RFRC_IDX"), 1.4, 1.0, 1.8, 0.0, false, false);
    new SetupInt(QStringLiteral("/SENS_POW_REF_RNG_LCL"), 0, 0, 5, 0, false, false);
    new SetupInt(QStringLiteral("/SENS_POW_REF_RNG_RMT"), 0, 0, 5, 0, false, false);
    m_refList = Tier1Catalogue::createReferenceList();
    new SetupBoolMeasStat(QStringLiteral("/SENS_REF_INVL"), false);
    new SetupBool(QStringLiteral("/SENS_REF_INVL_ACK"), true, true, false);
    m_refOld = new SetupBoolMeasStat(QStringLiteral("/SENS_REF_OLD"), false);
    m_testSetupName = new SetupString(QStringLiteral("/TEST_STP_NAME"), QStringLiteral("default"), true, true);
    new SetupString(QStringLiteral("/REM_IDN_INFO"), QString(), false, false);
    new SetupString(QStringLiteral("/REM_CAL_DATE"), QString(), false, false);
    new SetupBool(QStringLiteral("/NEG_LOSS_EVAL_DSBL"), false, true, false);
    new SetupBool(QStringLiteral("/TEMP_COMP_ENAB"), true, true, false);
    new SetupString(QStringLiteral("/TEMP_COMP_INFO"), QString(), false, false);
    m_trcLength = new SetupLength(QStringLiteral("/TRC_LNGT"), m_lengthUnit, 2.0, 2.0, 5.0, false, true, true);
    new SetupString(QStringLiteral("/WIN_ID"), QStringLiteral("0"), true, true);
    m_cableList = new SetupCableList(QStringLiteral("/CBL_LIST"),
                                     InstrumentRoot::path(QString::fromLatin1(FactoryCableList)), true, true);
    const bool mm = m_mmOutput != 0;
    const bool sm = m_smOutput != 0;
    m_testSetups = new TestSetupConfigMapMap(QStringLiteral("/TEST_STP_LIST"), !mm, m_cableList, m_lengthUnit, mm, sm,
                                             true, true, revo1TestSetupVocabulary());

    connectLinkComponents();
    // the Remote unit follows the trace length with the next keep-alive
    connect(m_trcLength, SIGNAL(directLengthChange(double)), this, SLOT(setTrcLengthMessage(double)));
    connect(m_trcLength, SIGNAL(directLengthChange(double)), this, SLOT(invalidateReference()));
    if (m_devTypeSetup->getValue() == 1)
        m_trcLength->setChangable(false);
}

void MeasCert::createResultComponents()
{
    m_fiberLength = Tier1Catalogue::createResultComponents(m_lengthUnit, 3);
    connect(m_fiberLength, &ResultFiberLength::lengthConverted, this, &MeasCert::updateLengthMarginResult);
    m_mcuTemp = qobject_cast<ResultDouble *>(
        ResultComponentManager::getInstance()->getResultItemPtr(QStringLiteral("/MCU_TEMP")));
}
