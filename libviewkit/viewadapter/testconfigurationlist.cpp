#include "testconfigurationlist.h"

#include "mapdatamodelitem.h"
#include "remotecommandinterface.h"
#include "setupmapmapiteminterface.h"

#include <QDebug>

namespace TestConfigurationList {

QString nameError(const QString &name)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("empty name");
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return QStringLiteral("line break or control character in the name");
    return QString();
}

bool runAndDescribe(RemoteCommandInterface *command, SetupMapMapItemInterface *list, const QString &header,
                    const QStringList &params, const QString &newName, const std::function<QString()> &description,
                    const char *context, const char *done)
{
    const QString error = nameError(newName);
    if (!error.isEmpty()) {
        qWarning().noquote() << context << ": configuration not" << QString::fromLatin1(done) + QLatin1Char(',') << error;
        return false;
    }
    bool ok = false;
    command->executeCommand(header, params, &ok);
    if (!ok)
        return false;
    list->setValue(newName, QStringLiteral("description"), QVariant(description()));
    return true;
}

bool remove(SetupMapMapItemInterface *list, const QString &name)
{
    const QDBusReply<int> reply = list->removeItem(name);
    return reply.isValid() && reply.value() > 0;
}

QList<QObject *> rows(SetupMapMapItemInterface *list, const QString &active, QObject *parent)
{
    QList<QObject *> items;
    const QDBusReply<QStringList> keys = list->getAllKeys();
    for (const QString &name : keys.isValid() ? keys.value() : QStringList()) {
        const QVariantMap row{{QStringLiteral("isActive"), name == active},
                              {QStringLiteral("name"), name},
                              {QStringLiteral("description"), list->getStringValue(name, QStringLiteral("description"))}};
        items.append(new MapDataModelItem(row, parent));
    }
    return items;
}

QVariantList selectionFromText(const QString &text)
{
    QVariantList selection;
    for (const QString &part : text.split(QLatin1Char(',')))
        selection << (part == QLatin1String("TRUE"));
    return selection;
}

QString selectionToText(const QVariantList &selection)
{
    QStringList parts;
    for (const QVariant &entry : selection)
        parts << (entry.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    return parts.join(QLatin1Char(','));
}

} // namespace TestConfigurationList
