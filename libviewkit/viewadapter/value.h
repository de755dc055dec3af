#ifndef VALUE_H
#define VALUE_H

#include "viewkit_export.h"

#include <QObject>
#include <QVariant>

class SetupMapMapItemInterface;

// One setting of a measurement process as a typed QML property. Bound either to a typed setting
// proxy (subclasses) or to one entry (primary key, secondary key) of a map-of-maps setting.
// Reads come from a cache filled over the bus on the first read after construction or a key
// change; writes go to the bus and the new value comes back through the change signal.
class VIEWKIT_EXPORT Value : public QObject
{
    Q_OBJECT

public:
    explicit Value(QObject *parent = nullptr);
    Value(SetupMapMapItemInterface *setupMapMapItemInterface, QString primaryKey, QString secondaryKey,
          QObject *parent = nullptr);

    void setPrimaryKey(const QString &key);
    void setSecondaryKey(const QString &key);
    // Writes the text to the bound map entry; refused without a map proxy or a primary key.
    void setMapMapItemValue(QString text);
    // A map proxy is set and the primary key is not empty.
    bool hasMapMapItemInterface() const;
    bool isDirty() const;

protected:
    virtual void emitChangedSignals() = 0;
    virtual bool hasTypedInterface() const = 0;
    virtual void resetCache() = 0;
    virtual void updateCache() = 0;
    virtual void updateValue(QVariant value) = 0;

    void refreshIfDirty();
    void logNoBackend(const char *function) const;

    SetupMapMapItemInterface *mapMapItemInterface = nullptr;
    QString primaryKey;
    QString secondaryKey;
    bool dirty = true;

private slots:
    void onSetupMapMapItemInterfaceChangedPart(QString primaryKey, QString secondaryKey, QVariant newValue,
                                               bool deleted);
};

#endif
