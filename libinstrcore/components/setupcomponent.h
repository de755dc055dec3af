#ifndef SETUPCOMPONENT_H
#define SETUPCOMPONENT_H

#include "instrcore_export.h"
#include "settingstypes.h"
#include "setuprelevance.h"

#include <QObject>
#include <QString>
#include <QTextStream>

class HWDriverInterface;

// Base of every typed setting of a process. A setting is a bus object at path = name, enters the
// setup registry when its kind constructs it and leaves it again when it is destroyed.
class INSTRCORE_EXPORT SetupComponent : public QObject
{
    Q_OBJECT

public:
    enum t_SetupFormatterType { FORMAT_NONE = 0, FORMAT_TWO_DECIMALS = 1 };

    explicit SetupComponent(const QString &name);
    ~SetupComponent() override;

    virtual QString getName();
    // Connects signalNotify() to the observer's slotUpdate(SetupComponent*).
    virtual bool attach(QObject const *observer);
    virtual bool detach(QObject const *observer);
    virtual void notifyObservers();
    virtual void store(QTextStream &stream) = 0;
    virtual void restore(QString &valueStr) = 0;
    virtual void setToDefault() = 0;
    virtual void setFormatter(SetupComponent::t_SetupFormatterType formatterType);
    virtual void setSaveable(bool saveable);
    virtual void setChangable(bool changeable);
    virtual void setInhibitDefault(bool inhibit);
    virtual void setSetupRelevance(SetupRelevance *relevance);
    virtual void lockSetup(bool lock);
    virtual bool updateHardware();

    QString getType() const { return type; }
    bool isSaveable() const { return saveable; }
    bool isDefaultInhibited() const { return inhibitDefault; }
    t_SetupFormatterType getFormatter() const { return formatter; }
    SetupRelevance *getSetupRelevance() const { return setupRelevance; }

    // floor(x*100+0.5)/100 for positive x*100, else ceil(x*100-0.5)/100.
    static double roundTwoDecimals(double value);

public slots:
    virtual bool isChangeable();

signals:
    void signalNotify(SetupComponent *setupComponent);

protected:
    // Steps of construction shared by every kind, run after the kind created its adaptor:
    // enters the registry, takes the hardware driver and registers the bus object. A failed bus
    // registration is logged at critical level as "<kindName>: <name> D-Bus Registration failed!".
    void registerComponent(const char *kindName);
    // Hands "<valueText>@<name>" to the hardware driver and returns its answer (false without a
    // driver).
    bool sendToHardware(const QString &valueText);
    // True when there is no relevance gate or the gate is enabled.
    bool isRelevant();
    // The two debug lines every observer writes.
    void logSlotUpdate(SetupComponent *source);
    // A field of a map kind's setup-file line: ',' and '"' inside a key or a value are written as
    // "%20%" and "%40%".
    static QString escapeField(QString text);
    static QString unescapeField(QString text);
    // Appends one group of a map kind's setup-file line: its escaped key, its size and, for every
    // entry, the escaped key, the escaped value text and the type code, each followed by ','
    // except in a last group of one entry.
    static void appendFieldGroup(QString &line, const QString &key, const SettingsMap &group, bool lastGroup);
    // The setup-file entry of a single-value kind: the name on one line, `value` as the stream
    // writes it on the next; nothing for a setting that is not saveable.
    template <typename T>
    void storeEntry(QTextStream &stream, const T &value)
    {
        if (!saveable)
            return;
        stream << getName() << Qt::endl;
        stream << value << Qt::endl;
    }

    QString name;
    bool changeable = true;
    bool saveable = true;
    bool inhibitDefault = false;
    t_SetupFormatterType formatter = FORMAT_NONE;
    QString type = QStringLiteral("Unknown");
    HWDriverInterface *hwDriver = nullptr;
    QString separator = QStringLiteral("@");
    SetupRelevance *setupRelevance = nullptr;

private:
    bool busRegistered = false;
};

#endif
