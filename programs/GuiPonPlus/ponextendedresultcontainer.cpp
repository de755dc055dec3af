#include "ponextendedresultcontainer.h"

#include "dbusconnector.h"
#include "doublevalueformatter.h"
#include "intvalueformatter.h"
#include "ponidtext.h"
#include "resultboolinterface.h"
#include "resultdoubleinterface.h"
#include "resultenuminterface.h"
#include "resultintarrayinterface.h"
#include "resultintinterface.h"
#include "setupcontainer.h"

#include <QDebug>

// The results in the order of their properties: path, kind of proxy and text, property.
const PONExtendedResultContainer::Binding PONExtendedResultContainer::bindings[] = {
    {"/APD_TEMP", Kind::Apd, "apdTemp"},
    {"/DATA_GPON_OLT_TYPE", Kind::Enum, "dataGponOltType"},
    {"/DATA_GPON_OLT_TYPE_EVAL", Kind::Enum, "dataGponOltTypeEval"},
    {"/DATA_GPON_ONU_ACTN_TYPE", Kind::Enum, "dataGponOnuActnType"},
    {"/DATA_GPON_ONU_STAT", Kind::Enum, "dataGponOnuStat"},
    {"/DATA_GPON_ONU_STAT_EVAL", Kind::Enum, "dataGponOnuStatEval"},
    {"/DATA_GPON_ONU_TYPE", Kind::Enum, "dataGponOnuType"},
    {"/DATA_GPON_ONU_TYPE_EVAL", Kind::Enum, "dataGponOnuTypeEval"},
    {"/DATA_GPON_PCBD_ODN_CLAS", Kind::Enum, "dataGponPcbdOdnClas"},
    {"/DATA_GPON_PCBD_ONU_ID", Kind::Int, "dataGponPcbdOnuId"},
    {"/DATA_GPON_PCBD_ONU_SER_NUMB", Kind::Serial, "dataGponPcbdOnuSerNumb"},
    {"/DATA_GPON_PCBD_PON_ID", Kind::PonId, "dataGponPcbdPonId"},
    {"/DATA_GPON_PCBD_TOL", Kind::D0_1p, "dataGponPcbdTol"},
    {"/DATA_GPON_PCBD_TOL_TYPE", Kind::Enum, "dataGponPcbdTolType"},
    {"/DATA_GPON_SIG_LOW", Kind::Bool, "dataGponSigLow"},
    {"/IL_WLEN2", Kind::D2_2, "ilWlen2"},
    {"/IL_EVAL_WLEN2", Kind::Enum, "ilEvalWlen2"},
    {"/IL_MRGN_LOW_WLEN2", Kind::D2_2, "ilMrgnLowWlen2"},
    {"/IL_MRGN_UPP_WLEN2", Kind::D2_2, "ilMrgnUppWlen2"},
    {"/POW_DBM_WLEN1", Kind::D2_2p, "powDbmWlen1"},
    {"/POW_DBM_WLEN2", Kind::D2_2p, "powDbmWlen2"},
    {"/POW_DBM_WLEN3", Kind::D2_2p, "powDbmWlen3"},
    {"/POW_EVAL_WLEN1", Kind::Enum, "powEvalWlen1"},
    {"/POW_EVAL_WLEN2", Kind::Enum, "powEvalWlen2"},
    {"/POW_EVAL_WLEN3", Kind::Enum, "powEvalWlen3"},
    {"/POW_MRGN_LOW_WLEN1", Kind::D2_2p, "powMrgnLowWlen1"},
    {"/POW_MRGN_LOW_WLEN2", Kind::D2_2p, "powMrgnLowWlen2"},
    {"/POW_MRGN_LOW_WLEN3", Kind::D2_2p, "powMrgnLowWlen3"},
    {"/POW_MRGN_UPP_WLEN1", Kind::D2_2p, "powMrgnUppWlen1"},
    {"/POW_MRGN_UPP_WLEN2", Kind::D2_2p, "powMrgnUppWlen2"},
    {"/POW_MRGN_UPP_WLEN3", Kind::D2_2p, "powMrgnUppWlen3"},
    {"/THRS_EVAL", Kind::Enum, "powThrsEval"},
};

PONExtendedResultContainer::PONExtendedResultContainer(SetupContainer *setup)
    : ResultContainer(setup)
{
    const QString service = QStringLiteral("com.norv.wyx.app.") + QStringLiteral("PONEXTENDED").toLower();
    const QDBusConnection connection = DBusConnector::getInstance()->getDBusConnection();
    for (const Binding &b : bindings) {
        const QString path = QString::fromLatin1(b.path);
        switch (b.kind) {
        case Kind::Enum:
            m_proxies << new ResultEnumInterface(service, path, connection);
            break;
        case Kind::Int:
            m_proxies << new ResultIntInterface(service, path, connection);
            break;
        case Kind::Bool:
            m_proxies << new ResultBoolInterface(service, path, connection);
            break;
        case Kind::Serial:
        case Kind::PonId:
            m_proxies << new ResultIntArrayInterface(service, path, connection);
            break;
        case Kind::Apd:
        case Kind::D0_1p:
        case Kind::D2_2:
        case Kind::D2_2p:
            m_proxies << new ResultDoubleInterface(service, path, connection);
            break;
        }
    }
}

PONExtendedResultContainer::~PONExtendedResultContainer()
{
    qDeleteAll(m_proxies);
}

QString PONExtendedResultContainer::name(const char *property)
{
    return QStringLiteral("PONExtendedResultContainer::") + QLatin1String(property) + QStringLiteral("()");
}

QString PONExtendedResultContainer::resultStatusText(int status)
{
    switch (status) {
    case 0:
        return resultInvalid();
    case 2:
        return resultUnderRange();
    case 3:
        return resultOverRange();
    default:
        return QString();
    }
}

QString PONExtendedResultContainer::reportDBusError(const QString &name)
{
    qDebug() << "*************************** DBus Error!!! *********************************";
    qDebug() << name;
    qDebug() << "***************************************************************************";
    return QString();
}

namespace {

// The common steps of the composite reads: a missing proxy reads "N/A", a list shorter than the
// kind needs is a failed read (banner, empty text), a status other than 1 reads its status text,
// and only a valid status reaches the value's conversion.
template<typename Proxy, typename Convert>
QString compositeText(Proxy *proxy, const char *routine, const QString &name, int needed, int statusAt,
                      Convert convert)
{
    if (!proxy) {
        qDebug().noquote() << QStringLiteral("PONExtendedResultContainer::%1(...) :").arg(QLatin1String(routine))
                           << "resultInterface cannot be NULL!";
        return PONExtendedResultContainer::resultInvalid();
    }
    const QList<QVariant> comp = proxy->getValueComp();
    if (comp.size() < needed)
        return PONExtendedResultContainer::reportDBusError(name);
    const int status = comp.at(statusAt).toInt();
    return status == 1 ? convert(comp) : PONExtendedResultContainer::resultStatusText(status);
}

} // namespace

QString PONExtendedResultContainer::processEnumResult(ResultEnumInterface *resultInterface, const QString &name) const
{
    return compositeText(resultInterface, "processEnumResult", name, 4, 2,
                         [](const QList<QVariant> &comp) { return comp.at(1).toString(); });
}

QString PONExtendedResultContainer::processBoolResult(ResultBoolInterface *resultInterface, const QString &name) const
{
    return compositeText(resultInterface, "processBoolResult", name, 3, 1, [](const QList<QVariant> &comp) {
        return comp.at(0).toBool() ? QStringLiteral("true") : QStringLiteral("false");
    });
}

QString PONExtendedResultContainer::processIntResult(ResultIntInterface *resultInterface, const QString &name,
                                                     IntValueFormatter *formatter) const
{
    return compositeText(resultInterface, "processIntResult", name, 2, 1, [formatter](const QList<QVariant> &comp) {
        return formatter ? formatter->format(comp.at(0).toInt()) : QString::number(comp.at(0).toInt());
    });
}

QString PONExtendedResultContainer::processDoubleResult(ResultDoubleInterface *resultInterface, const QString &name,
                                                        DoubleValueFormatter *formatter) const
{
    return compositeText(resultInterface, "processDoubleResult", name, 2, 1, [formatter](const QList<QVariant> &comp) {
        return formatter ? formatter->format(comp.at(0).toDouble()) : comp.at(0).toString();
    });
}

QString PONExtendedResultContainer::apdTemp() const
{
    return QString::number(proxy<ResultDoubleInterface>(0)->getValue().value(), 'f', 3);
}

QString PONExtendedResultContainer::formatPonId(const QVariantList &values, const QString &format)
{
    return PonIdText::ponId(PonIdText::liveBytes(values), format, false);
}

QString PONExtendedResultContainer::formatOnuSerialNumber(const QVariantList &values, const QString &format)
{
    return PonIdText::onuSerialNumber(PonIdText::liveBytes(values), format, false);
}

QString PONExtendedResultContainer::byteArrayText(int i, const char *property, const char *formatProperty,
                                                  bool ponId) const
{
    ResultIntArrayInterface *array = proxy<ResultIntArrayInterface>(i);
    const QList<QVariant> values = array->getValues();
    if (array->size().value() != values.size())
        return reportDBusError(name(property));
    if (array->getResultStatus().value() != 1)
        return resultStatusText(array->getResultStatus().value());
    const QString format = setupContainer()->property(formatProperty).toString();
    return ponId ? formatPonId(values, format) : formatOnuSerialNumber(values, format);
}

QString PONExtendedResultContainer::dataGponPcbdPonId() const
{
    return byteArrayText(11, "dataGponPcbdPonId", "dataGponPcbdPonIdFrmt", true);
}

QString PONExtendedResultContainer::dataGponPcbdOnuSerNumb() const
{
    return byteArrayText(10, "dataGponPcbdOnuSerNumb", "dataGponPcbdOnuSerNumbFrmt", false);
}

QString PONExtendedResultContainer::text(int i) const
{
    const Binding &b = bindings[i];
    const QString caller = name(b.property);
    switch (b.kind) {
    case Kind::Enum:
        return processEnumResult(proxy<ResultEnumInterface>(i), caller);
    case Kind::Int:
        return processIntResult(proxy<ResultIntInterface>(i), caller);
    case Kind::Bool:
        return processBoolResult(proxy<ResultBoolInterface>(i), caller);
    case Kind::D0_1p: {
        DoubleValueFormatter formatter(0, 1, true);
        return processDoubleResult(proxy<ResultDoubleInterface>(i), caller, &formatter);
    }
    case Kind::D2_2: {
        DoubleValueFormatter formatter(2, 2, false);
        return processDoubleResult(proxy<ResultDoubleInterface>(i), caller, &formatter);
    }
    case Kind::D2_2p: {
        DoubleValueFormatter formatter(2, 2, true);
        return processDoubleResult(proxy<ResultDoubleInterface>(i), caller, &formatter);
    }
    case Kind::Apd:
        return apdTemp();
    case Kind::Serial:
        return dataGponPcbdOnuSerNumb();
    case Kind::PonId:
        return dataGponPcbdPonId();
    }
    return QString();
}
