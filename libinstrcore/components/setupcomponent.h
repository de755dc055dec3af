#ifndef SETUPCOMPONENT_H
#define SETUPCOMPONENT_H

#include "componentbusentry.h"
#include "instrcore_export.h"
#include "settingstypes.h"
#include "setuprelevance.h"

#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QTextStream>

class HWDriverInterface;

// Base of every typed setting of a process. A setting is a bus object at path = name, enters the
// setup registry when its kind constructs it and leaves it again when it is destroyed.
// The bus context lets a component's adaptor answer a call with an error (a value too large
// for a bus message, for instance).
class INSTRCORE_EXPORT SetupComponent : public QObject, public QDBusContext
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
    // Why the setting is locked (empty: no reason given). An ordinary write refused while the
    // setting is not changeable and a reason is set logs one warning with it (writable()).
    void setLockReason(const QString &reason) { lockReason = reason; }
    QString getLockReason() const { return lockReason; }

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
    // The changeable check of an ordinary setter `setter` (its signature): false when the setting
    // is not changeable, then with the warning "(WRN) <setter>: <name> refused: <lock reason>"
    // when a lock reason is set.
    bool writable(const char *setter);
    // The two debug lines every observer writes.
    void logSlotUpdate(SetupComponent *source);
    // A field of a map kind's setup-file line: ',' and '"' inside a key or a value are written as
    // "%20%" and "%40%"; a field holding '%' is written after a '"', with '%' as "%25%", so that
    // it reads back as written (a field without the '"' is read as every earlier file is).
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

    // Construction steps of a kind after its adaptor exists: the registry and the bus
    // (registerComponent) and the type name; the second form sets the lock and save flags first.
    void setUpComponent(const char *kindName, const QString &typeName);
    void setUpComponent(const char *kindName, const QString &typeName, bool changeable, bool saveable);

    // A numeric value brought into its limits the way the setters do it: raised to the minimum,
    // then lowered to the maximum (with crossed limits the maximum wins).
    template <typename T>
    static T clampToLimits(T v, T minimum, T maximum)
    {
        if (v < minimum)
            v = minimum;
        if (v > maximum)
            v = maximum;
        return v;
    }
    // The starting value of a numeric kind: raised to the minimum, or else lowered to the
    // maximum (with crossed limits the minimum wins).
    template <typename T>
    static T startValue(T v, T minimum, T maximum)
    {
        if (v < minimum)
            return minimum;
        if (v > maximum)
            return maximum;
        return v;
    }

    // The end of every accepted change: the hardware gets the setting, `emitSignals` emits the
    // kind's change signals, then the observers are told.
    template <typename EmitSignals>
    void publishChange(EmitSignals emitSignals)
    {
        updateHardware();
        emitSignals();
        notifyObservers();
    }
    // A change of a single-value kind: `field` takes `v` and the change is published with the
    // kind's change signal `changed` carrying it.
    template <typename Kind, typename T, typename Arg>
    void assignAndPublish(T &field, const T &v, void (Kind::*changed)(Arg))
    {
        field = v;
        publishChange([this, &field, changed] { emit(static_cast<Kind *>(this)->*changed)(field); });
    }
    // A value that passed the kind's own checks: accepted without a change when the setting
    // already holds it, else assigned and published.
    template <typename Kind, typename T, typename Arg>
    bool acceptValue(T &field, const T &v, void (Kind::*changed)(Arg))
    {
        if (v != field)
            assignAndPublish(field, v, changed);
        return true;
    }
    // The end of a numeric setter: `v` is clamped into the limits and handed to `apply` when it
    // differs from `current` and the relevance gate is open. The answer is whether the gate is
    // open: a closed gate refuses even the value the setting already holds.
    template <typename T, typename Apply>
    bool setClamped(T v, T minimum, T maximum, const T &current, Apply apply)
    {
        const bool enabled = isRelevant();
        v = clampToLimits(v, minimum, maximum);
        if (v == current)
            return enabled;
        if (!enabled)
            return false;
        apply(v);
        return true;
    }
    // setToDefault of a single-value kind: a changeable setting whose default is not inhibited
    // takes its default and publishes it; nothing happens when it holds the default already.
    template <typename Kind, typename T, typename Arg>
    void resetToDefault(T &field, const T &defaultValue, void (Kind::*changed)(Arg))
    {
        if (field == defaultValue || !changeable || inhibitDefault)
            return;
        assignAndPublish(field, defaultValue, changed);
    }
    // restore of a numeric kind: a changeable setting takes the number `text` holds when
    // `accept` takes it, else logs "<kindName>::restore() unable to restore <text>"; either way
    // the hardware gets the value held afterwards.
    template <typename T, typename Accept>
    void restoreNumber(const QString &text, T &field, const char *kindName, Accept accept)
    {
        if (!changeable)
            return;
        T v{};
        if (parseNumber(text, v) && accept(v))
            field = v;
        else
            logRestoreFailure(kindName, text);
        updateHardware();
    }
    template <typename T>
    void restoreNumber(const QString &text, T &field, const char *kindName)
    {
        restoreNumber(text, field, kindName, [](T) { return true; });
    }
    // How a list kind's setup-file line gives a boolean entry: read like an integer, kept as its
    // text, "true"/"false" (anything else is a conversion error and false), or "true" against
    // anything else.
    enum BoolEntryText { BOOL_AS_INT, BOOL_AS_TEXT, BOOL_TRUE_FALSE, BOOL_TRUE_OR_OTHER };
    // One entry of a list kind's setup-file line read as the type `typeCode` names (boolean,
    // integer, real or text); `converted` turns false when the text is not of that type. Any
    // other type gives an invalid variant.
    static QVariant entryFromText(int typeCode, const QString &text, BoolEntryText boolText, bool &converted);
    // The head "<type code>,<count>" of a list kind's setup-file line; false, with the debug line
    // "<kindName>::restore() unable to convert type!" or `sizeMessage`, when either is not a
    // number.
    static bool readLineHead(const QStringList &parts, const char *kindName, const char *sizeMessage,
                             int &typeCode, int &count);
    // The number a setup-file value line holds: a decimal integer, or a finite real number.
    static bool parseNumber(const QString &text, int &v);
    static bool parseNumber(const QString &text, double &v);
    static void logRestoreFailure(const char *kindName, const QString &text);

    QString name;
    bool changeable = true;
    bool saveable = true;
    bool inhibitDefault = false;
    t_SetupFormatterType formatter = FORMAT_NONE;
    QString type = QStringLiteral("Unknown");
    HWDriverInterface *hwDriver = nullptr;
    QString separator = QStringLiteral("@");
    SetupRelevance *setupRelevance = nullptr;
    QString lockReason;

private:
    ComponentBusEntry busEntry;
};

#endif
