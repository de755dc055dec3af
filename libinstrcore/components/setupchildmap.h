#ifndef SETUPCHILDMAP_H
#define SETUPCHILDMAP_H

#include "setupcomponent.h"

#include <QPointer>
#include <QStringList>

class SetupMapItem;

// A map whose keys follow a parent map setting: a key the parent gains is entered with the
// base element, a key it loses disappears; the child changes values only. On the bus it looks
// like a map setting.
class INSTRCORE_EXPORT SetupChildMap : public SetupComponent
{
    Q_OBJECT

public:
    SetupChildMap(const QString &name, SetupMapItem *parentMap, QVariant baseElement,
                  bool changeable, bool saveable);
    ~SetupChildMap() override;

public slots:
    virtual bool setValue(QString key, QVariant value);
    virtual int size();
    virtual QStringList getAllKeys();
    virtual bool isKeyAvailable(QString key);
    virtual QVariant getValue(QString key);
    virtual int removeItem(QString key);
    virtual QString getString();
    void store(QTextStream &stream) override;
    void restore(QString &valueStr) override;
    virtual void synchronizeMapItems();
    void setToDefault() override;
    virtual void slotUpdate(SetupComponent *setupComponent);
    virtual QVariant getBaseElement();

signals:
    void setupChanged(double val);
    void setupChanged();

private slots:
    virtual void updateMap();

private:
    void announce();

    QMap<QString, QVariant> map;
    QVariant baseElement;
    // Guarded: the registry deletes settings in name order, which may take the parent first.
    QPointer<SetupMapItem> parentMap;
};

#endif
