#ifndef ADAPTORSUPPORT_H
#define ADAPTORSUPPORT_H

#include <QDBusAbstractAdaptor>
#include <QMetaObject>

// Every bus adaptor of a component forwards a bus method to the component's slot of the same
// name with a direct call, by name through the meta-object, so one adaptor serves every
// component kind that offers slots of these names. A slot that the component does not have
// answers the default value of the result type.

#define COMPONENT_BUS_INTERFACE "com.norv.wyx.MeasApplInterface"

#define FORWARD_RESULT(type, method, ...)                                                         \
    type result_{};                                                                               \
    QMetaObject::invokeMethod(parent(), method, Qt::DirectConnection, Q_RETURN_ARG(type, result_), \
                              ##__VA_ARGS__);                                                     \
    return result_

#define FORWARD_VOID(method, ...) \
    QMetaObject::invokeMethod(parent(), method, Qt::DirectConnection, ##__VA_ARGS__)

#endif
