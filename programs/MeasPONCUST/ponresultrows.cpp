#include "ponresultrows.h"

#include "resultcomponentmanager.h"
#include "resultdouble.h"
#include "setupcomponentmanager.h"
#include "setupdouble.h"

#include <QDateTime>
#include <QStringList>

QString PonResultRows::compositeLine(const QVariantList &list, int n, int size)
{
    QStringList fields;
    for (int i = (n - 1) * size; i < n * size && i < list.size(); ++i) {
        const QVariant &v = list.at(i);
        if (v.type() == QVariant::DateTime)
            fields << (v.toDateTime().isValid() ? v.toDateTime().toString(Qt::ISODate) : QString());
        else
            fields << v.toString();
    }
    return fields.join(QLatin1Char(','));
}

int PonResultRows::levelsToReferences(int wavelengthCount)
{
    int failures = 0;
    for (int n = 1; n <= wavelengthCount; ++n) {
        auto *power = qobject_cast<ResultDouble *>(
            ResultComponentManager::getInstance()->getResultItemPtr(QStringLiteral("/POW_DBM_WLEN%1").arg(n)));
        auto *ref = qobject_cast<SetupDouble *>(
            SetupComponentManager::getInstance()->getSetupItemPtr(QStringLiteral("/SENS_POW_REF_WLEN%1").arg(n)));
        if (!power || !ref || power->getStatus() == ResultComponent::INVALID) {
            ++failures;
            continue;
        }
        const double value = qBound(ref->getMinValue(), power->getValue(), ref->getMaxValue());
        if (!ref->setValue(value))
            ++failures;
    }
    return failures;
}
