// Basic commands: one command carried out directly on one component through a typed proxy.

#include "interfacemanager.h"

#include "resultboolinterface.h"
#include "resultdoubleinterface.h"
#include "resultenuminterface.h"
#include "resultintarrayinterface.h"
#include "resultintinterface.h"
#include "resultvararrayinterface.h"
#include "setuparrayiteminterface.h"
#include "setupboolinterface.h"
#include "setupdevdatainterface.h"
#include "setupdoubleinterface.h"
#include "setupenuminterface.h"
#include "setupintinterface.h"
#include "setupmapiteminterface.h"
#include "setupmaplistinterface.h"
#include "setupmapmapiteminterface.h"
#include "setupstringinterface.h"
#include "setupthresholdmanagerinterface.h"
#include "storageelemsmapinterface.h"

#include <QDBusConnection>
#include <QScopedPointer>

#include <cmath>

namespace {
const QString invalidValue = QStringLiteral("9.91E37");

QString number(double value)
{
    return QString::number(value, 'g', 6);
}

QString fail(bool *ok, int error)
{
    *ok = false;
    return QString::number(error);
}

// Status numbers of results: invalid, in range, under range, over range.
const int statusInvalid = 0;
const int statusInRange = 1;

// A result that has a value but not a trustworthy one (under or over the measuring range, or not a
// finite number) is not answered as a number: the query fails with "data corrupt or stale".
const int errorInvalidData = -230;

// The status element of a result's [value, status, ...] list; a missing element counts as invalid.
int compStatus(const QList<QVariant> &comp, int statusIndex)
{
    return comp.size() > statusIndex ? comp.at(statusIndex).toInt() : statusInvalid;
}

QString quotedKeyList(const QStringList &keys)
{
    QStringList quoted;
    for (const QString &key : keys)
        quoted << QLatin1Char('"') + key + QLatin1Char('"');
    return quoted.join(QLatin1Char(','));
}

// DATA? index check of arrays: one parameter, an integer, inside [0, size).
int dataIndex(const QStringList &params, int size, bool *ok, QString *answer)
{
    if (params.size() != 1) {
        *answer = fail(ok, -220);
        if (params.isEmpty())
            return -1;
    }
    bool isInt = false;
    const int index = params.at(0).toInt(&isInt);
    if (!isInt)
        *answer = fail(ok, -220);
    else if (index < 0 || index >= size)
        *answer = fail(ok, -222);
    return index;
}
} // namespace

QString InterfaceManager::quoted(const QVariant &value) const
{
    if (m_ieeeFormat && value.type() == QVariant::String)
        return QLatin1Char('"') + value.toString() + QLatin1Char('"');
    return value.toString();
}

QString InterfaceManager::executeBasicCommand(QString &componentName, const QStringList &params, bool isQuery,
                                              bool *ok, bool *known)
{
    *ok = true;
    *known = true;
    const QString suffix = chopCompNameSuffix(componentName);
    const auto it = m_componentMap.constFind(componentName);
    if (it == m_componentMap.constEnd()) {
        *known = false;
        return QStringLiteral("-113");
    }
    const int slash = componentName.indexOf(QLatin1Char('/'));
    const QString service = QStringLiteral("com.norv.wyx.app.") + componentName.left(slash).toLower();
    const QString path = componentName.mid(slash);
    const t_InterfaceType type = it.value();
    const QString error = checkPrerequisites(type, suffix, params.size(), isQuery);
    if (!error.isEmpty()) {
        *ok = false;
        return error;
    }
    if (type <= s_String || type == s_DevData)
        return runScalarSetup(type, service, path, suffix, params, isQuery, ok);
    if (type >= r_Bool && type <= r_VarArray)
        return runResult(type, service, path, suffix, params, ok);
    return runContainer(type, service, path, suffix, params, isQuery, ok);
}

QString InterfaceManager::runScalarSetup(t_InterfaceType type, const QString &service, const QString &path,
                                         const QString &suffix, const QStringList &params, bool isQuery,
                                         bool *ok)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString param = params.value(0);
    switch (type) {
    case s_Bool: {
        QScopedPointer<SetupBoolInterface> proxy(new SetupBoolInterface(service, path, bus, this));
        if (isQuery)
            return proxy->getValue().value() ? QStringLiteral("1") : QStringLiteral("0");
        if (!proxy->isChangeable().value())
            return fail(ok, -113);
        QVariant value;
        const QString upper = param.toUpper();
        if (upper == QLatin1String("OFF") || upper == QLatin1String("0") || upper == QLatin1String("FALSE"))
            value = false;
        else if (upper == QLatin1String("ON") || upper == QLatin1String("1") || upper == QLatin1String("TRUE"))
            value = true;
        else
            return fail(ok, -220);
        return proxy->setValue(value.toBool()).value() ? QString() : fail(ok, -221);
    }
    case s_Int: {
        QScopedPointer<SetupIntInterface> proxy(new SetupIntInterface(service, path, bus, this));
        if (isQuery) {
            if (suffix == QLatin1String("MINV"))
                return QString::number(proxy->getMinValue().value());
            if (suffix == QLatin1String("MAXV"))
                return QString::number(proxy->getMaxValue().value());
            return QString::number(proxy->getValue().value());
        }
        if (!proxy->isChangeable().value())
            return fail(ok, -113);
        bool isInt = false;
        const int value = param.toInt(&isInt);
        if (!isInt)
            return fail(ok, -224);
        if (value < proxy->getMinValue().value() || value > proxy->getMaxValue().value())
            return fail(ok, -222);
        return proxy->setValue(value).value() ? QString() : fail(ok, -221);
    }
    case s_Enum: {
        QScopedPointer<SetupEnumInterface> proxy(new SetupEnumInterface(service, path, bus, this));
        if (isQuery) {
            const QString index = QString::number(proxy->getValue().value());
            const QString text = QLatin1Char('"') + proxy->getString().value() + QLatin1Char('"');
            return index + (m_ieeeFormat ? QStringLiteral(",") : QStringLiteral(" | ")) + text;
        }
        if (!proxy->isChangeable().value())
            return fail(ok, -113);
        bool isInt = false;
        const int index = param.toInt(&isInt);
        const bool accepted = isInt ? proxy->setValue(index).value() : proxy->setValue(param).value();
        return accepted ? QString() : fail(ok, -221);
    }
    case s_Double: {
        QScopedPointer<SetupDoubleInterface> proxy(new SetupDoubleInterface(service, path, bus, this));
        if (isQuery) {
            if (suffix == QLatin1String("MINV"))
                return number(proxy->getMinValue().value());
            if (suffix == QLatin1String("MAXV"))
                return number(proxy->getMaxValue().value());
            return number(proxy->getValue().value());
        }
        if (!proxy->isChangeable().value())
            return fail(ok, -113);
        bool isNumber = false;
        const double value = param.toDouble(&isNumber);
        if (!isNumber || std::isnan(value))
            return fail(ok, -220);
        if (value < proxy->getMinValue().value() || value > proxy->getMaxValue().value())
            return fail(ok, -222);
        return proxy->setValue(value).value() ? QString() : fail(ok, -221);
    }
    case s_String: {
        QScopedPointer<SetupStringInterface> proxy(new SetupStringInterface(service, path, bus, this));
        if (isQuery) {
            QString value = proxy->getValue().value();
            if (!m_ieeeFormat)
                return value;
            value.replace(QLatin1Char('"'), QLatin1String("\"\""));
            return QLatin1Char('"') + value + QLatin1Char('"');
        }
        if (!proxy->isChangeable().value())
            return fail(ok, -113);
        return proxy->setValue(param).value() ? QString() : fail(ok, -221);
    }
    case s_DevData: {
        QScopedPointer<SetupDevDataInterface> proxy(new SetupDevDataInterface(service, path, bus, this));
        if (isQuery)
            return proxy->getString();
        // Device data has no changeable flag on the bus: the value goes to the manager, which
        // refuses what does not fit the parameter.
        return proxy->setValue(QVariant(param)).value() ? QString() : fail(ok, -221);
    }
    default:
        return fail(ok, -100);
    }
}

QString InterfaceManager::runResult(t_InterfaceType type, const QString &service, const QString &path,
                                    const QString &suffix, const QStringList &params, bool *ok)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    switch (type) {
    case r_Bool:
    case r_Int:
    case r_Double: {
        QScopedPointer<ResultScalarInterface> proxy;
        if (type == r_Bool)
            proxy.reset(new ResultBoolInterface(service, path, bus, this));
        else if (type == r_Int)
            proxy.reset(new ResultIntInterface(service, path, bus, this));
        else
            proxy.reset(new ResultDoubleInterface(service, path, bus, this));
        const QList<QVariant> comp = suffix == QLatin1String("MINV")   ? proxy->getMinValueComp()
                                     : suffix == QLatin1String("MAXV") ? proxy->getMaxValueComp()
                                                                       : proxy->getValueComp();
        const int status = compStatus(comp, 1);
        if (status == statusInvalid)
            return invalidValue;
        if (status != statusInRange)
            return fail(ok, errorInvalidData);
        const QVariant &value = comp.at(0);
        if (type == r_Bool)
            return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        if (type == r_Int)
            return QString::number(value.toLongLong());
        if (!std::isfinite(value.toDouble()))
            return fail(ok, errorInvalidData);
        return number(value.toDouble());
    }
    case r_Enum: {
        QScopedPointer<ResultEnumInterface> proxy(new ResultEnumInterface(service, path, bus, this));
        const QList<QVariant> comp = proxy->getValueComp();
        const int status = compStatus(comp, 2);
        if (status == statusInvalid)
            return invalidValue;
        if (status != statusInRange)
            return fail(ok, errorInvalidData);
        return QString::number(comp.at(0).toInt()) + QLatin1String(" | \"") + comp.at(1).toString()
               + QLatin1Char('"');
    }
    case r_IntArray:
    case r_VarArray: {
        QScopedPointer<ResultIntArrayInterface> intProxy;
        QScopedPointer<ResultVarArrayInterface> varProxy;
        if (type == r_IntArray)
            intProxy.reset(new ResultIntArrayInterface(service, path, bus, this));
        else
            varProxy.reset(new ResultVarArrayInterface(service, path, bus, this));
        auto status = [&]() {
            return intProxy ? intProxy->getResultStatus().value() : varProxy->getResultStatus().value();
        };
        auto size = [&]() { return intProxy ? intProxy->size().value() : varProxy->size().value(); };
        auto values = [&]() { return intProxy ? intProxy->getValues() : varProxy->getValues(); };
        const int resultStatus = status();
        if (suffix == QLatin1String("LENG") && (type == r_IntArray || resultStatus != 0))
            return QString::number(size());
        if (resultStatus == statusInvalid)
            return invalidValue;
        if (resultStatus != statusInRange && suffix != QLatin1String("MINV") && suffix != QLatin1String("MAXV"))
            return fail(ok, errorInvalidData);
        if (suffix.isEmpty() || suffix == QLatin1String("BLOC"))
            return resultArrayToString(values(), -1);
        if (suffix == QLatin1String("DATA")) {
            QString answer;
            const int index = dataIndex(params, size(), ok, &answer);
            if (!*ok)
                return answer;
            const QList<QVariant> list = values();
            // The result may have shrunk since its size was read.
            if (index >= list.size())
                return fail(ok, -222);
            return resultArrayToString(list, index);
        }
        return invalidValue;
    }
    default:
        return fail(ok, -100);
    }
}

QString InterfaceManager::runContainer(t_InterfaceType type, const QString &service, const QString &path,
                                       const QString &suffix, const QStringList &params, bool isQuery,
                                       bool *ok)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    const int n = params.size();
    const bool minMax = suffix == QLatin1String("MINV") || suffix == QLatin1String("MAXV");
    const bool whole = suffix.isEmpty() || suffix == QLatin1String("BLOC");
    switch (type) {
    case s_ArrayItem: {
        QScopedPointer<SetupArrayItemInterface> proxy(new SetupArrayItemInterface(service, path, bus, this));
        if (isQuery) {
            if (whole)
                return setupArrayToString(proxy->getValue(0, -1));
            if (suffix == QLatin1String("LENG"))
                return QString::number(proxy->size().value());
            if (suffix == QLatin1String("DATA")) {
                QString answer;
                const int index = dataIndex(params, proxy->size().value(), ok, &answer);
                if (!*ok)
                    return answer;
                return setupArrayToString(proxy->getValue(index, index));
            }
            return QString();
        }
        if (!proxy->isChangeable().value())
            return fail(ok, -113);
        const QList<QVariant> first = proxy->getValue(0, 0);
        const QVariant::Type elementType = first.isEmpty() ? QVariant::Invalid : first.at(0).type();
        if (suffix.isEmpty())
            return fail(ok, -100);
        if (suffix == QLatin1String("BLOC")) {
            const int size = proxy->size().value();
            if (n < size)
                return fail(ok, -109);
            if (n > size)
                return fail(ok, -220);
            QVariantList converted;
            for (const QString &param : params) {
                QVariant value;
                if (!stringToVariant(param, elementType, value))
                    return fail(ok, -220);
                converted << value;
            }
            return proxy->setValue(converted).value() ? QString() : fail(ok, -221);
        }
        if (suffix == QLatin1String("DATA")) {
            if (n < 2)
                return fail(ok, -109);
            if (n > 2)
                return fail(ok, -220);
            bool isInt = false;
            const int index = params.at(0).toInt(&isInt);
            if (!isInt)
                return fail(ok, -220);
            if (index < 0 || index >= proxy->size().value())
                return fail(ok, -222);
            QVariant value;
            if (!stringToVariant(params.at(1), elementType, value))
                return fail(ok, -220);
            return proxy->setValue(value, index, index).value() ? QString() : fail(ok, -221);
        }
        return fail(ok, -100);
    }
    case s_MapItem:
    case s_ChildMap: {
        QScopedPointer<SetupMapItemInterface> proxy(new SetupMapItemInterface(service, path, bus, this));
        if (isQuery) {
            if (whole) {
                if (!m_ieeeFormat)
                    return proxy->getString().value();
                QStringList pairs;
                const QStringList keys = proxy->getAllKeys().value();
                for (const QString &key : keys)
                    pairs << QLatin1Char('"') + key + QLatin1Char('"') + QLatin1Char(',') + quoted(proxy->getValue(key));
                return pairs.join(QLatin1Char(','));
            }
            if (suffix == QLatin1String("LENG"))
                return QString::number(proxy->size().value());
            if (suffix == QLatin1String("DATA")) {
                if (n == 0)
                    return fail(ok, -109);
                if (n > 1)
                    return fail(ok, -220);
                return quoted(proxy->getValue(params.at(0)));
            }
            return QString();
        }
        if (!proxy->isChangeable().value())
            return fail(ok, -113);
        const QVariant::Type baseType = proxy->getBaseElement().type();
        if (whole)
            return fail(ok, -100);
        if (suffix == QLatin1String("DATA") || suffix == QLatin1String("ADD")) {
            if (n < 2)
                return fail(ok, -109);
            if (n > 2)
                return fail(ok, -220);
            if (suffix == QLatin1String("DATA") && !proxy->isKeyAvailable(params.at(0)).value())
                return fail(ok, type == s_ChildMap ? -224 : -221);
            QVariant value;
            if (!stringToVariant(params.at(1), baseType, value))
                return fail(ok, -220);
            if (type == s_ChildMap && !proxy->isChangeable().value())
                return fail(ok, -221);
            return proxy->setValue(params.at(0), value).value() ? QString() : fail(ok, -221);
        }
        if (suffix == QLatin1String("DEL")) {
            if (n != 1)
                return fail(ok, -220);
            if (!proxy->isKeyAvailable(params.at(0)).value())
                return fail(ok, -221);
            return proxy->removeItem(params.at(0)).value() ? QString() : fail(ok, -221);
        }
        return fail(ok, -100);
    }
    case s_MapMapItem: {
        QScopedPointer<SetupMapMapItemInterface> proxy(new SetupMapMapItemInterface(service, path, bus, this));
        if (isQuery) {
            if (whole)
                return m_ieeeFormat ? quotedKeyList(proxy->getAllKeys().value()) : proxy->getString().value();
            if (suffix == QLatin1String("LENG"))
                return QString::number(proxy->getAllKeys().value().size());
            if (suffix == QLatin1String("DATA")) {
                if (n == 1)
                    return proxy->getString(params.at(0));
                if (n == 2)
                    return proxy->getStringValue(params.at(0), params.at(1));
                return fail(ok, -220);
            }
            if (suffix == QLatin1String("BOUN")) {
                if (n != 2)
                    return fail(ok, -220);
                return proxy->getEnums(params.at(0), params.at(1)).value().join(QLatin1Char(','));
            }
            return QString();
        }
        if (!proxy->isChangeable().value())
            return fail(ok, -113);
        if (suffix != QLatin1String("DATA"))
            return fail(ok, -100); // whole maps are not set from a command line
        if (n < 3)
            return fail(ok, -109);
        if (n > 3)
            return fail(ok, -220);
        if (!proxy->getAllKeys().value().contains(params.at(0)))
            return fail(ok, -221);
        if (!proxy->getAllKeys(params.at(0)).contains(params.at(1)))
            return fail(ok, -221);
        return proxy->setValue(params.at(0), params.at(1), QVariant(params.at(2))).value() ? QString()
                                                                                            : fail(ok, -221);
    }
    case s_MapList: {
        QScopedPointer<SetupMapListInterface> proxy(new SetupMapListInterface(service, path, bus, this));
        if (!isQuery)
            return fail(ok, -100); // a map list is not changed from a command line
        if (whole)
            return quotedKeyList(proxy->getAllKeys().value());
        if (suffix == QLatin1String("LENG"))
            return QString::number(proxy->size().value());
        if (suffix == QLatin1String("DATA")) {
            if (n != 1)
                return fail(ok, -220);
            bool isInt = false;
            const int index = params.at(0).toInt(&isInt);
            if (!isInt)
                return fail(ok, -220);
            if (index < 0 || index >= proxy->size().value())
                return fail(ok, -222);
            return proxy->getString(index);
        }
        return QString();
    }
    case s_StorElemsMap: {
        QScopedPointer<StorageElemsMapInterface> proxy(new StorageElemsMapInterface(service, path, bus, this));
        const QStringList values = proxy->getValues().value();
        return m_ieeeFormat ? quotedKeyList(values) : values.join(QLatin1Char(','));
    }
    case s_ThrsMngr: {
        QScopedPointer<SetupThresholdManagerInterface> proxy(
            new SetupThresholdManagerInterface(service, path, bus, this));
        if (isQuery) {
            if (whole)
                return proxy->getAllThresholdElements().value();
            if (suffix == QLatin1String("LENG"))
                return QString::number(proxy->size().value());
            if (suffix == QLatin1String("DATA")) {
                if (n != 1)
                    return fail(ok, -220);
                return proxy->getString(params.at(0)).value();
            }
            return QString();
        }
        if (!proxy->isChangeable().value())
            return fail(ok, -113);
        if (suffix.isEmpty())
            return fail(ok, -100);
        if (suffix == QLatin1String("BLOC"))
            return fail(ok, -113);
        if (suffix == QLatin1String("DATA")) {
            if (n < 2)
                return fail(ok, -109);
            if (n > 2)
                return fail(ok, -220);
            bool isNumber = false;
            const double value = params.at(1).toDouble(&isNumber);
            if (!isNumber || std::isnan(value))
                return fail(ok, -224);
            return proxy->setValue(params.at(0), value).value() ? QString() : fail(ok, -221);
        }
        if (n != 1)
            return fail(ok, -220);
        if (suffix == QLatin1String("ADD"))
            return proxy->createLocation(params.at(0), QString()).value() ? QString() : fail(ok, -221);
        return proxy->deleteLocation(params.at(0)).value() ? QString() : fail(ok, -221);
    }
    default:
        Q_UNUSED(minMax);
        return fail(ok, -100);
    }
}
