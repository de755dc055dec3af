#include "adaptorsupport.h"

#include "settingstypes.h"

#include <QDBusContext>
#include <QDBusVariant>
#include <QDebug>
#include <QStringList>

namespace {

qint64 textSize(const QString &text)
{
    qint64 size = 8;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        size += u < 0x80 ? 1 : u < 0x800 ? 2 : QChar::isSurrogate(u) ? 2 : 3;
    }
    return size;
}

} // namespace

qint64 AdaptorSupport::busSize(const QVariant &value)
{
    const int type = value.userType();
    if (type == QMetaType::QString)
        return textSize(value.toString());
    if (type == QMetaType::QByteArray)
        return 8 + value.toByteArray().size();
    if (type == QMetaType::QStringList) {
        qint64 size = 8;
        for (const QString &text : value.toStringList())
            size += textSize(text);
        return size;
    }
    if (type == QMetaType::QVariantList) {
        qint64 size = 8;
        for (const QVariant &v : value.toList())
            size += 16 + busSize(v);
        return size;
    }
    if (type == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        qint64 size = 8;
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            size += 16 + textSize(it.key()) + busSize(it.value());
        return size;
    }
    if (type == qMetaTypeId<SettingsStringMap>()) {
        const SettingsStringMap map = value.value<SettingsStringMap>();
        qint64 size = 8;
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            size += 16 + textSize(it.key()) + textSize(it.value());
        return size;
    }
    if (type == qMetaTypeId<QDBusVariant>())
        return 16 + busSize(value.value<QDBusVariant>().variant());
    return 16;
}

bool AdaptorSupport::fitsReply(QObject *component, const QVariant &value, const char *method)
{
    auto *context = component ? static_cast<QDBusContext *>(component->qt_metacast("QDBusContext")) : nullptr;
    const qint64 size = busSize(value);
    if (size <= maxReplyBytes)
        return true;
    qWarning() << "Reply of" << method << "too large for the bus:" << size << "bytes";
    if (context && context->calledFromDBus())
        context->sendErrorReply(QDBusError::LimitsExceeded,
                                QStringLiteral("The value of %1 is too large for a bus message").arg(QLatin1String(method)));
    return false;
}
