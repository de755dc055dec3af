#include "setupcablelist.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QFile>
#include <QTextStream>

SetupCableList::SetupCableList(QString name, QString factoryFilePath, bool changeable, bool saveable)
    : SetupMapList(name, changeable, saveable)
    , m_factoryFilePath(factoryFilePath)
    , m_keySeparator(QStringLiteral("%2C"))
{
    if (!readCableFile())
        qDebug() << "Unable to read fiber cable data from file " << m_factoryFilePath;
}

QString SetupCableList::cableKey(const QString &manufacturer, const QString &name)
{
    return manufacturer + QStringLiteral("%2C") + name;
}

bool SetupCableList::readCableFile()
{
    QFile file(m_factoryFilePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
        const QStringList fields = in.readLine().split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // A line without all four fields describes no cable.
        if (fields.size() < 4)
            continue;
        SettingsMap entry;
        entry.insert(QStringLiteral("Name"), fields.at(0));
        entry.insert(QStringLiteral("Manufacturer"), fields.at(1));
        entry.insert(QStringLiteral("Type"), fields.at(2));
        entry.insert(QStringLiteral("RefractionIndex"), fields.at(3));
        addToList(fields.at(1) + m_keySeparator + fields.at(0), entry);
    }
    file.close();
    sortingList();
    moveGenericCablesToFront();
    return true;
}

void SetupCableList::moveGenericCablesToFront()
{
    int front = 0;
    for (int i = 0; i < keys.size(); ++i) {
        if (keys.at(i).contains(QLatin1String("Generic")))
            keys.move(i, front++);
    }
}

void SetupCableList::restore(QString &valueStr)
{
    SetupMapList::restore(valueStr);
    moveGenericCablesToFront();
}

void SetupCableList::setToDefault()
{
    if (!changeable || isDefaultInhibited())
        return;
    deleteRows();
    readCableFile();
    publishChange([this] { emit setupChanged(); });
}

bool SetupCableList::containsCable(const QString &manufacturer, const QString &name)
{
    return keys.contains(manufacturer + m_keySeparator + name);
}

int SetupCableList::indexOfCable(const QString &manufacturer, const QString &name)
{
    return keys.indexOf(manufacturer + m_keySeparator + name);
}

QString SetupCableList::getCableMd5Sum(const QString &manufacturer, const QString &name)
{
    const int position = indexOfCable(manufacturer, name);
    const SettingsMap entry = position < 0 ? SettingsMap() : getValue(position);
    QByteArray text;
    for (auto it = entry.cbegin(); it != entry.cend(); ++it)
        text += (it.key() + QLatin1Char(':') + it.value().toString() + QLatin1Char('\n')).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex());
}

QVariant SetupCableList::getMin(int position, QString item)
{
    if (position >= 0 && position < keys.size() && item == QLatin1String("RefractionIndex"))
        return 1.4;
    return 0;
}

QVariant SetupCableList::getMax(int position, QString item)
{
    if (position >= 0 && position < keys.size() && item == QLatin1String("RefractionIndex"))
        return 1.5;
    return 0;
}

bool SetupCableList::isValidCableName(const QString &text)
{
    return !text.isEmpty() && text.size() <= MaxNameChars && !text.contains(QLatin1String("%2C"))
        && !text.contains(QLatin1Char('|')) && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'));
}

bool SetupCableList::setCable(QString manufacturer, QString name, QVariantMap properties)
{
    if (!isValidCableName(manufacturer) || !isValidCableName(name)) {
        qDebug() << "SetupCableList::setCable(): not a cable name:" << manufacturer.left(MaxNameChars)
                 << name.left(MaxNameChars);
        return false;
    }
    if (!setValue(manufacturer + m_keySeparator + name, properties))
        return false;
    sortingList();
    moveGenericCablesToFront();
    return true;
}
