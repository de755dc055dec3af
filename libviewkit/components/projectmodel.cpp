#include "projectmodel.h"

#include "labelnumber.h"
#include "setupmapmapiteminterface.h"

ProjectModel::ProjectModel(SetupMapMapItemInterface *projectList, QObject *parent)
    : QObject(parent)
    , m_projectList(projectList)
{
    connect(m_projectList,
            QOverload<const QString &, const QString &, const QVariant &, bool>::of(
                &SetupMapMapItemInterface::setupChangedPart),
            this, &ProjectModel::onSetupSystemProjListChangedPart);
    const QStringList keys = m_projectList->getAllKeys().value();
    // The null key differs from the empty one, so an empty list still selects (and signals).
    selectProject(keys.isEmpty() ? QLatin1String("") : keys.first());
}

QVariant ProjectModel::entry(const char *key) const
{
    return m_projectList->getValue(m_key, QString::fromLatin1(key));
}

QString ProjectModel::description() const
{
    return entry("description").toString();
}

void ProjectModel::setDescription(QString description)
{
    m_projectList->setValue(m_key, QStringLiteral("description"), description);
}

bool ProjectModel::labelIdAutoIncrement() const
{
    return entry("autoInc").toBool();
}

void ProjectModel::setLabelIdAutoIncrement(const bool &enabled)
{
    m_projectList->setValue(m_key, QStringLiteral("autoInc"), QVariant(enabled));
}

int ProjectModel::labelIdIndex() const
{
    return LabelNumber::toInt(labelIdNumber());
}

void ProjectModel::setLabelIdIndex(int index)
{
    m_projectList->setValue(m_key, QStringLiteral("idIndex"), QVariant(index));
}

QString ProjectModel::labelIdNumber() const
{
    return LabelNumber::fromStored(entry("idIndex"));
}

void ProjectModel::setLabelIdNumber(const QString &digits)
{
    const QVariant stored = LabelNumber::toStored(digits);
    if (!stored.isValid())
        return;
    if (stored.type() == QVariant::String)
        m_projectList->setValue(m_key, QStringLiteral("idIndex"), stored.toString());
    else
        m_projectList->setValue(m_key, QStringLiteral("idIndex"), stored);
}

QString ProjectModel::labelIdNumberCounted(int step) const
{
    return LabelNumber::counted(labelIdNumber(), step);
}

QString ProjectModel::labelIdPrefix() const
{
    return entry("idPrefix").toString();
}

void ProjectModel::setLabelIdPrefix(QString prefix)
{
    m_projectList->setValue(m_key, QStringLiteral("idPrefix"), prefix);
}

QString ProjectModel::type() const
{
    return entry("type").toString();
}

void ProjectModel::selectProject(QString key)
{
    if (!m_key.isNull() && key == m_key)
        return;
    m_key = key;
    emitSignals();
}

void ProjectModel::emitSignals()
{
    emit descriptionChanged();
    emit labelIdAutoIncrementChanged();
    emit labelIdIndexChanged();
    emit labelIdPrefixChanged();
    emit nameChanged();
    emit typeChanged();
}

void ProjectModel::onSetupSystemProjListChangedPart(QString primaryKey, QString, QVariant, bool)
{
    if (primaryKey.isEmpty() || primaryKey == m_key)
        emitSignals();
}
