#include "powermetersettings.h"

#include "lambdatableelement.h"
#include "listelements.h"
#include "powerlevelformatter.h"
#include "setupboolinterface.h"
#include "setupdoubleinterface.h"
#include "setupenuminterface.h"
#include "setupintinterface.h"
#include "setupmapiteminterface.h"

#include <QDebug>
#include <QMetaMethod>
#include <QVariant>

PowerMeterSettings::PowerMeterSettings(const QString &service)
    : SetupProxies(service)
{
}

QString PowerMeterSettings::text(const QString &path)
{
    const QDBusReply<QString> reply = choice(path)->getString();
    return reply.isValid() ? reply.value() : QString();
}

void PowerMeterSettings::setText(const QString &path, const QString &value)
{
    choice(path)->setValue(value);
}

int PowerMeterSettings::intValue(const QString &path)
{
    return integer(path)->getValue().value();
}

void PowerMeterSettings::setIntValue(const QString &path, int value)
{
    integer(path)->setValue(value);
}

int PowerMeterSettings::intMax(const QString &path)
{
    const QDBusReply<int> reply = integer(path)->getMaxValue();
    return reply.isValid() ? reply.value() : 0;
}

int PowerMeterSettings::intMin(const QString &path)
{
    const QDBusReply<int> reply = integer(path)->getMinValue();
    return reply.isValid() ? reply.value() : 0;
}

QString PowerMeterSettings::level(const QString &path)
{
    const QDBusReply<double> reply = number(path)->getValue();
    return PowerLevelFormatter::format(reply.isValid() ? reply.value() : 0.0, true);
}

void PowerMeterSettings::setLevel(const QString &path, const QString &value)
{
    number(path)->setValue(value.toDouble());
}

double PowerMeterSettings::doubleMax(const QString &path)
{
    const QDBusReply<double> reply = number(path)->getMaxValue();
    return reply.isValid() ? reply.value() : 0.0;
}

double PowerMeterSettings::doubleMin(const QString &path)
{
    const QDBusReply<double> reply = number(path)->getMinValue();
    return reply.isValid() ? reply.value() : 0.0;
}

bool PowerMeterSettings::boolValue(const QString &path)
{
    const QDBusReply<bool> reply = flag(path)->getValue();
    return reply.isValid() && reply.value();
}

void PowerMeterSettings::setBoolValue(const QString &path, bool value)
{
    flag(path)->setValue(value);
}

QStringList PowerMeterSettings::keys(const QString &path)
{
    const QDBusReply<QStringList> reply = map(path)->getAllKeys();
    return reply.isValid() ? reply.value() : QStringList();
}

// A key that a map does not hold answers a text: it reads as 0 or false, like a failed read.
double PowerMeterSettings::mapNumber(const QString &path, const QString &key)
{
    const QVariant value = map(path)->getValue(key);
    if (value.type() == QVariant::String || !value.canConvert<double>())
        return 0.0;
    return value.toDouble();
}

bool PowerMeterSettings::shown(const QString &key)
{
    const QVariant value = map(showPath())->getValue(key);
    return value.type() == QVariant::Bool && value.toBool();
}

QList<QObject *> PowerMeterSettings::tableRows()
{
    QList<QObject *> rows;
    for (const QString &key : tableKeys()) {
        auto *row = new LambdaTableElement;
        row->setWlen(key);
        row->setReference(PowerLevelFormatter::format(mapNumber(referencePath(), key), true));
        row->setShow(shown(key));
        row->setLimit(PowerLevelFormatter::format(mapNumber(limitPath(), key), true));
        rows << row;
    }
    return rows;
}

QList<QObject *> PowerMeterSettings::selectionRows(const QString &enterText)
{
    QList<QObject *> rows;
    for (const QString &key : tableKeys()) {
        if (!shown(key))
            continue;
        auto *row = new SelectionElement;
        row->setSelectionName(key + QStringLiteral(" nm"));
        row->setValue(key);
        row->setButtonType(QStringLiteral("enumEntry"));
        rows << row;
    }
    auto *enter = new SelectionElement;
    enter->setSelectionName(enterText);
    enter->setValue(QStringLiteral("-1"));
    enter->setButtonType(QStringLiteral("enumEntry"));
    rows << enter;
    return rows;
}

void PowerMeterSettings::addWavelength(int wlen)
{
    map(tablePath())->setValue(QString::number(wlen), QVariant(wlen));
}

void PowerMeterSettings::deleteWavelength(int wlen)
{
    map(tablePath())->removeItem(QString::number(wlen));
}

void PowerMeterSettings::setTableReference(int wlen, double dBm)
{
    map(referencePath())->setValue(QString::number(wlen), QVariant(dBm));
}

void PowerMeterSettings::setTableLimit(int wlen, double dBm)
{
    map(limitPath())->setValue(QString::number(wlen), QVariant(dBm));
}

void PowerMeterSettings::setTableShow(int wlen, bool show)
{
    map(showPath())->setValue(QString::number(wlen), QVariant(show));
}

void PowerMeterSettings::wireShowChanges(QObject *container, bool ownToggle)
{
    SetupMapItemInterface *flags = map(showPath());
    QObject::disconnect(flags, nullptr, container, nullptr);
    QList<const char *> targets;
    if (!ownToggle)
        targets << "updateWavelengthTableModel()";
    targets << "updateWavelengthSelectionModel()" << "autoEnableShowWlenTableSetupChanged()";
    const QMetaMethod changed = QMetaMethod::fromSignal(&SetupMapItemInterface::setupChanged);
    for (const char *slot : qAsConst(targets)) {
        const int index = container->metaObject()->indexOfSlot(slot);
        QObject::connect(flags, changed, container, container->metaObject()->method(index));
    }
}

void PowerMeterSettings::switchShowRelay(QObject *container, const QString &className, bool enable)
{
    qDebug().noquote() << className + QStringLiteral("::setShowWlenTableUpdate() enable: ")
                              + (enable ? QStringLiteral("true") : QStringLiteral("false"));
    wireShowChanges(container, !enable);
}

void PowerMeterSettings::replaceTableRows(QList<QObject *> &rows)
{
    const QList<QObject *> fresh = tableRows();
    deleteModelRows(rows);
    rows = fresh;
}

void PowerMeterSettings::replaceSelectionRows(QList<QObject *> &rows, const QString &enterText)
{
    const QList<QObject *> fresh = selectionRows(enterText);
    deleteModelRows(rows);
    rows = fresh;
}

int PowerMeterSettings::nextShownVisitOnce(const QStringList &keys, const QString &current,
                                           const std::function<bool(const QString &)> &shown)
{
    const int start = keys.indexOf(current);
    if (start < 0)
        return -1;
    for (int step = 1; step <= keys.size(); ++step) {
        const int i = (start + step) % keys.size();
        if (shown(keys.at(i)))
            return i;
    }
    return -1;
}

int PowerMeterSettings::nextShownTwoWraps(const QStringList &keys, const QString &current,
                                          const std::function<bool(const QString &)> &shown)
{
    int i = keys.indexOf(current);
    if (i < 0)
        return -1;
    int wraps = 0;
    for (;;) {
        qDebug().noquote() << QStringLiteral("currentIndex: %1").arg(i);
        if (i >= keys.size() - 1) {
            i = 0;
            ++wraps;
        } else {
            ++i;
        }
        if (shown(keys.at(i)))
            return i;
        if (wraps > 1)
            return -1;
    }
}

void deleteModelRows(QList<QObject *> &rows)
{
    qDeleteAll(rows);
    rows.clear();
}
