#ifndef MPOTIER1ADAPTERCHECKS_H
#define MPOTIER1ADAPTERCHECKS_H

#include <QMetaObject>
#include <QMetaProperty>
#include <QStringList>

// Checks of an MPO Tier 1 adapter's meta object as the views see it, inherited properties included.
namespace MpoTier1AdapterChecks {

// The properties whose change signal is missing or not named "<property>Changed"; the result
// properties have none.
inline QStringList notifyFaults(const QMetaObject &meta)
{
    QStringList faults;
    for (int i = 0; i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        const QByteArray name = property.name();
        if (!property.hasNotifySignal() || name == "objectName")
            continue;
        const QMetaMethod notify = property.notifySignal();
        if (!notify.isValid() || notify.methodType() != QMetaMethod::Signal || notify.name() != name + "Changed")
            faults << QString::fromLatin1(name);
    }
    return faults;
}

// The names of the writable properties declared below `base`, sorted; a property a class declares
// again counts as its last declaration, the one a view binds to.
inline QStringList writableProperties(const QMetaObject &meta, const QMetaObject &base)
{
    QStringList names;
    for (int i = base.propertyCount(); i < meta.propertyCount(); ++i) {
        const QByteArray name = meta.property(i).name();
        if (meta.property(meta.indexOfProperty(name)).isWritable() && !names.contains(QString::fromLatin1(name)))
            names << QString::fromLatin1(name);
    }
    names.sort();
    return names;
}

} // namespace MpoTier1AdapterChecks

#endif
