#ifndef ADAPTORSUPPORT_H
#define ADAPTORSUPPORT_H

#include <QDBusAbstractAdaptor>
#include <QMetaMethod>
#include <QMetaObject>
#include <QVarLengthArray>

#include <initializer_list>

// Every bus adaptor of a component forwards a bus method to the component's slot of the same
// name with a direct call, found by name through the meta-object, so one adaptor serves every
// component kind that offers slots of these names. A slot that the component does not have
// answers the default value of the result type.
//
// Each forwarding place looks its slot up once per component class, not on every call: it keeps
// the meta-object and the method index it found last (per thread) and looks up again only when
// a component of another class calls through it.

#define COMPONENT_BUS_INTERFACE "com.norv.wyx.MeasApplInterface"

namespace AdaptorSupport {

// Largest reply a component sends: a bus message holds at most 128 MiB, and a message over the
// limit makes the bus drop the sender for good. A little is kept free for the header.
constexpr qint64 maxReplyBytes = 128 * 1024 * 1024 - 64 * 1024;

// Bytes `value` takes in a bus message, counted from its texts (UTF-8) and containers.
qint64 busSize(const QVariant &value);

// True when `value` fits a reply. Otherwise the bus call that `component` (the adaptor's parent,
// a QDBusContext) serves is answered with the error "org.freedesktop.DBus.Error.LimitsExceeded"
// (the reply value is then not sent).
bool fitsReply(QObject *component, const QVariant &value, const char *method);

class ForwardTarget
{
public:
    constexpr explicit ForwardTarget(const char *method) : m_method(method) {}

    template <typename... Args>
    void invoke(QObject *target, QGenericReturnArgument ret, Args... args)
    {
        const QMetaObject *meta = target->metaObject();
        if (meta != m_meta) {
            m_index = indexOf(meta, m_method, {args.name()...});
            m_meta = meta;
        }
        if (m_index >= 0)
            meta->method(m_index).invoke(target, Qt::DirectConnection, ret, args...);
        else // no such slot: answers the default and warns, as the lookup by name does
            QMetaObject::invokeMethod(target, m_method, Qt::DirectConnection, ret, args...);
    }

private:
    // The signature as QMetaObject::invokeMethod builds it from the name and the argument types.
    static int indexOf(const QMetaObject *meta, const char *method, std::initializer_list<const char *> types)
    {
        QVarLengthArray<char, 128> signature;
        signature.append(method, int(qstrlen(method)));
        signature.append('(');
        bool first = true;
        for (const char *type : types) {
            if (!first)
                signature.append(',');
            first = false;
            signature.append(type, int(qstrlen(type)));
        }
        signature.append(')');
        signature.append('\0');
        int index = meta->indexOfMethod(signature.constData());
        if (index < 0)
            index = meta->indexOfMethod(QMetaObject::normalizedSignature(signature.constData()).constData());
        return index;
    }

    const char *m_method;
    const QMetaObject *m_meta = nullptr;
    int m_index = -1;
};

} // namespace AdaptorSupport

#define FORWARD_RESULT(type, method, ...)                                                         \
    type result_{};                                                                               \
    {                                                                                             \
        static thread_local AdaptorSupport::ForwardTarget target_(method);                        \
        target_.invoke(parent(), Q_RETURN_ARG(type, result_), ##__VA_ARGS__);                     \
    }                                                                                             \
    return result_

// FORWARD_RESULT for values that can grow without bound (texts, maps): a value over the bus's
// message limit is answered with an error instead (the adaptor is a QDBusContext).
#define FORWARD_GUARDED(type, method, ...)                                                        \
    type result_{};                                                                               \
    {                                                                                             \
        static thread_local AdaptorSupport::ForwardTarget target_(method);                        \
        target_.invoke(parent(), Q_RETURN_ARG(type, result_), ##__VA_ARGS__);                     \
    }                                                                                             \
    if (!AdaptorSupport::fitsReply(parent(), QVariant::fromValue(result_), method))               \
        return type{};                                                                            \
    return result_

#define FORWARD_VOID(method, ...)                                                                 \
    do {                                                                                          \
        static thread_local AdaptorSupport::ForwardTarget target_(method);                        \
        target_.invoke(parent(), QGenericReturnArgument(), ##__VA_ARGS__);                        \
    } while (false)

#endif
