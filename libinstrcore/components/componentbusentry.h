#ifndef COMPONENTBUSENTRY_H
#define COMPONENTBUSENTRY_H

#include <QString>

class QObject;

// The bus object of a setting or a result, at path = its name. The entry unregisters the object
// when it goes, so a component gives up its path with its life.
class ComponentBusEntry
{
public:
    ComponentBusEntry() = default;
    ComponentBusEntry(const ComponentBusEntry &) = delete;
    ComponentBusEntry &operator=(const ComponentBusEntry &) = delete;
    ~ComponentBusEntry();

    // Exports `object`'s adaptors at `path`; a refusal (the path taken, a path the bus does not
    // accept) is logged at critical level as "<kindName>: <path> D-Bus Registration failed!".
    void registerObject(const QString &path, QObject *object, const char *kindName);

private:
    QString registeredPath;
    bool registered = false;
};

#endif
