#include "ponextendedsetupcontainer.h"

#include "dbusconnector.h"
#include "doublevalueformatter.h"
#include "listelements.h"
#include "locationlistelement.h"
#include "ponidtext.h"
#include "setupboolinterface.h"
#include "setupdevdatainterface.h"
#include "setupenuminterface.h"
#include "setupintinterface.h"
#include "setupmapiteminterface.h"
#include "setupstringinterface.h"
#include "setupthresholdmanagerinterface.h"

#include <QDebug>

#include <cmath>

// The plain settings in the order of their properties: path, how a read turns into the
// property's value, property (whose "<property>Changed()" follows the setting's change signal).
const PONExtendedSetupContainer::Binding PONExtendedSetupContainer::bindings[] = {
    {"/DATA_GPON_PCBD_SYNC", Kind::Bool, "dataGponPcbdSync"},
    {"/DATA_GPON_PCBD_ONU_SER_NUMB_FRMT", Kind::Enum, "dataGponPcbdOnuSerNumbFrmt"},
    {"/DATA_GPON_PCBD_PON_ID_FRMT", Kind::Enum, "dataGponPcbdPonIdFrmt"},
    {"/MEAS_MODE_PON_TYPE", Kind::Enum, "measModePonType"},
    {"/DEV_DATA_POW_VAL_MAX_WLEN1", Kind::Limit, "devDataPowValMaxWlen1"},
    {"/DEV_DATA_POW_VAL_MAX_WLEN2", Kind::Limit, "devDataPowValMaxWlen2"},
    {"/DEV_DATA_POW_VAL_MAX_WLEN3", Kind::Limit, "devDataPowValMaxWlen3"},
    {"/DEV_DATA_POW_VAL_MIN_WLEN1", Kind::Limit, "devDataPowValMinWlen1"},
    {"/DEV_DATA_POW_VAL_MIN_WLEN2", Kind::Limit, "devDataPowValMinWlen2"},
    {"/DEV_DATA_POW_VAL_MIN_WLEN3", Kind::Limit, "devDataPowValMinWlen3"},
    {"/DEV_DATA_POW_LOSS_VAL_MAX_WLEN2", Kind::Limit, "devDataPowLossValMaxWlen2"},
    {"/DEV_DATA_POW_LOSS_VAL_MIN_WLEN2", Kind::Limit, "devDataPowLossValMinWlen2"},
    {"/DVLP_MODE_ACT", Kind::Bool, "dvlpModeAct"},
    {"/FEAT_DATA_GPON_OLT_ID_DET_ENAB", Kind::Bool, "featDataGponOltIdDetEnab"},
    {"/FEAT_DATA_GPON_OLT_ODN_CLAS_DET_ENAB", Kind::Bool, "featDataGponOltOdnClasDetEnab"},
    {"/FEAT_DATA_GPON_OLT_STAT_DET_ENAB", Kind::Bool, "featDataGponOltStatDetEnab"},
    {"/FEAT_DATA_GPON_OLT_TOL_DET_ENAB", Kind::Bool, "featDataGponOltTolDetEnab"},
    {"/FEAT_DATA_GPON_OLT_TYPE_DET_ENAB", Kind::Bool, "featDataGponOltTypeDetEnab"},
    {"/FEAT_DATA_GPON_ONU_ACT_DET_ENAB", Kind::Bool, "featDataGponOnuActDetEnab"},
    {"/FEAT_DATA_GPON_ONU_ID_DET_ENAB", Kind::Bool, "featDataGponOnuIdDetEnab"},
    {"/FEAT_DATA_GPON_ONU_STAT_DET_ENAB", Kind::Bool, "featDataGponOnuStatDetEnab"},
    {"/FEAT_DATA_GPON_ONU_TYPE_DET_ENAB", Kind::Bool, "featDataGponOnuTypeDetEnab"},
    {"/FEAT_POW_WLEN1_ENAB", Kind::Bool, "featPowWlen1Enab"},
    {"/FEAT_POW_WLEN2_ENAB", Kind::Bool, "featPowWlen2Enab"},
    {"/FEAT_POW_WLEN3_ENAB", Kind::Bool, "featPowWlen3Enab"},
    {"/FEAT_XGS_VASK_ENAB", Kind::Bool, "featXgsVaskEnab"},
    {"/OPTN_SCR_LCK", Kind::Bool, "optnScrLckEnab"},
    {"/FSM_CURR_STAT", Kind::Enum, "fsmCurrStat"},
    {"/GUI_SHOW_ONU_CAPT_ACT", Kind::Bool, "guiShowOnuCaptAct"},
    {"/GUI_SHOW_STOR_DATA_GPON_PCBD_ODN_CLAS", Kind::Bool, "guiShowStorDataGponPcbdOdnClas"},
    {"/GUI_SHOW_STOR_DATA_GPON_PCBD_ONU_SER_NUMB", Kind::Bool, "guiShowStorDataGponPcbdOnuSerNumb"},
    {"/GUI_SHOW_STOR_DATA_GPON_PCBD_PON_ID", Kind::Bool, "guiShowStorDataGponPcbdPonId"},
    {"/GUI_SHOW_STOR_THRS_EVAL", Kind::Bool, "guiShowStorThrsEval"},
    {"/GUI_SHOW_STOR_THRS_LCTN", Kind::Bool, "guiShowStorSensThrsLctn"},
    {"/GUI_SHOW_STOR_TIME", Kind::Bool, "guiShowStorTime"},
    {"/DEV_DATA_MIN_TCAL", Kind::Temp, "minCalTemp"},
    {"/DEV_DATA_SHOW_WRMP_SCRN", Kind::Warmup, "showWarmupInfoScreen"},
    {"/SENS_DATA_GPON_OLT_TYPE_EVAL_ENAB", Kind::Bool, "sensDataGponOltTypeEvalEnab"},
    {"/SENS_DATA_GPON_ONU_STAT_EVAL_ENAB", Kind::Bool, "sensDataGponOnuStatEvalEnab"},
    {"/SENS_DATA_GPON_ONU_TYPE_EVAL_ENAB", Kind::Bool, "sensDataGponOnuTypeEvalEnab"},
    {"/SENS_IL_WLEN2_EVAL_ENAB", Kind::Bool, "sensIlWlen2EvalEnab"},
    {"/SENS_POW_WLEN1_EVAL_ENAB", Kind::Bool, "sensPowWlen1EvalEnab"},
    {"/SENS_POW_WLEN2_EVAL_ENAB", Kind::Bool, "sensPowWlen2EvalEnab"},
    {"/SENS_POW_WLEN3_EVAL_ENAB", Kind::Bool, "sensPowWlen3EvalEnab"},
    {"/SENS_WLEN1", Kind::Int, "wlen1"},
    {"/SENS_WLEN2", Kind::Int, "wlen2"},
    {"/SENS_WLEN3", Kind::Int, "wlen3"},
};
const int PONExtendedSetupContainer::bindingCount = int(sizeof(bindings) / sizeof(bindings[0]));

QString PONExtendedSetupContainer::applicationId()
{
    return QStringLiteral("PONEXTENDED");
}

QString PONExtendedSetupContainer::serviceName()
{
    return QStringLiteral("com.norv.wyx.app.") + applicationId().toLower();
}

PONExtendedSetupContainer::PONExtendedSetupContainer(ActionContainer *actions)
    : SetupContainer(serviceName(), actions)
{
    const QString service = serviceName();
    const QDBusConnection connection = DBusConnector::getInstance()->getDBusConnection();
    for (int i = 0; i < bindingCount; ++i) {
        const Binding &b = bindings[i];
        const QString path = QString::fromLatin1(b.path);
        QObject *proxy = nullptr;
        const char *changed = nullptr;
        switch (b.kind) {
        case Kind::Bool:
            proxy = new SetupBoolInterface(service, path, connection);
            changed = SIGNAL(setupChanged(bool));
            break;
        case Kind::Enum:
            proxy = new SetupEnumInterface(service, path, connection);
            changed = SIGNAL(setupChanged(int, QString));
            break;
        case Kind::Int:
            proxy = new SetupIntInterface(service, path, connection);
            changed = SIGNAL(setupChanged(int));
            break;
        case Kind::Limit:
        case Kind::Temp:
        case Kind::Warmup:
            proxy = new SetupDevDataInterface(service, path, connection);
            changed = SIGNAL(setupChanged(QDBusVariant));
            break;
        }
        m_proxies << proxy;
        // The minimum calibration temperature is read on demand only: its signal is never emitted.
        if (b.kind == Kind::Temp)
            continue;
        const QByteArray relay = QByteArray("2") + b.property + "Changed()";
        connect(proxy, changed, this, relay.constData());
        if (qstrcmp(b.property, "featDataGponOltOdnClasDetEnab") == 0)
            connect(proxy, changed, this, SLOT(updateOdnClassNamesListModel()));
    }

    m_sensThrsOdnClas = new SetupEnumInterface(service, QStringLiteral("/SENS_THRS_ODN_CLAS"), connection);
    m_sensThrsOdnClasNames = new SetupMapItemInterface(service, QStringLiteral("/SENS_THRS_ODN_CLAS_NAMES"), connection);
    m_sensThrsOdnClasSel = new SetupEnumInterface(service, QStringLiteral("/SENS_THRS_ODN_CLAS_SEL"), connection);
    connect(m_sensThrsOdnClas, &SetupEnumInterface::setupChanged, this, &PONExtendedSetupContainer::onSensThrsOdnClasChanged);
    connect(m_sensThrsOdnClasNames, &SetupMapItemInterface::setupChanged, this,
            &PONExtendedSetupContainer::onSensThrsOdnClasNamesChanged);
    connect(m_sensThrsOdnClasSel, &SetupEnumInterface::setupChanged, this,
            &PONExtendedSetupContainer::sensThrsOdnClasSelChanged);
    m_sensThrsLctn = new SetupStringInterface(service, QStringLiteral("/SENS_THRS_LCTN"), connection);
    m_sensThrsLctnNames = new SetupMapItemInterface(service, QStringLiteral("/SENS_THRS_LCTN_NAMES"), connection);
    connect(m_sensThrsLctn, &SetupStringInterface::setupChanged, this, &PONExtendedSetupContainer::onSensThrsLctnChanged);
    connect(m_sensThrsLctnNames, &SetupMapItemInterface::setupChanged, this,
            &PONExtendedSetupContainer::onSensThrsLctnNamesChanged);
    m_sensThrsMngr = new SetupThresholdManagerInterface(service, QStringLiteral("/SENS_THRS_MNGR"), connection);
    connect(m_sensThrsMngr, &SetupThresholdManagerInterface::locationNameChanged, this,
            &PONExtendedSetupContainer::onSensThrsLctnNameChanged);
    connect(m_sensThrsMngr, qOverload<const QString &, double>(&SetupThresholdManagerInterface::setupChanged), this,
            &PONExtendedSetupContainer::onThresholdManagerSetupChanged);

    connect(this, &PONExtendedSetupContainer::locationListModelChanged, this,
            &PONExtendedSetupContainer::onLocationListModelChanged);

    updateStorageModel(QStringLiteral("update"), 0, 0, QStringList());
    updateOdnClassNamesListModel();
    updateLocationListModel();
    updateLocationNamesListModel();
    updateEditorOdnClassListModel();
}

PONExtendedSetupContainer::~PONExtendedSetupContainer()
{
    qDeleteAll(m_proxies);
    delete m_sensThrsLctn;
    delete m_sensThrsLctnNames;
    delete m_sensThrsMngr;
    delete m_sensThrsOdnClas;
    delete m_sensThrsOdnClasNames;
    delete m_sensThrsOdnClasSel;
    qDeleteAll(m_odnClassNamesListModel);
    qDeleteAll(m_locationNamesListModel);
    qDeleteAll(m_locationListModel);
    qDeleteAll(m_editorOdnClassListModel);
}

// ---- plain settings ----

bool PONExtendedSetupContainer::flag(int i) const
{
    return static_cast<SetupBoolInterface *>(m_proxies.at(i))->getValue().value();
}

QString PONExtendedSetupContainer::enumText(int i) const
{
    return static_cast<SetupEnumInterface *>(m_proxies.at(i))->getString().value();
}

int PONExtendedSetupContainer::intValue(int i) const
{
    return static_cast<SetupIntInterface *>(m_proxies.at(i))->getValue().value();
}

QString PONExtendedSetupContainer::limitText(int i) const
{
    const QVariant v = static_cast<SetupDevDataInterface *>(m_proxies.at(i))->getValue();
    return DoubleValueFormatter(0, 1, true).format(v.toDouble());
}

QString PONExtendedSetupContainer::temperatureText(int i) const
{
    const QVariant v = static_cast<SetupDevDataInterface *>(m_proxies.at(i))->getValue();
    return QString::number(v.toDouble(), 'f', 3);
}

bool PONExtendedSetupContainer::warmupFlag(int i) const
{
    return static_cast<SetupDevDataInterface *>(m_proxies.at(i))->getValue().toInt() > 0;
}

void PONExtendedSetupContainer::write(int i, bool value)
{
    static_cast<SetupBoolInterface *>(m_proxies.at(i))->setValue(value);
}

void PONExtendedSetupContainer::write(int i, const QString &value)
{
    static_cast<SetupEnumInterface *>(m_proxies.at(i))->setValue(value);
}

// ---- threshold set in force ----

QString PONExtendedSetupContainer::sensThrsLctn() const
{
    return m_sensThrsLctn->getString().value();
}

void PONExtendedSetupContainer::setSensThrsLctn(const QString &value)
{
    m_sensThrsLctn->setValue(value);
}

QString PONExtendedSetupContainer::sensThrsOdnClas() const
{
    return m_sensThrsOdnClas->getString().value();
}

QString PONExtendedSetupContainer::sensThrsOdnClasSel() const
{
    return m_sensThrsOdnClasSel->getString().value();
}

void PONExtendedSetupContainer::setSensThrsOdnClasSel(const QString &value)
{
    m_sensThrsOdnClasSel->setValue(value);
}

QString PONExtendedSetupContainer::currentThresholdKeyPattern() const
{
    const QString location = sensThrsLctn();
    if (location.isEmpty())
        return QString();
    const QString odnClass = sensThrsOdnClas();
    if (odnClass.isEmpty())
        return QString();
    return location + QLatin1Char('.') + odnClass + QStringLiteral(".%1");
}

QString PONExtendedSetupContainer::currentThreshold(const char *element) const
{
    const QString pattern = currentThresholdKeyPattern();
    const QString key = pattern.isEmpty() ? QString() : pattern.arg(QLatin1String(element));
    const QDBusReply<double> reply = m_sensThrsMngr->getValue(key);
    // A failed read is no threshold: a 0 would be drawn as a real limit.
    if (!reply.isValid())
        return tr("N/A", "Threshold Value");
    return formatThresholdValue(reply.value());
}

QString PONExtendedSetupContainer::formatThresholdValue(double value)
{
    if (!std::isfinite(value) || QString::number(value, 'g', 6) == QLatin1String("9.91e+37"))
        return tr("N/A", "Threshold Value");
    return QString::asprintf("%+6.1f", value);
}

void PONExtendedSetupContainer::onSensThrsLctnChanged()
{
    emit sensThrsLctnChanged();
    emitCurrentThresholdChangedSignals();
}

void PONExtendedSetupContainer::onSensThrsOdnClasChanged()
{
    emit sensThrsOdnClasChanged();
    emitCurrentThresholdChangedSignals();
}

void PONExtendedSetupContainer::emitCurrentThresholdChangedSignals()
{
    emit sensThrsMngrPowThrsUppWlen1Changed();
    emit sensThrsMngrPowThrsLowWlen1Changed();
    emit sensThrsMngrPowThrsUppWlen2Changed();
    emit sensThrsMngrPowThrsLowWlen2Changed();
    emit sensThrsMngrPowThrsUppWlen3Changed();
    emit sensThrsMngrPowThrsLowWlen3Changed();
    emit sensThrsMngrIlThrsUppWlen2Changed();
    emit sensThrsMngrIlThrsLowWlen2Changed();
}

void PONExtendedSetupContainer::onThresholdManagerSetupChanged(const QString &key, double value)
{
    qDebug() << "PONExtendedSetupContainer::onThresholdManagerSetupChanged(QString key, double value): key " << key
             << " : value" << value;
    emitEditorThresholdElementChangedSignals();
    emitCurrentThresholdChangedSignals();
}

// ---- threshold-set editor ----

QString PONExtendedSetupContainer::editorThresholdKeyPattern() const
{
    if (m_editorThresholdSetLocationName.isEmpty() || m_editorThresholdSetOdnClass.isEmpty())
        return QString();
    return m_editorThresholdSetLocationName + QLatin1Char('.') + m_editorThresholdSetOdnClass + QStringLiteral(".%1");
}

QString PONExtendedSetupContainer::editorKey(const char *element) const
{
    const QString pattern = editorThresholdKeyPattern();
    return pattern.isEmpty() ? QString() : pattern.arg(QLatin1String(element));
}

QString PONExtendedSetupContainer::editorValue(const char *element) const
{
    const QDBusReply<double> reply = m_sensThrsMngr->getValue(editorKey(element));
    return reply.isValid() ? formatThresholdValue(reply.value()) : tr("N/A", "Threshold Value");
}

QString PONExtendedSetupContainer::editorLimit(const char *element, bool upper) const
{
    const QString key = editorKey(element);
    const QDBusReply<double> reply = upper ? m_sensThrsMngr->getMaxValue(key) : m_sensThrsMngr->getMinValue(key);
    return reply.isValid() ? formatThresholdValue(reply.value()) : tr("N/A", "Threshold Value");
}

bool PONExtendedSetupContainer::editorEditable(const char *element) const
{
    return (m_sensThrsMngr->getAttributes(editorKey(element)).value() & 5) != 0;
}

void PONExtendedSetupContainer::writeEditorValue(const char *element, const QString &value, const char *setter)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number)) {
        qDebug() << QStringLiteral("PONExtendedSetupContainer::%1(QString& value): ").arg(QLatin1String(setter))
                 << "Couldn' convert " << value << " to  a double number.";
        return;
    }
    m_sensThrsMngr->setValue(editorKey(element), number);
}

bool PONExtendedSetupContainer::editorIsLocationEditable() const
{
    return m_sensThrsMngr->isLocationEditable(m_editorThresholdSetLocationName).value();
}

void PONExtendedSetupContainer::setEditorThresholdSetLocationName(const QString &value)
{
    if (value == m_editorThresholdSetLocationName)
        return;
    m_editorThresholdSetLocationName = value;
    emit editorThresholdSetLocationNameChanged();
    emit editorIsLocationEditableChanged();
}

void PONExtendedSetupContainer::setEditorThresholdSetOdnClass(const QString &value)
{
    if (value == m_editorThresholdSetOdnClass)
        return;
    m_editorThresholdSetOdnClass = value;
    emit editorThresholdSetOdnClassChanged();
}

void PONExtendedSetupContainer::setEditorOdnClassListSelectionIndex(int index)
{
    if (index == m_editorOdnClassListSelectionIndex || index < -1 || index >= m_editorOdnClassListModel.size())
        return;
    m_editorOdnClassListSelectionIndex = index;
    setEditorThresholdSetOdnClass(index >= 0 ? m_editorOdnClassListModel.at(index)->property("value").toString()
                                             : QString());
    emitEditorThresholdElementChangedSignals();
    emit editorOdnClassListSelectionIndexChanged();
}

void PONExtendedSetupContainer::setEditorThresholdSetListSelectionIndex(int index)
{
    if (index == m_editorThresholdSetListSelectionIndex)
        return;
    m_editorThresholdSetListSelectionIndex = index;
    emit editorThresholdSetListSelectionIndexChanged();
}

void PONExtendedSetupContainer::emitEditorThresholdElementChangedSignals()
{
    emit editorThrsElemPowThrsUppWlen2Changed();
    emit editorThrsElemPowThrsUppWlen2IsEditableChanged();
    emit editorThrsElemPowThrsLowWlen2Changed();
    emit editorThrsElemPowThrsLowWlen2IsEditableChanged();
    emit editorThrsElemIlThrsUppWlen2Changed();
    emit editorThrsElemIlThrsUppWlen2IsEditableChanged();
    emit editorThrsElemIlThrsLowWlen2Changed();
    emit editorThrsElemIlThrsLowWlen2IsEditableChanged();
    emit editorThrsElemPowThrsUppWlen3Changed();
    emit editorThrsElemPowThrsUppWlen3IsEditableChanged();
    emit editorThrsElemPowThrsLowWlen3Changed();
    emit editorThrsElemPowThrsLowWlen3IsEditableChanged();
    emit editorThrsElemPowThrsUppWlen1Changed();
    emit editorThrsElemPowThrsUppWlen1IsEditableChanged();
    emit editorThrsElemPowThrsLowWlen1Changed();
    emit editorThrsElemPowThrsLowWlen1IsEditableChanged();
}

void PONExtendedSetupContainer::updateEditorOdnClassListModel()
{
    m_editorOdnClassListModel.clear();
    for (const char *odnClass : {"B", "B+", "C", "C+", "User"}) {
        auto *entry = new SelectionElement(QLatin1String(odnClass), QStringLiteral("more"), QLatin1String(odnClass),
                                           QStringLiteral("icon_odn-class_24x24.png"));
        entry->setMaxValueChars(15);
        m_editorOdnClassListModel << entry;
    }
    setEditorOdnClassListSelectionIndex(0);
    emit editorOdnClassListModelChanged();
}

// ---- ODN class and location menus ----

// The elements of a rebuilt list go once the views have taken the new list: a binding still
// evaluating on an old element must not meet a deleted object.
void PONExtendedSetupContainer::releaseList(QList<QObject *> &list)
{
    for (QObject *element : qAsConst(list))
        element->deleteLater();
    list.clear();
}

void PONExtendedSetupContainer::onSensThrsOdnClasNamesChanged()
{
    updateOdnClassNamesListModel();
}

void PONExtendedSetupContainer::onSensThrsLctnNamesChanged()
{
    updateLocationNamesListModel();
    updateLocationListModel();
}

void PONExtendedSetupContainer::onSensThrsLctnNameChanged(const QString &oldLocationName, const QString &newLocationName)
{
    qDebug() << "PONExtendedSetupContainer::onSensThrsLctnNameChanged(QString oldLocation, QString newLocation) "
             << oldLocationName << " : " << newLocationName;
    updateLocationListModel();
    updateLocationNamesListModel();
    for (int i = 0; i < m_locationListModel.size(); ++i) {
        if (m_locationListModel.at(i)->property("name").toString() == newLocationName) {
            setLocationListSelectionIndex(-1);
            setLocationListSelectionIndex(i);
            qDebug() << "Index " << i;
            break;
        }
    }
}

void PONExtendedSetupContainer::setLocationListSelectionIndex(int index)
{
    if (index < -1 || index == m_locationListSelectionIndex || index >= m_locationListModel.size())
        return;
    m_locationListSelectionIndex = index;
    setEditorThresholdSetLocationName(index >= 0 ? m_locationListModel.at(index)->property("name").toString()
                                                 : QString());
    emitEditorThresholdElementChangedSignals();
    emit locationListSelectionIndexChanged();
}

void PONExtendedSetupContainer::updateLocationListModel()
{
    releaseList(m_locationListModel);
    setLocationListSelectionIndex(-1);
    for (const QString &name : m_sensThrsLctnNames->getAllKeys().value())
        m_locationListModel << new LocationListElement(name, m_sensThrsMngr, m_sensThrsOdnClasNames);
    emit locationListModelChanged();
}

void PONExtendedSetupContainer::onLocationListModelChanged()
{
    setLocationListSelectionIndex(m_locationListModel.isEmpty() ? -1 : 0);
}

int PONExtendedSetupContainer::maxLocationNameCharacterCount() const
{
    return m_sensThrsMngr->getMaxLocationNameCharacterCount().value();
}

int PONExtendedSetupContainer::maxLocationDescriptionCharacterCount() const
{
    return m_sensThrsMngr->getMaxLocationDescriptionCharacterCount().value();
}

void PONExtendedSetupContainer::updateOdnClassNamesListModel()
{
    releaseList(m_odnClassNamesListModel);
    const auto entry = [](const QString &name) {
        auto *element = new SelectionElement(name, QStringLiteral("enumEntry"), name);
        element->setMaxValueChars(15);
        return element;
    };
    if (featDataGponOltOdnClasDetEnab())
        m_odnClassNamesListModel << entry(QStringLiteral("Auto"));
    for (const QString &name : m_sensThrsOdnClasNames->getAllKeys().value())
        m_odnClassNamesListModel << entry(name);
    emit odnClassNamesListModelChanged();
}

void PONExtendedSetupContainer::updateLocationNamesListModel()
{
    releaseList(m_locationNamesListModel);
    for (const QString &name : m_sensThrsLctnNames->getAllKeys().value()) {
        const QString description = m_sensThrsMngr->getLocationDescription(name).value();
        auto *element = new SelectionElement(name, QStringLiteral("enumEntry"), name, QString(), QString(), description);
        element->setMaxValueChars(15);
        m_locationNamesListModel << element;
    }
    emit locationNamesListModelChanged();
}

QString PONExtendedSetupContainer::formatStoredPonId(const QVariantList &values, const QString &format)
{
    return PonIdText::ponId(PonIdText::storedBytes(values), format, true);
}

QString PONExtendedSetupContainer::formatStoredOnuSerialNumber(const QVariantList &values, const QString &format)
{
    return PonIdText::onuSerialNumber(PonIdText::storedBytes(values), format, true);
}
