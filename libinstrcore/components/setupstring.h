#ifndef SETUPSTRING_H
#define SETUPSTRING_H

#include "adaptorsupport.h"
#include "setupcomponent.h"

class SetupMapItem;
class SetupStringValidator;

// A free-text setting; an attached validator (owned) restricts the texts it accepts.
class INSTRCORE_EXPORT SetupString : public SetupComponent
{
    Q_OBJECT

public:
    SetupString(const QString &name, bool changeable, bool saveable);
    SetupString(const QString &name, const QString &value, bool changeable, bool saveable);
    ~SetupString() override;

    virtual bool forceSetValue(QString value);
    virtual void emitSetupChanged();
    virtual void initializeValues(QString text);

    // Set by the process after construction; the setting deletes it.
    SetupStringValidator *validator = nullptr;

    // Longest value line restore takes.
    static const int maxRestoreLength = 80;

public slots:
    virtual bool setValue(QString value);
    virtual QString getValue();
    virtual QString getString();
    void store(QTextStream &stream) override;
    void restore(QString &valueStr) override;
    void setToDefault() override;
    virtual void slotUpdate(SetupComponent *setupComponent);
    bool updateHardware() override;

signals:
    void setupChanged(QString newVal);

protected:
    QString value;
    QString defaultValue;
};

// A text setting that holds an IPv4 address in dotted decimal form.
class INSTRCORE_EXPORT SetupIp : public SetupString
{
public:
    SetupIp(const QString &name, const QString &value, bool changeable, bool saveable);

    bool isValueIpConform(QString text);
    bool setValue(QString value) override;
    bool forceSetValue(QString value) override;
};

// A text setting that holds one key of a map setting and turns any text into the key that
// matches it best.
class INSTRCORE_EXPORT SetupListedString : public SetupString
{
public:
    SetupListedString(const QString &name, const QString &value, SetupMapItem *listMap,
                      bool changeable, bool saveable);

    bool listIsEmpty();
    QString closestMatch(QString text);
    // The name that matches the text best: the same name, the same but for case, the first that
    // holds it, the first that holds it but for case; empty when none does.
    static QString closestMatch(const QString &text, const QStringList &names);
    bool setValue(QString value) override;
    bool forceSetValue(QString value) override;

private:
    SetupMapItem *listMap;
};

class INSTRCORE_EXPORT SetupStringAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", COMPONENT_BUS_INTERFACE)

public:
    explicit SetupStringAdaptor(QObject *parent);

public slots:
    bool setValue(const QString &val);
    QString getValue();
    QString getString();
    void setToDefault();
    bool isChangeable();

signals:
    void setupChanged(const QString &newVal);
};

#endif
