#include "testconfigmapmap.h"

#include <QDebug>

namespace {
const char *const Default = "default";
const char *const EvalSelection = "evalSelection";
} // namespace

TestConfigMapMap::TestConfigMapMap(const QString &name, bool changeable, bool saveable)
    : SetupMapMapItem(name, changeable, saveable)
{
    QStringList all;
    for (int i = 0; i < 12; ++i)
        all << QStringLiteral("TRUE");
    m_defaultConfig.insert(QString::fromLatin1(EvalSelection), all.join(QLatin1Char(',')));
    m_defaultConfig.insert(QStringLiteral("powLimit1"), -25.0);
    m_defaultConfig.insert(QStringLiteral("powLimit2"), -25.0);
    m_defaultConfig.insert(QStringLiteral("powLimit3"), -15.0);
    m_defaultConfig.insert(QStringLiteral("powLimit4"), -15.0);
    m_defaultConfig.insert(QStringLiteral("description"), QString());
    for (int i = 1; i <= 4; ++i)
        m_bounds.insert(QStringLiteral("powLimit%1").arg(i), {-50.0, 3.0});
    m_bounds.insert(QString::fromLatin1(EvalSelection), {QStringLiteral("FALSE"), QStringLiteral("TRUE")});
    SetupMapMapItem::setValue(QString::fromLatin1(Default), m_defaultConfig);
}

bool TestConfigMapMap::isAcceptableName(const QString &name)
{
    if (name.trimmed().isEmpty() || name.size() > MaxNameLength)
        return false;
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
    return true;
}

void TestConfigMapMap::changeConfigSelection(QString name)
{
    m_activeName = name;
}

QVariant TestConfigMapMap::bound(const QString &secondKey, int index) const
{
    const QList<QVariant> bounds = m_bounds.value(secondKey);
    if (bounds.size() != 2)
        return QVariant();
    const QVariant value = bounds.at(index);
    return value.canConvert<int>() || value.canConvert<double>() ? value : QVariant();
}

QVariant TestConfigMapMap::getMin(QString, QString secondKey)
{
    return bound(secondKey, 0);
}

QVariant TestConfigMapMap::getMax(QString, QString secondKey)
{
    return bound(secondKey, 1);
}

QStringList TestConfigMapMap::getEnums(QString, QString secondKey)
{
    QStringList texts;
    for (const QVariant &v : m_bounds.value(secondKey))
        texts << v.toString();
    return texts;
}

bool TestConfigMapMap::isNewValueValid(const QString &secondKey, const QVariant &value)
{
    qDebug() << "(DEV)" << "bool TestConfigMapMap::isNewValueValid(QString, QVariant)" << ":" << secondKey << value;
    if (secondKey.startsWith(QLatin1String("powLimit"))) {
        bool ok = false;
        const double limit = value.toString().toDouble(&ok);
        const QList<QVariant> bounds = m_bounds.value(secondKey);
        return ok && bounds.size() == 2 && bounds.at(0).toDouble() <= limit && limit <= bounds.at(1).toDouble();
    }
    if (secondKey == QLatin1String(EvalSelection)) {
        const QStringList parts = value.toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (parts.size() != 12)
            return false;
        for (const QString &part : parts)
            if (part != QLatin1String("TRUE") && part != QLatin1String("FALSE"))
                return false;
        return true;
    }
    return true;
}

bool TestConfigMapMap::setValue(QString primaryKey, QString secondKey, QVariant newValue)
{
    if (!isNewValueValid(secondKey, newValue)) {
        qDebug() << "Unable to set" << secondKey << "to new value:" << newValue.toString();
        return false;
    }
    return SetupMapMapItem::setValue(primaryKey, secondKey, newValue);
}

bool TestConfigMapMap::setValue(QString primaryKey, QString secondKey, QString newValue)
{
    return setValue(primaryKey, secondKey, QVariant(newValue));
}

int TestConfigMapMap::removeItem(QString primaryKey)
{
    if (primaryKey == QLatin1String(Default)) {
        SetupMapMapItem::setValue(QString::fromLatin1(Default), m_defaultConfig);
        return true;
    }
    const int result = SetupMapMapItem::removeItem(primaryKey);
    if (primaryKey == m_activeName) {
        qDebug() << "(DEV)" << "virtual int TestConfigMapMap::removeItem(QString)" << ":"
                 << "Active Test Configuration:" << primaryKey << "has beeen deleted.";
        emit activeTestConfigurationRemoved();
    }
    return result;
}

void TestConfigMapMap::setToDefault()
{
    SetupMapMapItem::setToDefault();
    SetupMapMapItem::setValue(QString::fromLatin1(Default), m_defaultConfig);
}

bool TestConfigMapMap::addTestConfiguration(const QString &name)
{
    if (!isAcceptableName(name) || getAllKeys().contains(name))
        return false;
    return SetupMapMapItem::setValue(name, m_defaultConfig);
}

bool TestConfigMapMap::copyTestConfiguration(const QString &source, const QString &target)
{
    if (!isAcceptableName(target) || !getAllKeys().contains(source))
        return false;
    return SetupMapMapItem::setValue(target, getStringMap(source));
}
