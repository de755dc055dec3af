#include "wavelengthsetupaccess.h"

#include "lambdatableelement.h"
#include "listelements.h"
#include "powerlevelformatter.h"
#include "setuparrayiteminterface.h"
#include "setupboolinterface.h"
#include "setupdoubleinterface.h"
#include "setupenuminterface.h"
#include "setupintinterface.h"
#include "setupmapiteminterface.h"
#include "setupstringinterface.h"
#include "storedrecord.h"
#include "storedresultelement.h"

#include <QMetaMethod>

WavelengthSetupAccess::WavelengthSetupAccess(const QString &appId)
    : SetupProxies(QStringLiteral("com.norv.wyx.app.") + appId.toLower())
{
}

int WavelengthSetupAccess::arraySize(const QString &path)
{
    auto *a = qobject_cast<SetupArrayItemInterface *>(proxy(path));
    return a ? a->size().value() : 0;
}

namespace {
QVariant element(SetupArrayItemInterface *a, int n)
{
    if (!a || n < 1 || a->size().value() < n)
        return QVariant();
    // a failed read returns an empty list: nothing past it is read
    return a->getValue(n - 1, n - 1).value(0);
}
}

int WavelengthSetupAccess::arrayInt(const QString &path, int n)
{
    return element(qobject_cast<SetupArrayItemInterface *>(proxy(path)), n).toInt();
}

bool WavelengthSetupAccess::arrayBool(const QString &path, int n)
{
    return element(qobject_cast<SetupArrayItemInterface *>(proxy(path)), n).toBool();
}

double WavelengthSetupAccess::arrayDouble(const QString &path, int n)
{
    return element(qobject_cast<SetupArrayItemInterface *>(proxy(path)), n).toDouble();
}

QStringList WavelengthSetupAccess::arrayTexts(const QString &path)
{
    QStringList texts;
    for (int n = 1; n <= arraySize(path); ++n)
        texts << QString::number(arrayInt(path, n));
    return texts;
}

bool WavelengthSetupAccess::setArrayBool(const QString &path, int n, bool value)
{
    auto *a = qobject_cast<SetupArrayItemInterface *>(proxy(path));
    return a && a->setValue(QVariant(value), n - 1, n - 1).value();
}

QString WavelengthSetupAccess::level(const QString &path)
{
    auto *d = qobject_cast<SetupDoubleInterface *>(proxy(path));
    return PowerLevelFormatter::format(d ? d->getValue().value() : 0.0, true);
}

void WavelengthSetupAccess::setLevel(const QString &path, const QString &value)
{
    if (auto *d = qobject_cast<SetupDoubleInterface *>(proxy(path)))
        d->setValue(value.toDouble());
}

bool WavelengthSetupAccess::boolValue(const QString &path)
{
    auto *b = qobject_cast<SetupBoolInterface *>(proxy(path));
    return b && b->getValue().value();
}

void WavelengthSetupAccess::setBoolValue(const QString &path, bool value)
{
    if (auto *b = qobject_cast<SetupBoolInterface *>(proxy(path)))
        b->setValue(value);
}

int WavelengthSetupAccess::intValue(const QString &path)
{
    auto *i = qobject_cast<SetupIntInterface *>(proxy(path));
    return i ? i->getValue().value() : 0;
}

void WavelengthSetupAccess::relay(const QString &path, const char *proxySignal, QObject *receiver,
                                  const QStringList &targets)
{
    QObject *sender = proxy(path);
    if (!sender)
        return;
    const QMetaMethod signal =
        sender->metaObject()->method(sender->metaObject()->indexOfSignal(QMetaObject::normalizedSignature(proxySignal)));
    for (const QString &target : targets) {
        const QByteArray signature = QMetaObject::normalizedSignature(target.toLatin1().constData());
        const QMetaMethod method = receiver->metaObject()->method(receiver->metaObject()->indexOfMethod(signature));
        QObject::connect(sender, signal, receiver, method);
    }
}

QStringList WavelengthSetupAccess::outputNames()
{
    QStringList names;
    for (int n = 1; n <= 4; ++n) {
        const int output = arraySize(QStringLiteral("/SOUR_OUTP_WLEN")) >= n ? arrayInt(QStringLiteral("/SOUR_OUTP_WLEN"), n) : 0;
        auto *name = qobject_cast<SetupStringInterface *>(
            proxy(output == 1 ? QStringLiteral("/SOUR_NAME_OUTP1") : QStringLiteral("/SOUR_NAME_OUTP2")));
        names << ((output == 1 || output == 2) && name ? name->getValue().value() : QStringLiteral("--"));
    }
    return names;
}

QList<QObject *> WavelengthSetupAccess::laserRows(const QStringList &suffixes)
{
    QList<QObject *> rows;
    const QString wavelengths = QStringLiteral("/SOUR_WLEN");
    for (int i = 0; i < arraySize(wavelengths); ++i) {
        auto *row = new SelectionElement;
        row->setButtonType(QStringLiteral("more"));
        row->setMaxValueChars(15);
        const QVariant wavelength = element(qobject_cast<SetupArrayItemInterface *>(proxy(wavelengths)), i + 1);
        // a failed element read shows "--", not a wavelength read past the list
        QString name = wavelength.isValid() ? wavelength.toString() + QStringLiteral(" nm") : QStringLiteral("--");
        name += suffixes.value(i);
        row->setSelectionName(name);
        row->setButtonType(QStringLiteral("bool"));
        row->setChecked(arrayBool(QStringLiteral("/SOUR_ENAB_WLEN"), i + 1));
        rows << row;
    }
    return rows;
}

QList<QObject *> WavelengthSetupAccess::wavelengthRows()
{
    QList<QObject *> rows;
    auto *table = qobject_cast<SetupMapItemInterface *>(proxy(QStringLiteral("/SENS_WLEN_TBL")));
    auto *refs = qobject_cast<SetupMapItemInterface *>(proxy(QStringLiteral("/SENS_WLEN_TBL_REF")));
    auto *limits = qobject_cast<SetupMapItemInterface *>(proxy(QStringLiteral("/SENS_WLEN_TBL_LMT")));
    if (!table || !refs || !limits)
        return rows;
    for (const QString &key : table->getAllKeys().value()) {
        auto *row = new LambdaTableElement;
        row->setWlen(key);
        row->setReference(PowerLevelFormatter::format(refs->getValue(key).toDouble(), true));
        row->setLimit(PowerLevelFormatter::format(limits->getValue(key).toDouble(), true));
        rows << row;
    }
    return rows;
}

void WavelengthSetupAccess::fillStoredRow(StoredResultElement *row, const StoredRecord &record,
                                          const QString &dateFormat, bool h24)
{
    row->setTimeStamp(record.timeStamp(dateFormat, h24));
    row->setWlen(record.field(QStringLiteral("/SENS_WLEN"), 1));
    const QString status = record.status(QStringLiteral("/POW_DB_WLEN"));
    row->setPowerDb(status == QLatin1String("1") ? record.level(QStringLiteral("/POW_DB_WLEN"))
                                                 : StoredRecord::statusWord(status));
    row->setReference(record.level(QStringLiteral("/SENS_POW_REF_WLEN")));
    row->setPassStat(record.evaluation(QStringLiteral("/POW_THRS_EVAL_WLEN")));
    row->setSelected(false);
    row->setThrsPass(record.level(QStringLiteral("/SENS_THRS_PASS_WLEN")));
}

void deleteRows(QList<QObject *> &rows)
{
    qDeleteAll(rows);
    rows.clear();
}
