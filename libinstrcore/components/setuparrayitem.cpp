#include "setuparrayitem.h"

#include <QDebug>
#include <QTextStream>

SetupArrayItem::SetupArrayItem(const QString &name, QVariant base, unsigned int size,
                               bool changeable, bool saveable)
    : SetupComponent(name)
{
    this->changeable = changeable;
    this->saveable = saveable;
    initialise(base, size);
    new SetupArrayItemAdaptor(this);
    setUpComponent("SetupArrayItem", QStringLiteral("ArrayItem"));
    SetupArrayItem::updateHardware();
}

SetupArrayItem::SetupArrayItem(const QString &name, QVariant base, unsigned int size,
                               QVector<QVariant> &defaults, bool changeable, bool saveable)
    : SetupComponent(name)
{
    this->changeable = changeable;
    this->saveable = saveable;
    initialise(base, size);
    if (defaults.size() == int(arraySize)) {
        if (defaults.first().userType() == elementType) {
            values = defaults;
            defaultValues = defaults;
            hasDefaultValues = true;
        } else {
            qDebug("Default array has wrong type");
        }
    } else {
        qDebug("Default array size mismatch");
    }
    new SetupArrayItemAdaptor(this);
    setUpComponent("SetupArrayItem", QStringLiteral("ArrayItem"));
    SetupArrayItem::updateHardware();
}

void SetupArrayItem::initialise(QVariant base, unsigned int size)
{
    if (size == 0) {
        qDebug("Array with size 0 is not allowed for SetupArrayItem");
        size = 1;
    }
    arraySize = size;
    baseElement = base;
    elementType = base.userType();
    values = QVector<QVariant>(int(arraySize), base);
}

namespace {
// Text elements are kept on the one value line of the setup file: no line breaks.
bool fitsOneLine(const QVariant &v)
{
    if (v.userType() != QMetaType::QString)
        return true;
    const QString text = v.toString();
    return !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'));
}
}

bool SetupArrayItem::range(int start, int end, int &first, int &last) const
{
    const int n = int(arraySize);
    if (start < 0 || start >= n || end >= n || end < -1)
        return false;
    if (end >= 0 && end < start)
        return false;
    first = start;
    last = end == -1 ? n - 1 : end;
    return true;
}

void SetupArrayItem::announce()
{
    publishChange([this] { emit setupChanged(); });
}

void SetupArrayItem::changeValue(QVariant value, int position)
{
    if (position >= 0 && position < values.size())
        values[position] = value;
}

bool SetupArrayItem::setValue(QVariant value, int start, int end)
{
    if (!writable(Q_FUNC_INFO))
        return false;
    return forceSetValue(value, start, end);
}

bool SetupArrayItem::forceSetValue(QVariant value, int start, int end)
{
    if (value.userType() != elementType || !fitsOneLine(value))
        return false;
    int first = 0, last = 0;
    if (!range(start, end, first, last))
        return false;
    bool changed = false;
    for (int i = first; i <= last; ++i) {
        if (inhibitPosList.contains(i) || values.at(i) == value)
            continue;
        values[i] = value;
        changed = true;
    }
    if (changed)
        announce();
    return true;
}

bool SetupArrayItem::setValue(QVariantList list)
{
    if (!writable(Q_FUNC_INFO))
        return false;
    return overrideValues(list);
}

bool SetupArrayItem::overrideValues(QList<QVariant> list)
{
    if (list.size() != int(arraySize))
        return false;
    QVector<QVariant> next;
    next.reserve(list.size());
    for (const QVariant &v : qAsConst(list)) {
        if (v.userType() != elementType || !fitsOneLine(v))
            return false;
        next << v;
    }
    if (next != values) {
        values = next;
        announce();
    }
    return true;
}

QList<QVariant> SetupArrayItem::getValue(int start, int end)
{
    QList<QVariant> out;
    int first = 0, last = 0;
    if (!range(start, end, first, last))
        return out;
    for (int i = first; i <= last; ++i)
        out << values.at(i);
    return out;
}

QString SetupArrayItem::getString()
{
    QStringList texts;
    for (const QVariant &v : qAsConst(values))
        texts << v.toString();
    return texts.join(QLatin1Char(','));
}

int SetupArrayItem::size()
{
    return int(arraySize);
}

void SetupArrayItem::store(QTextStream &stream)
{
    if (!saveable)
        return;
    QString line = QString::number(baseElement.type()) + QLatin1Char(',')
                   + QString::number(arraySize);
    for (const QVariant &v : qAsConst(values))
        line += QLatin1Char(',') + v.toString();
    stream << getName() << Qt::endl;
    stream << line << Qt::endl;
}

void SetupArrayItem::restore(QString &valueStr)
{
    if (!changeable)
        return;
    const QStringList parts = valueStr.split(QLatin1Char(','));
    int typeCode = 0;
    int count = 0;
    if (!readLineHead(parts, "SetupArrayItem", "SetupArrayItem::restore() unable to convert size!", typeCode,
                      count))
        return;
    if (count != int(arraySize) || parts.size() != count + 2) {
        qDebug("SetupArrayItem::restore() array size mismatch");
        return;
    }
    bool conversionError = false;
    QVector<QVariant> next = values;
    bool known = true;
    for (int i = 0; i < count && known; ++i) {
        bool converted = true;
        const QVariant entry = entryFromText(typeCode, parts.at(2 + i), BOOL_TRUE_FALSE, converted);
        if (entry.isValid()) {
            next[i] = entry;
        } else {
            qDebug("SetupArrayItem::restore() unknown data type!");
            known = false;
            conversionError = true;
        }
        if (!converted)
            conversionError = true;
    }
    if (known)
        values = next;
    if (conversionError)
        qDebug("SetupArrayItem::restore() data conversion Error!");
    updateHardware();
}

void SetupArrayItem::setToDefault()
{
    if (!changeable || inhibitDefault)
        return;
    if (hasDefaultValues)
        values = defaultValues;
    else
        values.fill(baseElement);
    announce();
}

void SetupArrayItem::slotUpdate(SetupComponent *setupComponent)
{
    logSlotUpdate(setupComponent);
}

bool SetupArrayItem::updateHardware()
{
    QStringList texts;
    const QList<QVariant> all = getValue(0, -1);
    for (const QVariant &v : all)
        texts << v.toString();
    return sendToHardware(texts.join(QLatin1Char(',')));
}

void SetupArrayItem::setInhibitPositionList(QList<int> list)
{
    inhibitPosList = list;
}

QList<int> SetupArrayItem::getInhibitPositionList()
{
    return inhibitPosList;
}

SetupArrayItemAdaptor::SetupArrayItemAdaptor(QObject *parent)
    : QDBusAbstractAdaptor(parent)
{
    setAutoRelaySignals(true);
}

bool SetupArrayItemAdaptor::setValue(const QDBusVariant &value, int start, int end)
{
    FORWARD_RESULT(bool, "setValue", Q_ARG(QVariant, value.variant()), Q_ARG(int, start),
                   Q_ARG(int, end));
}

bool SetupArrayItemAdaptor::setValue(const QVariantList &value)
{
    FORWARD_RESULT(bool, "setValue", Q_ARG(QVariantList, value));
}

QList<QVariant> SetupArrayItemAdaptor::getValue(int start, int end)
{
    FORWARD_GUARDED(QList<QVariant>, "getValue", Q_ARG(int, start), Q_ARG(int, end));
}

QString SetupArrayItemAdaptor::getString() { FORWARD_GUARDED(QString, "getString"); }
int SetupArrayItemAdaptor::size() { FORWARD_RESULT(int, "size"); }
void SetupArrayItemAdaptor::setToDefault() { FORWARD_VOID("setToDefault"); }
bool SetupArrayItemAdaptor::isChangeable() { FORWARD_RESULT(bool, "isChangeable"); }
