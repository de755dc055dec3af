#include "wavelengthsetupcontainer.h"

#include "setuparrayiteminterface.h"
#include "setupboolinterface.h"
#include "setupdoubleinterface.h"
#include "setupenuminterface.h"
#include "setupintinterface.h"
#include "setupmapiteminterface.h"

namespace {
QStringList numbered(const char *name)
{
    QStringList list;
    for (int n = 1; n <= 4; ++n)
        list << QString::fromLatin1(name) + QString::number(n) + QStringLiteral("Changed()");
    return list;
}
} // namespace

WavelengthSetupContainer::WavelengthSetupContainer(const QString &appId, ActionContainer *actions)
    : SetupContainer(QStringLiteral("com.norv.wyx.app.") + appId.toLower(), actions)
    , m_access(appId)
{
    m_access.array(QStringLiteral("/SOUR_WLEN"));
    m_access.array(QStringLiteral("/SOUR_ENAB_WLEN"));
    m_access.flag(QStringLiteral("/SOUR_ENAB_LSR"));
    m_access.integer(QStringLiteral("/SOUR_ENAB_WLEN_NUMB"));
    m_access.choice(QStringLiteral("/SENS_MEAS_MODE"));
    for (int n = 1; n <= 4; ++n)
        m_access.number(QStringLiteral("/SENS_POW_REF_WLEN%1").arg(n));
    m_access.flag(QStringLiteral("/SENS_ABS_TO_REF_BUSY"));
    m_access.map(QStringLiteral("/SENS_WLEN_TBL"));
    m_access.map(QStringLiteral("/SENS_WLEN_TBL_REF"));
    m_access.map(QStringLiteral("/SENS_WLEN_TBL_LMT"));
    for (int n = 1; n <= 4; ++n)
        m_access.number(QStringLiteral("/SENS_THRS_PASS_WLEN%1").arg(n));
    const QStringList hides{"/STOR_HIDE_DB", "/STOR_HIDE_REF", "/STOR_HIDE_THRS_EVAL", "/STOR_HIDE_THRS_PASS",
                            "/STOR_HIDE_TIME", "/STOR_HIDE_WLEN", "/STOR_HIDE_LNK"};
    for (const QString &path : hides)
        m_access.flag(path);

    m_access.relay(QStringLiteral("/SOUR_WLEN"), "setupChanged()", this,
                   QStringList{"wlenNumberChanged()"} + numbered("wlen") + QStringList{"updateLaserSelectionModel()"});
    m_access.relay(QStringLiteral("/SOUR_ENAB_WLEN"), "setupChanged()", this,
                   numbered("enableWlen") + QStringList{"updateLaserSelectionModel()"});
    m_access.relay(QStringLiteral("/SOUR_ENAB_LSR"), "setupChanged(bool)", this, {"enableLaserChanged()"});
    m_access.relay(QStringLiteral("/SOUR_ENAB_WLEN_NUMB"), "setupChanged(int)", this, {"enabledWlenNumberChanged()"});
    m_access.relay(QStringLiteral("/SENS_MEAS_MODE"), "setupChanged(int,QString)", this, {"measModeChanged()"});
    for (int n = 1; n <= 4; ++n) {
        m_access.relay(QStringLiteral("/SENS_POW_REF_WLEN%1").arg(n), "setupChanged(double)", this,
                       {QStringLiteral("referenceWlen%1Changed()").arg(n)});
        m_access.relay(QStringLiteral("/SENS_THRS_PASS_WLEN%1").arg(n), "setupChanged(double)", this,
                       {QStringLiteral("thrsPassWlen%1Changed()").arg(n)});
    }
    m_access.relay(QStringLiteral("/SENS_ABS_TO_REF_BUSY"), "setupChanged(bool)", this, {"referencingBusyChanged()"});
    const QStringList hideSignals{"storageHideDbChanged()", "storageHideRefChanged()", "storageHideThrsEvalChanged()",
                                  "storageHideThrsPassChanged()", "storageHideTimeChanged()", "storageHideWlenChanged()",
                                  "storageHideLinkDataChanged()"};
    for (int i = 0; i < hides.size(); ++i)
        m_access.relay(hides.at(i), "setupChanged(bool)", this, {hideSignals.at(i)});
    for (const char *path : {"/SENS_WLEN_TBL", "/SENS_WLEN_TBL_REF", "/SENS_WLEN_TBL_LMT"})
        m_access.relay(QString::fromLatin1(path), "setupChanged()", this, {"updateWavelengthTableModel()"});
}

WavelengthSetupContainer::~WavelengthSetupContainer()
{
    deleteRows(m_laserSelectionModel);
    deleteRows(m_wavelengthTableModel);
}

int WavelengthSetupContainer::wlenNumber()
{
    return m_access.arraySize(QStringLiteral("/SOUR_WLEN"));
}

int WavelengthSetupContainer::enabledWlenNumber()
{
    return m_access.intValue(QStringLiteral("/SOUR_ENAB_WLEN_NUMB"));
}

int WavelengthSetupContainer::wlen1()
{
    return m_access.arrayInt(QStringLiteral("/SOUR_WLEN"), 1);
}

int WavelengthSetupContainer::wlen2()
{
    return m_access.arrayInt(QStringLiteral("/SOUR_WLEN"), 2);
}

int WavelengthSetupContainer::wlen3()
{
    return m_access.arrayInt(QStringLiteral("/SOUR_WLEN"), 3);
}

int WavelengthSetupContainer::wlen4()
{
    return m_access.arrayInt(QStringLiteral("/SOUR_WLEN"), 4);
}

QStringList WavelengthSetupContainer::wlen()
{
    return m_access.arrayTexts(QStringLiteral("/SOUR_WLEN"));
}

bool WavelengthSetupContainer::enableWlen1()
{
    return m_access.arrayBool(QStringLiteral("/SOUR_ENAB_WLEN"), 1);
}

void WavelengthSetupContainer::setEnableWlen1(bool value)
{
    m_access.setArrayBool(QStringLiteral("/SOUR_ENAB_WLEN"), 1, value);
}

bool WavelengthSetupContainer::enableWlen2()
{
    return m_access.arrayBool(QStringLiteral("/SOUR_ENAB_WLEN"), 2);
}

void WavelengthSetupContainer::setEnableWlen2(bool value)
{
    m_access.setArrayBool(QStringLiteral("/SOUR_ENAB_WLEN"), 2, value);
}

bool WavelengthSetupContainer::enableWlen3()
{
    return m_access.arrayBool(QStringLiteral("/SOUR_ENAB_WLEN"), 3);
}

void WavelengthSetupContainer::setEnableWlen3(bool value)
{
    m_access.setArrayBool(QStringLiteral("/SOUR_ENAB_WLEN"), 3, value);
}

bool WavelengthSetupContainer::enableWlen4()
{
    return m_access.arrayBool(QStringLiteral("/SOUR_ENAB_WLEN"), 4);
}

void WavelengthSetupContainer::setEnableWlen4(bool value)
{
    m_access.setArrayBool(QStringLiteral("/SOUR_ENAB_WLEN"), 4, value);
}

bool WavelengthSetupContainer::enableLaser()
{
    return m_access.boolValue(QStringLiteral("/SOUR_ENAB_LSR"));
}

void WavelengthSetupContainer::setEnableLaser(bool value)
{
    m_access.setBoolValue(QStringLiteral("/SOUR_ENAB_LSR"), value);
}

QList<QObject *> WavelengthSetupContainer::laserSelectionModel()
{
    return m_laserSelectionModel;
}

QList<QObject *> WavelengthSetupContainer::wavelengthTableModel()
{
    return m_wavelengthTableModel;
}

QString WavelengthSetupContainer::measMode()
{
    return m_access.choice(QStringLiteral("/SENS_MEAS_MODE"))->getString().value();
}

void WavelengthSetupContainer::setMeasMode(const QString &value)
{
    m_access.choice(QStringLiteral("/SENS_MEAS_MODE"))->setValue(value);
}

QString WavelengthSetupContainer::referenceWlen1()
{
    return m_access.level(QStringLiteral("/SENS_POW_REF_WLEN1"));
}

void WavelengthSetupContainer::setReferenceWlen1(const QString &value)
{
    m_access.setLevel(QStringLiteral("/SENS_POW_REF_WLEN1"), value);
}

QString WavelengthSetupContainer::referenceWlen2()
{
    return m_access.level(QStringLiteral("/SENS_POW_REF_WLEN2"));
}

void WavelengthSetupContainer::setReferenceWlen2(const QString &value)
{
    m_access.setLevel(QStringLiteral("/SENS_POW_REF_WLEN2"), value);
}

QString WavelengthSetupContainer::referenceWlen3()
{
    return m_access.level(QStringLiteral("/SENS_POW_REF_WLEN3"));
}

void WavelengthSetupContainer::setReferenceWlen3(const QString &value)
{
    m_access.setLevel(QStringLiteral("/SENS_POW_REF_WLEN3"), value);
}

QString WavelengthSetupContainer::referenceWlen4()
{
    return m_access.level(QStringLiteral("/SENS_POW_REF_WLEN4"));
}

void WavelengthSetupContainer::setReferenceWlen4(const QString &value)
{
    m_access.setLevel(QStringLiteral("/SENS_POW_REF_WLEN4"), value);
}

double WavelengthSetupContainer::referenceMax()
{
    return m_access.number(QStringLiteral("/SENS_POW_REF_WLEN1"))->getMaxValue().value();
}

double WavelengthSetupContainer::referenceMin()
{
    return m_access.number(QStringLiteral("/SENS_POW_REF_WLEN1"))->getMinValue().value();
}

bool WavelengthSetupContainer::referencingBusy()
{
    return m_access.boolValue(QStringLiteral("/SENS_ABS_TO_REF_BUSY"));
}

QString WavelengthSetupContainer::thrsPassWlen1()
{
    return m_access.level(QStringLiteral("/SENS_THRS_PASS_WLEN1"));
}

void WavelengthSetupContainer::setThrsPassWlen1(const QString &value)
{
    m_access.setLevel(QStringLiteral("/SENS_THRS_PASS_WLEN1"), value);
}

QString WavelengthSetupContainer::thrsPassWlen2()
{
    return m_access.level(QStringLiteral("/SENS_THRS_PASS_WLEN2"));
}

void WavelengthSetupContainer::setThrsPassWlen2(const QString &value)
{
    m_access.setLevel(QStringLiteral("/SENS_THRS_PASS_WLEN2"), value);
}

QString WavelengthSetupContainer::thrsPassWlen3()
{
    return m_access.level(QStringLiteral("/SENS_THRS_PASS_WLEN3"));
}

void WavelengthSetupContainer::setThrsPassWlen3(const QString &value)
{
    m_access.setLevel(QStringLiteral("/SENS_THRS_PASS_WLEN3"), value);
}

QString WavelengthSetupContainer::thrsPassWlen4()
{
    return m_access.level(QStringLiteral("/SENS_THRS_PASS_WLEN4"));
}

void WavelengthSetupContainer::setThrsPassWlen4(const QString &value)
{
    m_access.setLevel(QStringLiteral("/SENS_THRS_PASS_WLEN4"), value);
}

double WavelengthSetupContainer::limitMax()
{
    return m_access.number(QStringLiteral("/SENS_THRS_PASS_WLEN1"))->getMaxValue().value();
}

double WavelengthSetupContainer::limitMin()
{
    return m_access.number(QStringLiteral("/SENS_THRS_PASS_WLEN1"))->getMinValue().value();
}

bool WavelengthSetupContainer::storageHideDb()
{
    return m_access.boolValue(QStringLiteral("/STOR_HIDE_DB"));
}

void WavelengthSetupContainer::setStorageHideDb(bool value)
{
    m_access.setBoolValue(QStringLiteral("/STOR_HIDE_DB"), value);
}

bool WavelengthSetupContainer::storageHideRef()
{
    return m_access.boolValue(QStringLiteral("/STOR_HIDE_REF"));
}

void WavelengthSetupContainer::setStorageHideRef(bool value)
{
    m_access.setBoolValue(QStringLiteral("/STOR_HIDE_REF"), value);
}

bool WavelengthSetupContainer::storageHideThrsEval()
{
    return m_access.boolValue(QStringLiteral("/STOR_HIDE_THRS_EVAL"));
}

void WavelengthSetupContainer::setStorageHideThrsEval(bool value)
{
    m_access.setBoolValue(QStringLiteral("/STOR_HIDE_THRS_EVAL"), value);
}

bool WavelengthSetupContainer::storageHideThrsPass()
{
    return m_access.boolValue(QStringLiteral("/STOR_HIDE_THRS_PASS"));
}

void WavelengthSetupContainer::setStorageHideThrsPass(bool value)
{
    m_access.setBoolValue(QStringLiteral("/STOR_HIDE_THRS_PASS"), value);
}

bool WavelengthSetupContainer::storageHideTime()
{
    return m_access.boolValue(QStringLiteral("/STOR_HIDE_TIME"));
}

void WavelengthSetupContainer::setStorageHideTime(bool value)
{
    m_access.setBoolValue(QStringLiteral("/STOR_HIDE_TIME"), value);
}

bool WavelengthSetupContainer::storageHideWlen()
{
    return m_access.boolValue(QStringLiteral("/STOR_HIDE_WLEN"));
}

void WavelengthSetupContainer::setStorageHideWlen(bool value)
{
    m_access.setBoolValue(QStringLiteral("/STOR_HIDE_WLEN"), value);
}

bool WavelengthSetupContainer::storageHideLinkData()
{
    return m_access.boolValue(QStringLiteral("/STOR_HIDE_LNK"));
}

void WavelengthSetupContainer::setStorageHideLinkData(bool value)
{
    m_access.setBoolValue(QStringLiteral("/STOR_HIDE_LNK"), value);
}

void WavelengthSetupContainer::setReference(int wlen, double reference)
{
    m_access.map(QStringLiteral("/SENS_WLEN_TBL_REF"))->setValue(QString::number(wlen), QVariant(reference));
}

void WavelengthSetupContainer::setLimit(int wlen, double limit)
{
    m_access.map(QStringLiteral("/SENS_WLEN_TBL_LMT"))->setValue(QString::number(wlen), QVariant(limit));
}

void WavelengthSetupContainer::updateWavelengthTableModel()
{
    deleteRows(m_wavelengthTableModel);
    m_wavelengthTableModel = m_access.wavelengthRows();
    emit wavelengthTableModelChanged();
}

void WavelengthSetupContainer::updateLaserSelectionModel()
{
    deleteRows(m_laserSelectionModel);
    m_laserSelectionModel = m_access.laserRows(laserSuffixes());
    emit laserSelectionModelChanged();
}
